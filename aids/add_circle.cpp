/*
 * Builds a flat figure of circle, square, cross and diagonals as lines in a shared batch and keeps
 * it matched to a moving carrier and viewer. onStart looks up the batch, creates the lines through
 * makeLine, then calls UpdateLines, which writes their points; update repeats that call while
 * UpdateNearClipping is on. The records kept here hold points in the line's own frame, while the
 * batch, reached through the handle, holds the placed points, width and colour. The batch
 * reference is empty until onStart, so methods that can run earlier test it first.
 */
#include "aids/add_circle.h"

#include <nlohmann/json.hpp>

#include "aids/batch_lookup.h"
#include "aids/perspective_geometry.h"
#include "frame/viewer_lookup.h"
#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/render_service.h"

namespace fp {

namespace {
constexpr float kSqrt2 = 1.4142135f;
}

// If this runs before onStart has found the batch, showLines does nothing; on a later enable it
// brings back lines that onDisable hid.
void AddCircle::onEnable() {
  if (!SpectatorCam)
    if (World* w = world())
      if (Node* cam = activeCameraNode(*w)) SpectatorCam = cam->ref();
  showLines(true);
}

// Lines go out of sight with the carrier's node, as child line nodes would; disabling
// only the component leaves them as they are.
void AddCircle::onDisable() {
  if (!node()->activeInHierarchy()) showLines(false);
}

// The batch may be shared with other aids and outlive this component, so its lines are taken out
// one by one. The handles live in the lists, so removal comes before clearing.
void AddCircle::onDestroy() {
  if (LineBatch* b = batch_.get()) forEachLine([&](const CircleLine& l) { b->removeLine(l.handle); });
  circle_.clear();
  outerLines_.clear();
  diagonalLines_.clear();
}

// Ticks are stored inside their diagonal, so a walk of diagonalLines_ alone would miss them when
// hiding or removing lines.
void AddCircle::forEachLine(const auto& fn) const {
  for (const auto& l : circle_) fn(l);
  for (const auto& l : outerLines_) fn(l);
  for (const auto& l : diagonalLines_) {
    fn(l);
    for (const auto& t : l.ticks) fn(t);
  }
}

void AddCircle::showLines(bool on) {
  if (LineBatch* b = batch_.get()) forEachLine([&](const CircleLine& l) { b->setVisible(l.handle, on); });
}

AddCircle::CircleLine AddCircle::makeLine(const char* name, const AssetRef& material, Color* remembered,
                                          std::vector<Vec3> points, const Vec3& pos, const Vec3& euler,
                                          const Mat4& parentFrame, bool loop) {
  LineBatch& b = *batch_.get();
  MaterialRef m;
  if (!material.empty())
    if (auto* rs = world()->service<RenderService>()) m = rs->assets().material(material);
  CircleLine l;
  l.localPosition = pos;
  l.localRotation = quatFromEuler(euler);
  // Turn first, then offset, both inside parentFrame. A tick passes its diagonal's frame, so its
  // offset along z runs along the diagonal; the other lines pass the identity and sit directly in
  // carrier space.
  l.frame = parentFrame * glm::translate(Mat4(1.0f), pos) * glm::mat4_cast(l.localRotation);
  l.points = std::move(points);
  l.loop = loop;
  // This sets the number of points but not their values, which place writes later. The count comes
  // from l.points because the parameter has been moved from.
  l.handle = b.addLine(l.points.size(), m, loop);
  b.setWidth(l.handle, lineWidth);
  b.setName(l.handle, node()->path() + "/" + name);
  // Read back as the base that fade scales. Ticks pass null, since they use their diagonal's
  // material.
  if (remembered) *remembered = b.color(l.handle);  // the material's colour
  return l;
}

void AddCircle::onStart() {
  World* w = world();
  if (!w) return;
  // Second try for a viewer, in case onEnable found no active camera. If this fails too,
  // UpdateLines measures from the world origin.
  if (!SpectatorCam)
    if (Node* cam = mainCameraNode(*w)) SpectatorCam = cam->ref();
  batch_ = lineBatchFor(*node()).refAs<LineBatch>();
  const float r = radius;
  const Mat4 here(1.0f);

  if (drawCircle)
    circle_.push_back(makeLine("circle", circleLineMaterial, &circleColor_, circlePoints(circlePointCount, r), Vec3(0),
                               Vec3(0), here, true));
  // With r = 2, i = 0 gives a line centred on (2, 0, 0) running along z from -2 to 2, and i = 1
  // one centred on (0, 0, 2), turned 90 degrees to run along x. The turn must keep step with
  // kCircleBorders, or the sides would not close into a square.
  if (drawBorder)
    for (int i = 0; i < 4; ++i)
      outerLines_.push_back(makeLine("border", borderLineMaterial, &borderColor_, {{0, 0, -r}, {0, 0, r}},
                                     kCircleBorders[i] * r, {0, 90.0f * static_cast<float>(i), 0}, here));
  // The cross goes into diagonalLines_ ahead of the diagonals, so the first entry there is a
  // diagonal only when drawCross is off.
  if (drawCross)
    for (int k = 0; k < 2; ++k)
      diagonalLines_.push_back(makeLine("cross", diagonalLineMaterial, &diagonalColor_, {{0, 0, -r}, {0, 0, r}}, Vec3(0),
                                        {0, 90.0f * static_cast<float>(k), 0}, here));
  if (drawDiagonals) {
    for (int k = 0; k < 2; ++k) {
      // A square of half side r has its corners r * sqrt(2) from the centre: for r = 1 the line
      // reaches 1.414 each way and, turned 45 degrees, ends on two opposite corners.
      CircleLine d = makeLine("diagonal", diagonalLineMaterial, &diagonalColor_, {{0, 0, -r * kSqrt2}, {0, 0, r * kSqrt2}},
                              Vec3(0), {0, 90.0f * static_cast<float>(k) + 45, 0}, here);
      if (drawDiagonalHelplines) {
        // Two thirds of the way from centre to corner: for r = 1, t is about 0.943, or 0.667 along
        // both x and z. The ticks are 0.2 long whatever the radius.
        const float t = r * kSqrt2 * 2 / 3;
        for (int j = 0; j < 2; ++j)
          d.ticks.push_back(makeLine("diagonal/tick", diagonalLineMaterial, nullptr, {{0, 0, -0.1f}, {0, 0, 0.1f}},
                                     {0, 0, j == 0 ? t : -t}, {0, 90, 0}, d.frame));
      }
      diagonalLines_.push_back(std::move(d));
    }
  }
  // Earlier showLines calls had no lines to act on, so visibility is settled here.
  showLines(node()->activeInHierarchy());
  // Gives the new lines their first points. With UpdateNearClipping off, update does not repeat
  // this, and a later move shows only after UpdateLines is called from outside.
  UpdateLines();
}

void AddCircle::update(float) {
  if (UpdateNearClipping) UpdateLines();
}

void AddCircle::place(const CircleLine& l, const Mat4& toBatch) {
  LineBatch* b = batch_.get();
  const Mat4 m = toBatch * l.frame;
  for (size_t i = 0; i < l.points.size(); ++i) b->setPoint(l.handle, i, Vec3(m * Vec4(l.points[i], 1)));
}

Vec3 AddCircle::worldPosition(const CircleLine& l) const { return Vec3(node()->worldMatrix() * l.frame[3]); }

// Made from rotations and not from the matrix, so the carrier's scale does not stretch the
// direction.
Vec3 AddCircle::worldForward(const CircleLine& l) const { return node()->rotation() * l.localRotation * kForward; }

std::vector<Vec3> AddCircle::worldPoints(const CircleLine& l) const {
  const LineBatch* b = batch_.get();
  return b ? b->worldPoints(l.handle) : std::vector<Vec3>{};
}

float AddCircle::width(const CircleLine& l) const {
  const LineBatch* b = batch_.get();
  return b ? b->width(l.handle) : 0;
}

Color AddCircle::colour(const CircleLine& l) const {
  const LineBatch* b = batch_.get();
  return b ? b->color(l.handle) : Color(0, 0, 0, 0);
}

// Scales from base, not from the colour now in the batch, so repeated calls do not compound: base
// alpha 0.8 with factor 0.5 gives 0.4 each time. An empty width or alpha leaves the batch's value
// alone. The caller must have checked the batch.
void AddCircle::fade(const CircleLine& l, const Color& base, const Vec3& eye) {
  LineBatch* b = batch_.get();
  FadeSettings fs{scaleLineWithDistance, lineWidthFactorDistance, makeLinesTransparentWithDistance};
  const LineFade f = fadeLine(worldPosition(l), eye, lineWidth, fs);
  if (f.width) b->setWidth(l.handle, *f.width);
  if (f.alphaFactor) {
    Color c = base;
    c.a *= *f.alphaFactor;
    b->setColor(l.handle, c);
  }
}

void AddCircle::UpdateLines() {
  LineBatch* b = batch_.get();
  if (!b) return;
  Node* viewer = SpectatorCam.get();
  const Vec3 eye = viewer ? viewer->position() : Vec3(0);
  const Vec3 toViewer = eye - node()->position();
  const Mat4 toBatch = b->fromWorld() * node()->worldMatrix();
  // The circle, cross, diagonals and ticks keep their points: placed again only when the
  // carrier has moved within the batch.
  if (toBatch != placedWith_) {
    // placedWith_ starts as a zero matrix, which no real transform equals, so the first call gets
    // here.
    for (const auto& l : circle_) place(l, toBatch);
    for (const auto& l : diagonalLines_) {
      place(l, toBatch);
      for (const auto& t : l.ticks) place(t, toBatch);
    }
    placedWith_ = toBatch;
  }
  for (auto& l : outerLines_) {
    // The ends depend on where the viewer stands, so they are worked out on each call even with
    // the carrier at rest. They must be stored in l.points before place reads them.
    auto [p0, p1] = circleSide(worldForward(l), toViewer, radius, FarPosition, UpdateNearClipping);
    l.points = {p0, p1};
    place(l, toBatch);
    fade(l, borderColor_, eye);
  }
  if (!scaleLineWithDistance && !makeLinesTransparentWithDistance) return;
  if (drawDiagonals)
    for (const auto& l : diagonalLines_) fade(l, diagonalColor_, eye);
  if (drawCircle)
    for (const auto& l : circle_) fade(l, circleColor_, eye);
}

// Points, widths and colours are read back from the batch, not from the local records. Without a
// batch, "lines" is an empty array.
void AddCircle::dumpState(nlohmann::json& out) const {
  // The lines as the object shows them, one entry each, by what they are.
  nlohmann::json list = nlohmann::json::array();
  const LineBatch* b = batch_.get();
  auto add = [&](const char* name, const CircleLine& l) {
    nlohmann::json pts = nlohmann::json::array();
    for (const Vec3& p : worldPoints(l)) pts.push_back(toJson(p));
    list.push_back({{"name", name}, {"points", std::move(pts)}, {"width", width(l)}, {"color", toJson(colour(l))}});
  };
  if (b) {
    for (const auto& l : circle_) add("circle", l);
    for (const auto& l : outerLines_) add("border", l);
    for (const auto& l : diagonalLines_) {
      add("diagonal", l);
      for (const auto& t : l.ticks) add("tick", t);
    }
  }
  out["lines"] = std::move(list);
}

void registerAddCircle(Registry& r) {
  r.add<AddCircle>("AddCircle")
      .setting("circlePointCount", &AddCircle::circlePointCount)
      .setting("radius", &AddCircle::radius)
      .setting("circleLineMaterial", &AddCircle::circleLineMaterial)
      .setting("drawCircle", &AddCircle::drawCircle)
      .setting("borderLineMaterial", &AddCircle::borderLineMaterial)
      .setting("drawBorder", &AddCircle::drawBorder)
      .setting("diagonalLineMaterial", &AddCircle::diagonalLineMaterial)
      .setting("drawDiagonals", &AddCircle::drawDiagonals)
      .setting("drawCross", &AddCircle::drawCross)
      .setting("drawDiagonalHelplines", &AddCircle::drawDiagonalHelplines)
      .setting("lineWidth", &AddCircle::lineWidth)
      .setting("UpdateNearClipping", &AddCircle::UpdateNearClipping)
      .setting("FarPosition", &AddCircle::FarPosition)
      .setting("scaleLineWithDistance", &AddCircle::scaleLineWithDistance)
      .setting("lineWidthFactorDistance", &AddCircle::lineWidthFactorDistance)
      .setting("makeLinesTransparentWithDistance", &AddCircle::makeLinesTransparentWithDistance)
      .setting("SpectatorCam", &AddCircle::SpectatorCam)
      .op("UpdateLines", &AddCircle::UpdateLines);
}

}  // namespace fp
