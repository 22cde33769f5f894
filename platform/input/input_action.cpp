/*
 * Turns device state into started, performed and canceled notifications for actions. Map
 * construction resolves each stored binding into a BindingRuntime, with the parts of a composite
 * folded into their head. On an update, ActionEval::evaluate re-reads the bindings of enabled
 * actions and passes changes through their interactions, or through the rules of the action's kind
 * when a binding has none. ActionTransitions then moves the shared phase_ and owner_ and queues
 * the results, which ActionEval::deliver later hands to subscribers. Enabling and disabling change
 * epoch_, so notifications queued before such a change are dropped at delivery.
 */
#include "platform/input/input_action.h"

#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/input/binding_runtime.h"

namespace fp {

std::string_view actionPhaseName(InputActionPhase p) {
  switch (p) {
    case InputActionPhase::Disabled: return "disabled";
    case InputActionPhase::Waiting: return "waiting";
    case InputActionPhase::Started: return "started";
    case InputActionPhase::Performed: return "performed";
    case InputActionPhase::Canceled: return "canceled";
  }
  // Reached for a value that no case names, so the caller still gets usable text.
  return "waiting";
}

// ---------------------------------------------------------------- bindings

InputValue BindingRuntime::read(const DeviceStates& d, bool* pressed) const {
  InputValue out;
  // Several parts may feed one slot, for example two keys for the same direction; the strongest
  // wins and a tie keeps the earlier part. With parts at 0.3 and 0.8 the slot holds 0.8. A slot
  // without a resolved control keeps a default InputValue.
  if (composite) {
    const size_t n = composite->partNames().size();
    std::vector<InputValue> slots(n);
    std::vector<bool> seen(n, false);
    for (const auto& p : parts) {
      if (!p.control) continue;
      InputValue v = p.control->read(d);
      applyProcessors(p.processors, v);
      const auto s = static_cast<size_t>(p.slot);
      // The seen flag lets the first part fill the slot even at magnitude 0, so the composite gets
      // that control's own resting value and not the default one.
      if (!seen[s] || v.magnitude > slots[s].magnitude) slots[s] = v, seen[s] = true;
    }
    // Slot 0 alone decides the press, after its part processors but before the composite and the
    // binding's processors have run.
    if (pressed) *pressed = n > 0 && slots[0].magnitude >= kDefaultPressPoint;
    out = composite->evaluate(slots);
  } else if (control) {
    out = control->read(d);
    // The press is judged on the raw control, before the processors below, so a processor that
    // scales the value does not move the press point here.
    if (pressed) *pressed = out.magnitude >= kDefaultPressPoint;
  } else {
    out = InputValue{restType, Vec4(0), 0};
    if (pressed) *pressed = false;
  }
  applyProcessors(processors, out);
  return out;
}

// A slot without a running timer holds an infinite deadline, which no finite time reaches.
bool BindingRuntime::hasDueTimer(double now) const {
  for (const auto& s : interactions)
    if (s.deadline <= now) return true;
  return false;
}

// Stops all timers and frees the driver, the index of the interaction that currently speaks for
// this binding, so the next one to start can claim it.
void BindingRuntime::resetInteractions() {
  for (auto& s : interactions) {
    s.interaction->reset();
    s.phase = InteractionPhase::Waiting;
    s.deadline = std::numeric_limits<double>::infinity();
  }
  driver = -1;
}

namespace {

// Matches whole entries of a semicolon-separated list, not substrings. For "Gamepad;XR" and "XR"
// the first round compares characters 0 to 6, then start becomes 8 and the rest matches. After the
// last entry start is size + 1, which ends the loop.
bool hasGroup(const std::string& groups, const std::string& group) {
  size_t start = 0;
  while (start <= groups.size()) {
    size_t semi = groups.find(';', start);
    if (semi == std::string::npos) semi = groups.size();
    if (groups.compare(start, semi - start, group) == 0) return true;
    start = semi + 1;
  }
  return false;
}

ControlType restTypeFor(ControlType expected) {
  switch (expected) {
    case ControlType::Any: return ControlType::Axis;
    default: return expected;
  }
}

}  // namespace

// ---------------------------------------------------------------- action

InputAction::InputAction(InputActionMap& map, ActionData data) : map_(&map), data_(std::move(data)) {}

// Defined here because the header only forward-declares BindingRuntime, and destroying the vector
// of them needs the complete type.
InputAction::~InputAction() = default;

std::string InputAction::fullName() const { return map_->name() + "/" + data_.name; }

InputRuntime* InputAction::runtime() const { return map_->asset().runtime(); }

size_t InputAction::bindingCount() const { return stored_.size(); }

// Throws std::out_of_range for an index past the end. The index counts composite parts too, so it
// is not an index into bindings_.
const BindingData& InputAction::binding(size_t i) const { return stored_.at(i); }

// Appends one BindingRuntime per head and its stored form. The map constructor calls this with one
// head at a time and then adds the parts to stored_ alone, so the two vectors drift apart;
// b.stored keeps the link. Text that fails to parse leaves out that processor list, interaction
// list or control without a message.
void InputAction::build(const std::vector<const BindingData*>& heads) {
  std::string ignored;
  ProcessorList actionProcessors = parseProcessors(data_.processors, &ignored).value_or(ProcessorList{});
  auto actionInteractions = parseInteractions(data_.interactions, &ignored);
  for (const BindingData* head : heads) {
    BindingRuntime b;
    b.stored = stored_.size();
    stored_.push_back(*head);
    b.groups = head->groups;
    b.processors = parseProcessors(head->processors, &ignored).value_or(ProcessorList{});
    // The binding's own processors come first in the list and the action's follow.
    b.processors.insert(b.processors.end(), actionProcessors.begin(), actionProcessors.end());
    if (auto own = parseInteractions(head->interactions, &ignored))
      for (auto& i : *own) b.interactions.push_back({std::move(i)});
    // Interactions carry state between updates, so each binding gets its own clones. The binding's
    // own come before them and therefore get the first chance to become the driver in
    // runInteractions.
    if (actionInteractions)
      for (auto& i : cloneInteractions(*actionInteractions)) b.interactions.push_back({std::move(i)});
    b.restType = restTypeFor(data_.expectedControlType);
    if (head->isComposite()) {
      b.composite = parseComposite(head->composite, &ignored);
      b.path = head->composite;  // the map adds the parts
    } else if (!head->path.empty()) {
      b.control = parseControlPath(head->path, &ignored);
      b.path = head->path;
      if (b.control) b.devices = b.control->devices;
    }
    bindings_.push_back(std::move(b));
  }
}

// A composite is switched as a whole: it takes part if the group is listed on the composite itself
// or on one of its parts. Without a group every binding takes part.
void InputAction::applyMask(const std::optional<std::string>& group) {
  for (auto& b : bindings_) {
    if (!group) {
      b.active = true;
    } else if (b.composite) {
      b.active = false;
      for (const auto& p : b.parts) b.active = b.active || hasGroup(p.groups, *group);
      b.active = b.active || hasGroup(b.groups, *group);
    } else {
      b.active = hasGroup(b.groups, *group);
    }
  }
}

// Calling this on an enabled action changes nothing, so an action in progress is not restarted.
// The values read below are the baseline against which the next evaluation detects changes.
void InputAction::enable() {
  if (enabled_) return;
  enabled_ = true;
  ++epoch_;
  phase_ = InputActionPhase::Waiting;
  owner_ = -1;
  lastChanged_ = -1;
  latched_ = false;
  InputRuntime* rt = runtime();
  for (auto& b : bindings_) {
    b.resetInteractions();
    // Without an initial-state check a control already held when the action is enabled
    // is not seen until it changes.
    if (rt && !data_.initialStateCheck) {
      b.value = b.read(rt->devices, &b.firstPressed);
    } else {
      // The baseline is taken from a default device state, so a control that is already held
      // differs from it and counts as a change at the next evaluation.
      b.value = b.read(DeviceStates{}, nullptr);
      b.firstPressed = false;
    }
  }
  // Makes the next evaluation read the bindings even if no device reported an event.
  initialCheck_ = data_.initialStateCheck;
}

// Ends an action in progress with a Canceled that carries the resting value of the binding that
// drove it.
void InputAction::disable() {
  if (!enabled_) return;
  // Must be read before enabled_ is cleared, because inProgress() is false for a disabled action.
  const bool wasInProgress = inProgress();
  const int owner = owner_;
  enabled_ = false;
  ++epoch_;
  phase_ = InputActionPhase::Waiting;
  owner_ = -1;
  latched_ = false;
  InputCallbackContext c;
  if (wasInProgress) {
    InputRuntime* rt = runtime();
    c.action = this;
    c.phase = InputActionPhase::Canceled;
    c.time = rt ? rt->now : 0;
    c.startTime = startTime_;
    // A pass-through action can be in progress without an owner; its Canceled then has no binding
    // to take a value or path from.
    if (owner >= 0) {
      c.value = bindings_[static_cast<size_t>(owner)].rest();
      c.controlPath = bindings_[static_cast<size_t>(owner)].path;
    }
  }
  for (auto& b : bindings_) b.resetInteractions();
  // Fired directly, since deliver() would drop a queued notification of a disabled action. It
  // comes last so that a handler finds the action fully reset and may enable it again.
  if (wasInProgress) fire(InputActionPhase::Canceled, c);
}

// Pass-through bindings without interactions never take ownership, so that kind reads the binding
// that changed last. With no such binding, or while disabled, the result is a resting value.
InputValue InputAction::value() const {
  int i = data_.kind == ActionKind::PassThrough ? lastChanged_ : owner_;
  if (!enabled_ || i < 0) {
    if (bindings_.empty()) return InputValue{restTypeFor(data_.expectedControlType), Vec4(0), 0};
    return bindings_.front().rest();
  }
  return bindings_[static_cast<size_t>(i)].value;
}

// performedUpdate_ is stamped when the notification is queued, so this is already true before the
// handlers run. Zero means the action has never performed.
bool InputAction::wasPerformedThisFrame() const {
  InputRuntime* rt = runtime();
  return rt && performedUpdate_ != 0 && performedUpdate_ == rt->update;
}

// The three events share one copy of the handler, so state it captures is common to all of them.
// Resetting the returned subscription ends all three.
Subscription InputAction::onAny(InputActionHandler fn) {
  auto shared = std::make_shared<InputActionHandler>(std::move(fn));
  auto a = started_.subscribe([shared](const InputCallbackContext& c) { (*shared)(c); });
  auto b = performed_.subscribe([shared](const InputCallbackContext& c) { (*shared)(c); });
  auto c = canceled_.subscribe([shared](const InputCallbackContext& c2) { (*shared)(c2); });
  auto all = std::make_shared<std::array<Subscription, 3>>(std::array<Subscription, 3>{std::move(a), std::move(b), std::move(c)});
  return Subscription([all] {
    for (auto& s : *all) s.reset();
  });
}

void InputAction::fire(InputActionPhase which, const InputCallbackContext& c) {
  switch (which) {
    case InputActionPhase::Started: started_.invoke(c); break;
    case InputActionPhase::Performed: performed_.invoke(c); break;
    case InputActionPhase::Canceled: canceled_.invoke(c); break;
    default: break;
  }
}

// ---------------------------------------------------------------- evaluation

// The action-level state machine, fed by the transitions of one binding.
struct ActionTransitions {
  InputAction& a;
  InputRuntime& rt;
  // Weak, so a queued notification does not keep its asset alive; deliver() checks it before using
  // the action.
  std::weak_ptr<InputActionAsset> asset;

  // Copies the value and times into the context now, because the action may have moved on by the
  // time the queued notification is delivered.
  void emit(InputActionPhase which, int bi, std::string_view interaction) {
    const auto& b = a.bindings_[static_cast<size_t>(bi)];
    InputCallbackContext c;
    c.action = &a;
    c.phase = which;
    c.value = b.value;
    c.time = rt.now;
    c.startTime = a.startTime_;
    c.controlPath = b.path;
    c.interaction = interaction;
    if (which == InputActionPhase::Performed) a.performedUpdate_ = rt.update;
    rt.pending.push_back({asset, &a, a.epoch_, which, c});
  }

  // The rule for several bindings on one action: while it waits, any binding may start it and
  // becomes the owner; from then on transitions of other bindings are ignored until the owner
  // finishes or cancels.
  void apply(int bi, Transition t, std::string_view interaction) {
    using P = InputActionPhase;
    switch (t) {
      case Transition::None: break;
      case Transition::Started:
        if (a.phase_ == P::Waiting) {
          a.phase_ = P::Started;
          a.owner_ = bi;
          a.startTime_ = rt.now;
          emit(P::Started, bi, interaction);
        }
        break;
      case Transition::Performed:
        // Started is sent first, so subscribers see it before Performed even when an interaction
        // completes in one step.
        if (a.phase_ == P::Waiting) {
          a.owner_ = bi;
          a.startTime_ = rt.now;
          emit(P::Started, bi, interaction);
          emit(P::Performed, bi, interaction);
        } else if (a.owner_ == bi) {
          emit(P::Performed, bi, interaction);
        } else {
          break;
        }
        // A plain Performed ends the action without a Canceled. With the owner gone value() reads
        // at rest, so handlers that need the performing value must take it from their context.
        a.phase_ = P::Waiting;
        a.owner_ = -1;
        break;
      case Transition::PerformedAndStay:
        if (a.phase_ == P::Waiting) {
          a.owner_ = bi;
          a.startTime_ = rt.now;
          emit(P::Started, bi, interaction);
          a.phase_ = P::Performed;
          emit(P::Performed, bi, interaction);
        } else if (a.owner_ == bi) {
          // Repeats send Performed alone, with no new Started and the original start time. Value
          // actions report their ongoing changes this way.
          a.phase_ = P::Performed;
          emit(P::Performed, bi, interaction);
        }
        break;
      case Transition::Canceled:
        if (a.owner_ == bi && (a.phase_ == P::Started || a.phase_ == P::Performed)) {
          a.phase_ = P::Waiting;
          emit(P::Canceled, bi, interaction);
          a.owner_ = -1;
        }
        break;
    }
  }
};

namespace {

// Steps the interactions of one binding and forwards the transitions of its driver to the action.
// Each slot keeps its own phase up to date even while another one drives.
void runInteractions(InputAction& a, BindingRuntime& b, int bi, ActionTransitions& tr, double now) {
  for (size_t k = 0; k < b.interactions.size(); ++k) {
    InteractionSlot& s = b.interactions[k];
    const bool expired = s.deadline <= now;
    // A timer that ran out wakes its own slot only; the others wait for a change of value.
    if (!b.changed && !expired) continue;
    // Cleared before process() so that a timer fires once, unless the interaction asks for a new
    // one.
    if (expired) s.deadline = std::numeric_limits<double>::infinity();
    InteractionContext c;
    c.value = b.value;
    c.firstControlPressed = b.firstPressed;
    c.time = now;
    c.timerExpired = expired;
    c.phase = s.phase;
    s.interaction->process(c);
    // Timeouts are relative: at time 10.0 a timeout of 0.4 sets the deadline to 10.4. An infinite
    // timeout stops the timer, and an absent one leaves the deadline as it is.
    if (c.timeout) s.deadline = std::isinf(*c.timeout) ? std::numeric_limits<double>::infinity() : now + *c.timeout;
    Transition t = c.transition;
    const InteractionPhase before = s.phase;
    switch (t) {
      case Transition::Started:
        if (s.phase == InteractionPhase::Waiting) s.phase = InteractionPhase::Started;
        else t = Transition::None;
        break;
      case Transition::Performed: s.phase = InteractionPhase::Waiting; break;
      case Transition::PerformedAndStay: s.phase = InteractionPhase::Performed; break;
      case Transition::Canceled:
        s.phase = InteractionPhase::Waiting;
        // Canceling something that never started is dropped, so it cannot reach the action.
        if (before == InteractionPhase::Waiting) t = Transition::None;
        break;
      case Transition::None: break;
    }
    if (t == Transition::None) continue;
    const int ki = static_cast<int>(k);
    // The first interaction to report progress becomes the driver. If slots 0 and 1 both start,
    // slot 0 drives; once it returns to waiting, slot 1 can take over, even later in the same
    // pass, and its Performed then sends a Started of its own.
    if (b.driver < 0 && t != Transition::Canceled) b.driver = ki;
    if (b.driver != ki) continue;
    tr.apply(bi, t, s.interaction->name());
    if (s.phase == InteractionPhase::Waiting) b.driver = -1;
  }
  (void)a;
}

}  // namespace

// First updates every active binding and runs those with interactions, then settles the remaining
// ones together, since they compete by strength. Nothing calls a handler here; results go to the
// pending queue.
void ActionEval::evaluate(InputAction& a, InputRuntime& rt, DeviceMask mask) {
  if (!a.enabled_) return;
  // An action without an affected device is skipped, except for bindings whose timer is due, as
  // time passes without events.
  const bool relevant = a.initialCheck_ || (a.devices_ & mask) != 0;
  a.initialCheck_ = false;
  ActionTransitions tr{a, rt, a.map().asset().weak_from_this()};
  const uint32_t epoch = a.epoch_;
  bool defaultChanged = false;
  for (size_t i = 0; i < a.bindings_.size(); ++i) {
    BindingRuntime& b = a.bindings_[i];
    if (!b.active) continue;
    const bool due = b.hasDueTimer(rt.now);
    if (!relevant && !due) continue;
    // Also cleared when just a timer is due, so that an old change is not processed twice.
    b.changed = false;
    if (relevant) {
      bool pressed = false;
      InputValue v = b.read(rt.devices, &pressed);
      // A composite's first control counts too: a drag's button let go while the mouse
      // rests leaves the value at (0, 0) but must end the drag.
      b.changed = !(v == b.value) || pressed != b.firstPressed;
      b.value = v;
      b.firstPressed = pressed;
    }
    if (b.interactions.empty()) {
      defaultChanged = defaultChanged || b.changed;
    } else if (b.changed || due) {
      runInteractions(a, b, static_cast<int>(i), tr, rt.now);
    }
  }
  // Getting past this point means the devices were relevant, so the changed flags of all active
  // bindings are fresh.
  if (!defaultChanged || epoch != a.epoch_) return;

  // Bindings without interactions: the action's kind decides, and of several actuated
  // controls the strongest drives the action.
  const auto& bs = a.bindings_;
  // An owner with interactions decides for itself when it ends, so bindings without them may not
  // take the action over.
  if (a.owner_ >= 0 && !bs[static_cast<size_t>(a.owner_)].interactions.empty()) return;
  if (a.kind() == ActionKind::PassThrough) {
    for (size_t i = 0; i < bs.size(); ++i) {
      if (!bs[i].active || !bs[i].interactions.empty() || !bs[i].changed) continue;
      a.lastChanged_ = static_cast<int>(i);
      // A return to rest is reported as Performed as well, with the phase going back to waiting.
      // If two bindings change in one update both are reported, and the later one is what value()
      // reads.
      a.phase_ = bs[i].value.magnitude > 0 ? InputActionPhase::Performed : InputActionPhase::Waiting;
      tr.emit(InputActionPhase::Performed, static_cast<int>(i), {});
    }
    return;
  }
  int best = -1;
  for (size_t i = 0; i < bs.size(); ++i) {
    const auto& b = bs[i];
    if (!b.active || !b.interactions.empty() || b.value.magnitude <= 0) continue;
    const int ii = static_cast<int>(i);
    if (best < 0) {
      best = ii;
      continue;
    }
    const float m = b.value.magnitude, bm = bs[static_cast<size_t>(best)].value.magnitude;
    // On a tie the current owner stays, so equal controls do not swap. With bindings 0 and 1 both
    // at 1.0 and owner 1, best starts as 0 and then moves to 1.
    if (m > bm || (m == bm && ii == a.owner_)) best = ii;
  }
  using P = InputActionPhase;
  if (best < 0) {
    if (a.owner_ >= 0) tr.apply(a.owner_, Transition::Canceled, {});
    a.latched_ = false;
    return;
  }
  const auto& bb = bs[static_cast<size_t>(best)];
  if (a.kind() == ActionKind::Value) {
    if (a.phase_ == P::Waiting) {
      tr.apply(best, Transition::PerformedAndStay, {});
    } else if (best != a.owner_ || bb.changed) {
      // Ownership moves before apply(), which ignores a binding that is not the owner. If binding
      // 0 is at 0.6 and binding 1 rises to 0.9, subscribers get one Performed with 0.9 and no
      // Canceled in between.
      a.owner_ = best;
      tr.apply(best, Transition::PerformedAndStay, {});
    }
    return;
  }
  // Button: started when actuated, performed at the press point, canceled at rest.
  if (a.phase_ == P::Waiting) tr.apply(best, Transition::Started, {});
  else a.owner_ = best;
  const float m = bb.value.magnitude;
  if (a.phase_ == P::Started && m >= kDefaultPressPoint) {
    a.latched_ = true;
    tr.apply(best, Transition::PerformedAndStay, {});
  } else if (a.phase_ == P::Performed) {
    // Falling below this lower limit re-arms the button without canceling it, so a later press
    // sends Performed again without Started. Between the two limits nothing happens, which keeps a
    // trembling trigger from firing repeatedly.
    if (a.latched_ && m < kDefaultPressPoint * kReleaseFraction) {
      a.latched_ = false;
    } else if (!a.latched_ && m >= kDefaultPressPoint) {
      a.latched_ = true;
      tr.apply(best, Transition::PerformedAndStay, {});
    }
  }
}

void ActionEval::evaluate(InputActionAsset& asset, InputRuntime& rt, DeviceMask mask) {
  for (auto& m : asset.maps_)
    for (auto& a : m->actions()) evaluate(*a, rt, mask);
}

// The asset is locked first because p.action is a plain pointer that is valid only while its asset
// lives; the lock also holds it through the handlers. A notification queued at epoch 1 is dropped
// after a disable and enable, which make it 3.
void ActionEval::deliver(const PendingNotification& p) {
  auto asset = p.asset.lock();
  if (!asset || !p.action || p.action->epoch_ != p.epoch || !p.action->enabled_) return;
  p.action->fire(p.which, p.context);
}

// ---------------------------------------------------------------- map

InputActionMap::InputActionMap(InputActionAsset& asset, const ActionMapData& data)
    : asset_(&asset), name_(data.name), id_(data.id) {
  // All actions must exist before the bindings are read, as bindings refer to them by name. Plain
  // new is used because the constructor is private and std::make_unique cannot call it.
  for (const auto& ad : data.actions) actions_.push_back(std::unique_ptr<InputAction>(new InputAction(*this, ad)));
  // Group each binding with the parts that follow it, and hand the groups to their action.
  const auto& bs = data.bindings;
  for (size_t i = 0; i < bs.size(); ++i) {
    // Parts were already taken in by the head before them. For head, part, part, plain, the first
    // round ends at index 3, and indexes 1 and 2 are skipped here.
    if (bs[i].isPart()) continue;
    InputAction* a = tryFindAction(bs[i].action);
    size_t end = i + 1;
    while (end < bs.size() && bs[end].isPart()) ++end;
    if (!a) continue;
    a->build({&bs[i]});
    BindingRuntime& b = a->bindings_.back();
    if (b.composite) {
      std::string ignored;
      for (size_t j = i + 1; j < end; ++j) {
        // Stored before the slot is checked, so binding() also lists a part whose name the
        // composite does not know.
        a->stored_.push_back(bs[j]);
        PartRuntime p;
        p.slot = b.composite->partIndex(bs[j].part);
        if (p.slot < 0) continue;
        if (!bs[j].path.empty()) p.control = parseControlPath(bs[j].path, &ignored);
        p.processors = parseProcessors(bs[j].processors, &ignored).value_or(ProcessorList{});
        p.groups = bs[j].groups;
        // The composite must be evaluated when the device of any part changes, so the masks are
        // combined.
        if (p.control) b.devices |= p.control->devices;
        b.parts.push_back(std::move(p));
      }
    }
    // A trial read with all devices at rest replaces the type guessed from the action with the one
    // the control or composite really yields.
    b.restType = b.read(DeviceStates{}, nullptr).type;
    a->devices_ |= b.devices;
  }
}

InputActionMap::~InputActionMap() = default;

InputAction* InputActionMap::tryFindAction(std::string_view name) const {
  for (const auto& a : actions_)
    if (a->name() == name) return a.get();
  return nullptr;
}

InputAction* InputActionMap::findAction(std::string_view name) const {
  InputAction* a = tryFindAction(name);
  if (!a)
    asset_->warn("input: no action '" + std::string(name) + "' in map '" + name_ + "' of '" + asset_->name() + "'");
  return a;
}

void InputActionMap::enable() {
  for (auto& a : actions_) a->enable();
}

void InputActionMap::disable() {
  for (auto& a : actions_) a->disable();
}

bool InputActionMap::enabled() const {
  for (const auto& a : actions_)
    if (a->enabled()) return true;
  return false;
}

// ---------------------------------------------------------------- asset

std::shared_ptr<InputActionAsset> InputActionAsset::create(const ActionAssetData& data,
                                                           std::weak_ptr<InputRuntime> runtime) {
  std::shared_ptr<InputActionAsset> a(new InputActionAsset());
  a->name_ = data.name;
  a->schemes_ = data.controlSchemes;
  a->runtime_ = runtime;
  for (const auto& m : data.maps) a->maps_.push_back(std::unique_ptr<InputActionMap>(new InputActionMap(*a, m)));
  // Registered last, when the asset is complete. If the runtime is gone, the asset still works for
  // lookups.
  if (auto rt = runtime.lock()) rt->assets.push_back(a);
  return a;
}

InputActionAsset::~InputActionAsset() = default;

InputRuntime* InputActionAsset::runtime() const {
  // The runtime outlives every use made here: the input system owns it and assets are
  // only evaluated by it.
  auto rt = runtime_.lock();
  return rt.get();
}

void InputActionAsset::warn(const std::string& text) const {
  InputRuntime* rt = runtime();
  if (rt && rt->log) rt->log->warning(text);
  else std::fprintf(stderr, "warning: %s\n", text.c_str());
}

int InputActionAsset::controlSchemeIndex(std::string_view name) const {
  for (size_t i = 0; i < schemes_.size(); ++i)
    if (schemes_[i].name == name) return static_cast<int>(i);
  return -1;
}

InputActionMap* InputActionAsset::tryFindActionMap(std::string_view name) const {
  for (const auto& m : maps_)
    if (m->name() == name) return m.get();
  return nullptr;
}

InputActionMap* InputActionAsset::findActionMap(std::string_view name) const {
  InputActionMap* m = tryFindActionMap(name);
  if (!m) warn("input: no action map '" + std::string(name) + "' in '" + name_ + "'");
  return m;
}

InputAction* InputActionAsset::tryFindAction(std::string_view map, std::string_view action) const {
  InputActionMap* m = tryFindActionMap(map);
  return m ? m->tryFindAction(action) : nullptr;
}

InputAction* InputActionAsset::findAction(std::string_view map, std::string_view action) const {
  InputActionMap* m = tryFindActionMap(map);
  if (!m) {
    warn("input: no action map '" + std::string(map) + "' in '" + name_ + "' (looking for action '" +
         std::string(action) + "')");
    return nullptr;
  }
  return m->findAction(action);
}

// Text with a slash is split at the first one and looked up by map and action. Otherwise names and
// ids are compared in map order, so a name used in two maps finds the action of the earlier map.
InputAction* InputActionAsset::findAction(std::string_view pathOrId) const {
  if (const size_t slash = pathOrId.find('/'); slash != std::string_view::npos)
    return findAction(pathOrId.substr(0, slash), pathOrId.substr(slash + 1));
  for (const auto& m : maps_)
    for (const auto& a : m->actions())
      if (a->name() == pathOrId || (!a->id().empty() && a->id() == pathOrId)) return a.get();
  warn("input: no action '" + std::string(pathOrId) + "' in '" + name_ + "'");
  return nullptr;
}

// Searches the stored bindings, composite parts included, and the index fits binding(). When
// several share a path the first one is returned; index is left untouched if none matches.
InputAction* InputActionAsset::findBinding(std::string_view idOrPath, size_t* index) const {
  for (const auto& m : maps_)
    for (const auto& a : m->actions())
      for (size_t i = 0; i < a->bindingCount(); ++i) {
        const auto& b = a->binding(i);
        if ((!b.id.empty() && b.id == idOrPath) || (!b.path.empty() && b.path == idOrPath)) {
          if (index) *index = i;
          return a.get();
        }
      }
  return nullptr;
}

// Reads through the pointer, so the action must still be alive.
bool InputActionAsset::contains(const InputAction* a) const {
  return a && &a->map().asset() == this;
}

std::vector<InputAction*> InputActionAsset::actions() const {
  std::vector<InputAction*> out;
  for (const auto& m : maps_)
    for (const auto& a : m->actions()) out.push_back(a.get());
  return out;
}

void InputActionAsset::enable() {
  for (auto& m : maps_) m->enable();
}

void InputActionAsset::disable() {
  for (auto& m : maps_) m->disable();
}

bool InputActionAsset::enabled() const {
  for (const auto& m : maps_)
    if (m->enabled()) return true;
  return false;
}

void InputActionAsset::setBindingMask(std::optional<std::string> group) {
  bindingMask_ = std::move(group);
  for (auto& m : maps_)
    for (auto& a : m->actions_) {
      const bool was = a->enabled();
      // Disabling first cancels an action in progress while its old bindings still apply. Enabling
      // it again afterwards takes a new baseline, so bindings that were masked out do not compare
      // against outdated values.
      a->disable();
      a->applyMask(bindingMask_);
      if (was) a->enable();
    }
}

}  // namespace fp
