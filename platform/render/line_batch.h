// LineBatch: many lines of one owner drawn as one camera-facing ribbon mesh per
// material, instead of one node, renderer and material each. Each line is a polyline
// (open or closed) in the batch node's own space with one width and one colour; the
// colour travels in the vertex colours, which multiply the material's own colour (the
// batch draws with a copy of each material whose colour is white, so a line coloured c
// looks as a line renderer with c in its own material instance does).
//
// Lines are added and removed through handles; their points, width and colour are
// written in place, so a frame that moves every line allocates nothing. The render
// service rebuilds the ribbons once per camera. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer_component.h"

namespace fp {

struct RibbonView;

// An owner that may leave its lines' points unwritten while they cannot be seen, and
// writes them when somebody reads them (see LineBatch::setPending).
class LineSource {
 public:
  virtual void refreshLines() = 0;

 protected:
  ~LineSource() = default;
};

// Lines whose colour is fainter than this alpha change no pixel even of a 12-bit
// target (less than half a step over any background): they are not drawn.
inline constexpr float kInvisibleLineAlpha = 1.0f / 16384.0f;

class LineBatch : public RendererComponent {
 public:
  using Handle = uint32_t;
  static constexpr Handle kNoLine = ~0u;

  // The widest a line may be drawn, in pixels of a 1080-pixel view (0: no limit): lines
  // that thicken as the viewer nears them stay lines.
  float maxPixelWidth = 0;

  // A new line of `pointCount` points (at the origin) drawn with `material` (nullptr:
  // the batch's own material, else the unlit line material). Its colour starts as the
  // material's "_albedoColor"; its width as 0.05.
  Handle addLine(size_t pointCount, const MaterialRef& material = nullptr, bool loop = false);
  void removeLine(Handle h);
  bool contains(Handle h) const { return h < lines_.size() && lines_[h].used; }
  // Lines in use.
  size_t lineCount() const { return used_; }

  // ---- a line's look, in the batch node's space (unknown handles are ignored)
  void setPoints(Handle h, const Vec3* points, size_t count);
  void setPoint(Handle h, size_t i, const Vec3& p);
  void setWidth(Handle h, float width);
  void setColor(Handle h, const Color& c);
  void setVisible(Handle h, bool visible);
  const std::vector<Vec3>& points(Handle h) const;
  float width(Handle h) const;
  Color color(Handle h) const;
  bool visible(Handle h) const;
  // The line's points, width and colour are out of date but cannot be seen: it is not
  // drawn, and `source` writes it before any read through this batch.
  void setPending(Handle h, LineSource* source);
  bool pending(Handle h) const { return contains(h) && lines_[h].source; }
  // A name for the dump (the owner's path and the line's name, say).
  void setName(Handle h, std::string name);
  // The line's points in world space.
  std::vector<Vec3> worldPoints(Handle h) const;
  // World space to the batch node's space (kept until the node moves).
  const Mat4& fromWorld() const;

  // ---- for the render service
  struct Group {
    MaterialRef source;  // the material the lines asked for
    MaterialRef draw;    // the copy the batch draws with (colour white)
    MeshRef ribbon = std::make_shared<Mesh>("line batch");
    size_t lines = 0;
  };
  // Rebuilds every group's ribbon for one camera.
  void buildRibbons(const RibbonView& view, std::vector<Vec3>& scratch);
  const std::vector<Group>& groups() const { return groups_; }

  Bounds worldBounds() override;
  void dumpState(nlohmann::json& out) const override;

 protected:
  MaterialRef defaultMaterial() override;

 private:
  // What each frame reads and writes; names live apart (only the dump reads them).
  struct Line {
    std::vector<Vec3> points;
    float width = 0.05f;
    Color color{1, 1, 1, 1};
    LineSource* source = nullptr;  // set while the line waits for it
    uint32_t group = 0;
    bool loop = false;
    bool visible = true;
    bool used = false;
  };
  uint32_t groupFor(const MaterialRef& m);
  // Lets the pending lines' owners write them before they are read.
  void settle(Handle h) const;
  void settleAll() const;

  mutable Mat4 fromWorld_{1.0f};
  mutable uint64_t fromWorldVersion_ = ~0ull;
  std::vector<Line> lines_;
  std::vector<std::string> names_;  // by handle
  std::vector<Handle> free_;
  std::vector<Group> groups_;
  size_t used_ = 0;
  size_t pending_ = 0;
  bool ribbonsEmpty_ = false;  // the last build left every ribbon empty
};

}  // namespace fp
