// Interactions: per-binding state machines that turn a binding's changing value (and the
// passing of time) into started / performed / canceled.
//
//   press(behavior=pressOnly|releaseOnly|pressAndRelease, pressPoint=0.5)
//   hold(duration=0.5, pressPoint=0.5)
//   multiTap(tapCount=2, tapTime=0.2, tapDelay=0.75, pressPoint=0.5)
//   sector(directions=N|S|E|W|any, sweep=noReentry|allowReentry|historyIndependent,
//          pressPoint=0.5)                         a direction of a 2D stick
//   MouseDrag                                      a drag while a button is held
// Each binding owns its own copies (they hold state); the parsed prototypes are cloned.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_value.h"
#include "platform/input/param_list.h"

namespace fp {

enum class InteractionPhase : uint8_t { Waiting, Started, Performed };
enum class Transition : uint8_t { None, Started, Performed, PerformedAndStay, Canceled };

// What an interaction sees in one step, and what it asks for.
struct InteractionContext {
  InputValue value;                  // the binding's value, processed
  bool firstControlPressed = false;  // the binding's first control (a composite's first part)
  double time = 0;
  bool timerExpired = false;
  InteractionPhase phase = InteractionPhase::Waiting;

  Transition transition = Transition::None;
  std::optional<double> timeout;  // seconds from now; infinity clears the timer

  float magnitude() const { return value.magnitude; }
  void started() { transition = Transition::Started; }
  void performed() { transition = Transition::Performed; }
  void performedAndStay() { transition = Transition::PerformedAndStay; }
  void canceled() { transition = Transition::Canceled; }
  void setTimeout(double seconds) { timeout = seconds; }
  void clearTimeout() { timeout = std::numeric_limits<double>::infinity(); }
};

class Interaction {
 public:
  virtual ~Interaction() = default;
  virtual void process(InteractionContext& c) = 0;
  // Back to the state before any input (when the action is disabled or another
  // interaction of the binding took over).
  virtual void reset() {}
  virtual std::unique_ptr<Interaction> clone() const = 0;
  const std::string& name() const { return name_; }

 protected:
  explicit Interaction(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

using InteractionList = std::vector<std::unique_ptr<Interaction>>;

// The hold time of a hold interaction that names none.
inline constexpr double kDefaultHoldTime = 0.5;
inline constexpr double kDefaultTapTime = 0.2;
inline constexpr double kDefaultTapDelay = 0.75;

// Builds the interactions of a list text; nullopt with `error` set for an unknown name or
// a bad parameter.
std::optional<InteractionList> parseInteractions(std::string_view text, std::string* error);
InteractionList cloneInteractions(const InteractionList& list);

// Stick sectors, as bits.
enum SectorBits : int { kSectorN = 1, kSectorS = 2, kSectorE = 4, kSectorW = 8, kSectorAny = 15 };
// The sector a 2D direction points into (0 for the zero vector).
int sectorOf(Vec2 v);

}  // namespace fp
