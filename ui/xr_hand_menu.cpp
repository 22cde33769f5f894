/*
 * Turns the press and release of one input action into building and tearing down a fan of dots.
 * OpenMenu makes a dot for each active entry; while the menu is up, Check and OpenSubMenu hang at
 * most one sub-menu under the dot being touched. chosenMenu is only read and cleared here, and
 * CloseMenu carries it out before the dots go. The Ref lists mainMenuItems and subMenuItems record
 * what has to be destroyed, so a new dot must be put in one of them.
 */
#include "ui/xr_hand_menu.h"

#include <nlohmann/json.hpp>

#include "course/tool_host.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/xr/xr_controller.h"
#include "ui/menu_dot.h"
#include "ui/menu_item.h"

namespace fp {

namespace {
// Pi / 180: the angle settings are in degrees, the angles given to the dots in radians.
constexpr float kDegToRad = 0.017453292f;
}

// ---------------------------------------------------------------- input

void XRHandMenu::onCreate() { bindInput(); }

void XRHandMenu::bindInput() {
  World* w = world();
  // An asset handed over through setActionAsset before onCreate is kept; the setting is resolved
  // only when there is none.
  if (!asset_ && w) asset_ = resolveInputAsset(*w, actionAsset);
  if (!asset_) return;  // resolveInputAsset has said why
  InputAction* a = asset_->findAction(hand == Hand::Right ? "XRI RightHand" : "XRI LeftHand", "HandMenu");
  if (!a) return;
  own(a->onStarted([this](const InputCallbackContext&) { OpenMenu(); }));
  // In desktop debug mode the press alone toggles; the release does nothing.
  if (!DesktopDebugMode) own(a->onCanceled([this](const InputCallbackContext&) { CloseMenu(); }));
  a->enable();
}

void XRHandMenu::play(const AssetRef& clip) {
  if (clip.empty()) return;
  if (auto* audio = dynamic_cast<OneShotAudio*>(audioSource.get())) audio->PlayOneShot(clip);
}

// Controller model and ray: hidden while the menu is open, shown again after.
void XRHandMenu::showHand(bool show) {
  // Each reference is optional, so a partly wired hand still switches the rest. The controller
  // call asks whether to hide, hence the negation.
  if (XRController* c = xRBaseController.get()) c->setHideControllerModel(!show);
  if (Node* m = ControllerModelParent.get()) m->setActive(show);
  if (Component* v = lineVisual.get()) v->setEnabled(show);
  if (Component* r = rayInteractor.get()) r->setEnabled(show);
}

void XRHandMenu::showHandColliderOnly(bool show) {
  if (Node* h = HandColliderMesh.get()) h->setActive(show);
}

// ---------------------------------------------------------------- opening and closing

void XRHandMenu::OpenMenu() {
  // In toggle mode the first press finds MenuVisible false and goes on to open; the second finds
  // it true and ends in CloseMenu, which sets it back to false.
  if (DesktopDebugMode) {
    const bool wasVisible = MenuVisible;
    MenuVisible = !MenuVisible;
    if (wasVisible) {
      CloseMenu();
      return;
    }
  }
  // Clears dots left from an opening that was not closed, so that a repeated OpenMenu does not
  // double the ring.
  destroyDots(mainMenuItems);
  if (Node* root = HandMenuRoot.get()) root->setActive(true);
  play(HandMenuOpenClip);
  if (auto* host = dynamic_cast<ToolHost*>(toolHandler.get())) host->HideTool();
  angleStep = angleDeltaDegree * kDegToRad;

  if (Node* p = MenuParent.get()) {
    if (Node* self = node()) {
      p->setPosition(self->position());
      p->setRotation(self->rotation());
    }
    if (Node* origin = xROriginTransform.get()) p->setLocalScale(origin->localScale());
    p->setActive(true);
  }
  showHand(false);
  showHandColliderOnly(true);

  if (Node* entries = menuItemParent.get()) {
    // Children without a MenuItem and inactive entries take no place in the fan: they lower n and
    // leave k alone.
    int n = static_cast<int>(entries->childCount());
    int k = 0;
    const auto children = entries->children();
    for (auto& child : children) {
      MenuItem* item = child->getComponent<MenuItem>();
      if (!item || !item->isActive) {
        --n;
        continue;
      }
      // Example: three children, all active entries, with a 20 degree step give 0 - 20, 20 - 20
      // and 40 - 20, so -20, 0 and 20 degrees. k also advances when makeDot fails, which leaves
      // that place empty instead of shifting the later dots.
      const float angle = angleStep * static_cast<float>(k) - angleStep * static_cast<float>(n - 1) * 0.5f;
      if (Node* dot = makeDot(MenuParent.get(), item, angle, false)) mainMenuItems.push_back(dot->ref());
      ++k;
    }
  }
  // Set before the event, so listeners find the menu complete and marked visible.
  MenuVisible = true;
  OnHandMenuOpen.invoke();
}

void XRHandMenu::CloseMenu() {
  play(HandMenuCloseClip);
  // overBaseMenu is the last thing Check reported: the event fires only when the hand was on a
  // root dot at release.
  if (overBaseMenu) CloseMenuEvent.invoke();
  overBaseMenu = false;

  // Taken and forgotten at once: whatever the entry does, the next release starts afresh.
  Ref<MenuItem> chosen = std::move(chosenMenu);
  chosenMenu.reset();
  overSubMenu = false;
  bool toolChosen = false;
  if (MenuItem* item = chosen.get()) {
    // Read before ActivateTool and the click event run, so nothing the entry does can change
    // whether the hand gets its ray back.
    toolChosen = static_cast<bool>(item->ToolToUse);
    item->ActivateTool();
    item->ClickEvent.invoke();
  }
  // Without a new tool the hand gets its controller and ray back.
  if (!toolChosen) showHand(true);

  if (Node* p = MenuParent.get()) p->setActive(false);
  destroyDots(mainMenuItems);
  showHandColliderOnly(false);
  // The holder hangs under a main dot and may be going with it already, but this call is still
  // needed to empty subMenuItems and the reference to the open entry.
  CloseSubMenu();
  if (Node* root = HandMenuRoot.get()) root->setActive(false);
  // Undoes the HideTool of OpenMenu, after the chosen entry has been carried out.
  if (auto* host = dynamic_cast<ToolHost*>(toolHandler.get())) host->ShowTool();
  MenuVisible = false;
}

// Raises CloseMenuEvent whatever overBaseMenu says, and gives controller and ray back without
// asking for a chosen tool.
void XRHandMenu::EmptyHand() {
  play(HandMenuCloseClip);
  chosenMenu.reset();
  CloseMenuEvent.invoke();
  showHandColliderOnly(false);
  showHand(true);
  if (Node* root = HandMenuRoot.get()) root->setActive(false);
  if (auto* host = dynamic_cast<ToolHost*>(toolHandler.get())) host->ShowTool();
}

// ---------------------------------------------------------------- dots and sub-menus

Node* XRHandMenu::makeDot(Node* parent, MenuItem* item, float angle, bool subMenu) {
  World* w = world();
  // The path is part of the warning keys, so the menus of two hands report separately.
  const std::string where = node() ? node()->path() : std::string("?");
  if (!SubMenuPrefab) {
    log().warningOnce("XRHandMenu dot " + where, "XRHandMenu on '" + where + "': no dot template (SubMenuPrefab); no dots are shown");
    return nullptr;
  }
  if (!parent) {
    log().warningOnce("XRHandMenu parent " + where, "XRHandMenu on '" + where + "': no node to hold the dots (MenuParent); no dots are shown");
    return nullptr;
  }
  if (!w) return nullptr;
  Node* dot = w->instantiate(*SubMenuPrefab, parent);
  if (!dot) return nullptr;  // the world has said why
  MenuDot* md = dot->getComponent<MenuDot>();
  if (!md) {
    log().warningOnce("XRHandMenu dot " + where, "XRHandMenu on '" + where + "': dot template '" + SubMenuPrefab->name +
                                                     "' has no MenuDot; no dots are shown");
    // The instance already exists at this point and is in no list yet, so it has to be destroyed
    // here or it would stay in the scene.
    w->destroy(dot);
    return nullptr;
  }
  // Overrides the template's own scale, so a dot's size follows from its parent.
  dot->setLocalScale(Vec3(1));
  md->SetValues(item, this, angle, radius, subMenu);
  return dot;
}

void XRHandMenu::destroyDots(std::vector<Ref<Node>>& dots) {
  if (World* w = world())
    for (auto& d : dots)
      if (Node* n = d.get()) w->destroy(n);
  dots.clear();
}

// A root dot only sets the flag that CloseMenu reads; any other dot clears it. An entry without
// sub-entries leaves an open sub-menu as it is.
void XRHandMenu::Check(MenuItem* item, bool isRoot) {
  overBaseMenu = isRoot;
  if (isRoot || !item) return;
  item->Initiate();
  if (!item->SubMenues.empty()) OpenSubMenu(item);
}

// Closing first keeps at most one sub-menu open. A null item therefore still closes the old one
// and plays the sound.
void XRHandMenu::OpenSubMenu(MenuItem* item) {
  CloseSubMenu();
  play(HandMenuPointClip);
  if (!item) return;
  menuItemOfOpenSubMenu = item->refAs<MenuItem>();
  item->Initiate();
  int n = static_cast<int>(item->SubMenues.size());
  if (n == 0) return;
  // The fan hangs under the entry's own dot and is turned by its inAngle, so without that dot
  // there is no sub-menu.
  MenuDot* parentDot = item->menuDot.get();
  Node* dotNode = parentDot ? parentDot->node() : nullptr;
  World* w = world();
  if (!dotNode || !w) return;
  Node* holder = w->createNode("SubMenu", dotNode);
  holder->setLocalPosition(Vec3(0));
  holder->setLocalRotation(Quat(1, 0, 0, 0));
  holder->setLocalScale(Vec3(1));
  subMenuHolder_ = holder->ref();
  const float s = item->subMenuAngleDeltaInDegree * kDegToRad;
  int k = 0;
  // A copy, so the loop stays valid if making a dot changes the entry's own list.
  const auto subs = item->SubMenues;
  for (auto& r : subs) {
    MenuItem* sub = r.get();
    if (!sub || !sub->isActive) {
      --n;
      continue;
    }
    // Example: two sub-entries, both active, with a 10 degree step under a dot at 20 degrees land
    // at 0 - 5 + 20 = 15 and 10 - 5 + 20 = 25 degrees.
    const float angle = s * static_cast<float>(k) - s * static_cast<float>(n - 1) * 0.5f + parentDot->inAngle;
    if (Node* dot = makeDot(holder, sub, angle, true)) subMenuItems.push_back(dot->ref());
    ++k;
  }
}

// Can be called with nothing open; the lists and references then simply stay empty.
void XRHandMenu::CloseSubMenu() {
  destroyDots(subMenuItems);
  if (Node* h = subMenuHolder_.get())
    if (World* w = world()) w->destroy(h);
  subMenuHolder_.reset();
  menuItemOfOpenSubMenu.reset();
}

// ---------------------------------------------------------------- state and registry

void XRHandMenu::dumpState(nlohmann::json& out) const {
  out["MenuVisible"] = MenuVisible;
  out["dots"] = mainMenuItems.size();
  out["subMenuDots"] = subMenuItems.size();
  const MenuItem* c = chosenMenu.get();
  out["chosenMenu"] = c ? nlohmann::json(c->MenuName) : nlohmann::json(nullptr);
}

void registerXRHandMenu(Registry& r) {
  // Binding goes by these strings, so renaming a C++ member does not rename its setting.
  r.add<XRHandMenu>("XRHandMenu")
      .setting("actionAsset", &XRHandMenu::actionAsset)
      .setting("xRBaseController", &XRHandMenu::xRBaseController)
      .setting("xROriginTransform", &XRHandMenu::xROriginTransform)
      .setting("ControllerModelParent", &XRHandMenu::ControllerModelParent)
      .setting("HandColliderMesh", &XRHandMenu::HandColliderMesh)
      .setting("lineVisual", &XRHandMenu::lineVisual)
      .setting("rayInteractor", &XRHandMenu::rayInteractor)
      .setting("hand", &XRHandMenu::hand)
      .setting("MenuParent", &XRHandMenu::MenuParent)
      .setting("SubMenuPrefab", &XRHandMenu::SubMenuPrefab)
      .setting("menuItemParent", &XRHandMenu::menuItemParent)
      .setting("radius", &XRHandMenu::radius)
      .setting("angleDeltaDegree", &XRHandMenu::angleDeltaDegree)
      .setting("OnHandMenuOpen", &XRHandMenu::OnHandMenuOpen)
      .setting("CloseMenuEvent", &XRHandMenu::CloseMenuEvent)
      .setting("HandMenuRoot", &XRHandMenu::HandMenuRoot)
      .setting("toolHandler", &XRHandMenu::toolHandler)
      .setting("audioSource", &XRHandMenu::audioSource)
      .setting("HandMenuOpenClip", &XRHandMenu::HandMenuOpenClip)
      .setting("HandMenuCloseClip", &XRHandMenu::HandMenuCloseClip)
      .setting("HandMenuPointClip", &XRHandMenu::HandMenuPointClip)
      .setting("DesktopDebugMode", &XRHandMenu::DesktopDebugMode)
      .op("OpenMenu", &XRHandMenu::OpenMenu)
      .op("CloseMenu", &XRHandMenu::CloseMenu)
      .op("EmptyHand", &XRHandMenu::EmptyHand)
      .op("CloseSubMenu", &XRHandMenu::CloseSubMenu);
}

}  // namespace fp
