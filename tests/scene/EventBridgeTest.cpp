#include "tests/support/RecordingModule.h"

#include <gtest/gtest.h>

#include <set>

using E = SpatialEventBridge;

TEST(EventBridge, CaseNamesAreUniqueAndPayloadCasesComeFirst)
{
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < E::caseCount; ++i) {
        const auto kind = static_cast<E::Case>(i);
        const E value = defaultEvent(kind);
        EXPECT_EQ(value.kind(), kind);
        names.insert(E::caseName(kind));
        const bool hasPayload = value.description().endsWith(QLatin1Char(')'));
        EXPECT_EQ(hasPayload, i < E::payloadCaseCount) << E::caseName(kind);
    }
    EXPECT_EQ(names.size(), E::caseCount);

    const std::pair<E::Case, std::size_t> tags[] = {
        {E::Case::setModelUnits, 0}, {E::Case::setCamera, 14},          {E::Case::export_, 18},
        {E::Case::setSkybox, 32},    {E::Case::navigationOccurred, 33}, {E::Case::toggleClippingPlane, 49},
    };
    for (const auto &[kind, tag] : tags)
        EXPECT_EQ(static_cast<std::size_t>(kind), tag) << E::caseName(kind);
    EXPECT_EQ(E::caseName(E::Case::export_), "export");
}

TEST(EventBridge, DescriptionNamesTheCaseAndItsPayload)
{
    auto node = scene::Node::make("chair");
    TourItem stop;
    stop.title = "Kitchen";
    const std::pair<E, const char *> cases[] = {
        {E::Wireframe{}, "wireframe"},
        {E::SetCamera{PelmoxCameraType::thirdPerson, glm::vec3(1, 2, 3), std::nullopt},
         "setCamera(thirdPerson, location: (1, 2, 3), orientation: nil)"},
        {E::AddModel{QUrl::fromLocalFile("/cache/mount_ab/model"), PelmoxMeta{ModelUnit::feet, {0, 1.5, 0}}},
         "addModel(file:///cache/mount_ab/model, meta: (units: feet, originOffset: (0, 1.5, 0)))"},
        {E::HighlightLocation{glm::vec3(0, 1, -2), 1.5, true},
         "highlightLocation((0, 1, -2), duration: 1.5, wall: true)"},
        {E::AddTourItem{QStringLiteral("Hall"), [](const std::optional<TourItem> &) {}},
         R"(addTourItem("Hall", completion: (closure)))"},
        {E::GoToTourItem{stop}, R"(goToTourItem("Kitchen"))"},
        {E::AddNode{node}, R"(addNode("chair"))"},
        {E::SetBackgroundImage{QImage(64, 32, QImage::Format_RGB32)}, "setBackgroundImage(image 64x32)"},
        {E::AddFurniture{QUrl::fromLocalFile("/tmp/sofa.zip"), QPointF(10, 20.5)},
         "addFurniture(filesURL: file:///tmp/sofa.zip, dropPoint: (10, 20.5))"},
        {E::RenderVideo{QUrl(QStringLiteral("https://user:secret@host.example/v.mp4?X-Amz-Signature=abc"))},
         "renderVideo(toUrl: https://host.example/v.mp4)"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(value.description().toStdString(), text);
}

TEST(EventBridge, PayloadIsReadByItsCase)
{
    const E value = E::SetDynamicSkyboxAttributes{std::nullopt, 0.8f};
    ASSERT_NE(value.as<E::SetDynamicSkyboxAttributes>(), nullptr);
    EXPECT_FALSE(value.as<E::SetDynamicSkyboxAttributes>()->turbidity);
    EXPECT_EQ(value.as<E::SetDynamicSkyboxAttributes>()->upperAtmosphereScattering, 0.8f);
    EXPECT_EQ(value.as<E::EnableDynamicSkybox>(), nullptr);
}
