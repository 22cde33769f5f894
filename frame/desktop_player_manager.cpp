/*
 * Turns actions of one input map into calls on the scene's windows and menu items.
 * InitDesktopControls first fills the window references from the tagged nodes and then subscribes
 * the handlers, which read those references afresh at each key press. Most handlers end in
 * toggleWindow or raiseClick, while help, inventory and the main-menu key have paths of their own.
 * Targets are reached through the WindowSwitch interface or a registered operation name, so this
 * code needs no concrete window class. The subscriptions in bindings_ call back into this object
 * through a raw pointer and must not outlive it.
 */
#include "frame/desktop_player_manager.h"

#include <array>
#include <functional>
#include <typeindex>

#include "frame/global_variables.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "course/window_switch.h"
#include "course/selection_escape.h"
#include "course/tags.h"

namespace fp {

namespace {

// The registered type of a component, also for one added by code rather than a scene.
const TypeInfo* typeOf(const Component& c, const Registry& r) {
  // The component's own record comes first; the registry is asked by C++ dynamic type only when
  // that record is null. The result is null when the registry does not know the type either, so
  // callers must check it.
  if (c.typeInfo()) return c.typeInfo();
  return r.find(std::type_index(typeid(c)));
}

// The first component on `n` registered as `type` or as a type derived from it.
Component* componentOfKind(const Node& n, const TypeInfo* type, const Registry& r) {
  for (auto& c : n.components()) {
    const TypeInfo* t = typeOf(*c, r);
    if (t && t->isA(type)) return c.get();
  }
  return nullptr;
}

// Calls a registered operation without arguments; false when the type has none.
bool callOp(Component& c, std::string_view op) {
  // A component outside any world has no registry to ask, so only its own type record counts
  // there.
  const TypeInfo* t = c.world() ? typeOf(c, c.world()->registry()) : c.typeInfo();
  const OpInfo* o = t ? t->findOp(op) : nullptr;
  // An operation that takes arguments is refused before the call, because the argument list passed
  // is empty. The result of the call itself is part of the answer, so false can also mean that the
  // operation was found but did not succeed.
  return o && o->arity == 0 && o->call(c, {});
}

}  // namespace

void DesktopPlayerManager::InitDesktopControls() {
  findWindows();
  bindActions();
}

// Sets each reference whose kind turns up and leaves the others as the scene set them. A window
// found here replaces one assigned in the settings. With two tagged nodes that both carry an
// OptionsWindow, the later one in the search order stays, since the loop does not stop at a match.
void DesktopPlayerManager::findWindows() {
  log().info("searching");
  World* w = world();
  if (!w) return;
  // Each row pairs a registered type name with the address of the member to fill, so assigning
  // through the pointer in the loop changes this object.
  const std::array<std::pair<const char*, Ref<Component>*>, 3> kinds{{
      {"OptionsWindow", &PerspectiveOption},
      {"FileWindowManager", &fileWindowManager},
      {"ColorPerspectiveManager", &colorPerspectiveManager},
  }};
  for (Node* n : w->findAllWithTag("Manager")) {
    log().info("Found something");
    for (auto& [typeName, target] : kinds) {
      const TypeInfo* type = w->registry().find(typeName);
      if (!type) continue;  // that kind of window does not exist in this program
      if (Component* c = componentOfKind(*n, type, w->registry())) {
        *target = c->ref();
        log().info("Found OW");
      }
    }
  }
}

// Drops the old subscriptions before anything can fail, so a repeated call never makes a key fire
// twice, and a call that finds no asset or map leaves no key bound. Names are read from the
// settings now; a name changed later takes effect at the next call.
void DesktopPlayerManager::bindActions() {
  bindings_.clear();
  // Resolved once and then kept. An asset given through setActionAsset beforehand is therefore
  // used as it is, and a later change of the actionAsset setting has no effect while asset_ is
  // filled.
  if (!asset_ && world()) asset_ = resolveInputAsset(*world(), actionAsset);
  if (!asset_) {
    log().warning("DesktopPlayerManager: no action asset '" + actionAsset.name + "'; the desktop keys stay unbound");
    return;
  }
  InputActionMap* map = asset_->findActionMap(actionMapName);
  if (!map) return;  // the asset has logged which map is missing
  using Handler = void (DesktopPlayerManager::*)();
  // The names are held by pointer and the table lives only for this call, which is why the lambda
  // below copies the handler instead of referring to the row.
  const std::array<std::pair<const std::string*, Handler>, 8> table{{
      {&colorPerspectiveActionName, &DesktopPlayerManager::ShowColorPerspective},
      {&fileManagerActionName, &DesktopPlayerManager::ShowFileManager},
      {&LumoraActionName, &DesktopPlayerManager::ShowLumora},
      {&HelpActionName, &DesktopPlayerManager::ShowHelp},
      {&QuitActionName, &DesktopPlayerManager::ShowQuit},
      {&MainMenuActionName, &DesktopPlayerManager::mainMenuKey},
      {&PerspectiveOptionsActionName, &DesktopPlayerManager::ShowPerspectiveOptions},
      {&InventoryActionName, &DesktopPlayerManager::ShowInventory},
  }};
  // A missing action leaves only its own key unbound; the others still work.
  for (auto& [name, handler] : table) {
    InputAction* action = map->findAction(*name);
    if (!action) continue;
    action->enable();
    // Keeping the returned subscription is what keeps the handler connected; clearing bindings_
    // ends it.
    bindings_.push_back(action->onStarted([this, h = handler](const InputCallbackContext&) { (this->*h)(); }));
  }
}

void DesktopPlayerManager::onDisable() {
  // In headset mode the subscriptions survive disabling. Elsewhere they are dropped, and enabling
  // the component again does not restore them: InitDesktopControls has to run once more.
  if (!GlobalVariables::isXR) bindings_.clear();
}

// An empty reference is only logged as information, since a scene may do without the window. The
// interface is tried before the operation name, so a component that offers both is toggled once.
void DesktopPlayerManager::toggleWindow(const Ref<Component>& window, const char* what) {
  Component* c = window.get();
  if (!c) {
    log().info(std::string("DesktopPlayerManager: no ") + what + " in this scene");
    return;
  }
  if (auto* g = dynamic_cast<WindowSwitch*>(c)) {
    g->ToggleWindow();
  } else if (!callOp(*c, "ToggleWindow")) {
    log().warning(std::string("DesktopPlayerManager: the ") + what + " '" + c->typeName() + "' cannot be toggled");
  }
}

// Raises the item's own click event, so the key runs whatever the scene attached to that item
// instead of repeating it here.
void DesktopPlayerManager::raiseClick(const Ref<Component>& item, const char* what) {
  Component* c = item.get();
  if (!c) {
    log().info(std::string("DesktopPlayerManager: no ") + what + " menu item in this scene");
    return;
  }
  if (!callOp(*c, "InvokeClickEvent"))
    log().warning(std::string("DesktopPlayerManager: the ") + what + " item '" + c->typeName() +
                  "' has no click event to raise");
}

void DesktopPlayerManager::ShowColorPerspective() { toggleWindow(colorPerspectiveManager, "colour-perspective window"); }
void DesktopPlayerManager::ShowFileManager() { toggleWindow(fileWindowManager, "save window"); }
void DesktopPlayerManager::ShowPerspectiveOptions() { toggleWindow(PerspectiveOption, "perspective options window"); }
void DesktopPlayerManager::ShowLumora() { raiseClick(LumoraDialog, "lexicon"); }
void DesktopPlayerManager::ShowQuit() { raiseClick(QuitDialog, "quit"); }
void DesktopPlayerManager::ShowMainMenu() { raiseClick(ToMainMenuDialog, "main-menu"); }

// Asks each candidate in turn to let go of something and stops at the first that reports true, so
// one press undoes one thing. The menu opens only when all of them decline. The registered
// ShowMainMenu operation skips these questions and goes straight to the menu item.
void DesktopPlayerManager::mainMenuKey() {
  // The same key lets go of a selected object first, as editors do.
  if (World* w = world()) {
    // The components on this node are asked before the rest of the world; the second loop leaves
    // the node out so that none of them is asked twice.
    Node* m = w->findWithTag(tags::Important, true);
    if (m)
      for (auto& c : m->components())
        if (auto* esc = dynamic_cast<SelectionEscape*>(c.get()))
          if (esc->EscapeSelection()) return;
    // Then whatever else holds something Esc lets go of (a tool on the mouse).
    for (auto* esc : w->findObjectsOfType<SelectionEscape>())
      if (auto* c = dynamic_cast<Component*>(esc); c && c->node() != m && esc->EscapeSelection()) return;
  }
  ShowMainMenu();
}

void DesktopPlayerManager::ShowHelp() {
  // The reference already yields the interface, so no lookup by operation name is needed. Without
  // a help window the key does nothing and logs nothing.
  if (WindowSwitch* w = HelpGameObject.get()) w->ToggleWindow();
}

// Tries the operation before the interface, the reverse of toggleWindow, so a component that has
// both is driven by ToggleInventory.
void DesktopPlayerManager::ShowInventory() {
  Component* inv = inventory.get();
  if (!inv) return;
  if (callOp(*inv, "ToggleInventory")) return;
  // A window standing in for the inventory until the scene has one.
  if (auto* g = dynamic_cast<WindowSwitch*>(inv)) {
    g->ToggleWindow();
    return;
  }
  log().warning("DesktopPlayerManager: '" + inv->typeName() + "' has no ToggleInventory");
}

// These strings are the lookup names for settings and operations, in the way callOp finds its
// targets by name. Renaming a member is harmless while its string stays the same.
void registerDesktopPlayerManager(Registry& r) {
  r.add<DesktopPlayerManager>("DesktopPlayerManager")
      .setting("colorPerspectiveActionName", &DesktopPlayerManager::colorPerspectiveActionName)
      .setting("fileManagerActionName", &DesktopPlayerManager::fileManagerActionName)
      .setting("LumoraActionName", &DesktopPlayerManager::LumoraActionName)
      .setting("HelpActionName", &DesktopPlayerManager::HelpActionName)
      .setting("QuitActionName", &DesktopPlayerManager::QuitActionName)
      .setting("MainMenuActionName", &DesktopPlayerManager::MainMenuActionName)
      .setting("PerspectiveOptionsActionName", &DesktopPlayerManager::PerspectiveOptionsActionName)
      .setting("InventoryActionName", &DesktopPlayerManager::InventoryActionName)
      .setting("actionMapName", &DesktopPlayerManager::actionMapName)
      .setting("actionAsset", &DesktopPlayerManager::actionAsset)
      .setting("colorPerspectiveManager", &DesktopPlayerManager::colorPerspectiveManager)
      .setting("fileWindowManager", &DesktopPlayerManager::fileWindowManager)
      .setting("PerspectiveOption", &DesktopPlayerManager::PerspectiveOption)
      .setting("HelpGameObject", &DesktopPlayerManager::HelpGameObject)
      .setting("inventory", &DesktopPlayerManager::inventory)
      .setting("LumoraDialog", &DesktopPlayerManager::LumoraDialog)
      .setting("QuitDialog", &DesktopPlayerManager::QuitDialog)
      .setting("ToMainMenuDialog", &DesktopPlayerManager::ToMainMenuDialog)
      .op("InitDesktopControls", &DesktopPlayerManager::InitDesktopControls)
      .op("ShowColorPerspective", &DesktopPlayerManager::ShowColorPerspective)
      .op("ShowFileManager", &DesktopPlayerManager::ShowFileManager)
      .op("ShowLumora", &DesktopPlayerManager::ShowLumora)
      .op("ShowHelp", &DesktopPlayerManager::ShowHelp)
      .op("ShowQuit", &DesktopPlayerManager::ShowQuit)
      .op("ShowMainMenu", &DesktopPlayerManager::ShowMainMenu)
      .op("ShowPerspectiveOptions", &DesktopPlayerManager::ShowPerspectiveOptions)
      .op("ShowInventory", &DesktopPlayerManager::ShowInventory);
}

}  // namespace fp
