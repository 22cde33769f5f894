// Picture buttons: clicks flip the pictogram; a button without a passive picture shows
// the active one in both states; the radial entry and the click relay forward.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_world.h"
#include "ui/button_click.h"
#include "ui/button_extension.h"
#include "ui/button_radial.h"

namespace fp::test {
namespace {

// The two pictures differ in name, so comparing references is enough to tell which one is shown.
const AssetRef kOn{"texture", "bilder/on.png"};
const AssetRef kOff{"texture", "bilder/off.png"};

struct PictureButtonFixture : ::testing::Test {
  TestWorld tw;
  Node* node = nullptr;
  Button* button = nullptr;
  UiImage* picture = nullptr;
  ButtonExtension* ext = nullptr;

  // The button is in place before the extension is added, and the picture is assigned before the
  // first frame, so the extension starts with everything it works with.
  void SetUp() override {
    node = tw->createNode("Gravity");
    button = node->addComponent<Button>();
    picture = tw->createNode("Pictogram", node)->addComponent<UiImage>();
    ext = node->addComponent<ButtonExtension>();
    ext->Pictogramm = picture->refAs<UiImage>();
    tw.step();
  }
};

// Starting from false, the passive picture shows. The first press gives true and the active
// picture, the second returns to false and the passive one.
TEST_F(PictureButtonFixture, EachClickFlipsThePicture) {
  ext->SetSprites(kOn, kOff, false);
  EXPECT_EQ(picture->sprite, kOff);
  button->Press();
  EXPECT_TRUE(ext->isActivated);
  EXPECT_EQ(picture->sprite, kOn);
  button->Press();
  EXPECT_FALSE(ext->isActivated);
  EXPECT_EQ(picture->sprite, kOff);
}

TEST_F(PictureButtonFixture, WithoutAPassivePictureBothStatesShowTheActiveOne) {
  ext->SetSprites(kOn, AssetRef{}, true);
  // The missing picture is filled in when the sprites are set, so the field itself holds the
  // active one afterwards.
  EXPECT_EQ(ext->spritePassive, kOn);
  EXPECT_EQ(picture->sprite, kOn);
  ext->ToggleSprite();
  // The state still flips although the picture does not. Code that needs the state must read
  // isActivated and not the sprite.
  EXPECT_FALSE(ext->isActivated);
  EXPECT_EQ(picture->sprite, kOn);
  ext->SetValue(true);
  EXPECT_EQ(picture->sprite, kOn);
}

// Here the fields are written directly, as a scene would, so SetSprites has no chance to fill the
// gap. Showing the value has to cope with an unset passive picture by itself.
TEST_F(PictureButtonFixture, AnUnsetPassivePictureInTheSceneAlsoFallsBack) {
  ext->spriteActive = kOn;
  ext->SetValue(false);
  EXPECT_EQ(picture->sprite, kOn);
}

TEST_F(PictureButtonFixture, SetValueShowsTheMatchingPicture) {
  ext->SetSprites(kOn, kOff, false);
  // The repeated true separates setting from toggling: a SetValue that flipped the state would
  // fail on the second round.
  for (bool b : {true, true, false, true, false}) {
    ext->SetValue(b);
    EXPECT_EQ(ext->isActivated, b);
    EXPECT_EQ(picture->sprite, b ? kOn : kOff);
  }
}

TEST_F(PictureButtonFixture, TheRadialEntryForwardsItsValue) {
  ext->SetSprites(kOn, kOff, false);
  auto* radial = node->addComponent<ButtonRadial>();
  radial->buttonExtension = ext->refAs<ButtonExtension>();
  radial->SetValue(true);
  EXPECT_TRUE(ext->isActivated);
  EXPECT_EQ(picture->sprite, kOn);
  // With the reference cleared the call must do nothing. The extension keeps the true it got
  // before, which shows that the false went nowhere.
  radial->buttonExtension = {};
  radial->SetValue(false);  // nothing to forward to
  EXPECT_TRUE(ext->isActivated);
}

TEST(PictureButton, WithoutAButtonItWarns) {
  TestWorld tw;
  tw->createNode("Bare")->addComponent<ButtonExtension>();
  tw.step();
  EXPECT_TRUE(tw.log().contains("'Bare' has no button"));
}

TEST(ButtonClickRelay, AClickReportsItsOwnNode) {
  TestWorld tw;
  Node* entry = tw->createNode("Entry3");
  auto* button = entry->addComponent<Button>();
  auto* relay = entry->addComponent<ButtonClick>();
  std::vector<Node*> got;
  // The listener writes into a local vector by reference, so it may run just while this test is
  // active. Two presses must give two entries, both naming the relay's node.
  relay->onClick.addListener([&](Ref<Node> n) { got.push_back(n.get()); });
  tw.step();
  button->Press();
  button->Press();
  EXPECT_EQ(got, (std::vector<Node*>{entry, entry}));
}

// Scenes and actions refer to these settings and operations by string, so renaming one breaks
// existing data even though the code still builds.
TEST(PictureButton, RegisteredByTheirNames) {
  TestWorld tw;
  Registry& r = tw->registry();
  registerButtonExtension(r);
  registerButtonRadial(r);
  registerButtonClick(r);
  const TypeInfo* e = r.find("ButtonExtension");
  ASSERT_NE(e, nullptr);
  for (const char* s : {"Pictogramm", "spriteActive", "spritePassive", "isActivated"})
    EXPECT_NE(e->findSetting(s), nullptr) << s;
  // Operations are looked up separately from settings, and the name is streamed so that a failure
  // tells which one is missing.
  for (const char* op : {"SetSprites", "ToggleSprite", "SetValue"}) EXPECT_NE(e->findOp(op), nullptr) << op;
  const TypeInfo* rad = r.find("ButtonRadial");
  ASSERT_NE(rad, nullptr);
  for (const char* s : {"buttonExtension", "ButtonName", "button"}) EXPECT_NE(rad->findSetting(s), nullptr) << s;
  EXPECT_NE(rad->findOp("SetValue"), nullptr);
  ASSERT_NE(r.find("ButtonClick"), nullptr);
  EXPECT_NE(r.find("ButtonClick")->findSetting("onClick"), nullptr);
}

}  // namespace
}  // namespace fp::test
