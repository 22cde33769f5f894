#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/scene_pointer.h"
#include "tests/platform/xr/xr_fixture.h"

namespace fp::test {
namespace {

// Desktop mode: a camera, the UI event system with the scene pointer, and the mouse.
class DesktopPointer : public XrTest {
 protected:
  DesktopPointer() {
    registerUiTypes(w->registry());
    UiSystemOptions o;
    o.screenSize = {800, 600};
    installUi(w.world(), o);
    events = w->service<UiEventSystem>();
    EXPECT_TRUE(connectScenePointer(w.world()));
    Node* cam = w->createNode("Desktop Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 1, -5});
    ray->setEnabled(false);  // the hand is not in use on the desktop
  }
  UiEventSystem* events = nullptr;
  const Vec2 centre{400, 300};
};

TEST_F(DesktopPointer, ClickingAnObjectActivatesIt) {
  XRGrabInteractable* box = crate("Box", {0, 1, 0});
  log.watch(*box);
  events->mouseMove({20, 20});
  w.step();
  EXPECT_TRUE(log.lines.empty());
  events->mouseMove(centre);
  EXPECT_EQ(log.lines, std::vector<std::string>{"hover+ pointer"});
  EXPECT_TRUE(box->pointerHovered());
  events->mouseButton(PointerButton::Left, true);
  events->mouseButton(PointerButton::Left, false);
  events->mouseButton(PointerButton::Right, true);
  events->mouseButton(PointerButton::Right, false);
  events->mouseMove({20, 20});
  EXPECT_EQ(log.lines, (std::vector<std::string>{"hover+ pointer", "activate+ pointer", "activate- pointer",
                                                 "select+ pointer", "hover- pointer"}));
  EXPECT_FALSE(box->isSelected());  // a pointer selects nobody's hold
}

TEST_F(DesktopPointer, ColliderOnAChildReachesTheInteractableAbove) {
  Node* parent = w->createNode("Figure");
  auto* simple = parent->addComponent<XRSimpleInteractable>();
  Node* body = w->createNode("Body", parent);
  body->setPosition({0, 1, 0});
  body->addComponent<SphereCollider>();
  log.watch(*simple);
  events->mouseMove(centre);
  events->mouseButton(PointerButton::Left, true);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"hover+ pointer", "activate+ pointer"}));
}

TEST_F(DesktopPointer, HandRaysAreNotCountedTwice) {
  ray->setEnabled(true);
  XRGrabInteractable* box = crate("Box", {0, 1, 3});
  log.watch(*box);
  w.step(3);
  // The hand's ray also reaches the box through the UI event system; only the
  // interactor's hover counts.
  EXPECT_EQ(log.lines, std::vector<std::string>{"hover+ Right Controller"});
  EXPECT_FALSE(box->pointerHovered());
}

}  // namespace
}  // namespace fp::test
