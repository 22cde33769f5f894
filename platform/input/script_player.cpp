#include "platform/input/script_player.h"

#include "platform/input/simulated_device.h"

namespace fp {

ScriptPlayer::ScriptPlayer(InputScript script, SimulatedDevice& device, AppHandler app)
    : script_(std::move(script)), device_(device), app_(std::move(app)) {}

size_t ScriptPlayer::advance(double now) {
  size_t n = 0;
  // Frame times are sums of floating-point steps: ten steps of 0.1 s fall just short of 1.
  constexpr double kSlack = 1e-9;
  while (next_ < script_.commands.size() && script_.commands[next_].time <= now + kSlack) {
    const ScriptCommand& c = script_.commands[next_++];
    ++n;
    if (c.isDeviceCommand()) device_.apply(c.action);
    else if (app_) app_(c);
  }
  return n;
}

}  // namespace fp
