// LessonHarness: a test world with a presenter, its bubble (text, caption, proceed
// button) on a NullUiPort, the managers node and a lesson built from step JSON.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lessons/all_dialogues.h"
#include "lessons/dialogue_manager.h"
#include "lessons/ui_port.h"
#include "tests/support/test_world.h"

namespace fp::test {

// Registers the shared, frame and lesson types.
void registerLessonTestTypes(Registry& r);

// A step node: {"name", "components": [SingleDialog with these lines, extra...]}.
nlohmann::json stepNode(const std::string& name, const std::vector<nlohmann::json>& lines,
                        const nlohmann::json& extraComponents = nlohmann::json::array());

struct HarnessOptions {
  nlohmann::json presenter = nlohmann::json::object();  // extra DialogueManager settings
  nlohmann::json lesson = nlohmann::json::object();     // extra AllDialogues settings
  nlohmann::json extraNodes = nlohmann::json::array();
  nlohmann::json managers = nlohmann::json::array();  // extra components of the managers node
  std::function<void(Registry&)> registerMore;         // further types the scene needs
  std::filesystem::path contentRoot;  // empty: the source tree's content/
};

class LessonHarness {
 public:
  explicit LessonHarness(const nlohmann::json& steps, HarnessOptions o = {});

  World& world() { return *world_; }
  Log& log() { return world_->log(); }
  void step(int frames = 1);
  void runFor(double seconds);

  std::string text() const;     // the line shown in the bubble
  std::string caption() const;  // the proceed button's caption
  bool buttonVisible() const;
  bool buttonInteractable() const;
  float bubbleAlpha() const;
  // Clicks the proceed button as the pointer would (only when it is shown and usable).
  bool click();
  // Runs frames until the current line is typed (at most `maxFrames`).
  void finishTyping(int maxFrames = 400);

  NullUiPort* ui = nullptr;
  DialogueManager* dm = nullptr;
  AllDialogues* lesson = nullptr;
  Node* button = nullptr;
  Node* textNode = nullptr;
  Node* captionNode = nullptr;
  Node* bubble = nullptr;

 private:
  std::unique_ptr<World> world_;
};

}  // namespace fp::test
