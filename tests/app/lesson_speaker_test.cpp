// The first lesson's speaker in the real scene: the fox walks over the navigation mesh to
// its place at the near end of the avenue, turns to the learner, and only then the first
// line types; on the desktop the bubble then stands above the fox, wholly on the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/char_3d.h"
#include "frame/global_variables.h"
#include "lessons/dialogue_manager.h"
#include "platform/core/node.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/ui/camera_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "tests/input/headset_world.h"

namespace fp::test {
namespace {

TEST(LessonSpeaker, TheFoxWalksToItsPlaceTurnsAndOnlyThenSpeaks) {
  HeadsetWorld w;
  GlobalVariables::deviceType = MyDeviceType::Desktop;
  GlobalVariables::isXR = false;
  auto err = w.tw->loadScene(w.tw->scenePath("lesson_intro"));
  ASSERT_FALSE(err) << err->message();
  Node* fox = w.tw->find("Fox");
  Node* place = w.tw->find("FoxPlace");
  ASSERT_TRUE(fox && place);
  auto* ch = fox->getComponent<Char3D>();
  auto* agent = fox->getComponent<NavMeshAgent>();
  auto* dm = w.tw->find("Presenter")->getComponent<DialogueManager>();
  ASSERT_TRUE(ch && agent && dm);
  const Vec3 start = fox->position();
  const float startDistance = glm::distance(start, place->position());
  EXPECT_GT(startDistance, 4.0f) << "the learner sees it come in";

  int frames = 0;
  bool turned = false;
  float nearest = startDistance;
  for (; frames < 600 && dm->lineIndex() < 0; ++frames) {
    w.tw.step();
    if (dm->lineIndex() >= 0) break;
    EXPECT_EQ(dm->sentence(), "") << "no line while the fox is on its way";
    if (ch->isMoving) {
      EXPECT_TRUE(agent->isOnNavMesh()) << "walks on the avenue's mesh";
    }
    nearest = std::min(nearest, glm::distance(fox->position(), place->position()));
    turned = turned || ch->rotating;
  }
  ASSERT_GE(dm->lineIndex(), 0) << "the first line came";
  EXPECT_GT(frames, 100) << "after a walk, not at once";
  EXPECT_TRUE(turned) << "it turned on the spot after the walk";
  EXPECT_FALSE(ch->rotating);
  EXPECT_TRUE(ch->targetReached);
  EXPECT_LT(glm::distance(fox->position(), place->position()), agent->stoppingDistance() + 0.05f);
  EXPECT_GT(glm::dot(fox->forward(), place->forward()), 0.999f) << "faces the way its place faces";
  EXPECT_LT(place->forward().z, -0.9f) << "which is back towards the learner";

  // The bubble above the fox on the screen, and all of it on the screen.
  auto* ui = w.tw->service<UiSystem>();
  Node* cam = ui->eventCamera();
  ASSERT_TRUE(cam);
  auto view = ui->cameraView(cam);
  ASSERT_TRUE(view);
  w.tw.step();
  auto pivot = worldToScreenPoint(*view, ch->speechPivot()->position(), ui->screenSize());
  auto feet = worldToScreenPoint(*view, fox->position(), ui->screenSize());
  auto bubble = ui->screenRectOf(*w.tw->find("Canvas/SpeechBubble")->getComponent<RectTransform>());
  ASSERT_TRUE(pivot && feet && bubble);
  EXPECT_GT(bubble->min.y, pivot->y) << "above the fox's head, not over the fox";
  EXPECT_LT(bubble->min.x, pivot->x);
  EXPECT_GT(bubble->max().x, pivot->x);
  EXPECT_GE(bubble->min.x, 0);
  EXPECT_LE(bubble->max().x, ui->screenSize().x);
  EXPECT_LE(bubble->max().y, ui->screenSize().y);
}

}  // namespace
}  // namespace fp::test
