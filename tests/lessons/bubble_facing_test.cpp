// The presenter turns the speech bubble through its camera-facing helper: the bubble
// goes to the speaker's speech pivot, follows the camera when the speaker asks for it,
// and otherwise freezes facing the speaker as the camera sees it.
#include <gtest/gtest.h>

#include "lessons/speaker.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "tests/lessons/lesson_harness.h"
#include "ui/look_at_camera.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Only lookAtCam and pivot matter to these tests and Staged fills them in; the other answers are
// fixed. Being a Component lets it sit on a scene node, which it returns as the speaker's node.
class FakeSpeaker : public Component, public Speaker {
 public:
  bool lookAtCam = false;
  Ref<Node> pivot;
  Subscription onTargetReached(std::function<void()>) override { return {}; }
  PointOfInterest* speakerPointOfInterest() override { return nullptr; }
  Node* speechPivot() override { return pivot.get(); }
  Node* speakerNode() override { return node(); }
  bool speechBubbleLookAtCam() const override { return lookAtCam; }
  AssetRef speechbubbleFont() const override { return {}; }
  Color speechBubbleColor() const override { return {1, 1, 1, 1}; }
  Color speechBubbleTextColor() const override { return {0, 0, 0, 1}; }
};

// Builds the whole stage in its constructor, so a test starts with the first sentence already
// shown. autoStart is off because the speaker has to be assigned before the dialogue begins.
struct Staged {
  LessonHarness h{json::array({stepNode("S0", {{{"sentence", "Hallo"}, {"button", "GoOn"}}})}),
                  HarnessOptions{.presenter = {{"useChar", true}}, .lesson = {{"autoStart", false}}}};
  FakeSpeaker* speaker = nullptr;
  LookAtCamera* facing = nullptr;
  Node* cam = nullptr;

  explicit Staged(bool lookAtCam) {
    World& w = h.world();
    cam = w.createNode("Camera");
    cam->setPosition({0, 1.6f, -4});
    auto* camera = cam->addComponent<Camera>();
    Node* fox = w.createNode("Fox");
    fox->setPosition({2, 0, 0});
    fox->setEulerAngles({0, -90, 0});  // faces the camera's side
    speaker = fox->addComponent<FakeSpeaker>();
    speaker->lookAtCam = lookAtCam;
    speaker->pivot = w.createNode("Pivot", fox)->ref();
    // The fox is only turned about the vertical axis, so the pivot stands at (2, 0, 0) + (0, 1.2,
    // 0) = (2, 1.2, 0) in the world, where the first test expects the bubble.
    speaker->pivot->setLocalPosition({0, 1.2f, 0});
    facing = h.bubble->addComponent<LookAtCamera>();
    facing->myCamera = camera->refAs<Camera>();
    h.step();
    // The order matters: stepAt(0) needs the collected steps, and StartDialogue needs the step's
    // Character already set.
    h.lesson->CollectDialogues();
    h.lesson->stepAt(0)->Character = speaker->ref();
    h.lesson->StartDialogue();
    h.step();
  }
};

TEST(BubbleFacing, TheBubbleGoesToThePivotAndFollowsTheCameraWhenAsked) {
  Staged s(true);
  EXPECT_NEAR(glm::distance(s.h.bubble->position(), Vec3(2, 1.2f, 0)), 0.0f, 1e-4f);
  EXPECT_TRUE(s.facing->isActive);
  EXPECT_EQ(s.facing->LookRotation.get(), s.speaker->node());
  s.h.step(300);
  // The bubble's forward points away from the camera: (2, 0) - (0, -4) = (2, 4) in x and z. Height
  // is left out, as the bubble must stay upright; tilting along the 0.4 m difference would give a
  // dot of about 0.996 and fail.
  const Vec3 away = glm::normalize(Vec3(2, 0, 4));
  EXPECT_NEAR(glm::dot(s.h.bubble->forward(), away), 1.0f, 1e-3f) << "it turned to the camera";
}

TEST(BubbleFacing, OtherwiseItFreezesFacingTheSpeaker) {
  Staged s(false);
  EXPECT_FALSE(s.facing->isActive);
  EXPECT_EQ(s.facing->LookRotation.get(), s.speaker->node());
  // The speaker faces -x; the camera at the bubble's front or back decides the flip.
  const Quat r = s.h.bubble->rotation();
  const Quat speakerRot = s.speaker->node()->rotation();
  const Quat turned = speakerRot * glm::angleAxis(glm::radians(180.0f), kUp);
  // A quaternion and its negative are the same rotation, hence the abs. Either side may face the
  // camera here; the next check settles which one does.
  EXPECT_TRUE(std::abs(glm::dot(r, speakerRot)) > 1 - 1e-4f || std::abs(glm::dot(r, turned)) > 1 - 1e-4f);
  EXPECT_LT(s.h.bubble->inverseTransformPoint(s.cam->position()).z, 0.0f) << "the camera sees the front";
  // The frozen bubble looks along +x from x = 2. The camera goes from x = 0 to x = -3, so its
  // local z goes from -2 to -5 and the front stays in view without a new turn.
  s.cam->setPosition({-3, 1.6f, 5});
  s.h.step(5);
  EXPECT_LT(s.h.bubble->inverseTransformPoint(s.cam->position()).z, 0.0f) << "still readable after walking round";
}

}  // namespace
}  // namespace fp::test
