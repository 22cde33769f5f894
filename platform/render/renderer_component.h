// RendererComponent: what mesh and line renderers share: their materials, with the
// per-renderer instance rule, shadow flags and world bounds.
//
// Materials: the setting `materials` names shared materials ("material:Name").
// sharedMaterial(i) reads the shared one; material(i) returns this renderer's own copy,
// made from the shared one the first time it is asked for, so writes through it touch
// only this renderer. The `materials` setting follows what the renderer draws with, so
// a copy of a live node shares the same material objects until it writes its own.
// Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace fp {

class RenderAssets;

class RendererComponent : public Component {
 public:
  // ---- settings
  std::vector<AssetRef> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  size_t materialCount();
  // Shared material i, nullptr past the end.
  MaterialRef sharedMaterial(size_t i = 0);
  // This renderer's own copy of material i (made on first call); nullptr past the end.
  MaterialRef material(size_t i = 0);
  // Uses `m` as shared material i (dropping an own copy), growing the list if needed.
  void setSharedMaterial(MaterialRef m, size_t i = 0);
  void setSharedMaterials(std::vector<MaterialRef> list);
  // Uses `m` as this renderer's own material i (no copy is made of it).
  void setMaterial(MaterialRef m, size_t i = 0);
  bool hasOwnMaterial(size_t i = 0);
  // What draws: own copy or shared material, per slot.
  std::vector<MaterialRef> drawMaterials();
  // The same without building a list: calls f(const MaterialRef&) per slot, in order
  // (entries may be null). Returns the number of slots.
  template <class F>
  size_t forEachDrawMaterial(F&& f) {
    resolve();
    for (const auto& s : slots_) f(s.own ? s.own : s.shared);
    return slots_.size();
  }

  // Axis-aligned bounds in world space.
  virtual Bounds worldBounds() = 0;

 protected:
  void onEnable() override;
  void onDisable() override;
  // The render assets of this component's world, nullptr without a render service.
  RenderAssets* renderAssets() const;
  // Material when the setting lists none (lines use the unlit line material).
  virtual MaterialRef defaultMaterial() { return nullptr; }

 private:
  struct Slot {
    MaterialRef shared;
    MaterialRef own;
  };
  void resolve();
  void syncSetting();
  std::vector<Slot> slots_;
  std::vector<AssetRef> resolvedFrom_;
  bool resolved_ = false;
};

// Bounds of a box transformed by a matrix (axis-aligned again).
Bounds transformBounds(const Bounds& b, const Mat4& m);

}  // namespace fp
