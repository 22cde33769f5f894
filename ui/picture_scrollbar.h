// PictureScrollbar: a carousel of pictures, the children of `contentTransform` laid out
// `Offset` apart. ScrollForward and ScrollBack slide the row by one picture over 0.5 s;
// past the last picture forward jumps back to the first, and before the first back
// jumps to the last, without animation. When the last picture repeats the first the
// jump cannot be seen. A scroll asked for while one runs first lets that one arrive,
// so the row always stops on a picture. Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Registry;
class RectTransform;

class PictureScrollbar : public Component {
 public:
  static constexpr float kScrollSeconds = 0.5f;

  Vec2 Offset{60, 0};
  int index = 0;
  Ref<RectTransform> contentTransform;

  void ScrollForward();
  void ScrollBack();

  int pictureCount() const;
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  void setPosition(const Vec2& p);
  Vec2 position() const;
  void slideBy(const Vec2& delta);
  void finishSlide();

  uint64_t slideTask_ = 0;
  Vec2 slideEnd_{0, 0};
};

void registerPictureScrollbar(Registry& r);

}  // namespace fp
