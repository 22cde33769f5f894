// Interfaces the presenter and the lesson call on components that arrive with their
// own subsystems: a step's multiple-choice question, the chapter buttons, the inline
// pictures of a text, and the bubble's camera-facing helper.
//
// The components implement these beside Component; the lesson engine finds them by
// dynamic_cast on the components it is given or finds on a node. Main thread only.
#pragma once

#include "platform/core/ref.h"

namespace fp {

class Node;

// A multiple-choice question on a step node.
class StepQuestion {
 public:
  virtual ~StepQuestion() = default;
  virtual void InitButtons() = 0;
  virtual void ClearButtons() = 0;
  virtual void ChooseSingle() = 0;
};

// Chapter buttons that highlight the chapter of the step shown.
class ChapterHighlight {
 public:
  virtual ~ChapterHighlight() = default;
  virtual void UpdateColors(int index) = 0;
};

// Puts inline pictures into a text shown without the typing effect.
class InlinePictures {
 public:
  virtual ~InlinePictures() = default;
  virtual void ReplacePictures(Node& textNode) = 0;
};

// Turns the speech bubble towards the camera or a speaker.
class BubbleFacing {
 public:
  virtual ~BubbleFacing() = default;
  virtual void setLookRotation(Ref<Node> target) = 0;
  virtual void setFacingActive(bool active) = 0;  // the helper's isActive field
  virtual void SetIsActive(bool active) = 0;
};

}  // namespace fp
