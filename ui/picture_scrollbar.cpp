/*
 * Slides a row of pictures by moving its content node, keeping the resting position at -index *
 * Offset. Each scroll settles a running slide, jumps to the other end if needed, then starts a new
 * slide and updates index at once, ahead of the animation.
 */
#include "ui/picture_scrollbar.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"
#include "platform/ui/rect_transform.h"

namespace fp {

void PictureScrollbar::onStart() { setPosition(-static_cast<float>(index) * Offset); }

int PictureScrollbar::pictureCount() const {
  const RectTransform* c = contentTransform.get();
  return c && c->node() ? static_cast<int>(c->node()->childCount()) : 0;
}

void PictureScrollbar::setPosition(const Vec2& p) {
  if (RectTransform* c = contentTransform.get()) c->anchoredPosition = p;
}

Vec2 PictureScrollbar::position() const {
  const RectTransform* c = contentTransform.get();
  return c ? c->anchoredPosition : Vec2(0, 0);
}

// Snaps to the stored end, so the next slide starts from a resting position and not from between
// two pictures.
void PictureScrollbar::finishSlide() {
  if (!slideTask_) return;
  stopTask(slideTask_);
  slideTask_ = 0;
  setPosition(slideEnd_);
}

void PictureScrollbar::slideBy(const Vec2& delta) {
  const Vec2 start = position();
  slideEnd_ = start + delta;
  Ref<RectTransform> content = contentTransform;
  slideTask_ = startTask(tween(kScrollSeconds, [this, content, start, delta](float k) {
    // Computed from the fixed start, so no error builds up over the frames, and the last step
    // lands exactly on the end.
    if (RectTransform* c = content.get()) c->anchoredPosition = k >= 1 ? start + delta : start + k * delta;
    if (k >= 1) slideTask_ = 0;
  }));
}

void PictureScrollbar::ScrollForward() {
  if (pictureCount() == 0) return;
  finishSlide();
  // With four pictures and Offset 60, index 3 exceeds 2: the row jumps to 0, slides to -60 and
  // index becomes 1.
  if (index > pictureCount() - 2) {
    index = 0;
    setPosition({0, 0});
  }
  slideBy(-Offset);
  ++index;
}

void PictureScrollbar::ScrollBack() {
  if (pictureCount() == 0) return;
  finishSlide();
  // With the same four pictures, index 0 becomes 3 and the row jumps to -180, then slides to -120
  // as index drops to 2.
  if (index <= 0) {
    index = pictureCount() - 1;
    setPosition(static_cast<float>(1 - pictureCount()) * Offset);
  }
  slideBy(Offset);
  --index;
}

void PictureScrollbar::dumpState(nlohmann::json& out) const { out["index"] = index; }

void registerPictureScrollbar(Registry& r) {
  r.add<PictureScrollbar>("PictureScrollbar")
      .setting("Offset", &PictureScrollbar::Offset)
      .setting("index", &PictureScrollbar::index)
      .setting("contentTransform", &PictureScrollbar::contentTransform)
      .op("ScrollForward", &PictureScrollbar::ScrollForward)
      .op("ScrollBack", &PictureScrollbar::ScrollBack);
}

}  // namespace fp
