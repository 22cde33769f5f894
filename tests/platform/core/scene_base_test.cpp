/*
 * Checks scenes that build on another scene through "base". Tests write small scene files into a
 * temporary folder, load one of them and look at the merged tree: base nodes come first, then the
 * scene's own, and a node with "under" joins the children of the base node with that id. The
 * refusal cases load a good scene first, so that they can also show that a failed load leaves it
 * in place.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/scene_file_read.h"
#include "tests/platform/core/probe.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

class BasedScenes : public ::testing::Test {
 protected:
  // Must come before a test loads its scene, since the files use Probe as a component type.
  void SetUp() override { registerProbe(w->registry()); }
  // Writes the text as name.scene.json and returns its path. Scenes name a base without folder or
  // ending, so files written here find each other by the bare name. The stream is a temporary and
  // is closed before the path is returned.
  std::filesystem::path put(const std::string& name, const std::string& text) {
    const auto p = dir.path() / (name + ".scene.json");
    std::ofstream(p) << text;
    return p;
  }
  TempFolder dir;
  TestWorld w;
};

TEST_F(BasedScenes, BaseNodesComeFirstAndUnderPutsANodeAmongABaseNodesChildren) {
  put("frame", R"({"name": "frame", "nodes": [
    {"id": "canvas", "name": "Canvas", "children": [{"name": "Bubble"}]},
    {"id": "cam", "name": "Camera"}]})");
  const auto own = put("own", R"(// a scene on the frame
    {"name": "own", "base": "frame", "nodes": [
      {"name": "Box", "components": [{"type": "Probe", "other": "#cam"}]},
      {"under": "canvas", "name": "TaskButton"}]})");
  ASSERT_FALSE(w->loadScene(own));
  EXPECT_EQ(w->activeScene()->name(), "own");
  const auto& roots = w->activeScene()->roots();
  // Two roots from the base and Box; TaskButton is no root because "under" moved it below Canvas.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->name(), "Canvas");
  EXPECT_EQ(roots[1]->name(), "Camera");
  EXPECT_EQ(roots[2]->name(), "Box");
  ASSERT_NE(w->find("Canvas/TaskButton"), nullptr);
  ASSERT_NE(w->find("Canvas/Bubble"), nullptr);
  // An id of the base is known to the scene's own nodes.
  EXPECT_EQ(w->find("Box")->getComponent<Probe>()->other.get(), w->find("Camera"));
}

TEST_F(BasedScenes, ABaseWithABaseIsMergedInOrder) {
  put("a", R"({"nodes": [{"name": "A"}]})");
  put("b", R"({"base": "a", "nodes": [{"name": "B"}]})");
  const auto c = put("c", R"({"base": "b", "nodes": [{"name": "C"}]})");
  // Loading c pulls in b, which pulls in a, so the deepest base supplies the first root.
  ASSERT_FALSE(w->loadScene(c));
  const auto& roots = w->activeScene()->roots();
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->name(), "A");
  EXPECT_EQ(roots[2]->name(), "C");
}

// A scene copied somewhere else still finds its base among the content's scenes.
TEST(BasedSceneCopies, FindTheirBaseInTheContentScenesFolder) {
  TempFolder content, elsewhere;
  std::filesystem::create_directories(content.path() / "scenes");
  std::ofstream(content.path() / "scenes" / "frame.scene.json") << R"({"nodes": [{"name": "FromFrame"}]})";
  // No frame file lies beside this copy, so its base can be found only through the content folder
  // given to the world.
  std::ofstream(elsewhere.path() / "copy.scene.json") << R"({"base": "frame", "nodes": [{"name": "Own"}]})";
  TestWorld w(content.path());
  ASSERT_FALSE(w->loadScene(elsewhere.path() / "copy.scene.json"));
  EXPECT_NE(w->find("FromFrame"), nullptr);
  EXPECT_NE(w->find("Own"), nullptr);
}

struct BadBase {
  const char* name;
  const char* scene;  // the file "s"; a file "ok" with one node beside it
  const char* reason;  // a part of the logged reason
};

class BadBases : public BasedScenes, public ::testing::WithParamInterface<BadBase> {};

TEST_P(BadBases, AreRefusedWithTheReasonAndLeaveTheLoadedSceneAlone) {
  // The children are an object instead of a list on purpose: the case that puts a node under "n"
  // needs a base node that cannot take one.
  put("ok", R"({"nodes": [{"id": "n", "name": "FromOk", "children": {"x": 1}}]})");
  // Closes a ring for the "loop" case: s has loop as its base, and loop has s. The "self" case is
  // the shortest ring, s on s.
  put("loop", R"({"base": "s", "nodes": []})");
  const auto first = put("first", R"({"nodes": [{"name": "Before"}]})");
  ASSERT_FALSE(w->loadScene(first));
  const auto s = put("s", GetParam().scene);
  auto err = w->loadScene(s);
  // Stops the test here when the load was accepted, because the next line reads the error.
  ASSERT_TRUE(err);
  EXPECT_NE(err->message().find(GetParam().reason), std::string::npos) << err->message();
  EXPECT_NE(w->find("Before"), nullptr);
}

// The first column becomes the test name; the last is only searched for within the message, so the
// rest of the wording may change.
INSTANTIATE_TEST_SUITE_P(
    Files, BadBases,
    ::testing::Values(BadBase{"missing", R"({"base": "nothing", "nodes": []})", "cannot read the base scene"},
                      BadBase{"self", R"({"base": "s", "nodes": []})", "its own base"},
                      BadBase{"loop", R"({"base": "loop", "nodes": []})", "its own base"},
                      BadBase{"path", R"({"base": "../ok", "nodes": []})", "not a scene name"},
                      BadBase{"notString", R"({"base": 3, "nodes": []})", "/base"},
                      BadBase{"underUnknown", R"({"base": "ok", "nodes": [{"under": "zz", "name": "X"}]})", "no node of the base"},
                      BadBase{"underBadChildren", R"({"base": "ok", "nodes": [{"under": "n", "name": "X"}]})", "not a list"},
                      BadBase{"nodesNotList", R"({"base": "ok", "nodes": {}})", "/nodes"}),
    [](const ::testing::TestParamInfo<BadBase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fp::test
