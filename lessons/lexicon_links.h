// Interfaces the lesson engine calls on the lexicon's components, which arrive with
// their own subsystem: the manager of link targets and the tag a lesson node answers
// to. The components implement these beside Component; the lesson engine finds them
// by dynamic_cast. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace fp {

class Node;

// Keeps the lessons that links can open, by name.
class LinkTargets {
 public:
  virtual ~LinkTargets() = default;
  virtual void AddTag(const std::string& name, Node& lesson) = 0;
};

// The tag on a lesson node that a link names.
class LinkTag {
 public:
  virtual ~LinkTag() = default;
  virtual void setLinkTag(const std::string& tag) = 0;
};

// What a multiple-choice question offers, for the lesson script.
struct ScriptAnswer {
  std::string ChoiceText;
  const Node* JumpTo = nullptr;  // the step node it jumps to; may be missing
};

class ScriptAnswers {
 public:
  virtual ~ScriptAnswers() = default;
  virtual std::vector<ScriptAnswer> scriptAnswers() const = 0;
};

}  // namespace fp
