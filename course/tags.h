// The tags the course's scenes give their nodes.
#pragma once

#include <string_view>

namespace fp::tags {

inline constexpr std::string_view Important = "Important";          // the managers node
inline constexpr std::string_view UICam = "UICam";                  // cameras that draw vanishing-point markers
inline constexpr std::string_view Manager = "Manager";              // nodes carrying windows for the desktop keys
inline constexpr std::string_view Interactables = "Interactables";  // top nodes of a lesson scene
inline constexpr std::string_view Left = "Left";                    // the hands' interactor nodes
inline constexpr std::string_view Right = "Right";
inline constexpr std::string_view MainLight = "MainLight";            // the sun
inline constexpr std::string_view GameController = "GameController";  // hand collider choosing menu dots

}  // namespace fp::tags
