// UISliderWithText: a slider coupled to a number field. Moving the slider writes its
// value into the field (one decimal and `unit`, e.g. "50.0%"); typing into the field
// moves the slider. Both report the value divided by `resultScaleFactor`, so with the
// defaults the learner sees percent and the listeners of `valueChanged` get fractions.
//
// Values are held to the slider's range on both ways: a typed 150 on a 0..100 slider
// moves it to 100 and reports 1. Field text that is not a plain number (an edited text
// that still holds the unit sign, or nothing) counts as 0. When editing ends the field
// shows the value the slider took. A comma is read as the decimal point too; the field
// always writes a point. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace fp {

class InputField;
class Registry;
class Slider;

class UISliderWithText : public Component {
 public:
  Event<float> valueChanged;
  Ref<Slider> slider;
  Ref<InputField> inputField;
  std::string unit = "%";
  float resultScaleFactor = 100;

  // Sets slider and field to v × resultScaleFactor without notifying anybody.
  void SetValueWithoutNotify(float v);
  // The slider's range in shown units; the value is held to it and the field follows,
  // with nobody notified.
  void SetRange(float lo, float hi);
  // The slider moved to v: shows it in the field and reports it.
  void SetInputFieldValue(float v);
  // The field's text changed: moves the slider and reports the number.
  void SetSliderValue(std::string text);

  // The field text for a slider value: one decimal and the unit.
  std::string formatValue(float v) const;

 protected:
  void onStart() override;

 private:
  float clampToSlider(float v) const;
  float scaled(float v) const;
};

// A plain decimal number, surrounding spaces allowed, a comma read as the point;
// nullopt for anything else (units, letters, empty text, infinities).
std::optional<float> parsePlainNumber(std::string_view text);

void registerUISliderWithText(Registry& r);

}  // namespace fp
