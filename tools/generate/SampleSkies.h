#pragma once

#include <QString>
#include <QStringList>

// The skies the sample records name (a tour stop's background and lighting pictures, a skybox's and its
// thumbnail), so that preview mode shows them without the network: the addresses in one folder are one
// sky, a procedural sky whose sun, haze and clouds follow from the folder's address; a Radiance address
// (.hdr) gets it in linear light, any other its 8-bit picture. Each is stored under the name the image
// cache gives its URL, beside the sample pictures.

// The sky addresses named in one JSON record file, in order of first appearance.
QStringList skiesNamedIn(const QString &recordFile);

// Writes every sky named in the records into folder; false on any failure.
bool writeSampleSkies(const QString &folder, const QStringList &recordFiles);
