/*
 * Builds interactions from a binding's text and runs them as small state machines. On each step
 * process reads the magnitude, phase and timer flag from the context and leaves at most one
 * transition and one timeout there for the caller to act on. Press, MultiTap and Sector also
 * remember things between steps, which reset clears. Hold and MouseDrag decide from the context
 * alone, so they rely on the caller keeping the phase current.
 */
#include "platform/input/interactions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace fp {

// The longer component decides, and a tie goes to the vertical one: (0.5, 0.5) is north, (0.6,
// -0.3) is east.
int sectorOf(Vec2 v) {
  if (v == Vec2(0)) return 0;
  if (std::fabs(v.y) >= std::fabs(v.x)) return v.y > 0 ? kSectorN : kSectorS;
  return v.x > 0 ? kSectorE : kSectorW;
}

namespace {

// Press and release use different thresholds, so a value trembling around the press point doesn't
// fire repeatedly. With a press point of 0.5 it goes down at 0.5 and comes up only below 0.5 *
// 0.75 = 0.375; at 0.4 it keeps its state.
class Press final : public Interaction {
 public:
  enum Behavior { PressOnly, ReleaseOnly, PressAndRelease };
  Press(Behavior b, float pressPoint) : Interaction("press"), behavior_(b), pressPoint_(pressPoint) {}
  void process(InteractionContext& c) override {
    if (!down_ && c.magnitude() >= pressPoint_) {
      down_ = true;
      // ReleaseOnly merely starts here and performs on release. The other two perform at once and
      // stay performed; on release PressOnly cancels, while PressAndRelease performs a second
      // time.
      if (behavior_ == ReleaseOnly) c.started();
      else c.performedAndStay();
    } else if (down_ && c.magnitude() < pressPoint_ * kReleaseFraction) {
      down_ = false;
      if (behavior_ == PressOnly) c.canceled();
      else c.performed();
    }
  }
  void reset() override { down_ = false; }
  std::unique_ptr<Interaction> clone() const override {
    auto p = std::make_unique<Press>(behavior_, pressPoint_);
    return p;
  }

 private:
  Behavior behavior_;
  float pressPoint_;
  bool down_ = false;
};

// Starts on the press, performs when the timer runs out and cancels on release. Unlike Press it
// has a single threshold, so falling just below the press point already ends the hold.
class Hold final : public Interaction {
 public:
  Hold(double duration, float pressPoint) : Interaction("hold"), duration_(duration), pressPoint_(pressPoint) {}
  void process(InteractionContext& c) override {
    const bool pressed = c.magnitude() >= pressPoint_;
    switch (c.phase) {
      case InteractionPhase::Waiting:
        if (pressed) {
          c.started();
          c.setTimeout(duration_);
        }
        break;
      case InteractionPhase::Started:
        // The timer is checked first, so a hold whose time is up performs even if the control is
        // found released in the same step.
        if (c.timerExpired) c.performedAndStay();
        else if (!pressed) c.canceled();
        break;
      case InteractionPhase::Performed:
        if (!pressed) c.canceled();
        break;
    }
  }
  std::unique_ptr<Interaction> clone() const override { return std::make_unique<Hold>(duration_, pressPoint_); }

 private:
  double duration_;
  float pressPoint_;
};

// Counts taps, with a time limit on each press and on each gap. With count 2, tapTime 0.2 and
// tapDelay 0.75: the press starts it, a release within 0.2 s makes taps_ 1, the next press must
// come within 0.75 s, and its release within 0.2 s makes taps_ 2 and performs. Between 0.375 and
// the press point of 0.5 the control is neither pressed nor released, and the state holds.
class MultiTap final : public Interaction {
 public:
  MultiTap(int count, double tapTime, double tapDelay, float pressPoint)
      : Interaction("multiTap"), count_(count), tapTime_(tapTime), tapDelay_(tapDelay), pressPoint_(pressPoint) {}
  void process(InteractionContext& c) override {
    const bool pressed = c.magnitude() >= pressPoint_;
    const bool released = c.magnitude() < pressPoint_ * kReleaseFraction;
    if (c.timerExpired && state_ != Idle) {
      // A tap held too long, or the next tap came too late.
      c.canceled();
      reset();
      return;
    }
    switch (state_) {
      case Idle:
        if (pressed) {
          c.started();
          c.setTimeout(tapTime_);
          state_ = WaitRelease;
        }
        break;
      case WaitRelease:
        if (released) {
          if (++taps_ >= count_) {
            c.performed();
            // Transition and timeout are separate fields, so this stops the timer without undoing
            // the performed request.
            c.clearTimeout();
            reset();
          } else {
            c.setTimeout(tapDelay_);
            state_ = WaitPress;
          }
        }
        break;
      case WaitPress:
        if (pressed) {
          c.setTimeout(tapTime_);
          state_ = WaitRelease;
        }
        break;
    }
  }
  void reset() override {
    state_ = Idle;
    taps_ = 0;
  }
  std::unique_ptr<Interaction> clone() const override {
    return std::make_unique<MultiTap>(count_, tapTime_, tapDelay_, pressPoint_);
  }

 private:
  enum State { Idle, WaitRelease, WaitPress };
  int count_;
  double tapTime_, tapDelay_;
  float pressPoint_;
  State state_ = Idle;
  int taps_ = 0;
};

// A direction of a stick. From the centre, the first push decides: into one of the
// chosen sectors performs (again on every change while it stays there). Leaving the
// sectors cancels; whether coming back performs again depends on the sweep behaviour:
// no re-entry (only after the stick was back in the centre), re-entry allowed (as long as
// the push started in a chosen sector), or history-independent (any time).
class Sector final : public Interaction {
 public:
  enum Sweep { NoReentry, AllowReentry, HistoryIndependent };
  Sector(int directions, Sweep sweep, float pressPoint)
      : Interaction("sector"), directions_(directions), sweep_(sweep), pressPoint_(pressPoint) {}
  void process(InteractionContext& c) override {
    const bool actuated = c.magnitude() >= pressPoint_;
    // Returning to the centre is what ends a push in every sweep mode, and it lifts Blocked.
    if (!actuated) {
      if (c.phase != InteractionPhase::Waiting) c.canceled();
      state_ = Centered;
      return;
    }
    const bool valid = (sectorOf(Vec2(c.value.v)) & directions_) != 0;
    // This mode looks only at the current direction and returns before state_ is used.
    if (sweep_ == HistoryIndependent) {
      if (valid) c.performedAndStay();
      else if (c.phase != InteractionPhase::Waiting) c.canceled();
      return;
    }
    switch (state_) {
      case Centered:
        // The first direction settles the whole push. With only north chosen, a push to the east
        // blocks, and sweeping on to the north does nothing until the stick has been centred.
        state_ = valid ? Active : Blocked;
        if (valid) c.performedAndStay();
        break;
      case Active:
        if (valid) {
          c.performedAndStay();
        } else if (c.phase != InteractionPhase::Waiting) {
          c.canceled();
          // With AllowReentry the state stays Active, so sweeping back into a chosen sector
          // performs again. The phase check above keeps a stick that remains outside from
          // canceling on every step.
          if (sweep_ == NoReentry) state_ = Blocked;
        }
        break;
      case Blocked: break;
    }
  }
  void reset() override { state_ = Centered; }
  std::unique_ptr<Interaction> clone() const override {
    return std::make_unique<Sector>(directions_, sweep_, pressPoint_);
  }

 private:
  enum State { Centered, Active, Blocked };
  int directions_;
  Sweep sweep_;
  float pressPoint_;
  State state_ = Centered;
};

// A drag: starts when the bound value first moves, performs on every change while it
// moves, stays performed without notifications while it rests with the button held, and
// cancels when the button is let go.
class MouseDrag final : public Interaction {
 public:
  MouseDrag() : Interaction("MouseDrag") {}
  void process(InteractionContext& c) override {
    // There is no press point here: any movement at all counts.
    const bool actuated = c.magnitude() > 0;
    if (c.timerExpired) {
      c.performed();
      return;
    }
    switch (c.phase) {
      case InteractionPhase::Waiting:
        if (actuated) {
          c.started();
          c.clearTimeout();
        }
        break;
      case InteractionPhase::Started:
        // A press let go before anything moved ends the drag instead of leaving it
        // performed with no release to come.
        if (actuated || c.firstControlPressed) c.performedAndStay();
        else c.canceled();
        break;
      case InteractionPhase::Performed:
        if (actuated) c.performedAndStay();
        else if (!c.firstControlPressed) c.canceled();
        break;
      default: throw std::out_of_range("phase");
    }
  }
  std::unique_ptr<Interaction> clone() const override { return std::make_unique<MouseDrag>(); }
};

// Names match without regard to case. The cast matters because std::tolower is undefined for
// negative char values.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Turns a text such as "N|E" into bits: "N" gives 1, "E" gives 4, together 5. A missing parameter
// means every direction, and an empty text is an error. The single letters must be upper case,
// while "any" may be in any case. An empty piece, as in "N||E", is rejected too.
int parseDirections(const std::string* text) {
  if (!text) return kSectorAny;
  int bits = 0;
  std::string_view s = *text;
  while (!s.empty()) {
    const size_t bar = s.find('|');
    const auto w = s.substr(0, bar);
    s = bar == std::string_view::npos ? std::string_view{} : s.substr(bar + 1);
    if (w == "N") bits |= kSectorN;
    else if (w == "S") bits |= kSectorS;
    else if (w == "E") bits |= kSectorE;
    else if (w == "W") bits |= kSectorW;
    else if (sameName(w, "any")) bits |= kSectorAny;
    else throw ParamError{"bad direction '" + std::string(w) + "' of sector (N, S, E, W or any)"};
  }
  if (bits == 0) throw ParamError{"sector needs at least one direction"};
  return bits;
}

// Picks the class by name and reports faults by throwing ParamError. The press point is read
// inside the branches that use it, so MouseDrag never asks for one.
std::unique_ptr<Interaction> make(const ParamEntry& e) {
  ParamReader r(e);
  std::unique_ptr<Interaction> out;
  auto pressPoint = [&] {
    const float p = r.number("pressPoint", kDefaultPressPoint);
    // At 0 a resting control would count as pressed, and no magnitude could fall below the release
    // point.
    if (p <= 0 || p > 1) throw ParamError{"pressPoint of " + e.name + " must be in (0, 1]"};
    return p;
  };
  if (sameName(e.name, "press")) {
    // The chosen index is cast straight to Behavior, so this list must keep the enum's order. The
    // same goes for sweep below.
    const int b = r.choice("behavior", {"pressOnly", "releaseOnly", "pressAndRelease"}, 0);
    out = std::make_unique<Press>(static_cast<Press::Behavior>(b), pressPoint());
  } else if (sameName(e.name, "hold")) {
    const double d = r.number("duration", static_cast<float>(kDefaultHoldTime));
    if (d <= 0) throw ParamError{"duration of hold must be positive"};
    out = std::make_unique<Hold>(d, pressPoint());
  } else if (sameName(e.name, "multiTap")) {
    const int n = r.integer("tapCount", 2);
    const double t = r.number("tapTime", static_cast<float>(kDefaultTapTime));
    const double d = r.number("tapDelay", static_cast<float>(kDefaultTapDelay));
    if (n < 1 || t <= 0 || d <= 0) throw ParamError{"multiTap needs tapCount >= 1 and positive times"};
    out = std::make_unique<MultiTap>(n, t, d, pressPoint());
  } else if (sameName(e.name, "sector")) {
    const int dirs = parseDirections(r.text("directions"));
    const int sweep = r.choice("sweep", {"noReentry", "allowReentry", "historyIndependent"}, 0);
    out = std::make_unique<Sector>(dirs, static_cast<Sector::Sweep>(sweep), pressPoint());
  } else if (sameName(e.name, "MouseDrag")) {
    out = std::make_unique<MouseDrag>();
  } else {
    throw ParamError{"unknown interaction '" + e.name + "'"};
  }
  r.finish();
  return out;
}

}  // namespace

std::optional<InteractionList> parseInteractions(std::string_view text, std::string* error) {
  return parseParamItems<InteractionList>(text, error, make);
}

InteractionList cloneInteractions(const InteractionList& list) {
  InteractionList out;
  out.reserve(list.size());
  // Each clone is built from the parameters alone, so a copy begins at rest even if the source is
  // in the middle of a press.
  for (const auto& i : list) out.push_back(i->clone());
  return out;
}

}  // namespace fp
