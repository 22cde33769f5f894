// FileButtonVisuals: one slot button of the save window: the slot's picture and its
// save, load and delete buttons. The window makes one per slot from its template and
// listens to the buttons itself; this component only shows a slot as filled or empty.
// Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/image.h"

namespace fp {

class Button;
class Node;
class Registry;
class UiRawImage;

class FileButtonVisuals : public Component {
 public:
  Ref<UiRawImage> screenShotImage;
  Ref<Node> DeleteButtonGameObject;
  Ref<Button> LoadButton;
  Ref<Button> SaveButton;
  Ref<Button> DeleteButton;

  // Shows `img`; the load and delete buttons exactly when `isfilled`, the save button
  // always. `source` names the picture in the state dump (a file name, "empty", "black").
  void Init(bool isfilled, TextureRef img, std::string source = {});

  bool filled() const { return filled_; }
  const std::string& pictureSource() const { return source_; }
  TextureRef picture() const { return picture_; }

  void dumpState(nlohmann::json& out) const override;

 private:
  bool filled_ = false;
  std::string source_;
  TextureRef picture_;
};

void registerFileButtonVisuals(Registry& r);

}  // namespace fp
