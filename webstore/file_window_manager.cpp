/*
 * Runs the save window: it builds one button per slot and keeps each button in step with the
 * slot's stored text and picture. The opening overrides call Init once, which resolves the
 * managers, settles the limits and the screenshot camera, and wires each button to Save, Load or
 * Delete with its slot number. The object manager handles the scene text and the settings store
 * tells whether a slot is filled; this class adds the picture. After a save, a listener kept in
 * `pictureDue_` refreshes the button, and a successful delete cancels it.
 */
#include "webstore/file_window_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "frame/launch_options.h"
#include "frame/main_settings.h"
#include "frame/managers_lookup.h"
#include "frame/viewer_lookup.h"
#include "objects/object_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/png.h"
#include "platform/render/render_service.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "webstore/file_button_visuals.h"

namespace fp {

namespace {
constexpr int kMaxSlots = MainSettings::kSlotCount;
}  // namespace

// ---- window

void FileWindowManager::ToggleWindow() {
  // The base call comes first because IsOpen must give the state after the change: a toggle that
  // closes the window builds nothing.
  GenericWindow::ToggleWindow();
  if (!initDone && IsOpen()) Init();
}

void FileWindowManager::OpenWindow() {
  GenericWindow::OpenWindow();
  if (!initDone && IsOpen()) Init();
}

void FileWindowManager::SetWindowActive(bool active) {
  GenericWindow::SetWindowActive(active);
  if (!initDone && IsOpen()) Init();
}

int FileWindowManager::slotCount() const { return std::clamp(saveSlots, 0, kMaxSlots); }
int FileWindowManager::columns() const { return std::max(CountX, 1); }

// Slots fill a row before the next one starts. With three columns and an offset of (100, -80),
// slot 5 is in column 2 of row 1, at (200, -80). At least one column is forced, as the division
// needs it.
Vec2 FileWindowManager::slotPosition(int j, int countX, const Vec2& offset) {
  countX = std::max(countX, 1);
  return {offset.x * static_cast<float>(j % countX), offset.y * static_cast<float>(j / countX)};
}

std::filesystem::path FileWindowManager::picturePath(int i) const {
  World* w = world();
  auto* launch = w ? w->service<LaunchOptions>() : nullptr;
  if (!launch || launch->dataDir.empty()) return {};
  return launch->dataDir / pictureFileName(i);
}

bool FileWindowManager::validSlot(int i, const char* operation) const {
  if (i >= 0 && i < slotCount()) return true;
  log().warning(std::string("FileWindowManager.") + operation + ": no slot " + std::to_string(i) + " (slots 0 to " +
                std::to_string(slotCount() - 1) + ")");
  return false;
}

// Null for a slot without a button, for example before Init has run. The show methods then do
// nothing, so Save and Delete also work with a window that was never opened.
FileButtonVisuals* FileWindowManager::button(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= fileButtonVisuals.size()) return nullptr;
  return fileButtonVisuals[static_cast<size_t>(i)].get();
}

TextureRef FileWindowManager::emptyTexture() {
  if (EmptyImage.empty()) return nullptr;
  World* w = world();
  auto* ui = w ? w->service<UiSystem>() : nullptr;
  return ui ? ui->texture(EmptyImage.name) : nullptr;
}

// ---- building the slot buttons

void FileWindowManager::Init() {
  if (initDone) return;
  log().info("Init!");
  // Set before the early returns below, so a build that fails, for instance without a template, is
  // not tried again at the next opening.
  initDone = true;
  World* w = world();
  fromManagers(mainSettings, w);
  fromManagers(objectManager, w);
  // Writes the limited values back, so the loop and the grid below can use the fields directly.
  if (saveSlots != slotCount()) {
    log().warning("FileWindowManager: saveSlots " + std::to_string(saveSlots) + " is not 0 to " +
                  std::to_string(kMaxSlots) + "; showing " + std::to_string(slotCount()));
    saveSlots = slotCount();
  }
  if (CountX != columns()) {
    log().warning("FileWindowManager: CountX " + std::to_string(CountX) + " is less than 1; using 1");
    CountX = columns();
  }
  // A camera from the settings store replaces the window's own.
  if (MainSettings* s = mainSettings.get(); s && s->ScreenshotCam) ScreenshotCam = s->ScreenshotCam;
  if (Camera* cam = ScreenshotCam.get(); cam && cam->node()) {
    // Switching off the node that carries the viewer's active camera would take away the learner's
    // view, so that one is left on.
    if (w && cam->node() == activeCameraNode(*w))
      log().warning("FileWindowManager: the screenshot camera is the viewer's own; it stays shown");
    else
      cam->node()->setActive(false);
  }

  Node* parent = SlotParent ? SlotParent.get() : node();
  if (!w || !parent) return;
  if (!FileButtonPrefab) {
    log().warning("FileWindowManager on '" + node()->path() + "': no FileButtonPrefab; the window shows no slots");
    return;
  }
  fileButtonVisuals.clear();
  for (int j = 0; j < saveSlots; ++j) {
    Node* b = w->instantiate(*FileButtonPrefab, parent);
    if (!b) return;  // the world has logged why
    b->setName("Slot" + std::to_string(j));
    auto* visuals = b->getComponentInChildren<FileButtonVisuals>(true);
    if (!visuals) {
      log().warning("FileWindowManager: template '" + FileButtonPrefab->name + "' has no FileButtonVisuals");
      // Removes the button that cannot be used and ends the build; slots made before it stay and
      // keep working.
      w->destroy(b);
      return;
    }
    if (auto* rt = b->getComponent<RectTransform>()) rt->anchoredPosition = slotPosition(j, CountX, Offset);
    // Learners count slots from 1, as the slot notices do.
    if (Node* number = b->find("Picture/Number/Label"))
      if (auto* t = number->getComponent<UiText>()) t->SetText(std::to_string(j + 1));
    // Must come before the show calls, which look the button up by slot number. Since the loop
    // leaves at the first failure, position j in the list is always slot j.
    fileButtonVisuals.push_back(visuals->refAs<FileButtonVisuals>());
    if (mainSettings && mainSettings->Exists(j)) showPictureFile(j);
    else showEmpty(j);
    if (Button* l = visuals->LoadButton.get()) listen(l->onClick, [this, j] { Load(j); });
    if (Button* s = visuals->SaveButton.get()) listen(s->onClick, [this, j] { Save(j); });
    if (Button* d = visuals->DeleteButton.get()) listen(d->onClick, [this, j] { Delete(j); });
  }
}

// Shows the slot as filled in every case, so its load and delete buttons remain even when the
// picture is missing, unreadable or of the wrong size.
void FileWindowManager::showPictureFile(int i) {
  FileButtonVisuals* b = button(i);
  if (!b) return;
  const auto path = picturePath(i);
  std::string error;
  std::optional<Image> img;
  if (!path.empty() && std::filesystem::exists(path)) {
    img = loadImageFile(path, &error);
    if (img && (img->width != kPictureSize || img->height != kPictureSize)) {
      error = "it is " + std::to_string(img->width) + " x " + std::to_string(img->height) + ", not 256 x 256";
      // Dropping the image sends a wrong size down the same path as a failed load: one warning,
      // then the black picture.
      img.reset();
    }
    if (!img) log().warning("FileWindowManager: slot " + std::to_string(i) + "'s picture not shown: " + error);
  }
  if (img) {
    b->Init(true, std::make_shared<Texture>(std::move(*img), pictureFileName(i)), pictureFileName(i));
  } else {
    b->Init(true, std::make_shared<Texture>(Image(kPictureSize, kPictureSize, Color(0, 0, 0, 1)), "black"), "black");
  }
}

void FileWindowManager::showEmpty(int i) {
  if (FileButtonVisuals* b = button(i)) b->Init(false, emptyTexture(), "empty");
}

// ---- slot operations

bool FileWindowManager::Save(int i) {
  if (!validSlot(i, "Save")) return false;
  World* w = world();
  ObjectManager* om = fromManagers(objectManager, w);
  if (!om) {
    log().warning("FileWindowManager.Save " + std::to_string(i) + ": no object manager; nothing saved");
    return false;
  }
  // Refused before the picture is touched: a picture of a half-loaded scene must not
  // replace the one that belongs to the slot's text.
  if (om->loading()) {
    log().warning("FileWindowManager.Save " + std::to_string(i) + ": refused while a slot is loading");
    return false;
  }
  // Rendered before the text is stored but held only in memory, so a refused save leaves the
  // earlier picture file as it was.
  std::optional<Image> picture = SaveScreenshot(i);
  if (!om->SaveAs(i)) return false;  // the slot keeps its text, so it keeps its picture too
  const auto path = picturePath(i);
  std::string error;
  // From here on the text is stored. Picture trouble is therefore only logged, and the save still
  // counts and returns true.
  if (!picture) {
    log().warning("FileWindowManager.Save " + std::to_string(i) + ": no picture rendered; the slot keeps its old one");
  } else if (path.empty()) {
    log().warning("FileWindowManager.Save " + std::to_string(i) + ": no data folder; the picture is not kept");
  } else if (!savePng(*picture, path, &error)) {
    log().warning("FileWindowManager.Save " + std::to_string(i) + ": picture not written (" + error +
                  "); the slot keeps its old one");
  }
  lastSaveSlot = i;
  // The button shows the file after the next camera has rendered. Each save listens for
  // its own slot, so two saves in one frame both show.
  auto* rs = w ? w->service<RenderService>() : nullptr;
  if (!rs) {
    showPictureFile(i);
    return true;
  }
  // The map holds one subscription per slot, so saving the same slot again before the next render
  // replaces the waiting one.
  pictureDue_[i] = rs->cameraRendered.subscribe([this, i](Camera*) {
    showPictureFile(i);
    pictureDue_.erase(i);
  });
  return true;
}

std::optional<Image> FileWindowManager::SaveScreenshot(int i) {
  World* w = world();
  auto* rs = w ? w->service<RenderService>() : nullptr;
  Camera* cam = screenshotCamera();
  if (!rs || !cam) {
    log().warning("FileWindowManager: slot " + std::to_string(i) + ": no " + (rs ? "screenshot camera" : "renderer") +
                  " to take its picture");
    return std::nullopt;
  }
  Image img = rs->renderToImage(*cam, kPictureSize, kPictureSize, "screenshot" + std::to_string(i));
  // A different size is treated as a failed render; the caller can rely on any returned picture
  // having the size that showPictureFile demands.
  if (img.width != kPictureSize || img.height != kPictureSize) {
    log().warning("FileWindowManager: slot " + std::to_string(i) + ": the screenshot camera gave no picture");
    return std::nullopt;
  }
  return img;
}

Camera* FileWindowManager::screenshotCamera() {
  // Looked up again for each picture, so a camera set in the settings store after Init is still
  // used.
  if (MainSettings* s = fromManagers(mainSettings, world()); s && s->ScreenshotCam) ScreenshotCam = s->ScreenshotCam;
  Camera* cam = ScreenshotCam.get();
  if (!cam || !cam->node()) return nullptr;
  World* w = world();
  if (followViewer && w) {
    // Copies pose and projection so that the picture matches the view. It is skipped when the
    // viewer already uses this camera or has none; the camera then renders from where it stands.
    if (Camera* viewer = viewerActiveCamera(*w); viewer && viewer != cam && viewer->node()) {
      cam->node()->setPosition(viewer->node()->position());
      cam->node()->setRotation(viewer->node()->rotation());
      cam->orthographic = viewer->orthographic;
      cam->fieldOfView = viewer->fieldOfView;
      cam->orthographicSize = viewer->orthographicSize;
      cam->nearClipPlane = viewer->nearClipPlane;
      cam->farClipPlane = viewer->farClipPlane;
    }
  }
  return cam;
}

void FileWindowManager::Load(int i) {
  if (!validSlot(i, "Load")) return;
  if (ObjectManager* om = fromManagers(objectManager, world())) om->LoadFrom(i);
  else log().warning("FileWindowManager.Load " + std::to_string(i) + ": no object manager");
}

void FileWindowManager::Delete(int i) {
  if (!validSlot(i, "Delete")) return;
  ObjectManager* om = fromManagers(objectManager, world());
  if (!om) {
    log().warning("FileWindowManager.Delete " + std::to_string(i) + ": no object manager");
    return;
  }
  om->DeleteNumber(i);
  MainSettings* s = fromManagers(mainSettings, world());
  // Whether the slot still exists is the sign of success, so it is asked after the deletion. If
  // the slot is still filled, its button and any waiting picture refresh stay.
  if (s && s->Exists(i)) return;  // not emptied: the object manager has said why
  // Without this, a save followed by a delete before the next render would let the waiting
  // listener show the emptied slot as filled again. The picture file is not removed here; Init
  // goes by Exists, so a leftover file does not make a slot look filled.
  pictureDue_.erase(i);
  showEmpty(i);
}

void FileWindowManager::dumpState(nlohmann::json& out) const {
  GenericWindow::dumpState(out);
  out["initDone"] = initDone;
  out["lastSaveSlot"] = lastSaveSlot;
  nlohmann::json slots = nlohmann::json::array();
  for (const auto& b : fileButtonVisuals) {
    nlohmann::json s;
    // A button that is gone leaves a null entry, so positions in the dumped array still match the
    // slot numbers.
    if (b) b->dumpState(s);
    slots.push_back(s);
  }
  out["slots"] = slots;
}

void registerFileWindowManager(Registry& r) {
  r.add<FileWindowManager, GenericWindow>("FileWindowManager")
      .setting("FileButtonPrefab", &FileWindowManager::FileButtonPrefab)
      .setting("CountX", &FileWindowManager::CountX)
      .setting("Offset", &FileWindowManager::Offset)
      .setting("saveSlots", &FileWindowManager::saveSlots)
      .setting("mainSettings", &FileWindowManager::mainSettings)
      .setting("objectManager", &FileWindowManager::objectManager)
      .setting("EmptyImage", &FileWindowManager::EmptyImage)
      .setting("ScreenshotCam", &FileWindowManager::ScreenshotCam)
      .setting("SlotParent", &FileWindowManager::SlotParent)
      .setting("followViewer", &FileWindowManager::followViewer)
      .op("Init", &FileWindowManager::Init)
      .op("Save", &FileWindowManager::Save)
      .op("Load", &FileWindowManager::Load)
      .op("Delete", &FileWindowManager::Delete);
}

}  // namespace fp
