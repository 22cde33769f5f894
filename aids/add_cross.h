// AddCross: puts one Cross on every distinct corner of a solid's mesh, with the cross's
// lines along the solid's own axes.
//
// It owns its crosses: they are made when it is enabled (from the mesh as it is then)
// and destroyed when it is disabled, so disabling and enabling again rebuilds them. It
// also runs their per-frame updates: one walk entry per object instead of one per
// corner (the first cross's, so the order of updates stays as it was), and none of its
// crosses is looked at while the whole object is too far away for any of its lines to
// be seen (they stay pending, see Cross). The crosses are its own: disabling the first
// cross component alone would stop the others' updates.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Cross;
struct CrossDrive;
class MainSettings;
class MeshRenderer;
class Node;
class Registry;

class AddCross : public Component {
 public:
  // ---- settings
  TemplateRef CrossPrefab;
  Ref<MeshRenderer> meshFilter;  // the solid whose corners get crosses; this node's when unset
  Ref<Node> SpectatorCam;
  float LineWidthMultiplier = 0.2f;
  Color lineColor{0, 0, 0, 1};

  const std::vector<Ref<Node>>& crosses() const { return Crosses; }
  // The corner positions last built from, in the solid's local space.
  const std::vector<Vec3>& vertices() const { return vertices_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // The crosses' per-frame update (run by the first cross's).
  void drive();
  void build();
  void clear();
  // Whether every cross was left pending by the last full update and would be again:
  // nothing moved but the viewer, and the viewer is still too far from every corner.
  bool stillOutOfSight(const Vec3& eye, float alpha) const;
  std::vector<Vec3> vertices_;
  std::vector<Ref<Node>> Crosses;
  std::vector<Ref<Cross>> driven_;
  std::shared_ptr<CrossDrive> drive_;
  Ref<MainSettings> settings_;
  // As of the last update that looked at every cross:
  bool allOutOfSight_ = false;  // every cross left its lines pending
  uint64_t seenVersion_ = 0;    // this node's transform version
  float seenAlpha_ = -1;        // the settings' line colour alpha
  float reach_ = 0;             // the farthest cross from this node's position
};

void registerAddCross(Registry& r);

}  // namespace fp
