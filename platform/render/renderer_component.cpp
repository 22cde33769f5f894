/*
 * Keeps a renderer's material slots in step with its `materials` setting, and registers the
 * renderer with the render service while it is enabled. The material accessors first call
 * resolve(), which turns changed names into slots. Changes made through methods end with
 * syncSetting(), which writes the slots' names back so that the next resolve() has nothing to do.
 */
#include "platform/render/renderer_component.h"

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_service.h"

namespace fp {

Bounds transformBounds(const Bounds& b, const Mat4& m) {
  const Vec3 c = Vec3(m * Vec4(b.center(), 1));
  const Vec3 e = b.extents();
  Vec3 r(0);
  // Absolute entries make the box cover all eight corners: a quarter turn about z takes half sizes
  // (2, 1, 1) to (1, 2, 1).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += std::abs(m[j][i]) * e[j];
  return {c - r, c + r};
}

RenderAssets* RendererComponent::renderAssets() const {
  World* w = world();
  auto* s = w ? w->service<RenderService>() : nullptr;
  return s ? &s->assets() : nullptr;
}

void RendererComponent::onEnable() {
  if (World* w = world())
    if (auto* s = w->service<RenderService>()) s->addRenderer(*this);
}

void RendererComponent::onDisable() {
  if (World* w = world())
    if (auto* s = w->service<RenderService>()) s->removeRenderer(*this);
}

void RendererComponent::resolve() {
  // The flag matters for an empty list, which equals the empty resolvedFrom_ before the default
  // material was tried.
  if (resolved_ && materials == resolvedFrom_) return;
  RenderAssets* assets = renderAssets();
  std::vector<Slot> slots;
  // Slots match by index. Both lengths are checked because a default material fills slots_ while
  // resolvedFrom_ stays empty.
  for (size_t i = 0; i < materials.size(); ++i) {
    // Keep what is already resolved for unchanged names (own copies included).
    if (i < slots_.size() && i < resolvedFrom_.size() && resolvedFrom_[i] == materials[i]) {
      slots.push_back(slots_[i]);
      continue;
    }
    Slot s;
    if (materials[i].empty())
      s.shared = nullptr;
    else if (assets)
      s.shared = assets->material(materials[i]);
    else
      s.shared = std::make_shared<Material>(nullptr, materials[i].name);
    slots.push_back(std::move(s));
  }
  if (slots.empty())
    if (auto d = defaultMaterial()) slots.push_back({std::move(d), nullptr});
  slots_ = std::move(slots);
  resolvedFrom_ = materials;
  resolved_ = true;
}

// A null slot becomes an empty ref, which resolve() turns back into null.
void RendererComponent::syncSetting() {
  materials.clear();
  for (const auto& s : slots_) {
    const MaterialRef& m = s.own ? s.own : s.shared;
    materials.push_back(m ? AssetRef{"material", m->name()} : AssetRef{});
  }
  resolvedFrom_ = materials;
}

size_t RendererComponent::materialCount() {
  resolve();
  return slots_.size();
}

// Once the slot has its own material, that one is returned.
MaterialRef RendererComponent::sharedMaterial(size_t i) {
  resolve();
  return i < slots_.size() ? (slots_[i].own ? slots_[i].own : slots_[i].shared) : nullptr;
}

MaterialRef RendererComponent::material(size_t i) {
  resolve();
  if (i >= slots_.size()) return nullptr;
  Slot& s = slots_[i];
  if (!s.own) {
    s.own = s.shared ? s.shared->clone() : std::make_shared<Material>(nullptr, "Material (Instance)");
    if (RenderAssets* a = renderAssets()) a->registerMaterial(s.own);
    syncSetting();
  }
  return s.own;
}

// Growing leaves null slots in between: setting index 2 on one slot leaves slot 1 null.
void RendererComponent::setSharedMaterial(MaterialRef m, size_t i) {
  resolve();
  if (slots_.size() <= i) slots_.resize(i + 1);
  slots_[i] = {std::move(m), nullptr};
  if (RenderAssets* a = renderAssets()) a->registerMaterial(slots_[i].shared);
  syncSetting();
}

// An empty list leaves no slots, and the default material does not return, because resolve() has
// already set resolved_.
void RendererComponent::setSharedMaterials(std::vector<MaterialRef> list) {
  resolve();
  slots_.clear();
  for (auto& m : list) {
    if (RenderAssets* a = renderAssets()) a->registerMaterial(m);
    slots_.push_back({std::move(m), nullptr});
  }
  syncSetting();
}

// A null `m` drops the own material, so the shared one draws again.
void RendererComponent::setMaterial(MaterialRef m, size_t i) {
  resolve();
  if (slots_.size() <= i) slots_.resize(i + 1);
  if (RenderAssets* a = renderAssets()) a->registerMaterial(m);
  slots_[i].own = std::move(m);
  if (!slots_[i].shared) slots_[i].shared = slots_[i].own;
  syncSetting();
}

bool RendererComponent::hasOwnMaterial(size_t i) {
  resolve();
  return i < slots_.size() && slots_[i].own != nullptr;
}

// Null entries stay in, so positions match slot indices.
std::vector<MaterialRef> RendererComponent::drawMaterials() {
  resolve();
  std::vector<MaterialRef> out;
  out.reserve(slots_.size());
  for (const auto& s : slots_) out.push_back(s.own ? s.own : s.shared);
  return out;
}

}  // namespace fp
