#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The pictures of the sample records: every http(s) picture address (.jpg, .jpeg, .png) named in the
// sample JSON records gets a picture drawn here, stored under the name the image cache gives its URL,
// so preview mode serves them all without the network. Showcase and announcement addresses get an
// interior lit by a sun placed from the address; logo addresses get a business mark; sky addresses
// get their sky (SampleSkies.h).

// The picture addresses named in one JSON record file, in order of first appearance.
QStringList picturesNamedIn(const QString &recordFile);

// The interior for seed: a loft room, its window and the sun patch on its floor.
QImage interiorPicture(quint32 seed, QSize size);
// A round business mark for seed.
QImage logoPicture(quint32 seed, int side);

// Writes the picture of every address named in the records, skies included, into folder; false on
// any failure.
bool writeSamplePictures(const QString &folder, const QStringList &recordFiles);

// Copies the floor plan at planFile into folder for every document (.pdf) address named in the
// records; false on any failure.
bool copyNamedFloorPlans(const QString &planFile, const QString &folder, const QStringList &recordFiles);
