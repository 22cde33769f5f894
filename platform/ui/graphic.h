// Graphic: the base of everything the UI draws (images, raw images, texts). A graphic
// fills its node's RectTransform rectangle; its colour is multiplied by a tint that
// selectables and toggles fade (colour transitions, check marks).
//
// `raycastTarget` makes it catch pointers inside its rectangle. Derived graphics
// override populate() to emit their shapes and may narrow hit tests.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace fp {

class RectTransform;
class UiMeshBuilder;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // Local rectangle (relative to the pivot); empty without a RectTransform.
  UiRect rect() const;

  // Fades the tint colour / alpha towards a target over `duration` seconds (0: at once).
  void crossFadeColor(const Color& target, float duration);
  void crossFadeAlpha(float alpha, float duration);
  // The colour drawn: color * tint.
  Color drawColor() const;
  const Color& tint() const { return tint_; }

  virtual void populate(UiMeshBuilder& builder) = 0;
  // Whether a local point catches the pointer (inside the rectangle by default).
  virtual bool hitTest(Vec2 local) const;

  void SetColor(Color c) { color = c; }

 protected:
  void update(float dt) override;

 private:
  Color tint_{1, 1, 1, 1};
  Color tintFrom_{1, 1, 1, 1};
  Color tintTo_{1, 1, 1, 1};
  float tintTime_ = 0;
  float tintDuration_ = 0;
  float alpha_ = 1, alphaFrom_ = 1, alphaTo_ = 1, alphaTime_ = 0, alphaDuration_ = 0;
};

}  // namespace fp
