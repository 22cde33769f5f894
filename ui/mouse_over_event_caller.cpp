/*
 * Switches a highlight value on the materials below a node as pointers come and go. Both pointer
 * handlers go through setSelection, which writes the value before the matching event is invoked,
 * so listeners run with the highlight already changed.
 */
#include "ui/mouse_over_event_caller.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"

namespace fp {
namespace {
constexpr const char* kSelectionAmount = "SelectionAmount";
}

void MouseOverEventCaller::onStart() { collect(); }

void MouseOverEventCaller::collect() {
  if (collected_) return;
  collected_ = true;
  for (MeshRenderer* r : node()->getComponentsInChildren<MeshRenderer>(true)) renderers_.push_back(r->refAs<MeshRenderer>());
}

// Collects first, so a pointer event that arrives before onStart still finds the renderers.
// Renderers that have since gone and empty material slots are skipped.
void MouseOverEventCaller::setSelection(float amount) {
  collect();
  for (auto& ref : renderers_) {
    MeshRenderer* r = ref.get();
    if (!r) continue;
    const size_t n = r->materialCount();
    for (size_t i = 0; i < n; ++i)
      if (MaterialRef m = r->material(i)) m->setFloat(kSelectionAmount, amount);
  }
}

void MouseOverEventCaller::onPointerEnter(const PointerEvent&) {
  setSelection(1);
  OnMouseOver.invoke();
}

void MouseOverEventCaller::onPointerExit(const PointerEvent&) {
  setSelection(0);
  OnMouseOut.invoke();
}

void MouseOverEventCaller::onPointerClick(const PointerEvent&) {}

void registerMouseOverEventCaller(Registry& r) {
  r.add<MouseOverEventCaller>("MouseOverEventCaller")
      .setting("OnMouseOver", &MouseOverEventCaller::OnMouseOver)
      .setting("OnMouseOut", &MouseOverEventCaller::OnMouseOut);
}

}  // namespace fp
