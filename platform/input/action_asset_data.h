// The stored form of an input action asset: maps of actions and bindings, and control
// schemes, read from JSON text and checked before anything is built from it.
//
//   {"name": "MyInputActions",
//    "maps": [{"name": "Player", "id": "<guid>",
//              "actions": [{"name": "Move", "id": "<guid>", "type": "value" | "button" | "passThrough",
//                           "expectedControlType": "vector2", "interactions": "", "processors": "",
//                           "initialStateCheck": true}],
//              "bindings": [{"id": "<guid>", "action": "Move", "path": "keyboard/w", "groups": "A;B",
//                            "interactions": "hold(duration=0.5)", "processors": ""},
//                           {"id": "<guid>", "action": "Move", "composite": "vector2"},
//                           {"id": "<guid>", "part": "up", "path": "keyboard/w"}, ...]}],
//    "controlSchemes": [{"name": "Generic XR Controller", "bindingGroup": "Generic XR Controller",
//                        "devices": [{"path": "xr/left", "optional": true}]}]}
// A composite is a binding with "composite"; the part bindings that follow it (with
// "part") belong to it. An empty path binds nothing (an unbound part). Plain values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_value.h"

namespace fp {

enum class ActionKind : uint8_t { Value, Button, PassThrough };
std::string_view actionKindName(ActionKind k);

struct ActionData {
  std::string name;
  std::string id;
  ActionKind kind = ActionKind::Button;
  ControlType expectedControlType = ControlType::Any;
  std::string interactions;
  std::string processors;
  bool initialStateCheck = false;
};

struct BindingData {
  std::string id;
  std::string action;     // the action it feeds (for parts: the composite's)
  std::string path;       // control path; empty for a composite or an unbound part
  std::string groups;     // control scheme groups separated by ';'
  std::string interactions;
  std::string processors;
  std::string composite;  // non-empty: a composite ("vector2(mode=analog)")
  std::string part;       // non-empty: a part of the composite before it
  bool isComposite() const { return !composite.empty(); }
  bool isPart() const { return !part.empty(); }
};

struct ActionMapData {
  std::string name;
  std::string id;
  std::vector<ActionData> actions;
  std::vector<BindingData> bindings;
};

struct ControlSchemeData {
  struct Device {
    std::string path;
    bool optional = false;
  };
  std::string name;
  std::string bindingGroup;
  std::vector<Device> devices;
};

struct ActionAssetData {
  std::string name;
  std::vector<ActionMapData> maps;
  std::vector<ControlSchemeData> controlSchemes;
};

// Why an asset was rejected: the file, where in it, and the reason.
struct AssetLoadError {
  std::string file;
  std::string map;
  std::string action;
  std::string binding;  // "#index (path)" of the binding, when a binding is at fault
  std::string reason;
  std::string message() const;
};

// Reads and checks an asset. Every error found is listed; the asset is usable only when
// there are none.
struct AssetParseResult {
  std::optional<ActionAssetData> asset;
  std::vector<AssetLoadError> errors;
};
AssetParseResult parseActionAsset(std::string_view jsonText, const std::string& file);

}  // namespace fp
