// InputCallbackContext: what a handler of an action notification receives: the action,
// the phase (started, performed, canceled), the value and the times.
//
// A context is a small value; `action` and `controlPath` point into the asset and are
// valid during the call (do not keep them). Main thread only.
#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/event.h"
#include "platform/input/device_types.h"
#include "platform/input/input_value.h"

namespace fp {

class InputAction;

enum class InputActionPhase : uint8_t { Disabled, Waiting, Started, Performed, Canceled };
std::string_view actionPhaseName(InputActionPhase p);

struct InputCallbackContext {
  const InputAction* action = nullptr;
  InputActionPhase phase = InputActionPhase::Waiting;
  InputValue value;
  double time = 0;       // engine time of the notification
  double startTime = 0;  // engine time the action started
  std::string_view controlPath;  // the binding's path (a composite's kind for composites)
  std::string_view interaction;  // the interaction that drove it, empty for none

  bool started() const { return phase == InputActionPhase::Started; }
  bool performed() const { return phase == InputActionPhase::Performed; }
  bool canceled() const { return phase == InputActionPhase::Canceled; }
  double duration() const { return time - startTime; }

  float readFloat() const { return value.asFloat(); }
  Vec2 readVec2() const { return value.asVec2(); }
  Vec3 readVec3() const { return value.asVec3(); }
  Quat readQuat() const { return value.asQuat(); }
  int readInt() const { return value.asInt(); }
  bool readButton() const { return value.asButton(); }
  TouchPhase readTouchPhase() const { return static_cast<TouchPhase>(value.asInt()); }
  template <class T>
  T readValue() const;
};

template <>
inline float InputCallbackContext::readValue<float>() const { return readFloat(); }
template <>
inline Vec2 InputCallbackContext::readValue<Vec2>() const { return readVec2(); }
template <>
inline Vec3 InputCallbackContext::readValue<Vec3>() const { return readVec3(); }
template <>
inline Quat InputCallbackContext::readValue<Quat>() const { return readQuat(); }
template <>
inline int InputCallbackContext::readValue<int>() const { return readInt(); }
template <>
inline bool InputCallbackContext::readValue<bool>() const { return readButton(); }
template <>
inline TouchPhase InputCallbackContext::readValue<TouchPhase>() const { return readTouchPhase(); }

using InputActionHandler = std::function<void(const InputCallbackContext&)>;
// The typed bindable event that carries an input action notification.
using EventInputAction = Event<const InputCallbackContext&>;

// A scene-bound operation that takes a notification (an input handler) can be bound to
// an EventInputAction; a notification can never be the fixed argument written in a file.
class LoadContext;
class SaveContext;
template <class T, class Enable>
struct SettingTraits;
template <>
struct SettingTraits<InputCallbackContext, void> {
  static void read(InputCallbackContext& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const InputCallbackContext& v, SaveContext& ctx);
};

}  // namespace fp
