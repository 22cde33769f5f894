#include "platform/core/layers.h"

#include <array>
#include <utility>

namespace fp {

namespace {
constexpr std::array<std::pair<std::string_view, int>, 14> kNames{{
    {"Default", layers::Default},
    {"TransparentFX", layers::TransparentFX},
    {"Ignore Raycast", layers::IgnoreRaycast},
    {"Water", layers::Water},
    {"UI", layers::UI},
    {"nn", layers::NN},
    {"HeadMenu", layers::HeadMenu},
    {"VR UI", layers::VRUI},
    {"Objects", layers::Objects},
    {"Fluchtpunkte", layers::Fluchtpunkte},
    {"Perspective", layers::Perspective},
    {"Palette", layers::Palette},
    {"Horizon", layers::Horizon},
    {"Pictures", layers::Pictures},
}};
}  // namespace

std::optional<int> layerFromName(std::string_view name) {
  for (auto& [n, l] : kNames)
    if (n == name) return l;
  return std::nullopt;
}

std::string_view layerName(int layer) {
  for (auto& [n, l] : kNames)
    if (l == layer) return n;
  return {};
}

}  // namespace fp
