/*
 * Exercises saving a scene into a numbered slot and loading it back, from the exact text that is
 * stored to the fade that covers a load. Most tests build an ObjectsWorld, place objects, call
 * SaveAs or write a text straight into the slot, then call LoadFrom and let simulated time run
 * until the load has ended. Results are read from the preference store, the scene's object list
 * and the log. Tables of cases cover the format's edge cases, texts that must be refused and
 * numbers JSON cannot hold. Other tests cover calls made during a load, a store that cannot write
 * and a process killed while saving.
 */
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "course/types.h"
#include "platform/core/colors.h"
#include "platform/core/prefs.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas_group.h"
#include "tests/objects/objects_test_support.h"
#include "tests/support/kill_trials.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

constexpr int kSlot = 3;

// LoadFrom only starts the load; the swap and both fades happen as time runs. A load takes about
// one second, so 1.2 s carries it to its end. A refused load just lets the time pass.
void load(ObjectsWorld& ow, int slot = kSlot) {
  ow.manager().LoadFrom(slot);
  ow.tw.runFor(1.2);
}

// Reads the preference store itself, under a key such as save_3, and not the copy kept in the
// settings. Tests compare the two to see that they agree.
std::string slotText(ObjectsWorld& ow, int slot = kSlot) { return ow.world().prefs()->getString("save_" + std::to_string(slot)); }

// Skips references whose node is gone and keeps the list's order, so an index in the result
// follows the order of placing or, after a load, the order of the records in the text.
std::vector<Node*> objects(ObjectsWorld& ow) {
  std::vector<Node*> out;
  for (auto& r : ow.manager().objectsInScene)
    if (r) out.push_back(r.get());
  return out;
}

// ---- the save format's edge cases, one table: build, save into slot 3, change the scene,
// load slot 3 back, check.
struct SlotCase {
  const char* name;
  // Runs before the first step, so a case can still change what a node starts with, as
  // LockedObject does.
  std::function<void(ObjectsWorld&)> build;
  // Gets the text just stored and may replace or delete the slot; the load that follows then works
  // on what this leaves behind.
  std::function<void(ObjectsWorld&, const std::string& text)> afterSave;
  std::function<void(ObjectsWorld&)> afterLoad;
};

class SaveFormat : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SaveFormat, SavesAndLoadsBack) {
  const SlotCase& c = GetParam();
  ObjectsWorld ow;
  c.build(ow);
  // Nodes made with place() get their first step here, before their state is written.
  ow.tw.step(1);
  ASSERT_TRUE(ow.manager().SaveAs(kSlot));
  const std::string text = slotText(ow);
  // A save must reach the kept copy in the settings and the store alike.
  ASSERT_EQ(ow.settings().saves[kSlot], text);
  c.afterSave(ow, text);
  // The scene changes before the load: one extra box, the rig elsewhere.
  ow.placeNow("Box", {9, 9, 9});
  // Both changes have to be undone by the load: the extra box must vanish and the rig must return
  // to its saved place. Without them a load that did nothing would pass many of the cases.
  ow.tw->find("XR Rig")->setPosition({5, 5, 5});
  load(ow);
  EXPECT_FALSE(ow.manager().loading());
  EXPECT_FALSE(ow.fade()->activeSelf());
  c.afterLoad(ow);
}

// Each number is a sum of powers of two, such as 0.375 = 1/4 + 1/8, so a float holds it exactly
// and the test can compare without a tolerance.
const Vec3 kBluePos{1.25f, 0.5f, -0.375f};
const Vec3 kBlueEuler{10, 35, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFormat,
    ::testing::Values(
        SlotCase{"EmptyScene", [](ObjectsWorld& ow) { ow.tw->find("XR Rig")->setPosition({0.5f, 0, -3}); },
                 [](ObjectsWorld&, const std::string& text) {
                   // The whole text is compared, so this pins the order of the keys and the way
                   // whole numbers are written, 0.0 and not 0. PlayerPos is the position of the XR
                   // Rig node.
                   EXPECT_EQ(text,
                             R"({"objects":[],"PlayerPos":{"x":0.5,"y":0.0,"z":-3.0},)"
                             R"("PlayerRotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}})");
                 },
                 [](ObjectsWorld& ow) {
                   EXPECT_TRUE(objects(ow).empty());
                   EXPECT_EQ(ow.tw->find("XR Rig")->position(), Vec3(0.5f, 0, -3));
                 }},
        SlotCase{"FivePointLine",
                 [](ObjectsWorld& ow) {
                   Node* l = ow.place("Line3D", {0, 1, 0});
                   // The points are replaced before the save, and five of them show that the
                   // number of points is not fixed by the format.
                   l->getComponent<LineRenderer>()->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}, {0.1f, 0.2f, 0.3f}};
                 },
                 [](ObjectsWorld& ow, const std::string& text) {
                   auto parsed = parseScene(text, nullptr);
                   ASSERT_TRUE(parsed);
                   ASSERT_EQ(parsed->values.size(), 1u);
                   EXPECT_EQ(parsed->values[0].linePositions.size(), 5u);
                   // The values of an object are a JSON text stored as a string inside the outer
                   // JSON, so their quotes appear escaped. The raw string therefore searches for
                   // the backslashes too.
                   EXPECT_NE(text.find(R"(\"linePositions\":[)"), std::string::npos);
                   EXPECT_TRUE(ow.tw.log().contains("new LineObject"));
                 },
                 [](ObjectsWorld& ow) {
                   auto list = objects(ow);
                   ASSERT_EQ(list.size(), 1u);
                   EXPECT_EQ(ObjectsWorld::view(list[0]).geometryType, GeometryType::Line3D);
                   const std::vector<Vec3> want = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}, {0.1f, 0.2f, 0.3f}};
                   EXPECT_EQ(list[0]->getComponent<LineRenderer>()->positions, want);
                 }},
        SlotCase{"LockedObject",
                 [](ObjectsWorld& ow) {
                   Node* b = ow.place("Box", {0, 0.5f, 0});
                   // The text stores the opposite sense: isGrabable false is written as isLocked
                   // true.
                   ObjectsWorld::view(b).isGrabable = false;
                 },
                 [](ObjectsWorld&, const std::string& text) {
                   EXPECT_NE(text.find(R"(\"isLocked\":true)"), std::string::npos);
                 },
                 [](ObjectsWorld& ow) {
                   auto list = objects(ow);
                   ASSERT_EQ(list.size(), 1u);
                   // One stored flag has to reach three places: the grab component, the view
                   // options and the rigid body, which is kinematic so that physics cannot move a
                   // locked object.
                   EXPECT_FALSE(ObjectsWorld::grab(list[0]).isSelectable);
                   EXPECT_FALSE(ObjectsWorld::view(list[0]).isGrabable);
                   EXPECT_TRUE(list[0]->getComponent<Rigidbody>()->isKinematic);
                 }},
        SlotCase{"ScaledTurnedBlueBox",
                 [](ObjectsWorld& ow) {
                   Node* b = ow.place("Box", kBluePos, kBlueEuler, {2, 1, 1});
                   b->getComponent<Rigidbody>()->useGravity = false;
                   // With no gravity and a kinematic body, the step before the save cannot move
                   // the box away from kBluePos, which is compared exactly after the load.
                   b->getComponent<Rigidbody>()->isKinematic = true;
                   ObjectsWorld::view(b).SetColor(colors::blue);
                 },
                 [](ObjectsWorld&, const std::string& text) {
                   // Scale belongs to the outer record and has plain quotes; colour and gravity,
                   // searched for next, sit in the inner string and have escaped ones.
                   EXPECT_NE(text.find(R"("scale":{"x":2.0,"y":1.0,"z":1.0})"), std::string::npos);
                   EXPECT_NE(text.find(R"(\"color\":{\"r\":0.0,\"g\":0.0,\"b\":1.0,\"a\":1.0},\"useGravity\":false)"),
                             std::string::npos);
                 },
                 [](ObjectsWorld& ow) {
                   auto list = objects(ow);
                   ASSERT_EQ(list.size(), 1u);
                   Node* b = list[0];
                   EXPECT_EQ(b->localScale(), Vec3(2, 1, 1));
                   EXPECT_EQ(b->position(), kBluePos);  // exactly: floats read back as written
                   const Quat want = quatFromEuler(kBlueEuler);
                   // A quaternion and its negative are the same rotation, so the absolute value of
                   // the dot product is compared with 1.
                   EXPECT_NEAR(std::abs(glm::dot(b->rotation(), want)), 1, 1e-6f);
                   EXPECT_EQ(ObjectsWorld::view(b).GetColor(), colors::blue);
                   EXPECT_FALSE(b->getComponent<Rigidbody>()->useGravity);
                 }},
        SlotCase{"SaveTwice",
                 [](ObjectsWorld& ow) { ow.place("Sphere", {0, 3, 0}); },
                 [](ObjectsWorld& ow, const std::string& first) {
                   ow.placeNow("Pyramid", {2, 0.5f, 0});
                   // The second save replaces the first text in the same slot, so the load must
                   // bring back the sphere and the pyramid, in that order.
                   ASSERT_TRUE(ow.manager().SaveAs(kSlot));
                   const std::string second = slotText(ow);
                   EXPECT_NE(second, first);
                   EXPECT_EQ(parseScene(second, nullptr)->scene.objects.size(), 2u);
                 },
                 [](ObjectsWorld& ow) {
                   auto list = objects(ow);
                   ASSERT_EQ(list.size(), 2u);
                   EXPECT_EQ(ObjectsWorld::view(list[1]).geometryType, GeometryType::Pyramid);
                 }},
        SlotCase{"Delete",
                 [](ObjectsWorld& ow) { ow.place("Cylinder", {0, 0.5f, 0}); },
                 [](ObjectsWorld& ow, const std::string&) {
                   ow.manager().DeleteNumber(kSlot);
                   // Deleting has to clear the slot in the settings as well as in the store.
                   EXPECT_FALSE(ow.settings().Exists(kSlot));
                   EXPECT_EQ(slotText(ow), "");
                 },
                 [](ObjectsWorld& ow) {
                   // An empty slot is not loaded: the scene stays as it was.
                   EXPECT_EQ(objects(ow).size(), 2u);
                   EXPECT_TRUE(ow.tw.log().contains("LoadFrom 3: slot not loaded: the slot is empty"));
                 }},
        SlotCase{"MissingObjectInScene",
                 [](ObjectsWorld& ow) {
                   ow.place("Kegel", {0, 0.5f, 1});
                   ow.place("Box", {2, 0.5f, 1});
                 },
                 [](ObjectsWorld& ow, const std::string& text) {
                   std::string stripped = text;
                   // Cuts the field out of one record per turn, from its key up to and including
                   // the next closing brace and comma, until none is left. Erasing end + 2 - p
                   // characters takes those two with it, so the rest stays well-formed JSON.
                   for (size_t p; (p = stripped.find(R"("objectInScene":{"id":)")) != std::string::npos;) {
                     const size_t end = stripped.find("},", p);
                     stripped.erase(p, end + 2 - p);
                   }
                   ASSERT_EQ(stripped.find("objectInScene"), std::string::npos);
                   // The shortened text overwrites the slot, so the coming load reads records
                   // without the field.
                   ow.settings().SaveTo(kSlot, stripped);
                 },
                 [](ObjectsWorld& ow) {
                   auto list = objects(ow);
                   ASSERT_EQ(list.size(), 2u);
                   EXPECT_EQ(ObjectsWorld::view(list[0]).geometryType, GeometryType::Kegel);
                   EXPECT_EQ(ObjectsWorld::view(list[1]).geometryType, GeometryType::Box);
                 }}),
    [](const ::testing::TestParamInfo<SlotCase>& p) { return std::string(p.param.name); });

// ---- slots that do not load leave the learner's objects alone

struct BadSlot {
  const char* name;
  std::string text;
  // The end of the log line after the fixed prefix; for a fault inside a record it also gives the
  // path to it, such as objects/1/position.
  const char* reason;
};

class CorruptSlotLoad : public ::testing::TestWithParam<BadSlot> {};

TEST_P(CorruptSlotLoad, KeepsTheSceneWarnsAndHidesTheFade) {
  ObjectsWorld ow;
  Node* box = ow.placeNow("Box", {0, 0.5f, 0});
  // SaveTo stores the text as given, which lets a test put into the slot what SaveAs would not
  // write.
  ow.settings().SaveTo(kSlot, GetParam().text);
  load(ow);
  ASSERT_EQ(objects(ow).size(), 1u);
  // Compares the node's address: the box must be the same node as before, not an equal one built
  // again.
  EXPECT_EQ(objects(ow)[0], box);
  EXPECT_TRUE(ow.tw.log().contains(std::string("LoadFrom 3: slot not loaded: ") + GetParam().reason))
      << ow.tw.log().lines().back().text;
  // A refused load must not leave the screen covered or the manager busy, or later saves and loads
  // would be turned away.
  EXPECT_FALSE(ow.fade()->activeSelf());
  EXPECT_FLOAT_EQ(ow.fade()->getComponent<CanvasGroup>()->alpha, 0);
  EXPECT_FALSE(ow.manager().loading());
  EXPECT_EQ(slotText(ow), GetParam().text);  // the stored text is left as it is
}

// The backslashes are part of the string, because it is pasted between quotes as the inner JSON
// text of a record.
const std::string kValues = R"({\"color\":{\"r\":1,\"g\":1,\"b\":1,\"a\":1},\"useGravity\":true,\"isLocked\":false})";
// Builds a scene with one record. The kind and x are passed as text, so a case can insert
// something that is no JSON number at all, such as NaN.
std::string sceneWith(const std::string& kind, const std::string& x = "0") {
  return R"({"objects":[{"geometryType":)" + kind + R"(,"position":{"x":)" + x +
         R"(,"y":0,"z":0},"scale":{"x":1,"y":1,"z":1},"rotation":{"x":0,"y":0,"z":0,"w":1},"objectsValuesString":")" + kValues +
         R"("}],"PlayerPos":{"x":0,"y":0,"z":0},"PlayerRotation":{"x":0,"y":0,"z":0,"w":1}})";
}

// The number -1e99 is well-formed but far beyond the range of a float, and must be refused for the
// same reason as NaN. BadSecondRecord replaces the first closing brace and bracket, which end the
// objects list, with a second record that lacks z. Its first record is good, so the case shows
// that one bad record stops the whole load.
INSTANTIATE_TEST_SUITE_P(
    Texts, CorruptSlotLoad,
    ::testing::Values(BadSlot{"NotJson", "{\"objects\":[", "not valid JSON"},
                      BadSlot{"UnknownKind", sceneWith("13"), "objects/0/geometryType: not a kind from 0 to 12"},
                      BadSlot{"NaN", sceneWith("1", "NaN"), "not valid JSON"},
                      BadSlot{"Infinite", sceneWith("1", "-1e99"), "not valid JSON"},
                      BadSlot{"MissingField", R"({"objects":[],"PlayerPos":{"x":0,"y":0,"z":0}})", "missing \"PlayerRotation\""},
                      BadSlot{"BadSecondRecord",
                              sceneWith("1").replace(sceneWith("1").find("}]"), 2,
                                                     R"(},{"geometryType":2,"position":{"x":0,"y":0}}])"),
                              "objects/1/position: missing \"z\""}),
    [](const ::testing::TestParamInfo<BadSlot>& p) { return std::string(p.param.name); });

TEST(Slots, RecordsWithoutATemplateAreSkippedAndTheRestLoads) {
  // The list of templates is cut down to the box, so kind 11 is valid in the text but has nothing
  // to be built from.
  ObjectsWorld ow(nlohmann::json{{"PrefabFiles", {"template:Box"}}});
  // The closing brace and bracket of the one-record list are replaced by a complete second record
  // of kind 11, so the text passes the checks of the format and fails later, at the template.
  const std::string text = sceneWith("1").replace(sceneWith("1").find("}]"), 2,
                                                  R"(},{"geometryType":11,"position":{"x":0,"y":0,"z":0},)"
                                                  R"("scale":{"x":1,"y":1,"z":1},"rotation":{"x":0,"y":0,"z":0,"w":1},)"
                                                  R"("objectsValuesString":")" + kValues + R"("}])");
  ow.settings().SaveTo(kSlot, text);
  load(ow);
  ASSERT_EQ(objects(ow).size(), 1u);
  EXPECT_EQ(ObjectsWorld::view(objects(ow)[0]).geometryType, GeometryType::Box);
  EXPECT_TRUE(ow.tw.log().contains("no template for kind Fox (11)"));
  EXPECT_FALSE(ow.fade()->activeSelf());
}

TEST(Slots, LoadingFadesOverHalfASecondEachWay) {
  ObjectsWorld ow;
  ow.placeNow("Box", {0, 0.5f, 0});
  ASSERT_TRUE(ow.manager().SaveAs(kSlot));
  auto* group = ow.fade()->getComponent<CanvasGroup>();
  ow.manager().LoadFrom(kSlot);
  EXPECT_TRUE(ow.fade()->activeSelf());
  ow.tw.runFor(0.26);
  // 0.26 s into a fade of 0.5 s gives an alpha of about 0.52.
  EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
  // The old box is still there; objects are exchanged only when the screen is covered.
  EXPECT_EQ(objects(ow).size(), 1u);
  ow.tw.runFor(0.3);  // fully opaque: the objects have been replaced
  EXPECT_GT(group->alpha, 0.85f);
  ow.tw.runFor(0.25);  // fading out since 0.48 s
  // 0.26 + 0.3 + 0.25 = 0.81 s in all, so 0.33 s of the fade-out have passed: 1 - 0.33 / 0.5 =
  // 0.34.
  EXPECT_NEAR(group->alpha, 0.35f, 0.06f);
  ow.tw.runFor(0.4);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(ow.fade()->activeSelf());
}

// From the first moment of the fade-in to the last of the fade-out, saving and a second
// load are refused: the slot saved meanwhile keeps its text, and slot 5 (two boxes) is
// never loaded over slot 3 (one box).
TEST(Slots, SavingOrLoadingWhileALoadRunsIsRefused) {
  ObjectsWorld ow;
  ow.placeNow("Box", {0, 0.5f, 0});
  Node* b = ow.placeNow("Box", {2, 0.5f, 0});
  ASSERT_TRUE(ow.manager().SaveAs(5));
  ow.manager().DespawnObject(b);
  // The step lets the despawned box leave the scene, so that slot 3 is saved with one box.
  ow.tw.step(1);
  ASSERT_TRUE(ow.manager().SaveAs(kSlot));
  ow.manager().LoadFrom(kSlot);
  double at = 0;
  int tries = 0;
  for (double moment : {0.0, 0.25, 0.55, 0.8, 0.96}) {  // fade-in, then after the swap, in the fade-out
    // The moments count from the start of the load, so each turn runs only the difference, for
    // example 0.55 - 0.25 = 0.3 s.
    ow.tw.runFor(moment - at);
    at = moment;
    ASSERT_TRUE(ow.manager().loading()) << moment;
    EXPECT_FALSE(ow.manager().SaveAs(4)) << moment;
    ow.manager().LoadFrom(5);
    ++tries;
    // An exact count: each refused call logs one line, and no call is queued to run or warn again
    // later.
    EXPECT_EQ(ow.tw.log().count("SaveAs 4: refused while a slot is loading"), static_cast<size_t>(tries)) << moment;
    EXPECT_EQ(ow.tw.log().count("LoadFrom 5: refused while another slot is loading"), static_cast<size_t>(tries))
        << moment;
  }
  ow.tw.runFor(1.2);
  EXPECT_FALSE(ow.manager().loading());
  EXPECT_FALSE(ow.settings().Exists(4));
  EXPECT_EQ(objects(ow).size(), 1u) << "slot 5 was loaded over slot 3";
  // With the load over, the same save that was refused five times must succeed.
  EXPECT_TRUE(ow.manager().SaveAs(4));
}

// A store that cannot write makes the save fail all the way up: SaveAs is false, the
// learner's notice says it failed (never that it worked), and the slot keeps its text.
TEST(Slots, ASaveTheStoreCannotWriteIsReportedAsFailed) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "adir.db");  // a folder where the file should be
  ObjectsWorld ow;
  ow.placeNow("Box", {0, 0.5f, 0});
  ASSERT_TRUE(ow.manager().SaveAs(kSlot));
  // This first save went to the store the world started with and succeeded; its text is what the
  // failing save must leave in place.
  const std::string before = ow.settings().saves[kSlot];
  std::vector<int> saved, failed;
  ow.manager().onSaved.addListener([&](int i) { saved.push_back(i); });
  ow.manager().onSaveFailed.addListener([&](int i) { failed.push_back(i); });
  // From here on the world writes to a store whose path is a folder, so every write fails.
  ow.tw->setPrefs(std::make_unique<PreferenceStore>(folder / "adir.db", ow.tw.log()));
  ow.placeNow("Box", {2, 0.5f, 0});
  EXPECT_FALSE(ow.manager().SaveAs(kSlot));
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(failed, std::vector<int>{kSlot});
  EXPECT_TRUE(ow.tw.log().contains("SaveAs 3: not saved: the store could not write the slot"));
  EXPECT_EQ(ow.settings().saves[kSlot], before) << "the kept copy is what the store holds";
  // Emptying a slot is a write too. When it fails, the kept copy must stay, or the settings would
  // call a slot empty that still has its text.
  ow.manager().DeleteNumber(kSlot);
  EXPECT_TRUE(ow.tw.log().contains("DeleteNumber 3: the slot was not emptied"));
  EXPECT_EQ(ow.settings().saves[kSlot], before);
  ow.manager().SaveAs(42);
  EXPECT_EQ(failed, (std::vector<int>{kSlot, 42})) << "a refused slot number is a failed save too";
}

// One object with a number that JSON cannot hold is left out with a warning naming the
// field; the rest of the scene is saved.
struct NonFiniteCase {
  const char* name;
  const char* field;
  // Puts one bad number into the field named above, on a node that is otherwise complete.
  std::function<void(Node&)> spoil;
};

class NonFiniteObject : public ::testing::TestWithParam<NonFiniteCase> {};

TEST_P(NonFiniteObject, IsLeftOutOfTheTextAndTheRestIsSaved) {
  ObjectsWorld ow;
  ow.placeNow("Box", {0, 0.5f, 0});
  Node* bad = ow.placeNow("Box", {2, 0.5f, 0});
  bad->getComponent<Rigidbody>()->isKinematic = true;
  // No step runs between this and the save, so the save meets the bad number just as it was set.
  GetParam().spoil(*bad);
  ASSERT_TRUE(ow.manager().SaveAs(kSlot));
  const std::string text = slotText(ow);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find("inf"), std::string::npos);
  // The JSON library writes a number that is not finite as null, so a leak would show up as null
  // and not as nan or inf.
  EXPECT_EQ(text.find("null"), std::string::npos);
  auto parsed = parseScene(text, nullptr);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->scene.objects.size(), 1u);
  // The good box stands at x = 0 and the spoiled one was placed at x = 2, so x tells which of them
  // was kept.
  EXPECT_FLOAT_EQ(parsed->scene.objects[0].position.x, 0.0f) << "the good box is the one kept";
  EXPECT_TRUE(ow.tw.log().contains(std::string("left out: ") + GetParam().field + " is not a finite number"));
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One bad component is enough to leave the object out: the colour has only its green spoiled, the
// scale only its z.
INSTANTIATE_TEST_SUITE_P(
    Fields, NonFiniteObject,
    ::testing::Values(
        NonFiniteCase{"ColorNaN", "color", [](Node& n) { ObjectsWorld::view(&n).SetColor({1, kNaN, 0, 1}); }},
        NonFiniteCase{"PositionNaN", "position", [](Node& n) { n.setPosition({kNaN, 0.5f, 0}); }},
        NonFiniteCase{"PositionInfinite", "position", [](Node& n) { n.setPosition({2, -kInf, 0}); }},
        NonFiniteCase{"RotationNaN", "rotation", [](Node& n) { n.setRotation(Quat(kNaN, 0, 0, 0)); }},
        NonFiniteCase{"ScaleInfinite", "scale", [](Node& n) { n.setLocalScale({1, 1, kInf}); }}),
    [](const ::testing::TestParamInfo<NonFiniteCase>& i) { return std::string(i.param.name); });

// A process killed at moments drawn at random while it saves again and again never
// leaves a slot that is lost or half written: the slot holds one complete text of the scene.
TEST(Slots, ASlotSurvivesTheProcessBeingKilledWhileItSaves) {
  TempFolder folder;
  const auto file = folder / "prefs.db";
  ObjectsWorld ow;
  std::vector<Node*> boxes;
  for (int i = 0; i < 40; ++i) boxes.push_back(ow.place("Box", {static_cast<float>(i), 0.5f, 0}));
  ow.tw.step(1);
  const int killed = runKillTrials(
      {},
      [&](const std::function<void(int)>& report) {
        // The store is opened inside the repeated work, on the one file all trials share, so each
        // trial goes on from what the last killed one left there.
        ow.tw->setPrefs(std::make_unique<PreferenceStore>(file, ow.tw.log()));
        for (int i = 0;; ++i) {
          // Moves one box before each save, so that successive texts differ: i = 41 puts box 41 %
          // 40 = 1 at x = 41. A mix of two saves would not pass for an unchanged text.
          boxes[static_cast<size_t>(i) % boxes.size()]->setPosition({static_cast<float>(i), 7, 0});
          // A save that fails ends the process with its own status, without running exit handlers,
          // instead of waiting to be killed.
          if (!ow.manager().SaveAs(kSlot)) ::_exit(2);
          // Reported only after SaveAs has returned true, so from the first report on the file
          // holds at least one complete save.
          report(i);
        }
      },
      [&](int) {
        Log log;
        log.setEcho(false);
        // Opens the file anew, as a restarted program would, and sees only what reached the disk
        // file.
        PreferenceStore prefs(file, log);
        ASSERT_TRUE(prefs.ok());
        std::string error;
        auto parsed = parseScene(prefs.getString("save_3"), &error);
        ASSERT_TRUE(parsed) << error;
        // A text cut short would fail to parse above; the count also rules out a text that parses
        // but has lost boxes.
        EXPECT_EQ(parsed->scene.objects.size(), 40u);
      });
  // Every trial has to end by the kill. One that ended by itself, for example through the
  // failed-save exit, would make this number too small.
  EXPECT_EQ(killed, KillTrialOptions{}.trials);
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

// A record stores one colour for the whole object. If a load painted every part with it, the first
// two parts would come back equal, so the test compares them with each other and needs no fixed
// colours.
TEST(Slots, AFigureKeepsItsPartsColoursThroughASaveAndALoad) {
  ObjectsWorld ow;
  ow.placeNow("SphereTree", {0, 0.5f, 0});
  ASSERT_TRUE(ow.manager().SaveAs(kSlot));
  load(ow);
  auto list = objects(ow);
  ASSERT_EQ(list.size(), 1u);
  auto& parts = ObjectsWorld::view(list[0]).renderers();
  ASSERT_GE(parts.size(), 2u);
  EXPECT_NE(parts[0]->material(0)->getColor("_albedoColor"), parts[1]->material(0)->getColor("_albedoColor"));
}

}  // namespace
}  // namespace fp::test
