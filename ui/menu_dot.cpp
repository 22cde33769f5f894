/*
 * Runs one dot of a radial hand menu: its place, label, colours and reaction to a hand. SetValues
 * ties the dot to a MenuItem and an XRHandMenu and starts a fade that moves it out from the
 * centre; a root dot starts its fade in onEnable instead. Trigger events from the collider then
 * write the dot's item into the menu's chosenMenu and take it out again when the hand leaves.
 */
#include "ui/menu_dot.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "course/tags.h"
#include "frame/main_settings.h"
#include "frame/ui_texts.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer_component.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "ui/menu_item.h"
#include "ui/xr_hand_menu.h"

namespace fp {

namespace {
// The dots' shaders take their colour under this name.
constexpr const char* kColorProperty = "_albedoColor";

// The tag on the collider's own node decides, so other objects passing through a dot do not select
// it.
bool isHandCollider(const Collider& other) { return other.node() && other.node()->compareTag(tags::GameController); }
}  // namespace

void MenuDot::onCreate() {
  textColor_ = standardTextColor;
  if (Node* c = lineCylinder.get()) {
    if (auto* r = c->getComponentInChildren<RendererComponent>(true)) cylinderRenderer_ = r->refAs<RendererComponent>();
  }
  if (Collider* c = myCollider.get()) {
    listen(c->triggerEntered, [this](Collider* other) {
      if (other) triggerEnter(*other);
    });
    listen(c->triggerExited, [this](Collider* other) {
      if (other) triggerExit(*other);
    });
  }
  if (isMenuRoot) {
    inAngle = 0;
    place(0);
  }
}

void MenuDot::onEnable() {
  radius_ = 0;
  if (!isMenuRoot) {
    if (Collider* c = myCollider.get()) c->setEnabled(false);  // the fade-in switches it on
  } else {
    paint(defaultColor);
    startFade();
  }
}

std::string MenuDot::labelOf(const MenuItem& item) {
  if (item.MenuNames.empty()) return item.MenuName;
  const auto l = static_cast<size_t>(chosenLanguage(mainSettings_, world()));
  // A language without an entry falls back to the first name: with 2 names, index 2 gives
  // MenuNames[0].
  return l < item.MenuNames.size() ? item.MenuNames[l] : item.MenuNames.front();
}

void MenuDot::SetValues(MenuItem* item, XRHandMenu* menu, float angle, float radius, bool subMenu) {
  inAngle = angle;
  maximumRadius = radius;
  radius_ = 0;
  isSubMenu = subMenu;
  menuItem = item ? item->refAs<MenuItem>() : Ref<MenuItem>();
  myHandMenu = menu ? menu->refAs<XRHandMenu>() : Ref<XRHandMenu>();
  // The item gets a reference back to its dot; setting up another dot for the same item replaces
  // it.
  if (item) item->menuDot = refAs<MenuDot>();
  if (UiText* label = menuName.get()) {
    label->text = item ? labelOf(*item) : std::string();
    setTextColor(standardTextColor);
    if (item && item->positionText) {
      // The label's own top node below the dot (its canvas) moves outward.
      Node* top = label->node();
      while (top && top->parent() && top->parent() != node()) top = top->parent();
      // The walk can also end at a node outside this dot, so the parent is checked again before
      // anything moves.
      if (top && top->parent() == node()) top->setLocalPosition(textOffset * Vec3(std::sin(inAngle), std::cos(inAngle), 0));
    }
  }
  place(0);
  if (UiImage* picture = pictogrammSpriteRenderer.get()) picture->sprite = item ? item->sprite : AssetRef{};
  paint(defaultColor);
  startFade();
}

void MenuDot::startFade() {
  // Two fades running together would both write the position and the radius, so the earlier one is
  // stopped first.
  if (fadeTask_) stopTask(fadeTask_);
  fadeTask_ = 0;
  fadeTask_ = startTask(fadeIn());
}

Task MenuDot::fadeIn() {
  float t = fadeInTime;
  while (t >= 0) {
    // The radius follows 1 - t, so fadeInTime also sets the starting point: 1 starts at the
    // centre, 0.5 starts halfway out.
    place((1 - t) * maximumRadius);
    World* w = world();
    // Without a world the fixed step still brings t below 0, so the loop ends.
    t -= w ? w->deltaTime() : 0.02f;
    co_await NextFrame{};
  }
  // onEnable switched this off for a non-root dot, so after enabling such a dot reacts to hands
  // only once the fade is over.
  if (Collider* c = myCollider.get()) c->setEnabled(true);
  // The loop ends without placing the dot for the final t. If the last placed t was 0.01, the dot
  // stands at 99% of the radius, and this closes the gap.
  place(maximumRadius);
  fadeTask_ = 0;
}

void MenuDot::place(float radius) {
  radius_ = radius;
  Node* n = node();
  if (!n) return;
  // The angle is in radians and starts at local up: 0 gives (0, radius), and π/2 gives (radius,
  // 0).
  n->setLocalPosition(Vec3(std::sin(inAngle), std::cos(inAngle), 0) * radius);
  if (Node* c = lineCylinder.get()) {
    // The cylinder runs along its forward axis from the dot back to the menu's centre.
    if (Node* p = n->parent()) {
      const Vec3 towards = p->position() - c->position();
      // When the cylinder sits on the centre, as it can at radius 0, there is no direction to look
      // along and it keeps its rotation.
      if (glm::length(towards) > 1e-6f) c->lookAt(p->position(), p->up());
    }
    // The z scale equals the radius, so the line grows together with the fade and has no length at
    // radius 0.
    c->setLocalScale(Vec3(lineWidth, lineWidth, radius));
  }
}

void MenuDot::paint(const Color& color) {
  if (RendererComponent* r = MenuObject.get())
    if (auto m = r->material()) m->setColor(kColorProperty, color);
  if (RendererComponent* r = cylinderRenderer_.get())
    if (auto m = r->material()) m->setColor(kColorProperty, color);
}

void MenuDot::setTextColor(const Color& c) {
  textColor_ = c;
  if (UiText* label = menuName.get()) label->color = c;
}

void MenuDot::triggerEnter(Collider& other) {
  if (!isHandCollider(other)) return;
  setTextColor(hoverTextColor);
  paint(activeColor);
  if (XRHandMenu* menu = myHandMenu.get()) {
    // The menu's fields are set before Check is called, so it already holds this dot's choice when
    // Check runs.
    menu->overSubMenu = isSubMenu;
    menu->chosenMenu = menuItem;
    menu->Check(menuItem.get(), isMenuRoot);
  }
}

void MenuDot::triggerExit(Collider& other) {
  if (!isHandCollider(other)) return;
  setTextColor(standardTextColor);
  paint(defaultColor);
  if (XRHandMenu* menu = myHandMenu.get()) {
    menu->overSubMenu = false;
    // Only this dot's own choice is dropped: the hand may already be in the next dot.
    if (menu->chosenMenu.get() == menuItem.get()) menu->chosenMenu.reset();
  }
}

void MenuDot::dumpState(nlohmann::json& out) const {
  out["inAngle"] = inAngle;
  // This is the current radius, which differs from maximumRadius while a fade is under way.
  out["radius"] = radius_;
  out["isSubMenu"] = isSubMenu;
}

void registerMenuDot(Registry& r) {
  r.add<MenuDot>("MenuDot")
      .setting("myCollider", &MenuDot::myCollider)
      .setting("MenuObject", &MenuDot::MenuObject)
      .setting("menuName", &MenuDot::menuName)
      .setting("menuItem", &MenuDot::menuItem)
      .setting("myHandMenu", &MenuDot::myHandMenu)
      .setting("activeColor", &MenuDot::activeColor)
      .setting("defaultColor", &MenuDot::defaultColor)
      .setting("pictogrammSpriteRenderer", &MenuDot::pictogrammSpriteRenderer)
      .setting("lineCylinder", &MenuDot::lineCylinder)
      .setting("inAngle", &MenuDot::inAngle)
      .setting("maximumRadius", &MenuDot::maximumRadius)
      .setting("lineWidth", &MenuDot::lineWidth)
      .setting("isSubMenu", &MenuDot::isSubMenu)
      .setting("isMenuRoot", &MenuDot::isMenuRoot)
      .setting("standardTextColor", &MenuDot::standardTextColor)
      .setting("hoverTextColor", &MenuDot::hoverTextColor)
      .setting("fadeInTime", &MenuDot::fadeInTime)
      .setting("textOffset", &MenuDot::textOffset);
}

}  // namespace fp
