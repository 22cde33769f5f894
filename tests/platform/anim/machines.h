// Small state machines the animation tests share.
#pragma once

#include <nlohmann/json.hpp>

namespace fp::test {

// Idle (loops 1 s), Walk (loops 0.5 s, speed from "speed"), Sit (once, 1 s), Wave (once).
// Idle -Move-> Walk (0.2 s blend); Walk -Stop-> Idle; any -SitDown-> Sit (0.5 s);
// Sit -StandUp-> Idle; Wave leaves for Idle at exit time 1; Idle -wave bool-> Wave.
// Walk drops Move triggers.
inline nlohmann::json basicMachine() {
  return nlohmann::json::parse(R"({
    "parameters": [
      {"name": "Move", "type": "trigger"}, {"name": "Stop", "type": "trigger"},
      {"name": "SitDown", "type": "trigger"}, {"name": "StandUp", "type": "trigger"},
      {"name": "speed", "type": "float", "default": 1}, {"name": "wave", "type": "bool"},
      {"name": "mix", "type": "float"}
    ],
    "clips": {
      "idle": {"length": 1, "interpolation": "linear",
               "tracks": {"Body": {"position": [[0, 0, 0, 0], [0.5, 0, 0.1, 0], [1, 0, 0, 0]]}},
               "events": [{"time": 0.5, "op": "Breathe"}]},
      "walk": {"length": 0.5, "interpolation": "linear",
               "tracks": {"Body/Leg": {"rotation": [[0, 0, 0, 0], [0.25, 40, 0, 0], [0.5, 0, 0, 0]]}},
               "events": [{"time": 0.0, "op": "StepLeft"}, {"time": 0.25, "op": "StepRight"}]},
      "sit": {"length": 1, "loop": false, "interpolation": "linear",
              "tracks": {"Body": {"position": [[0, 0, 0, 0], [1, 0, -0.3, 0]]}},
              "events": [{"time": 1, "op": "SatDown"}]},
      "wave": {"length": 1, "loop": false, "tracks": {"Body/Arm": {"scale": [[0, 1, 1, 1], [1, 2, 2, 2]]}}}
    },
    "states": [
      {"name": "Idle", "clip": "idle"},
      {"name": "Walk", "clip": "walk", "speedParameter": "speed", "consumes": ["Move"]},
      {"name": "Sit", "clip": "sit"},
      {"name": "Wave", "clip": "wave"},
      {"name": "Mixed", "blend": {"parameter": "mix", "clips": [["idle", 0], ["sit", 1]]}}
    ],
    "defaultState": "Idle",
    "transitions": [
      {"from": "Idle", "to": "Walk", "when": [{"parameter": "Move"}], "duration": 0.2},
      {"from": "Walk", "to": "Idle", "when": [{"parameter": "Stop"}], "duration": 0.2},
      {"from": "*", "to": "Sit", "when": [{"parameter": "SitDown"}], "duration": 0.5},
      {"from": "Sit", "to": "Idle", "when": [{"parameter": "StandUp"}], "duration": 0},
      {"from": "Idle", "to": "Wave", "when": [{"parameter": "wave", "equals": true}], "duration": 0},
      {"from": "Wave", "to": "Idle", "exitTime": 1, "duration": 0}
    ]
  })");
}

}  // namespace fp::test
