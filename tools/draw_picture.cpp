/*
 * Hands the picture reference to the node's image component once at start, trying UiImage before
 * UiRawImage and logging a warning when there is neither. An empty reference leaves the image as
 * it was set up.
 */
#include "tools/draw_picture.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_image.h"

namespace fp {

void DrawPicture::onStart() {
  if (texture.empty()) return;
  if (auto* image = node()->getComponent<UiImage>()) {
    image->setTexture(nullptr);
    image->sprite = texture;
  } else if (auto* raw = node()->getComponent<UiRawImage>()) {
    raw->setTexture(nullptr);
    raw->textureRef = texture;
  } else {
    log().warning("DrawPicture on '" + node()->path() + "': no image to show '" + texture.text() + "' on");
  }
}

void registerDrawPicture(Registry& r) { r.add<DrawPicture>("DrawPicture").setting("texture", &DrawPicture::texture); }

}  // namespace fp
