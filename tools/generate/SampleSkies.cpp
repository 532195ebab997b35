/*
 * Collects the sky addresses named in JSON records and writes a generated picture for each.
 * writeSampleSkies merges the lists that skiesNamedIn gets from a recursive walk of each file,
 * then has skyOf build a sky from a hash of the address's folder. That sky goes out either as
 * Radiance data or through pictureOf as an exposed JPEG. Each address generates its sky anew, and
 * pictures from one folder match because the hash takes in nothing but the folder and a salt.
 */
#include "SampleSkies.h"

#include "RadianceWriter.h"

#include "platform/asset/SkyTexture.h"
#include "platform/image/ImageCache.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <numbers>

namespace {

constexpr int skyWidth = 1024;
constexpr int skyHeight = 512;

bool isSkyKey(const QString &key)
{
    static const QStringList keys = {
        QStringLiteral("skyboxBackgroundImageURL"), QStringLiteral("skyboxLightingEnvironmentImageURL"),
        QStringLiteral("backgroundImageURL"), QStringLiteral("lightingEnvironmentImageURL")};
    return keys.contains(key);
}

void collectSkies(const QJsonValue &value, QStringList &found)
{
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collectSkies(element, found);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    // A skybox of the catalogue: its picture is the sky's thumbnail.
    const bool skybox = object.value(QLatin1String("assetType")).toString() == QLatin1String("skybox");
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A value that is not a string becomes an empty URL without a scheme, so it fails the web
        // test and is walked as a possible array or object instead.
        const QUrl url(it.value().toString(), QUrl::StrictMode);
        const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
        const bool sky = isSkyKey(it.key()) || (skybox && it.key() == QLatin1String("imageURL"));
        // An address already found falls to the else branch, where the recursion returns at once
        // because a string is neither array nor object.
        if (sky && web && !found.contains(it.value().toString()))
            found.append(it.value().toString());
        else
            collectSkies(it.value(), found);
    }
}

// A number in [0, 1) drawn from the folder's address and a salt.
double drawn(const QString &folder, char salt)
{
    // The salt gives each parameter of one folder its own draw, while hashing keeps every draw
    // repeatable between runs.
    const QByteArray digest = QCryptographicHash::hash((folder + QLatin1Char(salt)).toUtf8(),
                                                       QCryptographicHash::Sha256);
    // The quint8 casts stop a negative char from sign-extending over the higher bytes. Leading
    // bytes 80 00 00 00 in hex give 0.5, and dividing by 2^32 keeps even the largest value below
    // 1.
    const quint32 bits = quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16
                         | quint32(quint8(digest[2])) << 8 | quint32(quint8(digest[3]));
    return double(bits) / 4294967296.0;
}

// The sky of one folder: a high daylight sun, between 40 and 65 degrees up, light haze and a few clouds.
asset::SkyTexture skyOf(const QString &folder)
{
    asset::SkyTexture sky(skyWidth, skyHeight);
    // A draw of 0.5 gives 52.5 degrees, passed on as about 0.916 radians.
    sky.setSunElevation(float((40 + 25 * drawn(folder, 'e')) * std::numbers::pi / 180));
    sky.setTurbidity(float(0.2 + 0.15 * drawn(folder, 't')));
    sky.setUpperAtmosphereScattering(float(0.8 + 0.2 * drawn(folder, 's')));
    sky.setCloudCover(float(0.05 + 0.2 * drawn(folder, 'c')));
    sky.updateTexture();
    return sky;
}

// The picture of a sky in linear light, exposed so that its mean luminance sits at mid-grey.
QImage pictureOf(const asset::HdrImage &sky)
{
    double sum = 0;
    for (std::size_t i = 0; i + 2 < sky.pixels.size(); i += 3)
        sum += 0.2126 * sky.pixels[i] + 0.7152 * sky.pixels[i + 1] + 0.0722 * sky.pixels[i + 2];
    // The max avoids dividing by zero for an image without pixels. A mean of 0.36 gives an
    // exposure of 0.5, and a black sky keeps exposure 1.
    const double mean = sum / std::max<std::size_t>(1, sky.pixels.size() / 3);
    return sky.toImage(float(mean > 0 ? 0.18 / mean : 1));
}

} // namespace

QStringList skiesNamedIn(const QString &recordFile)
{
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that does not parse gives a null document, which is walked as an empty object and
    // yields no addresses.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QStringList found;
    collectSkies(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), found);
    return found;
}

bool writeSampleSkies(const QString &folder, const QStringList &recordFiles)
{
    QStringList addresses;
    for (const QString &file : recordFiles)
        for (const QString &address : skiesNamedIn(file))
            if (!addresses.contains(address))
                addresses.append(address);
    for (const QString &address : addresses) {
        const QUrl url(address);
        const asset::SkyTexture sky = skyOf(url.adjusted(QUrl::RemoveFilename).toString());
        const QString name = folder + QLatin1Char('/') + imaging::ImageCache::fileName(url);
        // The suffix comes from the URL's path, so a query string does not hide it.
        const bool radiance = QFileInfo(url.path()).suffix().compare(QLatin1String("hdr"), Qt::CaseInsensitive) == 0;
        // The format is given explicitly, so the file is a JPEG whatever its name ends in. The
        // first failed write ends the run and leaves the earlier files in place.
        if (!(radiance ? writeRadiance(sky.image(), name) : pictureOf(sky.image()).save(name, "JPG", 90)))
            return false;
    }
    return true;
}
