/*
 * Exercises the asset store against a temporary content folder: materials and shaders from JSON,
 * textures from pictures, meshes by name and materials made in code. Each test writes its files
 * first, then builds a store on the folder and the fixture's log. Requests that cannot be met are
 * expected to return a placeholder and leave a warning, so the tests look at both the returned
 * handle and the log.
 */
#include "platform/render/render_assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/source_dir.h"
#include "platform/render/png.h"
#include "tests/support/temp_folder.h"

namespace fp {
namespace {

// A content folder of its own with the real shaders and a few test files, in a test
// folder that has room for files beside it.
class RenderAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "materials");
    std::filesystem::create_directories(root / "bilder");
    // Without a recursive option this copies the files directly in the folder and no subfolders.
    // The target's parent must exist, which the lines above see to.
    std::filesystem::copy(sourceDir() / "content" / "shaders", root / "shaders");
    log.setEcho(false);
  }
  // The folder must already exist, since ofstream creates none. The stream is a temporary, so the
  // file is flushed and closed when the statement ends.
  void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

  test::TempFolder folder;
  // Initialised from folder, so it has to be declared after it.
  std::filesystem::path root = folder / "content";
  Log log;
};

TEST_F(RenderAssetsTest, MaterialFileWithEveryKindOfValue) {
  ASSERT_TRUE(savePng(Image(2, 2, {0, 1, 0, 1}), root / "bilder" / "green.png"));
  write("materials/Mixed.json", R"(// comment allowed
    {"shader": "Standard", "blend": "transparent", "renderQueue": 3100,
     "properties": {"_albedoColor": [1, 0, 0], "_depthStrength": 0.5, "_flatNearFar": [2, 20],
                    "_mainTexture": "texture:bilder/green.png", "_custom": 4}})");
  RenderAssets a(root, log);
  MaterialRef m = a.material("Mixed");
  EXPECT_FALSE(a.isPlaceholder(*m));
  EXPECT_EQ(m->getColor("_albedoColor"), Color(1, 0, 0, 1));  // alpha 1 added for colours
  EXPECT_FLOAT_EQ(m->getFloat("_depthStrength"), 0.5f);
  // Two numbers fill x and y and the rest is 0, unlike the three-number colour, whose alpha became
  // 1.
  EXPECT_EQ(m->getVector("_flatNearFar"), Vec4(2, 20, 0, 0));
  ASSERT_TRUE(m->getTexture("_mainTexture"));
  EXPECT_EQ(m->getTexture("_mainTexture")->width(), 2);
  EXPECT_TRUE(m->transparent());
  EXPECT_EQ(m->renderQueue(), 3100);
  EXPECT_FLOAT_EQ(m->getFloat("_custom"), 4.0f) << "unknown names are kept";
  EXPECT_EQ(log.count("'_custom'"), 1u);
  EXPECT_EQ(a.material("Mixed"), m) << "cached and shared";
}

TEST_F(RenderAssetsTest, MalformedFilesGiveOneWarningAndAMagentaStandIn) {
  write("materials/Broken.json", "{ not json");
  write("materials/NoShader.json", R"({"properties": {}})");
  write("materials/BadValue.json", R"({"shader": "Standard", "properties": {"_albedoColor": [1, "x"], "depthTo": 3}})");
  RenderAssets a(root, log);
  // Three separate failures: text that does not parse, a file without a shader entry, and no file.
  for (const char* name : {"Broken", "NoShader", "Missing"}) {
    MaterialRef m = a.material(name);
    ASSERT_TRUE(m) << name;
    EXPECT_TRUE(a.isPlaceholder(*m)) << name;
    // The second request must not add a warning, hence the count of 1 below.
    a.material(name);
    EXPECT_EQ(log.count(std::string("material '") + name + "'"), 1u) << name;
  }
  MaterialRef bad = a.material("BadValue");
  EXPECT_FALSE(a.isPlaceholder(*bad)) << "what could be read stays";
  EXPECT_FLOAT_EQ(bad->getFloat("depthTo"), 3.0f);
  // The bad second element discards the whole colour, not just that component, so the shader's
  // white shows.
  EXPECT_EQ(bad->getColor("_albedoColor"), Color(1, 1, 1, 1));
  // The warning gives the JSON path of the value that could not be read.
  EXPECT_TRUE(log.contains("/properties/_albedoColor"));
}

TEST_F(RenderAssetsTest, MissingOrBrokenShaderIsThePlaceholder) {
  // Names a vertex stage but no fragment stage.
  write("shaders/Half.shader.json", R"({"vertex": "standard.vert"})");
  RenderAssets a(root, log);
  EXPECT_TRUE(a.shader("Nope")->placeholder);
  EXPECT_TRUE(a.shader("Half")->placeholder);
  EXPECT_TRUE(log.contains("shader 'Half'"));
  EXPECT_FALSE(a.shader("Standard")->placeholder);
}

// Real pictures stand outside the content folder, so a path that reached them would load
// them: each is refused, and the warning says it was the path, not the file.
TEST_F(RenderAssetsTest, TexturePathsStayInsideTheContentFolder) {
  const Image red(2, 2, {1, 0, 0, 1});
  ASSERT_TRUE(savePng(red, folder / "outside.png"));
  // Where a backslash is an ordinary character this creates one file inside root named
  // "..\outside.png". A lookup taking the name literally would find it, and must still refuse.
  ASSERT_TRUE(savePng(red, root / "..\\outside.png"));  // a file whose name has a backslash
  ASSERT_TRUE(savePng(red, root / "bilder" / "inside.png"));
  RenderAssets a(root, log);
  EXPECT_NE(a.texture("bilder/inside.png"), a.placeholderTexture()) << "a path inside loads";
  EXPECT_NE(a.texture("bilder/./inside"), a.placeholderTexture()) << "extension may be left out";
  // Joining an absolute path to a folder with the / operator discards the folder, so a plain join
  // would reach this picture.
  const std::string absolute = (folder / "outside.png").string();
  for (const std::string& bad : {std::string("../outside.png"), std::string("../outside"),
                                 std::string("bilder/../../outside.png"), absolute, std::string("..\\outside.png"),
                                 std::string("bilder\\..\\..\\outside.png")}) {
    // "bilder/../../outside.png" begins inside, but climbs from bilder to root and then to the
    // folder above.
    EXPECT_EQ(a.texture(bad), a.placeholderTexture()) << bad;
    // The closing quote in the searched text keeps "../outside" from also matching the line for
    // "../outside.png".
    EXPECT_EQ(log.count("texture '" + bad + "' cannot be loaded (bad path)"), 1u) << bad;
  }
  EXPECT_EQ(a.texture("bilder/none.png"), a.placeholderTexture());
  EXPECT_EQ(log.count("texture 'bilder/none.png'"), 1u);
  a.texture("bilder/none.png");
  EXPECT_EQ(log.count("texture 'bilder/none.png'"), 1u) << "warned once";
  write("bilder/garbage.png", "not a picture");
  EXPECT_EQ(a.texture("bilder/garbage"), a.placeholderTexture());
  EXPECT_EQ(log.count("texture 'bilder/garbage' cannot be loaded (bad path)"), 0u) << "a bad file is no bad path";
}

TEST_F(RenderAssetsTest, MeshesByNameShareOneInstance) {
  RenderAssets a(root, log);
  // Compares handles, not contents: both aliases must lead to the same mesh.
  EXPECT_EQ(a.mesh("cube"), a.mesh("box"));
  EXPECT_EQ(a.mesh("Kegel"), a.mesh("cone"));
  MeshRef missing = a.mesh("teapot");
  EXPECT_TRUE(a.isPlaceholder(*missing));
  EXPECT_EQ(log.count("teapot"), 1u);
}

TEST_F(RenderAssetsTest, CodeMadeMaterialsGetUniqueNamesAndGoWhenUnused) {
  RenderAssets a(root, log);
  MaterialRef one = a.createMaterial("Standard", "Red");
  MaterialRef two = a.createMaterial("Standard", "Red");
  EXPECT_NE(one->name(), two->name());
  // A material made in code can be looked up by its final name, just like one from a file.
  EXPECT_EQ(a.material(one->name()), one);
  EXPECT_EQ(a.material(two->name()), two);
  // Copied first, because the name is still needed after the handle is given up.
  const std::string gone = two->name();
  two.reset();
  // The store must not keep the material alive by itself: once the last handle is gone, the name
  // resolves to the placeholder.
  EXPECT_TRUE(a.isPlaceholder(*a.material(gone)));
}

}  // namespace
}  // namespace fp
