// What reading a component setting may need from the file being loaded: references to
// nodes and components by id, node templates and packaged assets by name.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace fp {

class Node;
class Component;
class Log;
class Registry;
struct NodeTemplate;

// A setting value that cannot be read: the reason, and where below the setting it is
// (a JSON pointer suffix such as "/2/target").
struct SettingError : std::runtime_error {
  std::string where;
  explicit SettingError(const std::string& reason, std::string at = {})
      : std::runtime_error(reason), where(std::move(at)) {}
};

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // "#id" → the node with that id in the file (or an outside node of a live copy).
  virtual Node* resolveNode(std::string_view ref) = 0;
  // "#id/Type" → that node's first component registered as Type (or derived from it).
  virtual Component* resolveComponent(std::string_view ref) = 0;
  // "template:name" → the template; throws SettingError when it cannot be loaded.
  virtual std::shared_ptr<const NodeTemplate> resolveTemplate(std::string_view name) = 0;
  virtual const Registry& registry() const = 0;
  virtual Log& log() = 0;
};

// Writing settings back (for copies of live nodes): how to name a referenced node.
class SaveContext {
 public:
  virtual ~SaveContext() = default;
  virtual std::string refText(const Node* node) = 0;
  virtual std::string refText(const Component* component) = 0;
};

}  // namespace fp
