// DesktopPlayerManager: the desktop command hub. It binds the keys of the "Desktop"
// action map to the windows and dialogs they open: the colour-perspective window, the
// save window, the lexicon, help, quit, main menu, the perspective options and the
// inventory.
//
// The windows are found by kind on the nodes tagged "Manager" (the last node examined
// wins); the kinds are looked up by their registered type names, so a kind that is not
// registered, or not in the scene, is simply not found and its key does nothing. The
// hub keeps the action asset and its eight subscriptions until it is destroyed, or
// until it is disabled outside headset mode. It does not own the windows. Main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/interface_ref.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"
#include "platform/input/input_refs.h"

namespace fp {

class WindowSwitch;
class InputActionAsset;
class Registry;

class DesktopPlayerManager : public Component {
 public:
  // ---- settings: the action names, in binding order
  std::string colorPerspectiveActionName = "FarbperspektiveDesktop";
  std::string fileManagerActionName = "FileManagerDesktop";
  std::string LumoraActionName = "LumoraDesktop";
  std::string HelpActionName = "Help";
  std::string QuitActionName = "Quit";
  std::string MainMenuActionName = "MainMenu";
  std::string PerspectiveOptionsActionName = "Perspective";
  std::string InventoryActionName = "Inventory";
  // The map that holds the eight actions, and the asset that holds the map.
  std::string actionMapName = "Desktop";
  InputActionAssetRef actionAsset{"MyXRI Input Actions"};

  // ---- settings: what the keys act on (windows are also found on "Manager" nodes)
  Ref<Component> colorPerspectiveManager;  // a ColorPerspectiveManager window
  Ref<Component> fileWindowManager;        // a FileWindowManager window
  Ref<Component> PerspectiveOption;        // an OptionsWindow
  InterfaceRef<WindowSwitch> HelpGameObject;       // the help window
  Ref<Component> inventory;                // an Inventory (its ToggleInventory), or a window
  Ref<Component> LumoraDialog;             // menu items whose click event is raised
  Ref<Component> QuitDialog;
  Ref<Component> ToMainMenuDialog;

  // Finds the windows on the "Manager" nodes, then looks up, enables and binds the
  // eight actions. Calling it again replaces the earlier bindings.
  void InitDesktopControls();

  // ---- the handlers (bound to the actions' start; callable from scene events)
  void ShowColorPerspective();
  void ShowFileManager();
  void ShowLumora();
  void ShowHelp();
  void ShowQuit();
  void ShowMainMenu();
  void ShowPerspectiveOptions();
  void ShowInventory();

  // The asset to bind from instead of the input system's shared one (tests, tools).
  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }
  // How many of the eight actions are bound now.
  size_t boundActionCount() const { return bindings_.size(); }

 protected:
  void onDisable() override;

 private:
  void findWindows();
  // Esc: clears a selection when there is one, else opens the main menu.
  void mainMenuKey();
  void bindActions();
  void toggleWindow(const Ref<Component>& window, const char* what);
  void raiseClick(const Ref<Component>& item, const char* what);

  std::shared_ptr<InputActionAsset> asset_;
  std::vector<Subscription> bindings_;
};

// Registers "DesktopPlayerManager" with its settings and operations.
void registerDesktopPlayerManager(Registry& r);

}  // namespace fp
