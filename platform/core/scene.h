// Scene: a set of top nodes loaded from one scene file (or made in code). The world
// can hold several side by side (a lesson scene added beside the learner's scene).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

class Node;
class World;

class Scene {
 public:
  Scene(std::string name, std::filesystem::path file) : name_(std::move(name)), file_(std::move(file)) {}

  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }
  const std::vector<std::shared_ptr<Node>>& roots() const { return roots_; }
  // A top node by name, or a '/'-separated path from a top node.
  Node* find(std::string_view path) const;

  void addRoot(std::shared_ptr<Node> n);
  std::shared_ptr<Node> removeRoot(Node* n);

 private:
  std::string name_;
  std::filesystem::path file_;
  std::vector<std::shared_ptr<Node>> roots_;
};

}  // namespace fp
