// ScriptPlayer: plays an input script against engine time.
//
// Each call to advance(now) plays, in script order, every command whose time has come
// (time <= now): device commands go to the simulated device, the others (click,
// screenshot, dump, quit) to the handler the program supplies, which finds nodes and
// presses them through the UI event system. The player owns its script; the device and
// the handler must outlive it. Main thread only.
#pragma once

#include <functional>

#include "platform/input/input_script.h"

namespace fp {

class SimulatedDevice;

class ScriptPlayer {
 public:
  using AppHandler = std::function<void(const ScriptCommand&)>;

  ScriptPlayer(InputScript script, SimulatedDevice& device, AppHandler app);

  // Plays the commands due at `now`; returns how many were played.
  size_t advance(double now);
  bool finished() const { return next_ >= script_.commands.size(); }
  size_t played() const { return next_; }
  const InputScript& script() const { return script_; }

 private:
  InputScript script_;
  SimulatedDevice& device_;
  AppHandler app_;
  size_t next_ = 0;
};

}  // namespace fp
