/*
 * Opening runs through Init, which builds the ring if it is not there yet, copies the object's
 * current switch states into the menu's flags, puts them on the buttons, places the menu and only
 * then shows it. A press comes back as an index into menuItems and goes to that item's click
 * event, which the scene binds to one of the toggles. The toggles flip the menu's flag first and
 * then write it to the object's components, so the flags are the shared state that UpdateStatus
 * and dumpState read. Deleting, closing and colouring go through the object manager, looked up
 * when it is not set.
 */
#include "objects/object_menu.h"

#include <nlohmann/json.hpp>

#include "course/tags.h"
#include "objects/object_manager.h"
#include "objects/ring_buttons.h"
#include "objects/view_options.h"
#include "objects/xr_my_grab_interactable.h"
#include "platform/core/colors.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "ui/button_radial.h"
#include "ui/look_at_camera.h"
#include "ui/menu_item.h"
#include "ui/ui_color_selector.h"

namespace fp {

// Before Init has given the menu an object, the flags describe nothing, so the buttons are left
// alone.
void ObjectMenu::onEnable() {
  if (myObject) UpdateStatus();
}

// Fills in just the references that are still unset, so one given by the scene wins over what the
// managers node offers. Without a world or a tagged node both stay as they are, and the callers
// check before use.
void ObjectMenu::findManagers() {
  World* w = world();
  Node* m = w ? w->findWithTag(tags::Important, true) : nullptr;
  if (!m) return;
  if (!objectManager)
    if (auto* om = m->getComponent<ObjectManager>()) objectManager = om->refAs<ObjectManager>();
  // ShadowCatcherSource is an interface, so the components are tried one by one with a cast, and
  // the first that offers it is taken.
  if (!shadowVisuals)
    for (auto& c : m->components())
      if (dynamic_cast<ShadowCatcherSource*>(c.get())) {
        shadowVisuals = c->ref();
        break;
      }
}

ObjectManager* ObjectMenu::manager() { return objectManager.get(); }

// The ring is built once: initiated_ is set after buildRing, and without a world it stays false,
// so the next Init tries again. The managers are looked up before that test, so each opening can
// still fill in a missing one.
void ObjectMenu::CollectItems() {
  findManagers();
  if (initiated_) return;
  World* w = world();
  if (!w) return;
  RingLayout layout{MenuItemPrefab, MenuItemsParent.get(), MenuParent ? MenuParent.get() : node(), objectMenuSize, radius};
  buildRing(*w, layout, [this](int k) { ClickEvent(k); }, menuItems);
  initiated_ = true;
}

// CollectItems has to come first, because UpdateStatus walks the menuItems it fills. With a null
// obj the flags keep their earlier values and the menu takes the given pose.
void ObjectMenu::Init(Node* obj, const Vec3& position, const Quat& rotation) {
  log().info("Init");
  CollectItems();
  myObject = obj ? obj->ref() : Ref<Node>();
  if (obj) {
    // A missing component reads as "off". An object with a falling Rigidbody but neither
    // ViewOptions nor a grab component gives usesGravity true and the other three false.
    auto* body = obj->getComponent<Rigidbody>();
    usesGravity = body && body->useGravity;
    auto* vo = obj->getComponent<ViewOptions>();
    showsPerspektiveLines = vo && vo->sketchvisible;
    showShadow = vo && vo->showShadowCatcher;
    auto* grab = obj->getComponent<XRMyGrabInteractable>();
    // The grab component's own switch decides when there is one; ViewOptions is asked only in its
    // absence.
    isGrabable = grab ? grab->isSelectable : (vo && vo->isGrabable);
  }
  UpdateStatus();
  // A chooser left open for an earlier object would colour the wrong one.
  if (UIColorSelector* sel = colorSelector.get())
    if (Node* c = sel->node()) c->setActive(false);
  if (Node* n = node()) {
    // On a surface the caller's pose is used. Otherwise the menu stands at the object's position,
    // the given position and rotation are ignored, and it is turned to the camera at once if it
    // has a LookAtCamera.
    if (positionOnSurface || !obj) {
      n->setPosition(position);
      n->setRotation(rotation);
    } else {
      n->setPosition(obj->position());
      if (auto* look = n->getComponent<LookAtCamera>()) look->InstantLookAtCam();
    }
  }
  ShowMenu();
}

// Matches buttons to flags by each item's objectsProperty, not by place in the ring, so the items
// can be reordered freely.
void ObjectMenu::UpdateStatus() {
  for (auto& r : menuItems) {
    MenuItem* item = r.get();
    if (!item) continue;
    ButtonRadial* b = buttonOf(*item);
    if (!b) continue;  // an entry without a button of its own shows nothing
    switch (item->objectsProperty) {
      case ObjectsProperty::gravity: b->SetValue(usesGravity); break;
      // The locked entry is given isGrabable, so its button is on while the object can be grabbed
      // and off while it is locked.
      case ObjectsProperty::locked: b->SetValue(isGrabable); break;
      case ObjectsProperty::perspektive: b->SetValue(showsPerspektiveLines); break;
      case ObjectsProperty::other: break;
    }
  }
}

// The index is the one buildRing hands to the callback. One outside the list, or an item that no
// longer exists, is ignored.
void ObjectMenu::ClickEvent(int i) {
  if (i < 0 || i >= static_cast<int>(menuItems.size())) return;
  if (MenuItem* item = menuItems[static_cast<size_t>(i)].get()) item->InvokeClickEvent();
}

void ObjectMenu::ToggleGravity() {
  usesGravity = !usesGravity;
  if (Node* o = myObject.get())
    if (auto* body = o->getComponent<Rigidbody>()) body->useGravity = usesGravity;
}

// The state is kept in three places that must agree: ViewOptions, the grab component and the body.
// Locking sets isGrabable to false, which makes the grab component unselectable and the body
// kinematic; unlocking reverses both.
void ObjectMenu::ToggleCanGrab() {
  isGrabable = !isGrabable;
  Node* o = myObject.get();
  if (!o) return;
  if (auto* vo = o->getComponent<ViewOptions>()) vo->isGrabable = isGrabable;
  if (auto* grab = o->getComponent<XRMyGrabInteractable>()) grab->isSelectable = isGrabable;
  if (auto* body = o->getComponent<Rigidbody>()) body->isKinematic = !isGrabable;
}

// Turning off needs just the object's ViewOptions. Turning on also needs a source from the
// managers node, and the new catcher is handed to ViewOptions so that the next call can remove it.
void ObjectMenu::ToogleShowShadow() {
  Node* o = myObject.get();
  auto* vo = o ? o->getComponent<ViewOptions>() : nullptr;
  if (showShadow) {
    showShadow = false;
    if (vo) vo->DestroyShadowCatcher();  // nothing to remove when none was made
    return;
  }
  showShadow = true;
  findManagers();
  auto* source = dynamic_cast<ShadowCatcherSource*>(shadowVisuals.get());
  if (!o || !vo || !source) return;
  if (Node* catcher = source->AddShadowCatcher(*o)) vo->SetShadowCatcher(catcher->ref());
}

void ObjectMenu::TogglePerspektiveLines() {
  showsPerspektiveLines = !showsPerspektiveLines;
  if (Node* o = myObject.get())
    if (auto* vo = o->getComponent<ViewOptions>()) vo->SetSketchObject(showsPerspektiveLines);
}

// The pointer is taken out and myObject cleared before the manager is called, so the menu no
// longer refers to an object about to go. The manager may destroy this menu too, so nothing may
// touch a member after the call.
void ObjectMenu::DeleteMe() {
  findManagers();
  Node* o = myObject.get();
  myObject.reset();
  if (ObjectManager* om = manager()) om->DeleteObject(o);
}

// Returns the existing chooser or makes one from the template. Null means there is none to show,
// and as colorSelector is then still unset, a later call tries again.
UIColorSelector* ObjectMenu::makeColorSelector() {
  if (UIColorSelector* sel = colorSelector.get()) return sel;
  World* w = world();
  if (!w) return nullptr;
  if (!ColorSelectorPrefab) {
    log().warning("ObjectMenu: no colour chooser template");
    return nullptr;
  }
  Node* parent = ColorSelectorParent ? ColorSelectorParent.get() : node();
  Node* made = w->instantiate(*ColorSelectorPrefab, parent);
  if (!made) return nullptr;  // the world has said why
  made->setLocalPosition(colorSelectorOffset);
  auto* sel = made->getComponentInChildren<UIColorSelector>(true);
  if (!sel) {
    log().warning("ObjectMenu: the colour chooser template has no UIColorSelector");
    // Without a UIColorSelector nothing could find or close this copy later, so it is removed at
    // once.
    w->destroy(made);
    return nullptr;
  }
  colorSelector = sel->refAs<UIColorSelector>();
  return sel;
}

bool ObjectMenu::colorSelectorOpen() const {
  const UIColorSelector* sel = colorSelector.get();
  // A chooser under a hidden parent counts as closed even if its own node is active.
  return sel && sel->node() && sel->node()->activeInHierarchy();
}

void ObjectMenu::ToggleColorSelector() {
  if (colorSelectorOpen()) {
    colorSelector->node()->setActive(false);  // its listeners go with it
    return;
  }
  UIColorSelector* sel = makeColorSelector();
  if (!sel) return;
  Node* o = myObject.get();
  auto* vo = o ? o->getComponent<ViewOptions>() : nullptr;
  // The start colour is set before listening begins, so setting it cannot reach SetObjectColor
  // through the new listener. An object without ViewOptions starts at white.
  sel->SetStartColor(vo ? vo->GetColor() : colors::white);
  listen(sel->onColorPicked, [this](Color c) { SetObjectColor(c); });
}

void ObjectMenu::SetObjectColor(Color c) {
  findManagers();
  Node* o = myObject.get();
  if (!o) return;
  // Without a manager the colour is set straight on ViewOptions, and the manager's history gets no
  // entry for it.
  if (ObjectManager* om = manager()) om->ColorObject(o, c);
  else if (auto* vo = o->getComponent<ViewOptions>()) vo->SetColor(c);
}

// The manager may destroy the menu node during this call, so it has to stay the last step.
void ObjectMenu::CloseObjectMenu() {
  findManagers();
  if (ObjectManager* om = manager()) om->CloseObjectMenu(myObject.get());
}

void ObjectMenu::ShowMenu() {
  if (Node* p = ObjectMenuParent.get()) p->setActive(true);
}

void ObjectMenu::dumpState(nlohmann::json& out) const {
  out["object"] = myObject ? nlohmann::json(myObject->path()) : nlohmann::json(nullptr);
  out["usesGravity"] = usesGravity;
  out["isGrabable"] = isGrabable;
  out["showsPerspektiveLines"] = showsPerspektiveLines;
  out["showShadow"] = showShadow;
  // Counts the entries in the list, including any whose item no longer exists.
  out["items"] = menuItems.size();
  out["colorSelectorOpen"] = colorSelectorOpen();
}

// The strings are the names given to the registry, apart from the C++ names, so renaming a member
// does not require changing them.
void registerObjectMenu(Registry& r) {
  r.add<ObjectMenu>("ObjectMenu")
      .setting("myObject", &ObjectMenu::myObject)
      .setting("ObjectMenuParent", &ObjectMenu::ObjectMenuParent)
      .setting("positionOnSurface", &ObjectMenu::positionOnSurface)
      .setting("objectManager", &ObjectMenu::objectManager)
      .setting("shadowVisuals", &ObjectMenu::shadowVisuals)
      .setting("usesGravity", &ObjectMenu::usesGravity)
      .setting("showsPerspektiveLines", &ObjectMenu::showsPerspektiveLines)
      .setting("isGrabable", &ObjectMenu::isGrabable)
      .setting("showShadow", &ObjectMenu::showShadow)
      .setting("MenuItemPrefab", &ObjectMenu::MenuItemPrefab)
      .setting("menuItems", &ObjectMenu::menuItems)
      .setting("MenuItemsParent", &ObjectMenu::MenuItemsParent)
      .setting("MenuParent", &ObjectMenu::MenuParent)
      .setting("objectMenuSize", &ObjectMenu::objectMenuSize)
      .setting("radius", &ObjectMenu::radius)
      .setting("ColorSelectorPrefab", &ObjectMenu::ColorSelectorPrefab)
      .setting("ColorSelectorParent", &ObjectMenu::ColorSelectorParent)
      .setting("colorSelectorOffset", &ObjectMenu::colorSelectorOffset)
      .setting("colorSelector", &ObjectMenu::colorSelector)
      .op("ClickEvent", &ObjectMenu::ClickEvent)
      .op("ToggleGravity", &ObjectMenu::ToggleGravity)
      .op("ToggleCanGrab", &ObjectMenu::ToggleCanGrab)
      .op("ToogleShowShadow", &ObjectMenu::ToogleShowShadow)
      .op("TogglePerspektiveLines", &ObjectMenu::TogglePerspektiveLines)
      .op("DeleteMe", &ObjectMenu::DeleteMe)
      .op("ToggleColorSelector", &ObjectMenu::ToggleColorSelector)
      .op("SetObjectColor", &ObjectMenu::SetObjectColor)
      .op("CloseObjectMenu", &ObjectMenu::CloseObjectMenu)
      .op("ShowMenu", &ObjectMenu::ShowMenu)
      .op("UpdateStatus", &ObjectMenu::UpdateStatus);
}

}  // namespace fp
