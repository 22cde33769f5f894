// LineRenderer: a polyline drawn as a ribbon of a given width, facing the camera (or
// lying in the node's xy plane), coloured from startColor to endColor along its length
// (vertex colours multiply the material, by default the unlit "Line" material).
// Points are in the node's own space unless useWorldSpace is set. The ribbon is rebuilt
// for each camera that draws it. Main thread only.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer_component.h"

namespace fp {

enum class LineAlignment { View = 0, TransformZ = 1 };

// Read as names or numbers; defined with the type registration (render_types.cpp).
template <class T, class>
struct SettingTraits;
template <>
struct SettingTraits<LineAlignment, void>;

class LineRenderer : public RendererComponent {
 public:
  // ---- settings
  std::vector<Vec3> positions;
  bool useWorldSpace = false;
  bool loop = false;
  float widthMultiplier = 1;
  float startWidth = 0.05f;
  float endWidth = 0.05f;
  // Width along the line as (t, width) keys with t in [0, 1]; when set, it replaces
  // startWidth/endWidth (still times widthMultiplier).
  std::vector<Vec2> widthCurve;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  LineAlignment alignment = LineAlignment::View;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Grows (with points at the origin) or shrinks the point list.
  void setPositionCount(int n);
  // Out-of-range indices are ignored (read as the origin).
  void setPosition(int i, const Vec3& p);
  Vec3 getPosition(int i) const;
  void setPositions(std::vector<Vec3> points) { positions = std::move(points); }
  // Line width at t in [0, 1] along the line (multiplier included).
  float widthAt(float t) const;
  // Points in world space (the closing point included for a loop).
  std::vector<Vec3> worldPositions() const;
  // The same into `out` (its storage reused).
  void worldPositions(std::vector<Vec3>& out) const;

  Bounds worldBounds() override;
  // Rebuilds `out` in world space as the ribbon seen by a camera at `eye` looking
  // along `viewForward` (orthographic cameras face every point the same way).
  // Reuses the storage of `out`, so rebuilding the same line does not allocate.
  // `pixelSize`: the world size of one pixel, per unit of distance for a perspective
  // camera, absolute for an orthographic one. Where the ribbon would be thinner than a
  // pixel it is drawn one pixel wide with its alpha lowered to match: far lines fade
  // out evenly instead of breaking into dots.
  void buildRibbon(const Vec3& eye, const Vec3& viewForward, bool orthographic, Mesh& out,
                   float pixelSize = 0) const;
  // The same with the caller's scratch list for the world points (the render service
  // keeps one for all its lines, so building many ribbons touches one warm buffer).
  void buildRibbon(const Vec3& eye, const Vec3& viewForward, bool orthographic, Mesh& out, float pixelSize,
                   std::vector<Vec3>& scratch) const;
  // The ribbon mesh the render service fills per camera.
  const MeshRef& ribbon() { return ribbon_; }

 protected:
  MaterialRef defaultMaterial() override;

 private:
  MeshRef ribbon_ = std::make_shared<Mesh>("line");
};

}  // namespace fp
