// Where each link of a text box shows on the screen: its id and its first letter's centre
// (pixels, origin bottom-left), so a scripted run can press on it. Empty when the box is
// not on a screen.
#pragma once

#include <nlohmann/json.hpp>

namespace fp {

class Node;

nlohmann::json shownLinks(const Node& textBox);

}  // namespace fp
