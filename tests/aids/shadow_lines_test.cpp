// The sun and the shadow lines: rays from far up towards the sun, through a solid's
// outline points, down to the ground; they follow the sun, leave out points in shade,
// go with their object, and a missing sun is reported once.
#include <gtest/gtest.h>

#include <cmath>

#include "aids/lighting_manager.h"
#include "aids/shadow_mesh.h"
#include "aids/shadow_object.h"
#include "aids/shadow_visuals.h"
#include "objects/object_menu.h"
#include "platform/physics/collider.h"
#include "platform/physics/colliders.h"
#include "platform/render/light.h"
#include "tests/objects/objects_test_support.h"

namespace fp::test {
namespace {

// A ground whose top is at y = 0, and the sun rig: azimuth node, altitude node, light.
nlohmann::json groundAndSun(float azimuth = 0.3f, float altitude = 0.5f) {
  auto nodes = nlohmann::json::parse(R"([
    {"id": "ground", "name": "Ground", "scale": [20, 1, 20],
     "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [10, 1, 10]}]},
    {"id": "sunRig", "name": "Sun Azimuth",
     "components": [{"type": "LightingManager", "azimuthTransform": "#sunRig", "altitudeTransform": "#sunAltitude"}],
     "children": [{"id": "sunAltitude", "name": "Sun Altitude",
                   "children": [{"id": "sun", "name": "Sun", "tag": "MainLight", "components": [{"type": "Light"}]}]}]},
    {"id": "visuals", "name": "Shadow Visuals",
     "components": [{"type": "ShadowVisuals", "Light": "#sun", "Ground": "#ground/BoxCollider",
                     "ShadowCatcherPrefab": "template:ShadowCatcher"}]}
  ])");
  nodes[1]["rotation"] = {0, azimuth * 100, 0};
  nodes[1]["children"][0]["rotation"] = {altitude * 100, 0, 0};
  return nodes;
}

struct SunWorld : ObjectsWorld {
  explicit SunWorld(float azimuth = 0.3f, float altitude = 0.5f)
      : ObjectsWorld(nlohmann::json::object(), groundAndSun(azimuth, altitude)) {}
  LightingManager& sun() { return *tw->find("Sun Azimuth")->getComponent<LightingManager>(); }
  ShadowVisuals& visuals() { return *tw->find("Shadow Visuals")->getComponent<ShadowVisuals>(); }
  Vec3 light() { return tw->find("Sun")->forward(); }
  // A solid standing on the ground with its shadow lines switched on.
  ShadowMesh* boxWithLines(const Vec3& at = {0, 0.5f, 0}, const std::string& kind = "Box") {
    Node* box = placeNow(kind, at);
    tw.runFor(0.5);  // comes to rest on the ground
    Node* c = visuals().AddShadowCatcher(*box);
    if (!c) return nullptr;
    view(box).SetShadowCatcher(c->ref());
    tw.step(1);
    return c->getComponent<ShadowMesh>();
  }
};

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }

// Where the lines meet the ground, on average, seen from the box's foot.
Vec2 meanGroundOffset(const ShadowMesh& m, const Vec3& foot) {
  Vec2 sum(0);
  for (size_t i = 0; i < m.lineCount(); ++i) sum += flat(m.linePoints(i)[1] - foot);
  return sum / static_cast<float>(std::max<size_t>(m.lineCount(), 1));
}

float signedAngle(Vec2 a, Vec2 b) {
  return glm::degrees(std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b)));
}

TEST(ShadowLines, MeetTheGroundAwayFromTheSunAlongItsRays) {
  for (float azimuth : {0.0f, 0.3f, 1.35f, 2.7f}) {
    SunWorld w(azimuth);
    ShadowMesh* m = w.boxWithLines();
    ASSERT_NE(m, nullptr);
    ASSERT_GT(m->lineCount(), 0u) << azimuth;
    EXPECT_LT(m->lineCount(), 8u) << "corners in shade or above the box's own body draw none";
    const Vec3 l = w.light();
    for (size_t i = 0; i < m->lineCount(); ++i) {
      const auto p = m->linePoints(i);
      ASSERT_EQ(p.size(), 2u);
      EXPECT_NEAR(p[1].y, 0, 1e-2f) << "ends on the ground";
      EXPECT_GT(p[0].y, 50) << "starts far up towards the sun";
      EXPECT_GT(glm::dot(glm::normalize(p[1] - p[0]), l), 0.9999f) << "runs along the light";
      EXPECT_GT(glm::dot(flat(p[1]), flat(l)), 0) << "on the side away from the sun, azimuth " << azimuth;
    }
  }
}

// Solids with box, hull and rounded colliders: points whose ray towards the sun or away
// from it meets the solid itself get no line.
TEST(ShadowLines, EachSolidKeepsOnlyItsLitOutlinePointsThatReachTheGround) {
  const struct {
    const char* kind;
    size_t points;
  } kinds[] = {{"Box", 8}, {"Pyramid", 5}, {"Ramp", 6}, {"Cylinder", 32}, {"Kegel", 17}};
  for (float azimuth : {0.3f, 1.0f, 2.2f}) {
    for (const auto& k : kinds) {
      SunWorld w(azimuth);
      ShadowMesh* m = w.boxWithLines({0, 0.5f, 0}, k.kind);
      ASSERT_NE(m, nullptr) << k.kind;
      auto* so = m->shadowObject.get();
      ASSERT_NE(so, nullptr);
      EXPECT_EQ(so->edgePointers.size(), k.points) << k.kind;
      EXPECT_GT(m->lineCount(), 0u) << k.kind << ", azimuth " << azimuth;
      EXPECT_LE(m->lineCount(), k.points * 2 / 3) << k.kind << ", azimuth " << azimuth
                                                  << ": the far side is in its own shade";
      for (size_t i = 0; i < m->lineCount(); ++i) EXPECT_NEAR(m->linePoints(i)[1].y, 0, 1e-2f) << k.kind;
    }
  }
}

TEST(ShadowLines, TurnWithTheSunsAzimuth) {
  SunWorld w(0.3f);
  ShadowMesh* m = w.boxWithLines();
  ASSERT_NE(m, nullptr);
  const Vec2 before = meanGroundOffset(*m, {0, 0, 0});
  EXPECT_NEAR(w.sun().GetAzimuth(), 0.3f, 1e-4f);
  w.sun().ChangeAzimuth(1.2f);  // 90 degrees further
  w.tw.step(1);
  const Vec2 after = meanGroundOffset(*m, {0, 0, 0});
  EXPECT_NEAR(signedAngle(before, after), -90, 1.0f) << "turned with the sun, by 90 degrees";
  EXPECT_NEAR(glm::length(after), glm::length(before), 0.05f);
}

TEST(ShadowLines, AllInShadeRemovesThemAndTheSunBackRebuildsThemInOrder) {
  SunWorld w;
  ShadowMesh* m = w.boxWithLines();
  ASSERT_NE(m, nullptr);
  const size_t n = m->lineCount();
  std::vector<std::vector<Vec3>> first;
  for (size_t i = 0; i < n; ++i) first.push_back(m->linePoints(i));
  w.sun().ChangeAltitude(-0.3f);  // below the horizon: the light travels upwards
  w.tw.step(1);
  EXPECT_EQ(m->lineCount(), 0u);
  EXPECT_NEAR(w.sun().GetAltitude(), 3.3f, 1e-3f);
  w.sun().ChangeAltitude(0.5f);
  w.tw.step(1);
  ASSERT_EQ(m->lineCount(), n);
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 2; ++k) EXPECT_LT(glm::length(m->linePoints(i)[k] - first[i][k]), 1e-3f) << i;
}

TEST(ShadowLines, APointWhoseRayMeetsAnotherObjectGetsNoLine) {
  SunWorld w;
  ShadowMesh* m = w.boxWithLines();
  ASSERT_NE(m, nullptr);
  const size_t alone = m->lineCount();
  // A wide slab just beyond the box, in the way of the light.
  const Vec3 l = w.light();
  Node* wall = w.tw->createNode("Wall");
  wall->setPosition(glm::normalize(Vec3(l.x, 0, l.z)) * 1.6f + Vec3(0, 0.3f, 0));
  wall->setLocalScale({1, 0.6f, 1});
  wall->addComponent<BoxCollider>();
  w.tw.step(1);
  EXPECT_LT(m->lineCount(), alone);
  // And one between the sun and the box puts every point in shade.
  SunWorld w2;
  ShadowMesh* m2 = w2.boxWithLines();
  ASSERT_NE(m2, nullptr);
  w2.placeNow("Box", -w2.light() * 4.0f + Vec3(0, 0.5f, 0), {0, 0, 0}, {4, 4, 4});
  w2.tw.step(1);
  EXPECT_EQ(m2->lineCount(), 0u);
}

TEST(ShadowLines, AnObjectWithoutShadowObjectGetsNoCatcher) {
  SunWorld w;
  Node* sphere = w.placeNow("Sphere", {0, 0.5f, 0});
  EXPECT_EQ(w.visuals().AddShadowCatcher(*sphere), nullptr);
}

// The catcher hangs under its object: removing the object removes its lines too.
TEST(ShadowLines, TheCatcherGoesWithItsObject) {
  SunWorld w;
  ShadowMesh* m = w.boxWithLines();
  ASSERT_NE(m, nullptr);
  Ref<Node> catcher = m->node()->ref();
  Node* box = w.tw->find("Box");
  ASSERT_NE(box, nullptr);
  w.manager().DespawnObject(box);
  w.tw.step(2);
  EXPECT_FALSE(catcher) << "the shadow catcher outlived its object";
}

// A catcher whose sun is gone says so once, not on every frame, and draws nothing.
TEST(ShadowLines, AMissingSunIsLoggedOnce) {
  SunWorld w;
  ShadowMesh* m = w.boxWithLines();
  ASSERT_NE(m, nullptr);
  ASSERT_GT(m->lineCount(), 0u);
  w.tw->destroy(w.tw->find("Sun"));
  w.tw.step(50);
  EXPECT_EQ(w.tw.warnings("no sun light"), 1u);
  EXPECT_EQ(m->lineCount(), 0u);
  // A still sun does not repeat its direction either.
  SunWorld w2;
  ASSERT_NE(w2.boxWithLines(), nullptr);
  w2.tw.step(50);
  size_t said = 0;
  for (const auto& line : w2.tw.log().lines()) said += line.text.rfind("Light direction = ", 0) == 0;
  EXPECT_EQ(said, 1u);
}

// Shadow visuals without a catcher template say so once, however often they are asked.
TEST(ShadowLines, AMissingCatcherTemplateIsLoggedOnce) {
  SunWorld w;
  w.visuals().ShadowCatcherPrefab = nullptr;
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(w.visuals().AddShadowCatcher(*box), nullptr);
    w.tw.step(1);
  }
  EXPECT_EQ(w.tw.warnings("no shadow catcher template"), 1u);
}

// The materials listed get the rig's direction as "_lightDirection" when it starts.
TEST(LightingManager, GivesItsMaterialsTheLightDirectionAtStart) {
  ObjectsWorld w;
  Node* rig = w.tw->createNode("Rig");
  rig->setEulerAngles({30, 90, 0});
  auto* lm = rig->addComponent<LightingManager>();
  lm->materials = {{"material", "Clay"}};
  w.tw.step(1);
  const Vec4 d = w.render->assets().material("Clay")->getVector("_lightDirection");
  const Vec3 f = rig->forward();
  EXPECT_NEAR(d.x, f.x, 1e-5f);
  EXPECT_NEAR(d.y, f.y, 1e-5f);
  EXPECT_NEAR(d.z, f.z, 1e-5f);
  EXPECT_EQ(d.w, 0);
}

TEST(LightingManager, AnglesTravelAsHundredsOfDegreesAndLightValuesReachTheLight) {
  SunWorld w;
  LightingManager& s = w.sun();
  s.ChangeAzimuth(0.9f);
  EXPECT_NEAR(s.GetAzimuth(), 0.9f, 1e-4f);
  s.ChangeAltitude(-0.1f);
  EXPECT_NEAR(s.GetAltitude(), 3.5f, 1e-4f) << "angles read back in [0, 360)";
  s.ChangeAltitude(0.45f);
  const Vec3 l = w.light();
  EXPECT_NEAR(l.y, -std::sin(glm::radians(45.0f)), 1e-3f);
  EXPECT_NEAR(std::atan2(l.x, l.z), glm::radians(90.0f), 1e-3f) << "azimuth and altitude combine";
  s.ChangeLightIntensity(0.7f);
  s.ChangeShadowStrength(0.25f);
  auto* light = w.tw->find("Sun")->getComponent<Light>();
  EXPECT_FLOAT_EQ(light->intensity, 0.7f);
  EXPECT_FLOAT_EQ(light->shadowStrength, 0.25f);
}

// The object menu's shadow switch, with the real shadow visuals on the managers node.
TEST(ShadowLines, TheMenusShadowSwitchMakesAndRemovesThem) {
  ObjectsWorld w({{"objectMenuPrefab", "template:ObjectMenu"}}, groundAndSun());
  auto* visuals = w.tw->find("Managers")->addComponent<ShadowVisuals>();
  visuals->Light = w.tw->find("Sun")->ref();
  visuals->Ground = w.tw->find("Ground")->getComponent<Collider>()->refAs<Collider>();
  visuals->ShadowCatcherPrefab = w.tw->assets().templateFile("ShadowCatcher", nullptr);
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  w.manager().SelectObject(box, nullptr);
  w.tw.step(1);
  Node* menuNode = w.manager().objectMenu.get();
  ASSERT_NE(menuNode, nullptr);
  auto* menu = menuNode->getComponent<ObjectMenu>();
  menu->ToogleShowShadow();
  w.tw.step(1);
  ASSERT_TRUE(w.view(box).showShadowCatcher);
  Node* c = w.view(box).shadowCatcher.get();
  ASSERT_NE(c, nullptr);
  auto* m = c->getComponent<ShadowMesh>();
  EXPECT_TRUE(m->isUpdating);
  EXPECT_GT(m->lineCount(), 0u);
  nlohmann::json dumped;
  m->dumpState(dumped);
  EXPECT_EQ(dumped["lineCount"], m->lineCount());
  menu->ToogleShowShadow();
  w.tw.step(1);
  EXPECT_FALSE(w.view(box).showShadowCatcher);
  EXPECT_EQ(w.tw->find("Box/Shadow Catcher", false), nullptr);
}

}  // namespace
}  // namespace fp::test
