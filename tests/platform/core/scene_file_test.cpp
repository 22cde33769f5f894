/*
 * Checks the way from scene or template JSON to live nodes, and the way from a live node to a
 * copy. The fixture registers the probe type and a layer name first, because the loader looks up
 * types, settings, operations and layers by name. Good input is compared with the resulting tree,
 * while bad input must give an error that says where and why and leave the running scene as it
 * was. Templates and copies are checked for references that follow the new nodes, and asynchronous
 * loading for its callbacks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/platform/core/probe.h"
#include "platform/core/assets.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbe(w->registry());
    w->registry().layerNames().add("Objects", 9);  // a program's own layer, named at start-up
  }
  TestWorld w;
};

TEST_F(SceneFiles, BuildsNodesTransformsSettingsAndReferences) {
  // The probe on Managers refers to node c before c appears in the text, so a reference may point
  // forward. One reference is to the node itself and one to a component on it.
  const auto scene = nlohmann::json::parse(R"({"name": "demo", "nodes": [
    {"id": "m", "name": "Managers", "tag": "Important", "layer": "Objects", "position": [1, 2, 3],
     "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "Probe", "label": "x", "value": 7, "speed": 2.5, "other": "#c", "peer": "#c/Probe"}],
     "children": [{"id": "c", "name": "Child", "position": [0, 0, 1], "active": false,
                   "components": [{"type": "Probe", "enabled": false}]}]}]})");
  ASSERT_FALSE(w->loadSceneJson(scene, "demo"));
  Node* m = w->findWithTag("Important");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(w->activeScene()->name(), "demo");
  EXPECT_EQ(m->layer(), 9);
  auto* p = m->getComponent<Probe>();
  EXPECT_EQ(p->label, "x");
  EXPECT_EQ(p->value, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  // The lookup by path finds the child although it is inactive.
  Node* c = w->find("Managers/Child");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(p->other.get(), c);
  EXPECT_EQ(p->peer.get(), c->getComponent<Probe>());
  EXPECT_FALSE(c->getComponent<Probe>()->enabled());
  EXPECT_FALSE(c->activeSelf());
  // Child at local z=1 under a parent turned 90 degrees and scaled 2: world x = 1 + 2.
  EXPECT_NEAR(c->position().x, 3.0f, 1e-5f);
  // The child's offset (0, 0, 1) becomes (2, 0, 0) after scale and turn, so nothing is added to
  // the parent's z of 3.
  EXPECT_NEAR(c->position().z, 3.0f, 1e-5f);
}

// A faulty scene with the error it must give. The pointer is compared exactly, so it must lead to
// the faulty value itself, list indexes included; the reason is only a part of the text.
struct BadCase {
  const char* name;
  const char* json;
  const char* pointer;
  const char* reason;
};

class BadScene : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadScene, IsRejectedWithPointerAndReasonAndLeavesWorldAlone) {
  const auto& c = GetParam();
  // A good scene is loaded first, so that the end of the test can show its node and name are still
  // there.
  ASSERT_FALSE(w->loadSceneJson(nlohmann::json::parse(R"({"nodes": [{"name": "Keep"}]})"), "good"));
  const auto err = w->loadSceneJson(nlohmann::json::parse(c.json), "bad", "bad.scene.json");
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(err->pointer, c.pointer);
  EXPECT_NE(err->reason.find(c.reason), std::string::npos) << err->reason;
  // One failed load writes one message, however deep the fault lies.
  EXPECT_EQ(w.log().count("Scene not loaded"), 1u);
  EXPECT_NE(w->find("Keep"), nullptr);
  EXPECT_EQ(w->activeScene()->name(), "good");
}

// Misspelt keys such as "spead" and "nmae" are part of the cases: an unknown key is an error and
// is not skipped. In "NoNodes" the fault is the whole document, which an empty JSON pointer stands
// for.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScene,
    ::testing::Values(
        BadCase{"UnknownType", R"({"nodes": [{"components": [{"type": "Nope"}]}]})", "/nodes/0/components/0/type",
                "unknown component type 'Nope'"},
        BadCase{"UnknownSetting", R"({"nodes": [{"components": [{"type": "Probe", "spead": 1}]}]})",
                "/nodes/0/components/0/spead", "unknown setting 'spead'"},
        BadCase{"WrongType", R"({"nodes": [{"components": [{"type": "Probe", "value": "seven"}]}]})",
                "/nodes/0/components/0/value", "expected an integer"},
        BadCase{"Dangling", R"({"nodes": [{"children": [{"components": [{"type": "Probe", "other": "#ghost"}]}]}]})",
                "/nodes/0/children/0/components/0/other", "dangling reference '#ghost'"},
        BadCase{"DanglingInEvent",
                R"({"nodes": [{"components": [{"type": "Probe", "fired": [{"target": "#x/Probe", "op": "Poke"}]}]}]})",
                "/nodes/0/components/0/fired/0/target", "dangling reference"},
        BadCase{"UnknownOp",
                R"({"nodes": [{"id": "a", "components": [{"type": "Probe", "fired": [{"target": "#a/Probe", "op": "Nope"}]}]}]})",
                "/nodes/0/components/0/fired/0/op", "no operation 'Nope'"},
        BadCase{"BadArg",
                R"({"nodes": [{"id": "a", "components": [{"type": "Probe", "fired": [{"target": "#a/Probe", "op": "Take", "arg": "x"}]}]}]})",
                "/nodes/0/components/0/fired/0/arg", "expected an integer"},
        BadCase{"BadPosition", R"({"nodes": [{"position": [1, 2]}]})", "/nodes/0/position", "array of 3"},
        BadCase{"DuplicateId", R"({"nodes": [{"id": "a"}, {"id": "a"}]})", "/nodes/1/id", "duplicate id"},
        BadCase{"UnknownNodeKey", R"({"nodes": [{"nmae": "x"}]})", "/nodes/0/nmae", "unknown node key"},
        BadCase{"MissingTemplate", R"({"nodes": [{"template": "no_such_template"}]})", "/nodes/0/template",
                "not found"},
        BadCase{"NoNodes", R"({"name": "x"})", "", "needs \"nodes\""}),
    [](const ::testing::TestParamInfo<BadCase>& tpi) { return std::string(tpi.param.name); });

// A type whose older scene files still set a field nothing reads any more.
class RetiredProbe : public Probe {};
// Registered without any ignored keys of its own, to show that it takes over those of its base
// type.
class RetiredProbeChild : public RetiredProbe {};

TEST_F(SceneFiles, IgnoredKeysAreAcceptedAndDroppedForTheirTypeAndItsDerivedTypesOnly) {
  // The second template argument names the base type, whose settings are taken over: "value" is
  // registered for Probe only, yet the scene below sets it on both types.
  w->registry().add<RetiredProbe, Probe>("RetiredProbe").ignores({"retired", "alsoRetired"});
  w->registry().add<RetiredProbeChild, RetiredProbe>("RetiredProbeChild");
  // A ignores an object and B a number, so the type of a dropped value does not matter. The
  // "value" next to each must still arrive.
  ASSERT_FALSE(w->loadSceneJson(nlohmann::json::parse(R"({"nodes": [
    {"name": "A", "components": [{"type": "RetiredProbe", "retired": {"any": "thing"}, "value": 3}]},
    {"name": "B", "components": [{"type": "RetiredProbeChild", "alsoRetired": 1, "value": 4}]}]})"),
                                "retired"));
  EXPECT_EQ(w->find("A")->getComponent<Probe>()->value, 3);
  EXPECT_EQ(w->find("B")->getComponent<Probe>()->value, 4);
  const TypeInfo* t = w->registry().find("RetiredProbe");
  EXPECT_TRUE(t->ignoresSetting("retired"));
  EXPECT_EQ(t->findSetting("retired"), nullptr) << "dropped, not stored";

  // The same key on Probe itself must stay an error; otherwise ignoring it for one type would hide
  // misspellings in others.
  const auto err = w->loadSceneJson(
      nlohmann::json::parse(R"({"nodes": [{"components": [{"type": "Probe", "retired": 1}]}]})"), "base");
  ASSERT_TRUE(err) << "the base type does not ignore what a derived type does";
  EXPECT_NE(err->reason.find("unknown setting 'retired'"), std::string::npos) << err->reason;
}

TEST_F(SceneFiles, BrokenJsonFileIsRejected) {
  const auto dir = std::filesystem::temp_directory_path() / ("fp_scene_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "broken.scene.json";
  // Neither the list nor the outer object is closed, so this fails while parsing, before there are
  // nodes to look at.
  std::ofstream(file) << "{\"nodes\": [ {\"name\": \"A\"} ";
  const auto err = w->loadScene(file);
  ASSERT_TRUE(err);
  EXPECT_EQ(err->file, file.string());
  EXPECT_TRUE(w.log().contains("broken.scene.json"));
  // Opening the stream again empties the file first, so the broken text is replaced and not
  // extended.
  std::ofstream(file) << "// comments are allowed\n{\"nodes\": [ {\"name\": \"A\"} /* here too */ ]}";
  EXPECT_FALSE(w->loadScene(file));
  EXPECT_NE(w->find("A"), nullptr);
  std::filesystem::remove_all(dir);
}

// Real template files stand outside the templates folder, so a name that reached one would
// load it: each such name is refused as a bad name.
TEST(TemplateNames, StayInsideTheTemplatesFolder) {
  TempFolder folder;
  folder.write("outside.json", R"({"name": "Outside"})");
  folder.write("content/outside.json", R"({"name": "Outside"})");
  folder.write("content/templates/ok.json", R"({"name": "Ok"})");
  // On a POSIX system a backslash is an ordinary character in a file name, so this file really
  // lies in the templates folder under that odd name. Without it, the backslash case could pass
  // just because nothing was found.
  folder.write("content/templates/..\\outside.json", R"({"name": "Outside"})");
  Assets assets(folder / "content");
  std::string err;
  // Shows that the folder is set up correctly; otherwise the refusals below would prove little.
  ASSERT_TRUE(assets.templateFile("ok", &err)) << err;
  // The names climb one or two levels, climb out and come back in, give an absolute path, use a
  // backslash, or are empty. "../templates/ok" would reach a permitted file and is refused all the
  // same, because the form of the name decides.
  for (const std::string& bad : {std::string("../outside"), std::string("../../outside"), std::string("../templates/ok"),
                                 (folder / "outside").string(), std::string("..\\outside"), std::string()}) {
    err.clear();
    EXPECT_FALSE(assets.templateFile(bad, &err)) << bad;
    // The exact text matters: a "not found" error would mean the name had got past the check and
    // been looked for.
    EXPECT_EQ(err, "bad template name '" + bad + "'");
  }
}

TEST_F(SceneFiles, TemplateCopiesRemapInternalReferences) {
  // The template refers to its own child in three ways: as a node, as a component, and as the
  // target of an event call with a stored argument.
  w->assets().addTemplate("pair", nlohmann::json::parse(R"({"id": "root", "name": "Pair",
      "components": [{"type": "Probe", "other": "#kid", "peer": "#kid/Probe",
                      "fired": [{"target": "#kid/Probe", "op": "Take", "arg": 3}]}],
      "children": [{"id": "kid", "name": "Kid", "components": [{"type": "Probe"}]}]})"));
  std::string err;
  auto t = w->assets().templateFile("pair", &err);
  ASSERT_TRUE(t) << err;
  Node* a = w->instantiate(*t);
  // glm takes w first, so Quat(1, 0, 0, 0) is the identity: this copy is moved by 5 along x and
  // not turned.
  Node* b = w->instantiate(*t, {5, 0, 0}, Quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  auto* pa = a->getComponent<Probe>();
  auto* pb = b->getComponent<Probe>();
  // Both copies come from the same ids, so each must resolve "#kid" to its own child.
  EXPECT_EQ(pa->other.get(), a->child(0));
  EXPECT_EQ(pb->other.get(), b->child(0));
  // Fires the event of the second copy only. Its child receives the stored 3, and the first copy's
  // child must receive nothing.
  pb->fired.invoke();
  EXPECT_TRUE(a->child(0)->getComponent<Probe>()->got.empty());
  EXPECT_EQ(b->child(0)->getComponent<Probe>()->got, (std::vector<int>{3}));
  EXPECT_FLOAT_EQ(b->position().x, 5.0f);
}

TEST_F(SceneFiles, LiveCopyRemapsInsideAndKeepsOutsideReferences) {
  // Orig points to one node outside its subtree and one component inside it, and its child points
  // back up. That covers a reference to keep and references to remap in both directions.
  const auto scene = nlohmann::json::parse(R"({"nodes": [
    {"id": "out", "name": "Outside"},
    {"id": "o", "name": "Orig", "rotation": [10, 20, 30],
     "components": [{"type": "Probe", "value": 4, "other": "#out", "peer": "#k/Probe"}],
     "children": [{"id": "k", "name": "K", "components": [{"type": "Probe", "peer": "#o/Probe"}]}]}]})");
  ASSERT_FALSE(w->loadSceneJson(scene, "t"));
  Node* orig = w->find("Orig");
  orig->getComponent<Probe>()->value = 11;  // live state that is a setting travels with the copy
  Node* copy = w->instantiate(*orig);
  ASSERT_NE(copy, nullptr);
  auto* cp = copy->getComponent<Probe>();
  EXPECT_EQ(cp->value, 11);
  // Outside is not part of the copied subtree, so the copy shares it with the original.
  EXPECT_EQ(cp->other.get(), w->find("Outside"));
  EXPECT_EQ(cp->peer.get(), copy->child(0)->getComponent<Probe>());
  // The child's reference back up must lead to the new parent and not to Orig.
  EXPECT_EQ(copy->child(0)->getComponent<Probe>()->peer.get(), cp);
  // A quaternion and its negative are the same rotation, so the size of the dot product is
  // compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(copy->rotation(), orig->rotation())), 1.0f, 1e-6f);
}

TEST_F(SceneFiles, TemplateInstanceInSceneWithOverrides) {
  // The first node below overrides name, position and one setting; the second takes the template
  // as it is.
  w->assets().addTemplate("thing", nlohmann::json::parse(
                                      R"({"name": "Thing", "components": [{"type": "Probe", "value": 1, "label": "t"}]})"));
  const auto scene = nlohmann::json::parse(R"({"nodes": [
    {"template": "thing", "name": "T1", "position": [0, 1, 0], "components": [{"type": "Probe", "value": 2}]},
    {"template": "thing"}]})");
  ASSERT_FALSE(w->loadSceneJson(scene, "t"));
  EXPECT_EQ(w->find("T1")->getComponent<Probe>()->value, 2);
  EXPECT_EQ(w->find("T1")->getComponent<Probe>()->label, "t");
  // A component of a type the template already has changes that component: value becomes 2, the
  // label "t" stays, and no second Probe is added.
  EXPECT_EQ(w->find("T1")->components().size(), 1u);
  // The second instance has the template's own name and value, so the override on T1 did not write
  // into the shared template.
  EXPECT_EQ(w->find("Thing")->getComponent<Probe>()->value, 1);
}

TEST_F(SceneFiles, BrokenTemplateReferencedFromSceneNamesTheTemplate) {
  w->assets().addTemplate("broken", nlohmann::json::parse(R"({"components": [{"type": "Probe", "nope": 1}]})"));
  const auto scene = nlohmann::json::parse(R"({"nodes": [{"components": [{"type": "Probe", "text": "x"}]},
     {"template": "broken"}]})");
  const auto err = w->loadSceneJson(scene, "t");
  ASSERT_TRUE(err);
  // The error names the template, and its pointer counts from the template's root, not from
  // "/nodes/1" in the scene that uses it.
  EXPECT_EQ(err->file, "template:broken");
  EXPECT_EQ(err->pointer, "/components/0/nope");
}

TEST_F(SceneFiles, AddSceneAsyncBesideRunningOne) {
  const auto dir = std::filesystem::temp_directory_path() / ("fp_async_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "side.scene.json") << R"({"nodes": [{"name": "Side"}]})";
  std::ofstream(dir / "bad.scene.json") << R"({"nodes": [{"components": [{"type": "Nope"}]}]})";
  ASSERT_FALSE(w->loadSceneJson(nlohmann::json::parse(R"({"nodes": [{"name": "Main"}]})"), "main"));
  Scene* added = nullptr;
  bool badDone = false;
  // Starts as a pointer that is not null and is never followed, so the null seen later must have
  // come from the callback.
  Scene* badScene = reinterpret_cast<Scene*>(1);
  w->addSceneAsync((dir / "side.scene.json").string(), [&](Scene* s) { added = s; });
  // A failed load still calls back, with null, so that a caller waiting for it can go on.
  w->addSceneAsync((dir / "bad.scene.json").string(), [&](Scene* s) {
    badDone = true;
    badScene = s;
  });
  // The files are read on a worker: keep running frames until both are in (bounded).
  for (int i = 0; i < 10000 && w->asyncLoadPending(); ++i) {
    // The frames must keep running while the worker reads; the short sleep gives it time. The
    // bound of 10000 rounds makes a load that never finishes end in a failed check instead of a
    // hang.
    w.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->name(), "side");
  EXPECT_TRUE(badDone);
  EXPECT_EQ(badScene, nullptr);
  EXPECT_NE(w->find("Main"), nullptr);
  EXPECT_NE(w->find("Side"), nullptr);
  // Main and Side; the refused scene leaves no empty one behind.
  EXPECT_EQ(w->scenes().size(), 2u);
  EXPECT_TRUE(w.log().contains("Scene not added"));
  std::filesystem::remove_all(dir);
}

TEST_F(SceneFiles, ReplaceSceneDestroysOldNodesWithTheirCalls) {
  Journal j;
  ASSERT_FALSE(w->loadSceneJson(nlohmann::json::parse(R"({"nodes": [{"name": "Old", "components": [{"type": "Probe"}]}]})"), "a"));
  w->find("Old")->getComponent<Probe>()->journal = &j;  // the scene below replaces it before j goes
  ASSERT_FALSE(w->loadSceneJson(nlohmann::json::parse(R"({"nodes": [{"name": "New"}]})"), "b"));
  // No frame has run since the load, so replacing a scene this way destroys the old nodes within
  // the call. The prefix is the probe's default label.
  EXPECT_EQ(j.count("p:destroy"), 1u);
  EXPECT_EQ(w->find("Old"), nullptr);
  EXPECT_EQ(w->scenes().size(), 1u);
  EXPECT_EQ(w->activeScene()->name(), "b");
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

TEST_F(SceneFiles, ComponentsAddedInCodeAreCopiedToo) {
  Node* n = w->createNode("Made");
  auto* p = n->addComponent<Probe>();
  p->value = 9;
  // The component did not come from a scene file, yet its type information is there, because the
  // fixture registered Probe.
  ASSERT_NE(p->typeInfo(), nullptr);
  Node* copy = w->instantiate(*n);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->getComponent<Probe>(), nullptr);
  // The value was set in code after adding, so the copy takes the current value and not the
  // default of 0.
  EXPECT_EQ(copy->getComponent<Probe>()->value, 9);
}

}  // namespace
}  // namespace fp::test
