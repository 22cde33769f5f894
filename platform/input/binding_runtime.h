// Inside the input system: the run-time state of bindings and the evaluation of actions.
// Not for use outside platform/input.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/callback_context.h"
#include "platform/input/composites.h"
#include "platform/input/control_path.h"
#include "platform/input/devices.h"
#include "platform/input/interactions.h"
#include "platform/input/processors.h"

namespace fp {

class Log;
class InputAction;
class InputActionAsset;

struct PendingNotification {
  std::weak_ptr<InputActionAsset> asset;
  InputAction* action = nullptr;
  uint32_t epoch = 0;
  InputActionPhase which = InputActionPhase::Performed;
  InputCallbackContext context;
};

// What the input system shares with its assets: the devices, the clock, the log and the
// notifications waiting to be delivered. Owned by the input system; assets hold it weakly.
struct InputRuntime {
  Log* log = nullptr;
  DeviceStates devices;
  double now = 0;
  uint64_t update = 0;
  std::vector<std::weak_ptr<InputActionAsset>> assets;
  std::vector<PendingNotification> pending;
};

struct PartRuntime {
  int slot = 0;
  std::optional<ControlSource> control;  // none: unbound
  ProcessorList processors;
  std::string groups;
};

struct InteractionSlot {
  std::unique_ptr<Interaction> interaction;
  InteractionPhase phase = InteractionPhase::Waiting;
  double deadline = std::numeric_limits<double>::infinity();
};

struct BindingRuntime {
  size_t stored = 0;  // index of its stored binding
  std::string path;   // for the callback context
  std::string groups;
  bool active = true;
  std::optional<ControlSource> control;
  std::shared_ptr<const Composite> composite;
  std::vector<PartRuntime> parts;
  ProcessorList processors;  // the binding's, then the action's
  std::vector<InteractionSlot> interactions;
  int driver = -1;  // the interaction that drives this binding, or -1
  InputValue value;
  bool firstPressed = false;
  bool changed = false;
  DeviceMask devices = 0;
  ControlType restType = ControlType::Axis;

  InputValue read(const DeviceStates& d, bool* firstPressed) const;
  InputValue rest() const { return InputValue{restType, Vec4(0), 0}; }
  bool hasDueTimer(double now) const;
  void resetInteractions();
};

struct ActionEval {
  // Evaluates the enabled actions of an asset that read a device in `mask`, have a timer
  // due or wait for their initial-state check; queues their notifications.
  static void evaluate(InputActionAsset& asset, InputRuntime& rt, DeviceMask mask);
  static void evaluate(InputAction& a, InputRuntime& rt, DeviceMask mask);
  // Delivers one queued notification unless its action was re-enabled, disabled or freed.
  static void deliver(const PendingNotification& p);
};

}  // namespace fp
