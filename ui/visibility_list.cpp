/*
 * Shows the listed children of one parent node and hides its other children, and loads and saves
 * such a list as JSON.
 */
#include "ui/visibility_list.h"

#include <algorithm>
#include <string>

#include "platform/core/node.h"

namespace fp {

void VisibilityList::SetVisibility() const {
  Node* parent = ParentOfList.get();
  if (!parent) return;
  // Copied first: showing a child may run code that changes the children.
  std::vector<Ref<Node>> children;
  for (const auto& c : parent->children()) children.push_back(c->ref());
  for (const auto& c : children) {
    Node* child = c.get();
    // A child that went away while an earlier one was being switched is skipped.
    if (!child) continue;
    // Only direct children are switched: a listed node elsewhere is ignored, and an empty list
    // hides them all.
    const bool listed = std::any_of(VisibleGameObjects.begin(), VisibleGameObjects.end(),
                                    [child](const Ref<Node>& v) { return v.get() == child; });
    child->setActive(listed);
  }
}

void SettingTraits<VisibilityList>::read(VisibilityList& v, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) detail::expected("a visibility list object", j);
  // Filled apart from v, so an error part-way leaves v unchanged; a field absent from the JSON
  // ends up at its default.
  VisibilityList out;
  for (auto& [k, value] : j.items()) {
    try {
      if (k == "ParentOfList") {
        SettingTraits<Ref<Node>>::read(out.ParentOfList, value, ctx);
      } else if (k == "VisibleGameObjects") {
        SettingTraits<std::vector<Ref<Node>>>::read(out.VisibleGameObjects, value, ctx);
      } else {
        throw SettingError("unknown field '" + k + "' in a visibility list");
      }
    } catch (SettingError& e) {
      // Puts the field name in front of the inner path, so "/3" becomes "/VisibleGameObjects/3".
      e.where = "/" + k + e.where;
      throw;
    }
  }
  v = std::move(out);
}

nlohmann::json SettingTraits<VisibilityList>::write(const VisibilityList& v, SaveContext& ctx) {
  return {{"ParentOfList", SettingTraits<Ref<Node>>::write(v.ParentOfList, ctx)},
          {"VisibleGameObjects", SettingTraits<std::vector<Ref<Node>>>::write(v.VisibleGameObjects, ctx)}};
}

}  // namespace fp
