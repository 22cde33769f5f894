/*
 * Turns a filled-or-empty flag and a texture into the look of one slot button. Init does the work
 * and can be called again whenever the slot changes; it also keeps its arguments, so the getters
 * and the state dump report the latest call.
 */
#include "webstore/file_button_visuals.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"

namespace fp {

namespace {
// Switches the whole node the button sits on; a missing button or node is passed over.
void showButton(Component* b, bool shown) {
  if (b && b->node()) b->node()->setActive(shown);
}
}  // namespace

void FileButtonVisuals::Init(bool isfilled, TextureRef img, std::string source) {
  filled_ = isfilled;
  // Copied here because `img` is moved away further down.
  picture_ = img;
  source_ = std::move(source);
  if (UiRawImage* image = screenShotImage.get()) image->setTexture(std::move(img));
  showButton(LoadButton.get(), isfilled);
  // A separate delete node, when set, is switched instead of the button's own node.
  if (Node* d = DeleteButtonGameObject.get()) d->setActive(isfilled);
  else showButton(DeleteButton.get(), isfilled);
  showButton(SaveButton.get(), true);
}

void FileButtonVisuals::dumpState(nlohmann::json& out) const {
  out["filled"] = filled_;
  out["picture"] = source_;
  if (picture_) out["pictureSize"] = {picture_->width(), picture_->height()};
}

void registerFileButtonVisuals(Registry& r) {
  r.add<FileButtonVisuals>("FileButtonVisuals")
      .setting("screenShotImage", &FileButtonVisuals::screenShotImage)
      .setting("DeleteButtonGameObject", &FileButtonVisuals::DeleteButtonGameObject)
      .setting("LoadButton", &FileButtonVisuals::LoadButton)
      .setting("SaveButton", &FileButtonVisuals::SaveButton)
      .setting("DeleteButton", &FileButtonVisuals::DeleteButton);
}

}  // namespace fp
