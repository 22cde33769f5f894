#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "aids/add_circle.h"
#include "aids/add_cross.h"
#include "aids/circle_look_at_camera.h"
#include "aids/cross.h"
#include "aids/register_aid_types.h"
#include "course/register_course_types.h"
#include "frame/main_settings.h"
#include "frame/register_frame_types.h"
#include "platform/core/colors.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/line_batch.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/render/render_types.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// A world with the settings store on the managers node and a viewer camera.
struct LinesWorld {
  TestWorld tw;
  RenderService* render = nullptr;

  explicit LinesWorld(nlohmann::json nodes = nlohmann::json::array()) {
    auto& r = tw->registry();
    registerCourseTypes(r);
    registerRenderTypes(r);
    registerFrameTypes(r);
    registerAidTypes(r);
    render = &tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(320, 240)));
    nlohmann::json all = {
        {{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"}, {"components", {{{"type", "MainSettings"}}}}},
        {{"id", "cam"}, {"name", "Viewer"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
         {"components", {{{"type", "Camera"}}}}}};
    for (auto& n : nodes) all.push_back(n);
    auto err = tw->loadSceneJson({{"name", "lines"}, {"nodes", all}}, "lines");
    EXPECT_FALSE(err) << err->message();
    tw.step(1);
  }
  Node* viewer() { return tw->find("Viewer"); }
  MainSettings& settings() { return *tw->find("Managers")->getComponent<MainSettings>(); }
};

// A node "Corner" at the origin with a cross of one line along z.
nlohmann::json oneLineCorner() {
  return nlohmann::json::array(
      {{{"name", "Corner"},
        {"components",
         {{{"type", "Cross"}, {"lineRotations", {{0, 0, 0}}}, {"lineMaterial", "material:PerspectiveLine"}}}}}});
}

nlohmann::json boxWithCrosses(const Vec3& pos = {0, 0, 0}) {
  return {{"id", "box"},
          {"name", "Box"},
          {"position", {pos.x, pos.y, pos.z}},
          {"components",
           {{{"type", "MeshRenderer"}, {"mesh", "mesh:cube"}},
            {{"type", "AddCross"}, {"CrossPrefab", "template:Cross"}, {"meshFilter", "#box/MeshRenderer"}}}}};
}

// The lines a frame draws: quads of every line ribbon drawn (lines of two points).
size_t drawnLineQuads(const NullRenderer& r) {
  size_t quads = 0;
  for (const auto& v : r.lastFrame())
    for (const auto& item : v.items)
      if (item.mesh && item.material && item.material->transparent()) quads += item.mesh->indices.size() / 6;
  return quads;
}

TEST(AddCross, OneCrossPerDistinctCornerRebuiltWhenReenabled) {
  LinesWorld lw(nlohmann::json::array({boxWithCrosses()}));
  auto* add = lw.tw->find("Box")->getComponent<AddCross>();
  EXPECT_EQ(add->vertices().size(), 24u);  // split normals: three vertices per corner
  ASSERT_EQ(add->crosses().size(), 8u);
  for (auto& c : add->crosses()) {
    EXPECT_EQ(c->parent(), lw.tw->find("Box"));
    EXPECT_EQ(std::abs(c->localPosition().x), 0.5f);
    EXPECT_EQ(c->localRotation(), Quat(1, 0, 0, 0));
  }
  add->setEnabled(false);
  EXPECT_TRUE(add->crosses().empty());
  lw.tw.step(1);
  add->setEnabled(true);
  EXPECT_EQ(add->crosses().size(), 8u);
  lw.tw.step(1);
  size_t crosses = 0;
  lw.tw->forEachNode([&](Node& n) { crosses += n.getComponent<Cross>() ? 1 : 0; });
  EXPECT_EQ(crosses, 8u);
}

TEST(AddCross, CrossesKeepTheirSizeUnderAScaledSolid) {
  LinesWorld lw(nlohmann::json::array({boxWithCrosses()}));
  Node* box = lw.tw->find("Box");
  auto* add = box->getComponent<AddCross>();
  box->setLocalScale({2, 1, 3});
  add->setEnabled(false);
  add->setEnabled(true);
  for (auto& c : add->crosses()) EXPECT_NEAR(glm::length(c->lossyScale() - Vec3(1)), 0, 1e-5f);
}

// Lines of the crosses along the box's axes, seen from the viewer at (0, 0, -10).
TEST(Cross, LinesRunAwayFromTheViewerAndFadeWithTheSettingsColour) {
  LinesWorld lw(nlohmann::json::array({boxWithCrosses()}));
  lw.settings().SetPerspectiveLineColor({0.2f, 0.3f, 0.4f, 1});
  lw.settings().SetPerspectiveLineWidth(2);
  lw.tw.step(1);
  auto* add = lw.tw->find("Box")->getComponent<AddCross>();
  const Vec3 eye = lw.viewer()->position();
  for (auto& c : add->crosses()) {
    auto* cross = c->getComponent<Cross>();
    ASSERT_EQ(cross->lineCount(), 3u);
    EXPECT_EQ(cross->lineColor, Color(0.2f, 0.3f, 0.4f, 1));
    for (size_t i = 0; i < cross->lineCount(); ++i) {
      const auto world = cross->worldPoints(i);
      ASSERT_EQ(world.size(), 2u);
      const Vec3 corner = c->position();
      // One end stops short (0.3 plus what the curve gives) on the viewer's side; the
      // other runs far away from the viewer.
      const bool firstFar = glm::length(world[0] - corner) > glm::length(world[1] - corner);
      const Vec3 farEnd = firstFar ? world[0] : world[1];
      const Vec3 nearEnd = firstFar ? world[1] : world[0];
      EXPECT_GT(glm::length(farEnd - corner), 80);
      EXPECT_LT(glm::length(nearEnd - corner), 12);
      const Vec3 dir = glm::normalize(farEnd - corner);
      EXPECT_LE(glm::dot(dir, glm::normalize(eye - corner)), 1e-4f);
      const float f = distanceFactor(glm::length(eye - c->position()));
      const Color col = cross->colour(i);
      EXPECT_NEAR(col.a, f, 1e-4f);
      EXPECT_NEAR(col.r, 0.2f, 1e-6f);
      EXPECT_NEAR(cross->widthMultiplier(i), 0.2f * lerpClamped(5, 1, f) * 2, 1e-5f);
      // The drawn width: the template's line width times the multiplier.
      EXPECT_NEAR(cross->batch()->width(cross->line(i)), 0.05f * cross->widthMultiplier(i), 1e-6f);
    }
  }
  // Every line has its own colour: colouring one leaves the others as they are.
  auto* c0 = add->crosses()[0]->getComponent<Cross>();
  const Color before = c0->colour(1);
  c0->batch()->setColor(c0->line(0), colors::red);
  EXPECT_EQ(c0->colour(1), before);
  EXPECT_EQ(c0->colour(0), colors::red);
}

TEST(Cross, LinesFollowTheViewerEachFrame) {
  LinesWorld lw(nlohmann::json::array({boxWithCrosses()}));
  auto* cross = lw.tw->find("Box")->getComponent<AddCross>()->crosses()[0]->getComponent<Cross>();
  // Line 2 runs along the box's z.
  lw.viewer()->setPosition({0, 0, -10});
  lw.tw.step(1);
  EXPECT_LT(cross->localPoint(2, 0).z, 0);  // the short end on the viewer's side (-z)
  EXPECT_GT(cross->localPoint(2, 1).z, 80);
  lw.viewer()->setPosition({0, 0, 10});
  lw.tw.step(1);
  EXPECT_GT(cross->localPoint(2, 0).z, 0);  // the short end has swapped sides
  EXPECT_LT(cross->localPoint(2, 1).z, -80);
  cross->UpdateNearClipping = false;
  cross->UpdateLines();
  EXPECT_EQ(cross->localPoint(2, 0), Vec3(0, 0, -100));
  EXPECT_EQ(cross->localPoint(2, 1), Vec3(0, 0, 100));
  // What is drawn follows: the batch's points are the line's, placed at the corner.
  const auto world = cross->worldPoints(2);
  EXPECT_NEAR(glm::length(world[0] - (cross->node()->position() + Vec3(0, 0, -100))), 0, 1e-3f);
}

// One cross line along z at the origin, with a flat fall-off curve (the near end stops
// 0.3 from the corner): its ends and width at known eye points, one frame each. The
// batch keeps the same line and rewrites it in place.
TEST(Cross, BatchUpdatesInPlaceAsTheViewerMoves) {
  LinesWorld lw(oneLineCorner());
  lw.settings().SetPerspectiveLineWidth(1);
  auto* cross = lw.tw->find("Corner")->getComponent<Cross>();
  ASSERT_EQ(cross->lineCount(), 1u);
  LineBatch* batch = cross->batch();
  ASSERT_NE(batch, nullptr);
  const LineBatch::Handle handle = cross->line(0);
  struct Row {
    Vec3 eye;
    Vec3 p0, p1;           // world ends
    float widthMultiplier;  // 0.2 x lerp(5, 1, 0.99^(d^2))
  };
  const Row rows[] = {
      {{0, 0, -10}, {0, 0, -0.3f}, {0, 0, 100}, 0.70718f},  // behind: the far end runs +z
      {{0, 0, 5}, {0, 0, 0.3f}, {0, 0, -100}, 0.37774f},    // in front: it swaps
      {{3, 0, 0}, {0, 0, 0.3f}, {0, 0, -100}, 0.26919f},    // beside: dot 0 counts as in front
      {{0, 0, -30}, {0, 0, -0.3f}, {0, 0, 100}, 0.99991f},  // far away: five times as wide
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "eye " << r.eye.x << " " << r.eye.y << " " << r.eye.z);
    lw.viewer()->setPosition(r.eye);
    lw.tw.step(1);
    ASSERT_EQ(cross->line(0), handle);
    EXPECT_EQ(batch->lineCount(), 1u);
    const auto pts = batch->worldPoints(handle);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(glm::length(pts[0] - r.p0), 0, 1e-4f);
    EXPECT_NEAR(glm::length(pts[1] - r.p1), 0, 1e-4f);
    EXPECT_NEAR(cross->widthMultiplier(0), r.widthMultiplier, 2e-5f);
    EXPECT_NEAR(batch->width(handle), 0.05f * r.widthMultiplier, 1e-5f);
    // The drawn ribbon is that one line: two points, one quad.
    const auto& items = lw.render->renderer().stats().drawCalls;
    EXPECT_EQ(items, 1);
    EXPECT_EQ(batch->groups().at(0).ribbon->indices.size(), 6u);
  }
}

// A frame that changes nothing leaves the line as it is (here: as a test wrote it over);
// moving the viewer, the cross or the settings' colour rewrites it.
TEST(Cross, AFrameThatChangesNothingSkipsTheLineButMovingTheViewerUpdatesIt) {
  LinesWorld lw(oneLineCorner());
  auto* cross = lw.tw->find("Corner")->getComponent<Cross>();
  LineBatch* batch = cross->batch();
  ASSERT_NE(batch, nullptr);
  const LineBatch::Handle h = cross->line(0);
  lw.viewer()->setPosition({0, 0, 5});
  lw.tw.step(1);
  ASSERT_NEAR(glm::length(batch->worldPoints(h)[0] - Vec3(0, 0, 0.3f)), 0, 1e-4f);
  const Vec3 marked[2] = {Vec3(7), Vec3(8)};
  batch->setPoints(h, marked, 2);
  lw.tw.step(1);
  EXPECT_EQ(batch->points(h)[0], Vec3(7)) << "nothing moved: the frame left the line alone";
  lw.viewer()->setPosition({0, 0, -10});
  lw.tw.step(1);
  EXPECT_NEAR(glm::length(batch->worldPoints(h)[0] - Vec3(0, 0, -0.3f)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(batch->worldPoints(h)[1] - Vec3(0, 0, 100)), 0, 1e-4f);
  batch->setPoints(h, marked, 2);
  lw.tw->find("Corner")->setPosition({0, 0, 1});
  lw.tw.step(1);
  EXPECT_NEAR(glm::length(batch->worldPoints(h)[1] - Vec3(0, 0, 101)), 0, 1e-4f) << "the cross moved";
  lw.settings().SetPerspectiveLineColor(Color(1, 0, 0, 0.5f));
  lw.tw.step(1);
  EXPECT_NEAR(batch->color(h).r, 1, 1e-6f) << "the settings' colour changed";
}

// Far enough that its faded line cannot change a pixel, a cross leaves its line pending:
// nothing is drawn, yet what is read is what the frame would have written, for the
// viewer position of that frame.
TEST(Cross, AFarCrossIsNotDrawnButReadsAsIfUpdated) {
  LinesWorld lw(oneLineCorner());
  lw.settings().SetPerspectiveLineWidth(1);
  auto* cross = lw.tw->find("Corner")->getComponent<Cross>();
  LineBatch* batch = cross->batch();
  const LineBatch::Handle h = cross->line(0);
  auto& null = static_cast<NullRenderer&>(lw.render->renderer());
  lw.viewer()->setPosition({0, 0, -40});  // alpha 0.8 x 0.99^1600: about 1e-7
  lw.tw.step(1);
  EXPECT_TRUE(cross->linesPending());
  EXPECT_EQ(drawnLineQuads(null), 0u);
  lw.viewer()->setPosition({0, 0, 5});  // moved after the frame: reads still give the frame's
  const auto pts = batch->worldPoints(h);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(glm::length(pts[0] - Vec3(0, 0, -0.3f)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(pts[1] - Vec3(0, 0, 100)), 0, 1e-4f);
  EXPECT_NEAR(cross->widthMultiplier(0), 1.0f, 2e-5f);
  EXPECT_LT(batch->color(h).a, kInvisibleLineAlpha);
  lw.tw.step(1);  // near again: written and drawn
  EXPECT_FALSE(cross->linesPending());
  EXPECT_EQ(drawnLineQuads(null), 1u);
  EXPECT_NEAR(glm::length(batch->worldPoints(h)[0] - Vec3(0, 0, 0.3f)), 0, 1e-4f);
  EXPECT_NEAR(cross->widthMultiplier(0), 0.37774f, 2e-5f);
}


TEST(AddCross, AddingAndRemovingAnObjectAddsAndRemovesExactlyItsLines) {
  LinesWorld lw(nlohmann::json::array({boxWithCrosses()}));
  auto& null = static_cast<NullRenderer&>(lw.render->renderer());
  lw.tw.step(1);
  EXPECT_EQ(drawnLineQuads(null), 24u);  // 8 corners, 3 lines each
  auto box = boxWithCrosses({3, 0, 0});
  box["name"] = "Second";
  lw.tw->assets().addTemplate("LinedBox", box);
  std::string err;
  ASSERT_NE(lw.tw->instantiate(*lw.tw->assets().templateFile("LinedBox", &err)), nullptr) << err;
  lw.tw.step(1);
  EXPECT_EQ(drawnLineQuads(null), 48u);
  lw.tw->destroy(lw.tw->find("Box"));
  lw.tw.step(2);
  EXPECT_EQ(drawnLineQuads(null), 24u);
  size_t lines = 0;
  for (auto* b : lw.tw->findObjectsOfType<LineBatch>()) lines += b->lineCount();
  EXPECT_EQ(lines, 24u);
}

// AddCross runs its crosses' updates. Out of sight, none of its lines is drawn, yet
// each reads as written for the viewer's position at the last frame; in sight again, all
// are drawn; a cross that stops fading is written at the next frame even while far.
TEST(AddCross, FarObjectIsSkippedWholeYetReadsAsUpdatedAndComesBackInSight) {
  LinesWorld lw(nlohmann::json::array({boxWithCrosses()}));
  auto& null = static_cast<NullRenderer&>(lw.render->renderer());
  auto* add = lw.tw->find("Box")->getComponent<AddCross>();
  ASSERT_EQ(add->crosses().size(), 8u);
  lw.tw.step(1);
  EXPECT_EQ(drawnLineQuads(null), 24u);
  EXPECT_LT(lw.tw->updateWalkSize(), add->crosses().size()) << "one cross's update drives all eight";
  lw.viewer()->setPosition({0, 0, -60});
  lw.tw.step(2);
  EXPECT_EQ(drawnLineQuads(null), 0u);
  for (auto& n : add->crosses()) EXPECT_TRUE(n->getComponent<Cross>()->linesPending());
  // Moved again while far: the driver skips every cross, reads follow the new position.
  lw.viewer()->setPosition({0, 0, 60});
  lw.tw.step(1);
  Cross* first = add->crosses()[0]->getComponent<Cross>();
  std::vector<std::vector<Vec3>> read;
  for (size_t i = 0; i < first->lineCount(); ++i) read.push_back(first->worldPoints(i));
  first->UpdateLines();  // from where the viewer is now, as the skipped frame would have
  for (size_t i = 0; i < first->lineCount(); ++i) {
    const auto now = first->worldPoints(i);
    ASSERT_EQ(read[i].size(), 2u);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_NEAR(glm::length(read[i][0] - now[0]), 0, 1e-4f) << "line " << i;
    EXPECT_NEAR(glm::length(read[i][1] - now[1]), 0, 1e-4f) << "line " << i;
  }
  // And not what the first far position gives.
  lw.viewer()->setPosition({0, 0, -60});
  first->UpdateLines();
  bool differs = false;
  for (size_t i = 0; i < first->lineCount(); ++i)
    differs = differs || glm::length(first->worldPoints(i)[0] - read[i][0]) > 1e-3f;
  EXPECT_TRUE(differs);
  lw.viewer()->setPosition({0, 0, 60});
  lw.tw.step(1);
  EXPECT_TRUE(first->linesPending());
  first->makeLinesTransparentWithDistance = false;
  lw.tw.step(1);
  EXPECT_FALSE(first->linesPending()) << "the cross that no longer fades is written";
  EXPECT_TRUE(add->crosses()[1]->getComponent<Cross>()->linesPending());
  first->makeLinesTransparentWithDistance = true;
  lw.viewer()->setPosition({0, 0, -10});
  lw.tw.step(1);
  EXPECT_EQ(drawnLineQuads(null), 24u);
  for (auto& n : add->crosses()) EXPECT_FALSE(n->getComponent<Cross>()->linesPending());
}

nlohmann::json circleNode(bool diagonals, bool ticks = false) {
  return {{"id", "c"},
          {"name", "Circle"},
          {"components",
           {{{"type", "AddCircle"},
             {"radius", 2},
             {"drawDiagonals", diagonals},
             {"drawDiagonalHelplines", ticks},
             {"circleLineMaterial", "material:PerspectiveLine"},
             {"borderLineMaterial", "material:PerspectiveLine"},
             {"diagonalLineMaterial", "material:PerspectiveLine"}}}}};
}

TEST(AddCircle, BuildsTheCircleInItsSquare) {
  LinesWorld lw(nlohmann::json::array({circleNode(true, true)}));
  auto* c = lw.tw->find("Circle")->getComponent<AddCircle>();
  ASSERT_NE(c->circle(), nullptr);
  const auto* circle = c->circle();
  EXPECT_TRUE(circle->loop);
  EXPECT_EQ(circle->points.size(), 64u);
  EXPECT_EQ(c->batch()->points(circle->handle).size(), 64u);
  EXPECT_EQ(c->outerLines().size(), 4u);
  EXPECT_EQ(c->diagonalLines().size(), 4u);  // centre cross and diagonals
  // The sides touch the circle: at r along their offset, running along the square.
  for (size_t i = 0; i < 4; ++i) {
    const auto& side = c->outerLines()[i];
    EXPECT_NEAR(glm::length(side.localPosition - kCircleBorders[i] * 2.0f), 0, 1e-5f);
    EXPECT_NEAR(glm::dot(c->worldForward(side), kCircleBorders[i]), 0, 1e-5f);
  }
  // Diagonals reach the square's corners; each has two ticks.
  const auto& diag = c->diagonalLines()[2];
  EXPECT_NEAR(diag.points[1].z, 2 * 1.4142135f, 1e-5f);
  EXPECT_NEAR(glm::length(c->worldPoints(diag)[1] - c->worldPosition(diag)), 2 * 1.4142135f, 1e-5f);
  EXPECT_EQ(diag.ticks.size(), 2u);
  EXPECT_EQ(c->circleColor(), Color(0.05f, 0.05f, 0.1f, 0.8f));
}

TEST(AddCircle, SidesRunAwayFromTheViewer) {
  LinesWorld lw(nlohmann::json::array({circleNode(true)}));
  auto* c = lw.tw->find("Circle")->getComponent<AddCircle>();
  for (auto& s : c->outerLines()) {
    const auto world = c->worldPoints(s);
    const Vec3 at = c->worldPosition(s);
    const bool firstFar = glm::length(world[0] - at) > glm::length(world[1] - at);
    const Vec3 farEnd = firstFar ? world[0] : world[1];
    if (std::abs(glm::dot(c->worldForward(s), Vec3(0, 0, 1))) < 0.5f) continue;  // across the view
    EXPECT_GT(farEnd.z, 100);  // the viewer is at z = -10
  }
}

TEST(AddCircle, WithoutDiagonalsTheCentreCrossIsNeverFaded) {
  LinesWorld lw(nlohmann::json::array({circleNode(false)}));
  auto* c = lw.tw->find("Circle")->getComponent<AddCircle>();
  ASSERT_EQ(c->diagonalLines().size(), 2u);
  lw.viewer()->setPosition({0, 0, -100});
  lw.tw.step(2);
  for (auto& d : c->diagonalLines()) EXPECT_FLOAT_EQ(c->width(d), 0.01f);
  EXPECT_GT(c->width(c->outerLines()[0]), 0.029f);
}

TEST(CircleLookAtCamera, OnlyHeadingKeepsTheCircleUpright) {
  LinesWorld lw(nlohmann::json::array(
      {{{"name", "Parent"},
        {"children",
         {{{"name", "Outline"}, {"components", {{{"type", "CircleLookAtCamera"}, {"rotationActive", true}, {"useOnlyHeading", true}}}}}}}}}));
  Node* outline = lw.tw->find("Parent/Outline");
  lw.viewer()->setPosition({0, 20, -1});  // high above
  lw.tw.step(1);
  EXPECT_NEAR(glm::dot(outline->up(), kUp), 1, 1e-4f);
  EXPECT_LT(outline->forward().z, 0);  // turned towards the camera's side
  outline->getComponent<CircleLookAtCamera>()->useOnlyHeading = false;
  lw.tw.step(1);
  EXPECT_NEAR(glm::dot(outline->forward(), glm::normalize(lw.viewer()->position())), 1, 1e-3f);
}

}  // namespace
}  // namespace fp::test
