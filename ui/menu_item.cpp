/*
 * Carries out a menu entry and switches which entries show. Initiate resolves what the entry needs
 * in a fixed order: the rig first, then the tool host of the entry's hand from that rig, then the
 * sub-entries from the child nodes. The other entry points call Initiate before touching that
 * state, and its flag makes repeat calls return at once. ActivateTool then drives the tool host
 * and the window, while the two SetActive methods only write isActive flags.
 */
#include "ui/menu_item.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "course/tags.h"
#include "course/tool_host.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "ui/generic_window.h"
#include "ui/menu_dot.h"

namespace fp {

namespace {

// True when the handle was ever given a target, even one that is gone now: a handle never
// set shares its (empty) owner with a default one.
template <class T>
bool everSet(const Ref<T>& r) {
  // Two empty weak pointers order as equal, while an expired one still keeps its old owner and
  // orders apart. That separates a window that was never set, which is normal, from one that is
  // gone, which deserves a warning; get() returns null for both.
  const std::weak_ptr<T> none;
  return r.weak().owner_before(none) || none.owner_before(r.weak());
}

}  // namespace

void MenuItem::onCreate() { Initiate(); }

std::string MenuItem::label() const { return node() ? node()->path() : MenuName; }

void MenuItem::Initiate() {
  if (initiated) return;
  World* w = world();
  if (!rigManager && w)
    if (Node* m = w->findWithTag(tags::Important, true))
      for (auto& c : m->components())
        if (dynamic_cast<HandToolHosts*>(c.get())) {
          // A rig that was set beforehand is kept, as the search runs only while rigManager is
          // empty.
          rigManager = c->ref();
          break;
        }
  if (auto* hosts = dynamic_cast<HandToolHosts*>(rigManager.get()))
    if (Component* host = hosts->toolHostOf(hand)) toolHandler = host->ref();
  if (Node* n = node())
    for (auto& child : n->children())
      if (auto* sub = child->getComponent<MenuItem>()) {
        // SubMenues may already hold entries from the scene settings, so a child listed there is
        // not added twice: with [A] set and children A and B, the list becomes [A, B]. Only direct
        // children are looked at.
        const bool known = std::any_of(SubMenues.begin(), SubMenues.end(), [&](const Ref<MenuItem>& r) { return r.get() == sub; });
        if (!known) SubMenues.push_back(sub->refAs<MenuItem>());
      }
  initiated = true;
}

// Tool and window are handled independently, so a missing tool host still lets the window toggle.
// ClickEvent is not raised here.
void MenuItem::ActivateTool() {
  Initiate();
  if (ToolToUse) {
    if (auto* host = dynamic_cast<ToolHost*>(toolHandler.get()))
      host->ActivateTool(ToolToUse);
    else
      log().warningOnce("MenuItem tool host " + label(),
                        "MenuItem '" + label() + "': no tool host for its hand; tool '" + ToolToUse->name + "' is not activated");
  }
  if (!everSet(WindowToToggle)) return;
  if (Component* c = WindowToToggle.get()) {
    if (auto* window = dynamic_cast<GenericWindow*>(c))
      window->ToggleWindow();
    else
      log().warningOnce("MenuItem window " + label(), "MenuItem '" + label() + "': '" +
                                                          (c->node() ? c->node()->path() : c->typeName()) +
                                                          "' is not a window (no GenericWindow); nothing is toggled");
  } else {
    log().warningOnce("MenuItem window " + label(), "MenuItem '" + label() + "': its window is gone; nothing is toggled");
  }
}

void MenuItem::SetActive(bool active) {
  Initiate();
  isActive = active;
}

// Reaches one level down only, writing each sub-entry's flag directly. With sub-entries A, B and C
// and B excluded, passing false hides A and C and leaves B as it was.
void MenuItem::SetAllActive(bool active) {
  Initiate();
  isActive = active;
  for (auto& r : SubMenues) {
    MenuItem* sub = r.get();
    if (!sub) continue;
    const bool excluded =
        std::any_of(ExcludedSubMenues.begin(), ExcludedSubMenues.end(), [&](const Ref<MenuItem>& e) { return e.get() == sub; });
    if (!excluded) sub->isActive = active;
  }
}

void MenuItem::dumpState(nlohmann::json& out) const {
  out["MenuName"] = MenuName;
  out["isActive"] = isActive;
}

void registerMenuItem(Registry& r) {
  r.add<MenuItem>("MenuItem")
      .setting("isActive", &MenuItem::isActive)
      .setting("MenuName", &MenuItem::MenuName)
      .setting("MenuNames", &MenuItem::MenuNames)
      .setting("ClickEvent", &MenuItem::ClickEvent)
      .setting("ToolToUse", &MenuItem::ToolToUse)
      .setting("WindowToToggle", &MenuItem::WindowToToggle)
      .setting("objectsProperty", &MenuItem::objectsProperty)
      .setting("generatedGamebject", &MenuItem::generatedGamebject)
      .setting("toolTip", &MenuItem::toolTip)
      .setting("SubMenues", &MenuItem::SubMenues)
      .setting("ExcludedSubMenues", &MenuItem::ExcludedSubMenues)
      .setting("subMenuAngleDeltaInDegree", &MenuItem::subMenuAngleDeltaInDegree)
      .setting("sprite", &MenuItem::sprite)
      .setting("spriteAlternative", &MenuItem::spriteAlternative)
      .setting("hand", &MenuItem::hand)
      .setting("positionText", &MenuItem::positionText)
      .op("ActivateTool", &MenuItem::ActivateTool)
      .op("SetActive", &MenuItem::SetActive)
      .op("SetAllActive", &MenuItem::SetAllActive)
      .op("Initiate", &MenuItem::Initiate)
      .op("InvokeClickEvent", &MenuItem::InvokeClickEvent);
}

}  // namespace fp
