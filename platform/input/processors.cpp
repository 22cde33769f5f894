/*
 * Rescales, clamps, flips or normalises input values through small immutable objects built from a
 * parameter list text. parseProcessors hands the text to parseParamItems with make as the factory,
 * which picks a class by name, checks its parameters and throws ParamError when they don't fit.
 * applyProcessors then runs the list in order on one value, each processor working on what the
 * previous one left. The processors write only the components, so the magnitude is refreshed once
 * at the end.
 */
#include "platform/input/processors.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {

// Maps a length from [lo, hi] to [0, 1]. With lo 0.125 and hi 0.925, 0.525 gives 0.4 / 0.8 = 0.5,
// and 0.925 or more gives 1. The hi <= lo test keeps the division away from a zero or negative
// width.
float deadzone(float m, float lo, float hi) {
  if (m < lo) return 0;
  if (hi <= lo) return 1;
  return (std::min(m, hi) - lo) / (hi - lo);
}

class StickDeadzone final : public Processor {
 public:
  StickDeadzone(float lo, float hi) : lo_(lo), hi_(hi) {}
  void apply(InputValue& v) const override {
    const Vec2 xy(v.v);
    const float m = glm::length(xy);
    // Scales the direction by the new length, so the angle is kept; the zero vector has no
    // direction and must not be divided.
    const Vec2 out = m > 0 ? xy / m * deadzone(m, lo_, hi_) : Vec2(0);
    v.v.x = out.x;
    v.v.y = out.y;
  }

 private:
  float lo_, hi_;
};

class AxisDeadzone final : public Processor {
 public:
  AxisDeadzone(float lo, float hi) : lo_(lo), hi_(hi) {}
  // The dead zone works on the absolute value and the sign is put back after: with the default
  // bounds, -0.525 becomes -0.5.
  void apply(InputValue& v) const override { v.v.x = std::copysign(deadzone(std::fabs(v.v.x), lo_, hi_), v.v.x); }

 private:
  float lo_, hi_;
};

class Clamp final : public Processor {
 public:
  Clamp(float lo, float hi) : lo_(lo), hi_(hi) {}
  void apply(InputValue& v) const override {
    // Types other than the two vectors clamp x alone.
    const int n = v.type == ControlType::Vector2 ? 2 : v.type == ControlType::Vector3 ? 3 : 1;
    for (int i = 0; i < n; ++i) v.v[i] = std::clamp(v.v[i], lo_, hi_);
  }

 private:
  float lo_, hi_;
};

class Invert final : public Processor {
 public:
  Invert(bool x, bool y, bool rest) : x_(x), y_(y), rest_(rest) {}
  void apply(InputValue& v) const override {
    // Flipping components of a quaternion would not be a plain inversion, so rotations pass
    // unchanged.
    if (v.type == ControlType::Quaternion) return;
    if (x_) v.v.x = -v.v.x;
    if (y_) v.v.y = -v.v.y;
    if (rest_) v.v.z = -v.v.z;
  }

 private:
  bool x_, y_, rest_;
};

class Normalize final : public Processor {
 public:
  Normalize(float lo, float hi, float zero) : lo_(lo), hi_(hi), zero_(zero) {}
  void apply(InputValue& v) const override {
    const float x = std::clamp(v.v.x, lo_, hi_);
    // With zero at or below lo the result is 0 to 1. Otherwise each side of zero is scaled by its
    // own width: for lo -1, hi 3 and zero 1, 2 gives 0.5 and 0 gives -0.5. An empty side gives 0.
    if (zero_ <= lo_) v.v.x = hi_ > lo_ ? (x - lo_) / (hi_ - lo_) : 0;
    else if (x >= zero_) v.v.x = hi_ > zero_ ? (x - zero_) / (hi_ - zero_) : 0;
    else v.v.x = zero_ > lo_ ? -(zero_ - x) / (zero_ - lo_) : 0;
  }

 private:
  float lo_, hi_, zero_;
};

class NormalizeVector final : public Processor {
 public:
  explicit NormalizeVector(int n) : n_(n) {}
  void apply(InputValue& v) const override {
    if (n_ == 2) {
      const Vec2 xy(v.v);
      const float m = glm::length(xy);
      if (m > 0) v.v.x = xy.x / m, v.v.y = xy.y / m;
    } else {
      const Vec3 xyz(v.v);
      const float m = glm::length(xyz);
      if (m > 0) v.v.x = xyz.x / m, v.v.y = xyz.y / m, v.v.z = xyz.z / m;
    }
  }

 private:
  int n_;
};

class Scale final : public Processor {
 public:
  Scale(float x, float y) : x_(x), y_(y) {}
  void apply(InputValue& v) const override {
    v.v.x *= x_;
    v.v.y *= y_;
  }

 private:
  float x_, y_;
};

std::shared_ptr<const Processor> make(const ParamEntry& e) {
  ParamReader r(e);
  std::shared_ptr<const Processor> p;
  const std::string& n = e.name;
  if (n == "stickDeadzone" || n == "axisDeadzone") {
    const float lo = r.number("min", kStickDeadzoneMin);
    const float hi = r.number("max", kStickDeadzoneMax);
    if (lo < 0 || hi <= lo) throw ParamError{n + " needs 0 <= min < max"};
    if (n == "stickDeadzone") p = std::make_shared<StickDeadzone>(lo, hi);
    else p = std::make_shared<AxisDeadzone>(lo, hi);
  } else if (n == "clamp") {
    const float lo = r.number("min", 0), hi = r.number("max", 1);
    // std::clamp requires ordered bounds.
    if (hi < lo) throw ParamError{"clamp needs min <= max"};
    p = std::make_shared<Clamp>(lo, hi);
  } else if (n == "invert") {
    p = std::make_shared<Invert>(true, true, true);
  } else if (n == "invertVector2") {
    p = std::make_shared<Invert>(r.boolean("invertX", true), r.boolean("invertY", true), false);
  } else if (n == "normalize") {
    const float lo = r.number("min", 0), hi = r.number("max", 1), zero = r.number("zero", lo);
    p = std::make_shared<Normalize>(lo, hi, zero);
  } else if (n == "normalizeVector2") {
    p = std::make_shared<NormalizeVector>(2);
  } else if (n == "normalizeVector3") {
    p = std::make_shared<NormalizeVector>(3);
  } else if (n == "scale") {
    const float f = r.number("factor", 1);
    p = std::make_shared<Scale>(f, 1.f);
  } else if (n == "scaleVector2") {
    p = std::make_shared<Scale>(r.number("x", 1), r.number("y", 1));
  } else {
    throw ParamError{"unknown processor '" + n + "'"};
  }
  r.finish();
  return p;
}

}  // namespace

std::optional<ProcessorList> parseProcessors(std::string_view text, std::string* error) {
  return parseParamItems<ProcessorList>(text, error, make);
}

void applyProcessors(const ProcessorList& list, InputValue& v) {
  // Nothing has changed the value, so its magnitude stays as it came.
  if (list.empty()) return;
  for (const auto& p : list) p->apply(v);
  v.refreshMagnitude();
}

}  // namespace fp
