// Dialogue: one lesson step (a plain record held by the step's SingleDialog): its
// lines, title and chapter, the speaker, the task that gates it, the nodes visible
// during it, pointer overrides and the events fired around it.
//
// Records are shared (std::shared_ptr) between the step component that owns them, the
// lesson that lists them and the presenter showing one; nodes and components inside
// are held weakly. Move-only, because its events are. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lessons/dialog_line.h"
#include "platform/core/assets.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "ui/visibility_list.h"

namespace fp {

class Node;
class Component;
class Condition;

struct Dialogue {
  std::string title;
  std::string chapter;
  // Used when present (even empty); otherwise `content` holds the lines.
  std::optional<std::vector<DialogLine>> sentences;
  std::vector<DialogLine> content;
  std::string textFile;         // a text file under content/: replaces the first line's text
  Ref<Component> Character;     // the speaker: a component offering Speaker
  bool waitUntilPositionReached = false;
  Ref<Condition> condition;     // set from the step node when the step is collected
  std::vector<Ref<Node>> visibleGameObjects;  // of the presenter's blend list: active during the step
  std::vector<VisibilityList> VisibleGameObjects;  // for the scene's use; the lesson does not read them
  TemplateRef overridePointerPrefab;
  Vec3 extraPointerPositionOffset{0, 0, 0};
  float extraPointerScaling = 1;
  Event<> OnDialogStart;
  Event<> OnDialogStartingPhaseEnd;
  Event<> OnDialogEnd;
  Event<> OnCheated;
  Ref<Node> DialoguesGameObject;
  float fixationTime = 1;

  // The lines the step shows: `sentences` if present, else `content`.
  const std::vector<DialogLine>& lines() const { return sentences ? *sentences : content; }
};

}  // namespace fp
