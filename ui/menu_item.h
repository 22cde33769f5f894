// MenuItem: one entry of a menu (the XR hand menu, the object menu, the desktop command
// hub's dialogs). The children of its node that carry MenuItem are its sub-entries.
// Carrying it out activates its tool on its hand's tool host, toggles its window, and
// (through whoever carries it out) invokes ClickEvent.
//
// The entry finds its hand's tool host through the rig on the managers node when it first
// becomes active. It references, but does not own, its tool template, window, dot and
// sub-entries. A window that is gone or is not a window, and a tool entry without a tool
// host, log one warning naming them and are skipped. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "course/types.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace fp {

class MenuDot;
class Node;
class Registry;

// Which switch an entry shows in the object menu.
enum class ObjectsProperty : int { gravity = 0, locked = 1, perspektive = 2, other = 3 };

class MenuItem : public Component {
 public:
  // ---- settings
  bool isActive = false;         // shown in the menu
  std::string MenuName = "None";
  // The label in the learner's language, [English, German]; MenuName when empty.
  std::vector<std::string> MenuNames;
  Event<> ClickEvent;            // invoked when the entry is carried out
  TemplateRef ToolToUse;         // tool activated on the entry's hand
  Ref<Component> WindowToToggle;  // a GenericWindow
  ObjectsProperty objectsProperty = ObjectsProperty::gravity;
  Ref<Node> generatedGamebject;  // the object menu's button for it
  std::string toolTip = "Does nothing";
  Ref<MenuDot> menuDot;          // the dot showing it now
  std::vector<Ref<MenuItem>> SubMenues;
  std::vector<Ref<MenuItem>> ExcludedSubMenues;  // left alone by SetAllActive
  float subMenuAngleDeltaInDegree = 20;
  AssetRef sprite, spriteAlternative;  // "texture:..." pictograms
  Hand hand = Hand::Left;              // whose tool host runs ToolToUse
  bool positionText = true;            // label outward of the dot

  // ---- state
  Ref<Component> rigManager;   // the rig on the managers node (HandToolHosts)
  Ref<Component> toolHandler;  // the hand's tool host (ToolHost)
  bool initiated = false;

  // Activates ToolToUse on the tool host and toggles WindowToToggle, where set.
  void ActivateTool();
  void SetActive(bool active);
  // This entry and every sub-entry not in ExcludedSubMenues.
  void SetAllActive(bool active);
  // Finds the tool host and collects the sub-entries; once.
  void Initiate();
  // Invokes ClickEvent (the desktop command hub raises it this way).
  void InvokeClickEvent() { ClickEvent.invoke(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;

 private:
  std::string label() const;
};

void registerMenuItem(Registry& r);

}  // namespace fp
