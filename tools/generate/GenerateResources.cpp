// Makes the application's generated resources into one folder at build time:
//   kiara_1_dawn_2k.hdr   the default sky, a 2048 x 1024 dawn
//   grid.png              the studio backdrop shown before a model
//   151_green grass texture-seamless_hr_DIFFUSE.png and ..._normal.png
//                         the lawn that grass materials are given, and its normal map
//   samples/loft/         the preview mode's sample model package
//   samples/pictures/     every picture and file the sample records name, under its image-cache name:
//                         pictures, skies, the floor plan, the catalogue's swatches and furniture
//   fph.pdf               the sample floor plan the studio's PDF step shows in preview mode
//
//   pelmox-generate-resources OUTPUT_FOLDER SAMPLE_RECORDS_FOLDER
#include "FloorPlan.h"
#include "GrassTexture.h"
#include "LoftModel.h"
#include "RadianceWriter.h"
#include "SampleCatalogue.h"
#include "SamplePictures.h"
#include "StudioBackdrop.h"

#include "platform/asset/SkyTexture.h"
#include "platform/image/NormalMap.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <numbers>

int main(int argc, char **argv)
{
    // The floor plan's text needs fonts, which need an application; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SAMPLE_RECORDS_FOLDER\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QDir samples(QString::fromLocal8Bit(argv[2]));
    const QString record = samples.filePath("ShowcaseResponse.json");
    const QString feed = samples.filePath("CurationResponse.json");
    const QString skyboxes = samples.filePath("SkyboxResponse.json");
    if (!QDir().mkpath(output))
        return 1;

    // Dawn: the sun a few degrees up in a slightly hazy sky with scattered clouds lit from below.
    asset::SkyTexture dawn(2048, 1024);
    dawn.setSunElevation(4.0f * std::numbers::pi_v<float> / 180.0f);
    dawn.setTurbidity(0.35f);
    dawn.setUpperAtmosphereScattering(0.9f);
    dawn.setCloudCover(0.45f);
    dawn.updateTexture();
    if (!writeRadiance(dawn.image(), output + "/kiara_1_dawn_2k.hdr")) {
        std::fprintf(stderr, "could not write the dawn sky\n");
        return 1;
    }
    if (!studioBackdrop(2048, 1024).save(output + "/grid.png", "PNG")) {
        std::fprintf(stderr, "could not write the studio backdrop\n");
        return 1;
    }
    const QImage grass = grassTexture(1024);
    const QString grassName = output + "/151_green grass texture-seamless_hr_";
    if (!grass.save(grassName + "DIFFUSE.png", "PNG")
        || !imaging::NormalMap::fromImage(grass).save(grassName + "normal.png", "PNG")) {
        std::fprintf(stderr, "could not write the grass texture\n");
        return 1;
    }
    if (!writeLoftPackage(output + "/samples/loft", record)) {
        std::fprintf(stderr, "could not write the sample loft\n");
        return 1;
    }
    const QString pictures = output + "/samples/pictures";
    if (!writeSamplePictures(pictures, {record, feed, skyboxes})) {
        std::fprintf(stderr, "could not write the sample pictures\n");
        return 1;
    }
    if (!writeSampleCatalogue(pictures, samples.filePath("MaterialResponse.json"),
                              samples.filePath("FurnitureResponse.json"))) {
        std::fprintf(stderr, "could not write the sample catalogue\n");
        return 1;
    }
    // The one floor plan: the studio's sample document and the document every sample record names.
    if (!writeFloorPlan(output + "/fph.pdf") || !copyNamedFloorPlans(output + "/fph.pdf", pictures, {record, feed})) {
        std::fprintf(stderr, "could not write the floor plan\n");
        return 1;
    }
    return 0;
}
