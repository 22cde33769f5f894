/*
 * Lines live in slots addressed by handle, and each slot points to a group that gathers the lines
 * sharing a material. Setters write the slot directly, and buildRibbons later turns the drawable
 * slots into world-space geometry in their group's mesh. A line whose owner has postponed its data
 * carries a source pointer: drawing skips it, while reads of its points, width or colour call the
 * owner first. The used and pending counts must follow every change of a slot, because they decide
 * whether a build can be skipped.
 */
#include "platform/render/line_batch.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/render/render_assets.h"
#include "platform/render/ribbon.h"

namespace fp {

namespace {
constexpr const char* kColor = "_albedoColor";
const std::vector<Vec3> kNoPoints;
}  // namespace

MaterialRef LineBatch::defaultMaterial() {
  if (RenderAssets* a = renderAssets()) return a->material("Line");
  return nullptr;
}

// Groups are matched on the material asked for, not on the white copy, and are never erased, so
// the index kept in each line stays valid. With no material at all, the group has a null draw.
uint32_t LineBatch::groupFor(const MaterialRef& wanted) {
  MaterialRef m = wanted ? wanted : sharedMaterial(0);
  for (uint32_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].source == m) return i;
  Group g;
  g.source = m;
  if (m) {
    g.draw = m->clone(m->name() + " (Batch)");
    // The line colour arrives through the vertices and is multiplied by this one, so any other
    // value here would tint it twice.
    g.draw->setColor(kColor, Color(1, 1, 1, 1));
    if (RenderAssets* a = renderAssets()) a->registerMaterial(g.draw);
  }
  groups_.push_back(std::move(g));
  return static_cast<uint32_t>(groups_.size() - 1);
}

LineBatch::Handle LineBatch::addLine(size_t pointCount, const MaterialRef& material, bool loop) {
  Handle h;
  // Freed slots are reused, last freed first, so a handle must be dropped once its line is
  // removed: it may soon name another line.
  if (!free_.empty()) {
    h = free_.back();
    free_.pop_back();
  } else {
    h = static_cast<Handle>(lines_.size());
    lines_.emplace_back();
    names_.emplace_back();
  }
  Line& l = lines_[h];
  l = Line{};
  l.points.assign(pointCount, Vec3(0));
  l.loop = loop;
  l.used = true;
  l.group = groupFor(material);
  // This reference is taken after groupFor, which may grow groups_ and move its elements.
  const Group& g = groups_[l.group];
  l.color = g.source ? g.source->getColor(kColor) : Color(1, 1, 1, 1);
  ++groups_[l.group].lines;
  ++used_;
  return h;
}

void LineBatch::removeLine(Handle h) {
  if (!contains(h)) return;
  Line& l = lines_[h];
  // Both counts are adjusted before the slot is reset, since the reset wipes the source and group
  // they depend on.
  if (l.source) --pending_;
  --groups_[l.group].lines;
  l = Line{};
  names_[h].clear();
  free_.push_back(h);
  --used_;
}

void LineBatch::setPending(Handle h, LineSource* source) {
  if (!contains(h) || lines_[h].source == source) return;
  // Only a change between null and non-null moves the count: null to A adds one, A to B leaves it
  // alone, and A to null takes one off.
  if (!lines_[h].source) ++pending_;
  if (!source) --pending_;
  lines_[h].source = source;
}

void LineBatch::settle(Handle h) const {
  if (!contains(h)) return;
  if (LineSource* s = lines_[h].source) s->refreshLines();
}

void LineBatch::settleAll() const {
  // The loop ends as soon as nothing is pending, so a settled batch costs a single test.
  for (Handle h = 0; pending_ > 0 && h < lines_.size(); ++h) settle(h);
}

void LineBatch::setPoints(Handle h, const Vec3* points, size_t count) {
  if (!contains(h)) return;
  auto& pts = lines_[h].points;
  if (pts.size() == count) std::copy(points, points + count, pts.begin());
  else pts.assign(points, points + count);
}

void LineBatch::setPoint(Handle h, size_t i, const Vec3& p) {
  if (contains(h) && i < lines_[h].points.size()) lines_[h].points[i] = p;
}

void LineBatch::setWidth(Handle h, float width) {
  if (contains(h)) lines_[h].width = width;
}

void LineBatch::setColor(Handle h, const Color& c) {
  if (contains(h)) lines_[h].color = c;
}

void LineBatch::setVisible(Handle h, bool visible) {
  if (contains(h)) lines_[h].visible = visible;
}

void LineBatch::setName(Handle h, std::string name) {
  if (contains(h)) names_[h] = std::move(name);
}

const std::vector<Vec3>& LineBatch::points(Handle h) const {
  // The owner may write new points into the batch here, so this comes before the reference is
  // taken.
  settle(h);
  return contains(h) ? lines_[h].points : kNoPoints;
}
float LineBatch::width(Handle h) const {
  settle(h);
  return contains(h) ? lines_[h].width : 0;
}
Color LineBatch::color(Handle h) const {
  settle(h);
  return contains(h) ? lines_[h].color : Color(0, 0, 0, 0);
}
// Visibility is not part of the postponed data, so no settling is needed.
bool LineBatch::visible(Handle h) const { return contains(h) && lines_[h].visible; }

std::vector<Vec3> LineBatch::worldPoints(Handle h) const {
  std::vector<Vec3> out = points(h);
  if (node()) {
    const Mat4& m = node()->worldMatrix();
    for (auto& p : out) p = Vec3(m * Vec4(p, 1));
  }
  return out;
}

const Mat4& LineBatch::fromWorld() const {
  if (!node()) return fromWorld_;
  // The version starts at the largest 64-bit value, which makes the first call compute the
  // inverse. Without a node, the stored matrix is returned, at first the identity.
  if (fromWorldVersion_ != node()->transformVersion()) {
    fromWorld_ = glm::inverse(node()->worldMatrix());
    fromWorldVersion_ = node()->transformVersion();
  }
  return fromWorld_;
}

void LineBatch::buildRibbons(const RibbonView& view, std::vector<Vec3>& scratch) {
  // Every line waiting for its owner (an object out of sight): nothing to draw, and
  // nothing to look at once the ribbons are empty.
  if (pending_ == used_) {
    // An empty batch comes here too, as both counts are 0. The ribbons are cleared once, and later
    // builds return at once until some line is no longer pending.
    if (ribbonsEmpty_) return;
    for (auto& g : groups_) {
      g.ribbon->vertices.clear();
      g.ribbon->indices.clear();
      g.ribbon->touch();
    }
    ribbonsEmpty_ = true;
    return;
  }
  ribbonsEmpty_ = false;
  for (auto& g : groups_) {
    g.ribbon->vertices.clear();
    g.ribbon->indices.clear();
  }
  const Mat4 m = node() ? node()->worldMatrix() : Mat4(1.0f);
  for (const Line& l : lines_) {
    if (!l.used || !l.visible || l.source || l.points.size() < 2) continue;
    // Too faint to change a pixel: left out, as long as it only blends over what is there.
    if (l.color.a < kInvisibleLineAlpha && groups_[l.group].draw &&
        groups_[l.group].draw->blend() == BlendMode::Transparent)
      continue;
    // A closed line of 3 points needs 4 entries, the last repeating the first; with 2 points it
    // stays open, as closing it would only retrace the segment.
    scratch.resize(l.points.size() + (l.loop && l.points.size() > 2 ? 1 : 0));
    for (size_t i = 0; i < l.points.size(); ++i) scratch[i] = Vec3(m * Vec4(l.points[i], 1));
    if (scratch.size() > l.points.size()) scratch.back() = scratch.front();
    Mesh& out = *groups_[l.group].ribbon;
    // The width is passed on unscaled beside world-space points, so scaling the node moves the
    // points but does not thicken the line.
    const float w = l.width;
    const Color c = l.color;
    appendRibbon(
        scratch.data(), scratch.size(), view, nullptr, [w](float) { return w; }, [c](float) { return c; }, out.vertices,
        out.indices, maxPixelWidth);
  }
  for (auto& g : groups_) g.ribbon->touch();
}

Bounds LineBatch::worldBounds() {
  settleAll();
  bool any = false;
  Bounds b;
  const Mat4 m = node() ? node()->worldMatrix() : Mat4(1.0f);
  for (const Line& l : lines_) {
    if (!l.used || !l.visible) continue;
    for (const Vec3& lp : l.points) {
      const Vec3 p(m * Vec4(lp, 1));
      const Vec3 w(l.width * 0.5f);
      // The first point seeds the box, so the default bounds do not stretch it; with no visible
      // points, those defaults are returned.
      if (!any) b = {p - w, p + w};
      b.min = glm::min(b.min, p - w);
      b.max = glm::max(b.max, p + w);
      any = true;
    }
  }
  return b;
}

void LineBatch::dumpState(nlohmann::json& out) const {
  // Settling comes first because the loop reads width and colour straight from the slots.
  settleAll();
  nlohmann::json lines = nlohmann::json::array();
  for (Handle h = 0; h < lines_.size(); ++h) {
    const Line& l = lines_[h];
    if (!l.used) continue;
    nlohmann::json pts = nlohmann::json::array();
    for (const Vec3& p : worldPoints(h)) pts.push_back(toJson(p));
    lines.push_back({{"name", names_[h]}, {"visible", l.visible}, {"points", std::move(pts)}, {"width", l.width},
                     {"color", toJson(l.color)}});
  }
  out["lines"] = std::move(lines);
}

}  // namespace fp
