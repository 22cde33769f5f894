// FileWindowManager: the save window. It shows the nine save slots as a grid of slot
// buttons made from `FileButtonPrefab` under `SlotParent` on its first opening: each
// slot with the picture of the scene as it was saved, a save button and, for a filled
// slot, load and delete buttons. The desktop key "FileManagerDesktop" and the hand menu
// open it; the desktop command hub finds it by its kind on a node tagged "Manager".
//
// Saving a slot renders a 256 x 256 picture with the screenshot camera (the settings
// store's, else the window's own hidden one, which takes the viewer's pose), stores the
// scene text through the object manager and, only when that worked, writes the picture
// as "screenshot<i>.png" in the data folder (temporary file, then rename: a failed write
// keeps the earlier picture). The slot button shows the file once the next camera has
// rendered. A save while a slot is loading is refused before anything is rendered or
// written. Loading and deleting go through the object manager.
//
// `saveSlots` is clamped to 0..9 and `CountX` to at least 1. Owns the slot buttons it
// makes (children of `SlotParent`). Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"
#include "platform/render/image.h"
#include "ui/generic_window.h"

namespace fp {

class Camera;
class FileButtonVisuals;
class MainSettings;
class ObjectManager;
class Registry;

class FileWindowManager : public GenericWindow {
 public:
  static constexpr int kPictureSize = 256;

  // ---- settings and state (defaults as a fresh component sets them)
  TemplateRef FileButtonPrefab;
  int CountX = 3;
  Vec2 Offset{0, 0};
  std::vector<Ref<FileButtonVisuals>> fileButtonVisuals;
  int saveSlots = 9;
  Ref<MainSettings> mainSettings;
  Ref<ObjectManager> objectManager;
  AssetRef EmptyImage;
  Ref<Camera> ScreenshotCam;
  bool initDone = false;
  int lastSaveSlot = 0;
  Ref<Node> SlotParent;
  // The window's own screenshot camera takes the viewer's pose and field of view before
  // it renders, so a slot's picture shows what the learner saw.
  bool followViewer = true;

  // ---- window: every way of opening builds the slot buttons the first time
  void ToggleWindow() override;
  void OpenWindow() override;
  void SetWindowActive(bool active) override;

  // Builds the slot buttons (once).
  void Init();
  // Saves slot `i`: picture and scene text. False when nothing was saved.
  bool Save(int i);
  void Load(int i);
  void Delete(int i);
  // Renders slot `i`'s picture with the screenshot camera; nullopt without a camera or
  // a renderer.
  std::optional<Image> SaveScreenshot(int i);

  // ---- helpers
  static std::string pictureFileName(int i) { return "screenshot" + std::to_string(i) + ".png"; }
  // Where slot `i`'s picture lives; empty without a data folder.
  std::filesystem::path picturePath(int i) const;
  // The grid place of slot `j`: Offset.x per column, Offset.y per row.
  static Vec2 slotPosition(int j, int countX, const Vec2& offset);
  int slotCount() const;
  int columns() const;

  void dumpState(nlohmann::json& out) const override;

 private:
  bool validSlot(int i, const char* operation) const;
  Camera* screenshotCamera();
  // Shows slot `i` from its picture file (black when there is none) as filled.
  void showPictureFile(int i);
  void showEmpty(int i);
  FileButtonVisuals* button(int i) const;
  TextureRef emptyTexture();

  std::map<int, Subscription> pictureDue_;  // slot -> one-shot listener for the next camera
};

void registerFileWindowManager(Registry& r);

}  // namespace fp
