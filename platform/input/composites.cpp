/*
 * Builds composites from text such as "axis(min=-1,max=1)" and combines the values of their parts
 * into one input value. parseComposite picks the class by kind name and reads its parameters;
 * partIndex then maps a part name to its position. That position is also the index evaluate()
 * uses, so the order of each kParts list and the indices in its evaluate() must change together.
 * The composites keep only their parameters, nothing from one evaluation to the next.
 */
#include "platform/input/composites.h"

#include <algorithm>
#include <cctype>

#include "platform/input/param_list.h"

namespace fp {

// The match is case-sensitive, unlike that of the composite kinds; -1 means there is no such part.
int Composite::partIndex(std::string_view name) const {
  const auto names = partNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

namespace {

// A part's value as one signed number.
float partFloat(const InputValue& v) {
  // Axis and button values keep their sign through x; other types have only their magnitude to
  // offer.
  return v.type == ControlType::Axis || v.type == ControlType::Button ? v.v.x : v.magnitude;
}

class Vector2Composite final : public Composite {
 public:
  enum Mode { DigitalNormalized, Digital, Analog };
  explicit Vector2Composite(Mode m) : mode_(m) {}
  std::span<const std::string_view> partNames() const override { return kParts; }
  InputValue evaluate(std::span<const InputValue> p) const override {
    auto f = [&](size_t i) {
      if (mode_ == Analog) return partFloat(p[i]);
      return p[i].magnitude >= kDefaultPressPoint ? 1.f : 0.f;
    };
    // Right minus left and up minus down, so opposite parts cancel. Right and up pressed give (1,
    // 1), which DigitalNormalized turns into about (0.707, 0.707). In Analog mode, right 0.75 and
    // left 0.25 give x = 0.5.
    Vec2 v(f(3) - f(2), f(0) - f(1));
    // A zero vector has no direction, and normalizing it would divide by zero.
    if (mode_ == DigitalNormalized && v != Vec2(0)) v = glm::normalize(v);
    return InputValue::vec2(v);
  }

 private:
  static constexpr std::string_view kParts[] = {"up", "down", "left", "right"};
  Mode mode_;
};

class AxisComposite final : public Composite {
 public:
  AxisComposite(float lo, float hi) : lo_(lo), hi_(hi) {}
  std::span<const std::string_view> partNames() const override { return kParts; }
  InputValue evaluate(std::span<const InputValue> p) const override {
    const bool neg = p[0].magnitude >= kDefaultPressPoint;
    const bool pos = p[1].magnitude >= kDefaultPressPoint;
    // Neither or both pressed gives 0, even if 0 lies outside lo_ to hi_.
    return InputValue::axis(neg == pos ? 0.f : pos ? hi_ : lo_);
  }

 private:
  static constexpr std::string_view kParts[] = {"negative", "positive"};
  float lo_, hi_;
};

class ModifierComposite final : public Composite {
 public:
  std::span<const std::string_view> partNames() const override { return kParts; }
  InputValue evaluate(std::span<const InputValue> p) const override {
    // The modifier only gates: while it is held, the button's own x passes through instead of a
    // plain 0 or 1.
    return p[0].magnitude >= kDefaultPressPoint ? InputValue::button(p[1].v.x) : InputValue::button(0.f);
  }

 private:
  static constexpr std::string_view kParts[] = {"modifier", "button"};
};

class MouseDragComposite final : public Composite {
 public:
  std::span<const std::string_view> partNames() const override { return kParts; }
  InputValue evaluate(std::span<const InputValue> p) const override {
    const Vec2 axes(partFloat(p[1]), partFloat(p[2]));
    if (p[0].magnitude >= kDefaultPressPoint && glm::length(axes) > 0) return InputValue::vec2(axes);
    return InputValue::vec2(Vec2(0));
  }

 private:
  static constexpr std::string_view kParts[] = {"Button", "Axis1", "Axis2"};
};

class PoseFallbackComposite final : public Composite {
 public:
  std::span<const std::string_view> partNames() const override { return kParts; }
  InputValue evaluate(std::span<const InputValue> p) const override {
    // The order of the parts is their priority. With no part above zero the first is returned, so
    // the result keeps that part's type.
    for (const auto& v : p)
      if (v.magnitude > 0) return v;
    return p[0];
  }

 private:
  static constexpr std::string_view kParts[] = {"first", "second", "third"};
};

bool sameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal would otherwise read past a shorter b. The
  // casts matter because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::shared_ptr<const Composite> parseComposite(std::string_view text, std::string* error) {
  auto entries = parseParamList(text, error);
  if (!entries) return nullptr;
  if (entries->size() != 1) {
    if (error) *error = "a composite needs exactly one kind, got '" + std::string(text) + "'";
    return nullptr;
  }
  const ParamEntry& e = entries->front();
  try {
    ParamReader r(e);
    std::shared_ptr<const Composite> out;
    if (sameName(e.name, "vector2")) {
      // The names must stay in the order of the Mode enum, as the result is cast straight to it.
      const int m = r.choice("mode", {"digitalNormalized", "digital", "analog"}, 0);
      out = std::make_shared<Vector2Composite>(static_cast<Vector2Composite::Mode>(m));
    } else if (sameName(e.name, "axis")) {
      out = std::make_shared<AxisComposite>(r.number("min", -1), r.number("max", 1));
    } else if (sameName(e.name, "buttonWithOneModifier")) {
      out = std::make_shared<ModifierComposite>();
    } else if (sameName(e.name, "MouseDrag")) {
      out = std::make_shared<MouseDragComposite>();
    } else if (sameName(e.name, "poseFallback")) {
      out = std::make_shared<PoseFallbackComposite>();
    } else {
      throw ParamError{"unknown composite '" + e.name + "'"};
    }
    r.finish();
    return out;
  } catch (const ParamError& pe) {
    if (error) *error = pe.reason;
    return nullptr;
  }
}

}  // namespace fp
