// The pen for lines in space: a line of known pivot positions keeps a point every
// `paintDelta` and stops at `maxPoints`; each line is a placed object that leaves the
// object manager when it is deleted, and comes back from a slot with the same points.
#include <gtest/gtest.h>

#include "objects/view_options.h"
#include "platform/physics/colliders.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/ui_text.h"
#include "tests/tools/tools_test_support.h"
#include "tools/draw_3d_tool.h"

namespace fp::test {
namespace {

struct PenWorld : ToolsWorld {
  PenWorld() : ToolsWorld({}, {}, {{"PrefabFiles", {"template:Line3D"}}}) {
    tw->service<Physics>()->setGravity({0, 0, 0});
    moveTo(start);
  }
  const Vec3 start{-0.3f, 1.2f, 0};
  Draw3DTool& holdPen() {
    left().ActivateTool(tmpl("Draw3DTool"));
    tw.step();
    auto* p = dynamic_cast<Draw3DTool*>(left().heldTool());
    EXPECT_NE(p, nullptr) << "the left hand holds the pen";
    return *p;
  }
  // The left hand at `p`, unturned, from the next frame on.
  void moveTo(const Vec3& p) {
    input->simulated().controllerPose(XrHand::Left, p, Quat(1, 0, 0, 0));
    tw.step();
  }
  static Node* lineOf(Draw3DTool& pen) { return pen.LineObjects.empty() ? nullptr : pen.LineObjects.back().get(); }
  static std::vector<Vec3> points(Node* line) { return line->getComponent<LineRenderer>()->positions; }
};

// x of each point, the line's own space being the pivot's place at the press, unturned.
std::vector<float> xs(const std::vector<Vec3>& pts) {
  std::vector<float> out;
  for (const Vec3& p : pts) out.push_back(p.x);
  return out;
}

void expectNear(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "point " << i;
}

TEST(Draw3DTool, ALineKeepsAPointEveryPaintDeltaUpToMaxPoints) {
  struct Case {
    int maxPoints;
    std::vector<float> fixed;  // x of the points after the walk
    bool stillDrawing;
  };
  // The pivot walks 0.03 to the right each frame, twelve frames: the last point follows it
  // and is fixed once the pivot is more than 0.1 from the last fixed point. With four
  // points the line is full at 0.30: its last point stays where it was, at 0.27.
  const Case cases[] = {{300, {0, 0.09f, 0.18f, 0.27f, 0.36f}, true}, {4, {0, 0.09f, 0.18f, 0.27f}, false}};
  for (const Case& c : cases) {
    PenWorld w;
    Draw3DTool& pen = w.holdPen();
    pen.maxPoints = c.maxPoints;
    w.press(XrHand::Left, XrControl::Trigger);
    ASSERT_TRUE(pen.drawingActive);
    Node* line = PenWorld::lineOf(pen);
    ASSERT_NE(line, nullptr);
    EXPECT_LT(glm::distance(line->position(), pen.ToolPivot->position()), 1e-5f) << "the line starts at the pivot";
    EXPECT_EQ(PenWorld::points(line).size(), 2u);
    for (int k = 1; k <= 12; ++k) w.moveTo(w.start + Vec3(0.03f * static_cast<float>(k), 0, 0));
    expectNear(xs(PenWorld::points(line)), c.fixed);
    EXPECT_EQ(pen.drawingActive, c.stillDrawing) << "maxPoints " << c.maxPoints;
    for (const Vec3& p : PenWorld::points(line)) {
      EXPECT_NEAR(p.y, 0, 1e-5f);
      EXPECT_NEAR(p.z, 0, 1e-5f);
    }
  }
}

TEST(Draw3DTool, TheLineEndsWithTheTriggerAndTheNextPressStartsAnother) {
  PenWorld w;
  Draw3DTool& pen = w.holdPen();
  w.press(XrHand::Left, XrControl::Trigger);
  w.moveTo(w.start + Vec3(0, 0.3f, 0));
  w.release(XrHand::Left, XrControl::Trigger);
  EXPECT_FALSE(pen.drawingActive);
  Node* first = PenWorld::lineOf(pen);
  const auto kept = PenWorld::points(first);
  w.moveTo(w.start + Vec3(0, 0.6f, 0));
  EXPECT_EQ(PenWorld::points(first), kept) << "an ended line no longer follows the pivot";
  w.press(XrHand::Left, XrControl::Trigger);
  ASSERT_EQ(pen.LineObjects.size(), 2u);
  EXPECT_NE(PenWorld::lineOf(pen), first);
  EXPECT_EQ(w.objects().objectsInScene.size(), 2u) << "every line is a placed object";
  auto* view = PenWorld::lineOf(pen)->getComponent<ViewOptions>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->geometryType, GeometryType::Line3D);
}

TEST(Draw3DTool, AFinishedLineIsFoundByRaysWhereItWasDrawn) {
  PenWorld w;
  Draw3DTool& pen = w.holdPen();
  w.press(XrHand::Left, XrControl::Trigger);
  for (int k = 1; k <= 10; ++k) w.moveTo(w.start + Vec3(0.08f * static_cast<float>(k), 0, 0));
  w.release(XrHand::Left, XrControl::Trigger);
  w.moveTo(w.start + Vec3(0, -0.5f, 0));
  Node* line = PenWorld::lineOf(pen);
  auto* box = line->getComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->size.get().or_(Vec3(0)).x, 0.8f + 0.02f, 1e-3f) << "the box spans the line";
  // A ray down onto the line's middle, 0.4 to the right of where it began.
  const Vec3 middle = line->transformPoint({0.4f, 0, 0});
  auto hit = w.tw->service<Physics>()->raycast({middle + Vec3(0, 0.5f, 0), {0, -1, 0}}, 1, LayerMask::everything(),
                                               QueryTriggers::Collide);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, line);
}

TEST(Draw3DTool, ADeletedLineLeavesTheToolAndTheObjectManager) {
  PenWorld w;
  Draw3DTool& pen = w.holdPen();
  w.press(XrHand::Left, XrControl::Trigger);
  w.moveTo(w.start + Vec3(0.3f, 0, 0));
  w.release(XrHand::Left, XrControl::Trigger);
  Node* line = PenWorld::lineOf(pen);
  ASSERT_TRUE(w.objects().isRegistered(line));
  pen.DeleteLine(line->ref());
  EXPECT_TRUE(pen.LineObjects.empty());
  EXPECT_FALSE(w.objects().isRegistered(line)) << "the object manager forgets it";
  w.tw.step();
  EXPECT_EQ(w.tw->find("Line3D"), nullptr) << "the line is gone";
  EXPECT_TRUE(w.objects().objectsInScene.empty());
}

TEST(Draw3DTool, TheStatusTextTellsWhatTheToolDoes) {
  PenWorld w;
  Draw3DTool& pen = w.holdPen();
  Node* text = w.tw->createNode("Status");
  text->addComponent<UiText>();
  pen.dbugText = text->getComponent<UiText>()->refAs<UiText>();
  pen.UseTool();
  pen.StopUsingTool();
  EXPECT_EQ(pen.dbugText->text, "Toolusing...\n\nstop Tool");
  pen.DeleteLine(PenWorld::lineOf(pen)->ref());
  EXPECT_EQ(pen.dbugText->text, "Linie gelöscht");
}

TEST(Draw3DTool, ALineDrawnSavedAndLoadedComesBackWithTheSamePoints) {
  PenWorld w;
  Draw3DTool& pen = w.holdPen();
  w.press(XrHand::Left, XrControl::Trigger);
  for (int k = 1; k <= 10; ++k) w.moveTo(w.start + Vec3(0.04f * static_cast<float>(k), 0.02f * static_cast<float>(k), 0));
  w.release(XrHand::Left, XrControl::Trigger);
  Node* line = PenWorld::lineOf(pen);
  const auto drawn = PenWorld::points(line);
  const Vec3 at = line->position();
  ASSERT_GE(drawn.size(), 4u);
  ASSERT_TRUE(w.objects().SaveAs(2));
  w.objects().DespawnAllObjects();
  w.tw.step();
  ASSERT_TRUE(w.objects().objectsInScene.empty());
  w.objects().LoadFrom(2);
  w.tw.runFor(1.2);
  ASSERT_EQ(w.objects().objectsInScene.size(), 1u);
  Node* back = w.objects().objectsInScene[0].get();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(PenWorld::points(back).size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i)
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(PenWorld::points(back)[i][a], drawn[i][a], 1e-5f) << "point " << i;
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(back->position()[a], at[a], 1e-5f);
}

}  // namespace
}  // namespace fp::test
