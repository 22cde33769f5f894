// DialogLine: one line of a lesson step (a plain record): the text typed into the
// speech bubble, the nodes its line pointers point at, the pointer label, the proceed
// button's role while it shows and an optional picture for the bubble.
//
// The sentence may hold rich-text tags in angle brackets; they are revealed whole
// while typing. Copyable; nodes are held weakly.
#pragma once

#include <string>
#include <vector>

#include "lessons/button_type.h"
#include "platform/core/assets.h"
#include "platform/core/ref.h"

namespace fp {

class Node;

struct DialogLine {
  std::string sentence;
  std::vector<Ref<Node>> GameObjectOfInterest;
  bool makePointerChildOfObject = false;
  std::string Aufforderungstext;
  ButtonType button = ButtonType::None;
  AssetRef image;       // "texture:..." shown in the bubble's picture area

  DialogLine() = default;
  explicit DialogLine(std::string text) : sentence(std::move(text)) {}
};

}  // namespace fp
