// XRHandMenu: one hand's fan-shaped menu in the headset. Holding the hand's menu button
// ("HandMenu" of its hand map) opens a ring of dots at the controller; moving the hand
// collider into a dot chooses its entry, a dot with sub-entries fans out its sub-menu,
// and releasing the button carries out the chosen entry (a tool on that hand, a window
// toggled, the entry's event) and closes the menu.
//
// The menu owns its dots (made from SubMenuPrefab under MenuParent) and destroys them
// when it closes; the entries (MenuItem children of menuItemParent), the tool host and
// the nodes it shows and hides belong to the scene. The chosen entry is forgotten when
// the menu closes, so a later release never carries out an entry of an earlier opening.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "course/hand_menu_notifier.h"
#include "course/types.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/input/input_refs.h"

namespace fp {

class InputActionAsset;
class MenuItem;
class Node;
class Registry;
class XRController;

class XRHandMenu : public Component, public HandMenuNotifier {
 public:
  // ---- settings
  InputActionAssetRef actionAsset{"MyXRI Input Actions"};
  Ref<XRController> xRBaseController;  // the hand's controller
  Ref<Node> xROriginTransform;         // its scale is copied to the menu
  Ref<Node> ControllerModelParent;
  Ref<Node> HandColliderMesh;          // the collider tagged "GameController"
  Ref<Component> lineVisual, rayInteractor;  // the hand's ray, off while the menu is open
  Hand hand = Hand::Left;
  Ref<Node> MenuParent;                // holds the dots
  TemplateRef SubMenuPrefab;           // a dot (MenuDot)
  Ref<Node> menuItemParent;            // its children carry the main entries
  float radius = 0.2f;
  float angleDeltaDegree = 20;
  Event<> OnHandMenuOpen;
  Event<> CloseMenuEvent;
  Ref<Node> HandMenuRoot;              // shown while the menu is open
  Ref<Component> toolHandler;          // the hand's tool host (ToolHost)
  Ref<Component> audioSource;          // OneShotAudio
  AssetRef HandMenuOpenClip, HandMenuCloseClip, HandMenuPointClip;
  bool DesktopDebugMode = false;       // the button toggles instead of being held

  // ---- state
  std::vector<Ref<Node>> mainMenuItems, subMenuItems;  // the dots shown
  Ref<MenuItem> menuItemOfOpenSubMenu;
  Ref<MenuItem> chosenMenu;
  bool overSubMenu = false, overBaseMenu = false;
  float angleStep = 0;  // radians
  bool MenuVisible = false;

  // "HandMenu" started and cancelled.
  void OpenMenu();
  void CloseMenu();
  // Drops the choice and closes without carrying anything out.
  void EmptyHand();
  // Called by the dots.
  void OpenSubMenu(MenuItem* item);
  void CloseSubMenu();
  void Check(MenuItem* item, bool isRoot);

  [[nodiscard]] Subscription onHandMenuOpen(std::function<void()> fn) override { return OnHandMenuOpen.subscribe(std::move(fn)); }
  // The asset to bind from instead of the input system's shared one (tests, tools).
  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;

 private:
  void bindInput();
  void play(const AssetRef& clip);
  void showHand(bool controllerAndRay);
  void showHandColliderOnly(bool show);
  // A dot for `item` under `parent`, or nullptr (with one warning) when no dot can be made.
  Node* makeDot(Node* parent, MenuItem* item, float angle, bool subMenu);
  void destroyDots(std::vector<Ref<Node>>& dots);

  std::shared_ptr<InputActionAsset> asset_;
  Ref<Node> subMenuHolder_;
};

void registerXRHandMenu(Registry& r);

}  // namespace fp
