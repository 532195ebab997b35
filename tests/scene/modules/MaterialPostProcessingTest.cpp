#include "scene/modules/MaterialPostProcessing.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/Primitives.h"

#include "tests/support/QtWait.h"

#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using scene::Material;

struct Surface {
    std::optional<float> roughness;
    std::optional<float> metalness;
    bool glass = false;
};

struct NameCase {
    const char *name;
    Surface expected;
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << (*c.name ? c.name : "(unnamed)");
}

constexpr float untouched = 0.37f; // the roughness the import left

class PostProcessingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        grassDiffuse = solid(qRgb(40, 160, 50));
        grassNormal = solid(qRgb(128, 128, 255));
        grassDiffuse.save(folder.filePath("grass.png"));
        grassNormal.save(folder.filePath("grass_normal.png"));
        // A diffuse texture with a vertical step: its normal map is not flat.
        QImage step(8, 8, QImage::Format_RGB32);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                step.setPixel(x, y, x < 4 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        step.save(folder.filePath("diffuse.png"));
        step.save(folder.filePath("height.png"));
        solid(qRgb(120, 140, 250)).save(folder.filePath("authored_normal.png"));
    }

    static QImage solid(QRgb colour)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    Material::Ptr material(std::string name, bool textured = false)
    {
        auto made = Material::make();
        made->name = std::move(name);
        made->roughness.contents = untouched;
        if (textured)
            made->diffuse.contents = scene::ImageFile{folder.filePath("diffuse.png")};
        return made;
    }

    static scene::Node::Ptr nodeWith(std::vector<Material::Ptr> materials)
    {
        auto node = scene::Node::make();
        auto geometry = scene::Primitives::box(1, 1, 1);
        geometry->materials = std::move(materials);
        node->setGeometry(geometry);
        return node;
    }

    // Runs the post-processing and waits for its normal maps.
    void process(const scene::Node::Ptr &node)
    {
        bool done = false;
        processing.process(node, &context, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }

    QTemporaryDir folder;
    QImage grassDiffuse;
    QImage grassNormal;
    MaterialPostProcessing processing{
        {QDir(folder.path()).filePath("grass.png"), QDir(folder.path()).filePath("grass_normal.png")}};
    QObject context;
};

class SurfaceFromName : public PostProcessingTest, public testing::WithParamInterface<NameCase> {};

TEST_P(SurfaceFromName, FollowsTheKeywordLists)
{
    const NameCase &c = GetParam();
    const Material::Ptr made = material(c.name);
    process(nodeWith({made}));
    EXPECT_EQ(made->lightingModel, scene::LightingModel::physicallyBased);
    EXPECT_EQ(made->roughness.number(), c.expected.roughness.value_or(untouched));
    EXPECT_EQ(made->metalness.number(), c.expected.metalness.value_or(0.0f));
    if (c.expected.glass) {
        EXPECT_FLOAT_EQ(made->fresnelExponent, 1.5f);
        EXPECT_FALSE(made->writesToDepthBuffer);
        EXPECT_FLOAT_EQ(made->shininess, 0.9f);
        EXPECT_EQ(made->transparent.color(), glm::vec4(1.5f, 1.5f, 1.5f, 0.05f));
        EXPECT_EQ(made->diffuse.color(), glm::vec4(0, 0, 0, 1));
        EXPECT_EQ(made->specular.color(), glm::vec4(1, 1, 1, 1));
    } else {
        EXPECT_TRUE(made->writesToDepthBuffer);
        EXPECT_EQ(made->diffuse.color(), glm::vec4(1, 1, 1, 1));
    }
    EXPECT_TRUE(made->normal.isEmpty()); // no texture to derive one from
}

INSTANTIATE_TEST_SUITE_P(Table, SurfaceFromName,
                         testing::Values(NameCase{"Metal_Wall", {0.5f, 0.8f}}, NameCase{"Flooring_Wood", {0.2f, {}}},
                                         NameCase{"Wallpaper", {1.0f, {}}}, NameCase{"Textile", {0.2f, {}}},
                                         NameCase{"Environment", {0.5f, 0.8f}},
                                         NameCase{"Clearcoat", {0.1f, std::nullopt, true}},
                                         NameCase{"GLASS_Window", {0.1f, std::nullopt, true}},
                                         NameCase{"Brushed_Copper", {{}, {}}}, NameCase{"", {{}, {}}}),
                         [](const testing::TestParamInfo<NameCase> &info) {
                             return *info.param.name ? std::string(info.param.name) : std::string("unnamed");
                         });

TEST_F(PostProcessingTest, GrassGetsTheLawnOnceEvenWhenSharedByNestedNodes)
{
    const Material::Ptr grass = material("Lawn_GRASS", true);
    grass->diffuse.contentsTransform = glm::mat4(2.0f);
    grass->diffuse.contentsTransform[3][3] = 1;
    auto root = nodeWith({grass});
    auto child = nodeWith({grass});
    auto grandchild = nodeWith({grass});
    child->addChild(grandchild);
    root->addChild(child);
    process(root);

    ASSERT_TRUE(std::holds_alternative<QImage>(grass->diffuse.contents));
    EXPECT_EQ(std::get<QImage>(grass->diffuse.contents),
              grassDiffuse.convertToFormat(std::get<QImage>(grass->diffuse.contents).format()));
    ASSERT_TRUE(std::holds_alternative<QImage>(grass->normal.contents));
    // The lawn's own normal map, not one derived from the lawn.
    EXPECT_EQ(std::get<QImage>(grass->normal.contents).pixel(1, 1), grassNormal.pixel(1, 1));
    EXPECT_FLOAT_EQ(grass->diffuse.contentsTransform[0][0], 200);
    EXPECT_FLOAT_EQ(grass->diffuse.contentsTransform[1][1], 200);
    EXPECT_FLOAT_EQ(grass->normal.contentsTransform[0][0], 100);
    EXPECT_FLOAT_EQ(grass->normal.contentsTransform[2][2], 100);
}

TEST_F(PostProcessingTest, NormalMapsComeFromTheDiffuseOrAGreyBumpAndAuthoredOnesStay)
{
    const Material::Ptr plain = material("", true);
    const Material::Ptr glass = material("Glass_Pane", true);
    const Material::Ptr coloured = material("Paint");
    coloured->normal.contents = glm::vec4(0.5f, 0.5f, 1, 1);
    const Material::Ptr bumped = material("Plaster", true);
    bumped->normal.contents = scene::ImageFile{folder.filePath("height.png")};
    const Material::Ptr authored = material("Tiles", true);
    authored->normal.contents = scene::ImageFile{folder.filePath("authored_normal.png")};
    const Material::Ptr missing = material("Gone");
    missing->diffuse.contents = scene::ImageFile{folder.filePath("missing.png")};
    process(nodeWith({plain, glass, coloured, bumped, authored, missing}));

    for (const Material::Ptr &derived : {plain, bumped}) {
        SCOPED_TRACE(derived->name);
        ASSERT_TRUE(std::holds_alternative<QImage>(derived->normal.contents));
        const QImage &map = std::get<QImage>(derived->normal.contents);
        EXPECT_NEAR(qRed(map.pixel(3, 4)), 255, 1); // the step's slope
        EXPECT_NEAR(qRed(map.pixel(0, 4)), 128, 1);
    }
    EXPECT_TRUE(glass->normal.isEmpty());
    EXPECT_EQ(coloured->normal.color(), glm::vec4(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(authored->normal.imageFile(), scene::ImageFile{folder.filePath("authored_normal.png")});
    EXPECT_TRUE(missing->normal.isEmpty());
}

TEST_F(PostProcessingTest, AGeometryWithoutMaterialsStillVisitsItsChildrenANodeWithoutGeometryStops)
{
    const Material::Ptr below = material("Concrete");
    auto root = nodeWith({});
    root->addChild(nodeWith({below}));
    process(root);
    EXPECT_EQ(below->roughness.number(), 1.0f);

    const Material::Ptr skipped = material("Concrete");
    auto group = scene::Node::make();
    group->addChild(nodeWith({skipped}));
    process(group);
    EXPECT_EQ(skipped->roughness.number(), untouched);
}

} // namespace
