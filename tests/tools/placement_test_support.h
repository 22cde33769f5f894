// Helpers for the placing and scaling tool tests: the two-hand tool world with real
// templates, hands posed by the simulated controllers, placed boxes, and a tool taken
// into one hand the way the hand menu does it.
#pragma once

#include <string>

#include "tests/tools/colouring_test_support.h"

namespace fp::test {

struct PlacementWorld : ColouringWorld {
  // The tool from template `name` in `hand`, as the hand menu gives it; nullptr when the
  // held tool is not a T.
  template <class T>
  T* hold(ToolHandler& host, const std::string& name) {
    host.ActivateTool(tmpl(name));
    tw.step();
    auto* t = dynamic_cast<T*>(host.heldTool());
    EXPECT_NE(t, nullptr) << name << " is held";
    return t;
  }
  void trigger(XrHand h, bool down) { down ? press(h, XrControl::Trigger) : release(h, XrControl::Trigger); }
  // Moves the right hand, unturned, to `at` and runs a frame so the tools see it.
  void rightAt(const Vec3& at, const Quat& turn = Quat(1, 0, 0, 0)) { pose(XrHand::Right, at, turn); }
  static Vec3 pivotOf(DigitalTool& t) { return (t.ToolPivot ? t.ToolPivot.get() : t.node())->position(); }
};

inline ::testing::AssertionResult near3(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  if (glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(eps)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

}  // namespace fp::test

// Two points or scales agree to a millimetre (or the given tolerance).
#define EXPECT_NEAR3(...) EXPECT_TRUE(::fp::test::near3(__VA_ARGS__))
