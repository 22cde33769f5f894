// VisibilityList: a plain record naming which children of a node should be shown:
// SetVisibility shows exactly the children of `ParentOfList` that are listed in
// `VisibleGameObjects` and hides the others. Lesson steps carry lists of these for the
// scene's use. In scene files it is {"ParentOfList": "#id", "VisibleGameObjects": [...]}.
// Main thread only.
#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/setting_traits.h"

namespace fp {

class Node;

struct VisibilityList {
  Ref<Node> ParentOfList;
  std::vector<Ref<Node>> VisibleGameObjects;

  void SetVisibility() const;
};

template <>
struct SettingTraits<VisibilityList> {
  static void read(VisibilityList& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const VisibilityList& v, SaveContext& ctx);
};

}  // namespace fp
