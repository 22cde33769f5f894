/*
 * Keeps a slider, a number field and the listeners of valueChanged in agreement. onStart connects
 * both controls: a slider move goes to SetInputFieldValue, typed text to SetSliderValue, and each
 * updates the other control silently so that the two do not answer each other in a loop. Slider
 * and field work in shown units; scaled converts to result units on the way out, and
 * SetValueWithoutNotify converts back on the way in.
 */
#include "ui/ui_slider_with_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"

namespace fp {

std::optional<float> parsePlainNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string s(text);
  // Works on a copy, since a string_view cannot be written. "1,5" becomes 1.5, while "1,2,3"
  // becomes "1.2.3" and fails below because parsing stops at the second point.
  std::replace(s.begin(), s.end(), ',', '.');
  // from_chars also reads "inf" and "nan"; a field only ever means digits.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // from_chars accepts a leading minus but no plus.
  if (*first == '+') ++first;
  float v = 0;
  auto [end, ec] = std::from_chars(first, last, v);
  // The whole text has to be used up, so "5-3" is refused, as is a number too large for a float.
  if (ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

void UISliderWithText::onStart() {
  Slider* s = slider.get();
  InputField* f = inputField.get();
  const std::string where = node() ? node()->path() : std::string("?");
  if (!s) log().warning("UISliderWithText: '" + where + "' has no slider");
  if (!f) log().warning("UISliderWithText: '" + where + "' has no number field");
  if (s) listen(s->onValueChanged, [this](float v) { SetInputFieldValue(v); });
  if (f) {
    listen(f->onValueChanged, [this](std::string t) { SetSliderValue(std::move(t)); });
    // The text typed may lie outside the range or not be a number: once editing ends
    // the field shows what the slider took.
    listen(f->onEndEdit, [this](const std::string&) {
      // Both controls are looked up when editing ends, not captured at start, as either may be
      // gone by then.
      InputField* field = inputField.get();
      Slider* sl = slider.get();
      if (field && sl) field->SetTextWithoutNotify(formatValue(sl->value));
    });
  }
}

float UISliderWithText::clampToSlider(float v) const {
  const Slider* s = slider.get();
  if (!s) return v;
  // Sorted because std::clamp needs its lower bound first, and a slider may have its minimum above
  // its maximum.
  const float lo = std::min(s->minValue, s->maxValue), hi = std::max(s->minValue, s->maxValue);
  v = std::clamp(v, lo, hi);
  return s->wholeNumbers ? std::round(v) : v;
}

// A factor of 0 means no scaling, which avoids a division by zero; with 100, a shown 40 is
// reported as 0.4.
float UISliderWithText::scaled(float v) const { return resultScaleFactor != 0 ? v / resultScaleFactor : v; }

std::string UISliderWithText::formatValue(float v) const {
  char buf[64];
  // 64 characters are enough: the largest float has 39 digits before the point.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  std::string out = ec == std::errc() ? std::string(buf, end) : std::string("0.0");
  // A small negative such as -0.04 rounds to "-0.0"; the sign is dropped.
  if (out == "-0.0") out = "0.0";
  return out + unit;
}

void UISliderWithText::SetValueWithoutNotify(float v) {
  // Slider and field both get the held value: 1.5 with a factor of 100 is 150, shown as 100 on a
  // 0..100 slider.
  const float shown = clampToSlider(v * resultScaleFactor);
  if (Slider* s = slider.get()) s->SetValueWithoutNotify(shown);
  if (InputField* f = inputField.get()) f->SetTextWithoutNotify(formatValue(shown));
}

void UISliderWithText::SetRange(float lo, float hi) {
  Slider* s = slider.get();
  if (!s) return;
  s->SetRange(lo, hi);
  // Read after the range is set, so the field shows the value the slider ended up with.
  if (InputField* f = inputField.get()) f->SetTextWithoutNotify(formatValue(s->value));
}

void UISliderWithText::SetInputFieldValue(float v) {
  v = clampToSlider(v);
  if (InputField* f = inputField.get()) f->SetTextWithoutNotify(formatValue(v));
  valueChanged.invoke(scaled(v));
}

void UISliderWithText::SetSliderValue(std::string text) {
  // Unreadable text becomes 0 before the range applies, so on a 10..20 slider it gives 10.
  const float v = clampToSlider(parsePlainNumber(text).value_or(0.0f));
  // A notifying set would run SetInputFieldValue, which would rewrite the text being typed and
  // report the value a second time.
  if (Slider* s = slider.get()) s->SetValueWithoutNotify(v);
  valueChanged.invoke(scaled(v));
}

void registerUISliderWithText(Registry& r) {
  r.add<UISliderWithText>("UISliderWithText")
      .setting("valueChanged", &UISliderWithText::valueChanged)
      .setting("slider", &UISliderWithText::slider)
      .setting("inputField", &UISliderWithText::inputField)
      .setting("unit", &UISliderWithText::unit)
      .setting("resultScaleFactor", &UISliderWithText::resultScaleFactor)
      .op("SetValueWithoutNotify", &UISliderWithText::SetValueWithoutNotify)
      .op("SetInputFieldValue", &UISliderWithText::SetInputFieldValue)
      .op("SetSliderValue", &UISliderWithText::SetSliderValue);
}

}  // namespace fp
