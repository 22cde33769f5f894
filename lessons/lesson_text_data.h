// The contents of a lesson text file (see content/lessons/README.md) in one language,
// read and checked as a whole before any step is touched. Which step nodes exist is
// asked through `knownStep`: a step for a node the lesson lacks is reported and left
// out. The "ui" list stays as written; it names scene nodes and is read against the
// scene. Plain function; any thread.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "course/types.h"
#include "lessons/dialog_line.h"

namespace fp {

class Log;

struct LessonStepText {
  std::string node;  // the step node's name
  std::optional<std::string> title, chapter;
  std::vector<DialogLine> lines;  // sentence, button and Aufforderungstext set
  std::optional<std::array<std::string, 2>> task;  // by language: English, German
  std::optional<std::string> taskLabel;            // the task's label in the chosen language
  std::vector<std::string> choices;                // the question's answer labels, in order
};

struct LessonTextData {
  std::vector<LessonStepText> steps;
  std::optional<std::array<std::string, 3>> captions;  // start, go on, finish
  std::optional<std::vector<std::string>> chapters;
  std::optional<nlohmann::json> ui;
};

// Throws TextError (with the JSON pointer of the mistake). `file` names the file in
// the warnings about unknown step nodes.
LessonTextData readLessonText(const nlohmann::json& doc, Language l, const std::function<bool(const std::string&)>& knownStep,
                              const std::string& file, const std::string& lessonName, Log& log);

}  // namespace fp
