// Walking the desktop camera with W A S D and changing the eye height with Page Up and
// Page Down, through the rig's player input; not while a text field has the keys.
#include "platform/ui/input_field.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_text.h"
#include "tests/input/cameras/desktop_camera_fixture.h"

namespace fp::test {
namespace {

TEST_F(DesktopCameraTest, WalkingFollowsTheHeadingOnTheGround) {
  load();
  cam->setEulerAngles({30, 90, 0});  // looking down to the right (+x)
  step();
  sim().key(Key::W, true);
  step(50);  // one second
  sim().key(Key::W, false);
  step();
  EXPECT_NEAR(cam->position().x, 3, 1e-3) << "walkSpeed for one second";
  EXPECT_NEAR(cam->position().y, 1.6, 1e-5) << "level with the ground, whatever the view's pitch";
  EXPECT_NEAR(cam->position().z, 0, 1e-4);
  sim().key(Key::A, true);
  step(25);
  sim().key(Key::A, false);
  step();
  EXPECT_NEAR(cam->position().z, 1.5, 1e-3) << "left of facing +x is +z";
}

TEST_F(DesktopCameraTest, EyeHeightStaysAboveTheGround) {
  load();
  sim().key(Key::PageUp, true);
  step(50);
  sim().key(Key::PageUp, false);
  step();
  EXPECT_NEAR(cam->position().y, 3.1, 1e-3);
  sim().key(Key::PageDown, true);
  step(200);
  sim().key(Key::PageDown, false);
  step();
  EXPECT_NEAR(cam->position().y, 0.2, 1e-5);
}

TEST_F(DesktopCameraTest, NobodyWalksWhileATextFieldHasTheKeys) {
  load();
  Node* canvas = tw->find("Canvas");
  Node* fieldNode = tw->createNode("Field", canvas);
  fieldNode->addComponent<RectTransform>();
  auto* text = fieldNode->addComponent<UiText>();
  auto* field = fieldNode->addComponent<InputField>();
  field->textComponent = text->refAs<UiText>();
  step();
  tw->service<UiEventSystem>()->setSelected(fieldNode);
  field->ActivateInputField();
  ASSERT_TRUE(field->isFocused());
  sim().key(Key::W, true);
  step(10);
  EXPECT_EQ(cam->position(), Vec3(0, 1.6, 0));
  field->DeactivateInputField();
  tw->service<UiEventSystem>()->setSelected(nullptr);
  step(10);
  EXPECT_GT(cam->position().z, 0.3f) << "the held key walks once the field let go";
}

}  // namespace
}  // namespace fp::test
