/*
 * Keeps the lines of a cross in a line batch up to date with the viewer. ensureLines adds them
 * once; computeLines then asks crossLine for each line's shape and writes points, width and colour
 * through writeLine. Per frame, update either runs the shared driver or calls followViewer, which
 * compares the inputs with those of the last run and then skips, marks the lines pending or
 * computes them. Pending lines are written by refreshLines, which the readers that use lines_
 * directly call first. lastValid_ and pending_ carry this state between calls, so code that
 * changes the lines must keep both right.
 */
#include "aids/cross.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "aids/batch_lookup.h"
#include "frame/viewer_lookup.h"
#include "frame/main_settings.h"
#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/render_service.h"

namespace fp {

// A null store clears settingsGiven_ as well, so onStart and SetLinesValue go back to searching
// the scene for one.
void Cross::useSettings(MainSettings* s) {
  mainSettings_ = s ? s->refAs<MainSettings>() : Ref<MainSettings>();
  settingsGiven_ = s != nullptr;
}

// Handles belong to the batch that issued them, so the lines are removed from the old batch and
// forgotten before the new one is stored; ensureLines adds them again there. Passing the current
// batch changes nothing, and null just takes the lines out, which is how onDestroy uses it.
void Cross::useBatch(LineBatch* b) {
  if (b == batch_.get()) return;
  if (LineBatch* old = batch_.get())
    for (auto& l : lines_) old->removeLine(l.handle);
  lines_.clear();
  batch_ = b ? b->refAs<LineBatch>() : Ref<LineBatch>();
  lastValid_ = false;
  pending_ = false;
}

void Cross::onEnable() {
  ensureLines();
  if (LineBatch* b = batch_.get())
    for (auto& l : lines_) b->setVisible(l.handle, true);
}

// Lines go out of sight with the cross's node, as child line nodes would; disabling only
// the component leaves them as they are.
void Cross::onDisable() {
  if (node()->activeInHierarchy()) return;
  if (LineBatch* b = batch_.get())
    for (auto& l : lines_) b->setVisible(l.handle, false);
}

void Cross::onDestroy() { useBatch(nullptr); }

void Cross::onStart() {
  World* w = world();
  if (!w) return;
  if (!SpectatorCam)
    if (Node* cam = activeCameraNode(*w)) SpectatorCam = cam->ref();
  if (!settingsGiven_)
    if (MainSettings* s = managersSettings(*w)) mainSettings_ = s->refAs<MainSettings>();
  // The keys must ascend in x before computeLines hands them to crossLine, hence the sort ahead of
  // the first UpdateLines. That call also draws the lines once when UpdateNearClipping is off,
  // where update would leave them alone.
  std::sort(fallOff.begin(), fallOff.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
  UpdateLines();
}

void Cross::update(float) {
  if (drive_) {
    // A driven cross never reaches followViewer from here: the leader's tick does the work for the
    // group, and the others leave the walk on their first update.
    if (drive_->leader != this) leaveUpdateWalk();
    else if (drive_->tick) drive_->tick();
    return;
  }
  if (UpdateNearClipping) followViewer();
}

void Cross::driveBy(std::shared_ptr<CrossDrive> drive) { drive_ = std::move(drive); }

void Cross::onSettingChanged() {
  if (drive_) drive_->recheck = true;
}

float Cross::faintDistance2(float alpha) {
  if (alpha <= 0) return 0;
  // Solves alpha * 0.99^(d^2) = kInvisibleLineAlpha for d^2. If k is 0.01, ln(0.01) / ln(0.99) is
  // about 458.2, and the margin makes it 458.7, a distance of some 21.4 units.
  const float k = kInvisibleLineAlpha / alpha;
  return k >= 1 ? 0 : std::log(k) / std::log(0.99f) * 1.001f;  // a little beyond, to be safe
}

Cross::Inputs Cross::currentInputs(const LineBatch& b) const {
  Inputs in;
  in.viewer = SpectatorCam.get();
  in.eye = in.viewer ? in.viewer->position() : Vec3(0);
  // The version numbers stand in for whole matrices, so a moved cross or batch shows up in a cheap
  // comparison. fallOff is not part of Inputs; followViewer compares it separately and copies it
  // only when it differs.
  in.nodeVersion = node()->transformVersion();
  in.batchVersion = b.node() ? b.node()->transformVersion() : 0;
  in.settingsColor = settingsColor();
  in.lineWidth = lineWidth;
  in.line = lineSettings();
  return in;
}

CrossLineSettings Cross::lineSettings() const {
  CrossLineSettings s;
  s.lineWidthMultiplier = LineWidthMultiplier;
  s.settingsWidth = settingsWidth();
  s.updateNearClipping = UpdateNearClipping;
  s.farPosition = FarPosition;
  s.scaleLineWithDistance = scaleLineWithDistance;
  s.lineWidthFactorDistance = lineWidthFactorDistance;
  s.makeLinesTransparentWithDistance = makeLinesTransparentWithDistance;
  return s;
}

// Whether lines at this cross, faded by the distance factor, stay below what changes a
// pixel. The limit is kept per alpha: d^2 > ln(k / alpha) / ln(0.99).
bool Cross::tooFaint(const Vec3& eye, float alpha) {
  if (alpha <= 0) return true;
  // faintAlpha_ starts at -1, so the first positive alpha always computes the limit. Later calls
  // with the same alpha need no logarithm, and comparing squared distances needs no root.
  if (alpha != faintAlpha_) {
    faintAlpha_ = alpha;
    faintDistance2_ = faintDistance2(alpha);
  }
  const Vec3 d = eye - Vec3(node()->worldMatrix()[3]);
  return faintDistance2_ > 0 && glm::dot(d, d) > faintDistance2_;
}

void Cross::followViewer() {
  // Must come before the comparison: adding lines resets lastValid_, which forces the new lines to
  // be computed even if no input changed.
  ensureLines();
  LineBatch* b = batch_.get();
  if (!b) return;
  const Inputs in = currentInputs(*b);
  if (lastValid_ && in == last_ && fallOff == lastFallOff_) return;
  if (in.line.makeLinesTransparentWithDistance && tooFaint(in.eye, in.settingsColor.a)) {
    // The inputs are recorded although nothing is drawn, because refreshLines later computes the
    // lines from last_.eye. The batch is told only on the change to pending; further faint frames
    // just update the record.
    last_ = in;
    if (fallOff != lastFallOff_) lastFallOff_ = fallOff;
    lastValid_ = true;
    if (!pending_) {
      pending_ = true;
      for (auto& l : lines_) b->setPending(l.handle, this);
    }
    return;
  }
  computeLines(in.eye);
  last_ = in;
  if (fallOff != lastFallOff_) lastFallOff_ = fallOff;
  lastValid_ = true;
}

void Cross::refreshLines() {
  // A driver that skipped the cross since knows where the viewer was last (it skips
  // only crosses that follow its own viewer).
  const bool driverEye = drive_ && drive_->viewer && drive_->viewer == SpectatorCam.get();
  // Only the eye comes from the last update; transforms and settings are read as they are now.
  // Does nothing when the lines are already written.
  if (pending_) computeLines(driverEye ? drive_->eye : last_.eye);
}

float Cross::settingsWidth() const {
  const MainSettings* s = mainSettings_.get();
  return s ? s->perspectiveLinesWidth : 1.0f;
}

Color Cross::settingsColor() const {
  const MainSettings* s = mainSettings_.get();
  return s ? s->perspectiveLinesColor : Color(0, 0, 0, 0.8f);
}

void Cross::ensureLines() {
  // The template fixes the lines; they are added once and stay until the cross goes.
  if (!batch_) useBatch(&lineBatchFor(*node()));
  LineBatch* b = batch_.get();
  if (!b || !lines_.empty()) return;
  MaterialRef material;
  if (!lineMaterial.empty())
    if (World* w = world())
      if (auto* rs = w->service<RenderService>()) material = rs->assets().material(lineMaterial);
  lines_.reserve(lineRotations.size());
  for (size_t i = 0; i < lineRotations.size(); ++i) {
    LineState st;
    st.turn = glm::mat4_cast(quatFromEuler(lineRotations[i]));
    st.handle = b->addLine(2, material);
    // A first width until computeLines sets the real one: with the defaults and no settings store,
    // 0.05 * 0.2 * 1 = 0.01.
    st.widthMultiplier = LineWidthMultiplier * settingsWidth();
    b->setWidth(st.handle, lineWidth * st.widthMultiplier);
    b->setVisible(st.handle, node()->activeInHierarchy());
    b->setName(st.handle, node()->path() + "/" + (i < lineNames.size() ? lineNames[i] : "Line" + std::to_string(i)));
    lines_.push_back(st);
  }
  // The new lines have no computed points yet, so the next followViewer must not skip them.
  lastValid_ = false;
}

void Cross::writeLine(LineBatch& b, LineState& l, const Mat4& toBatch) {
  // Read from right to left: the line's own z axis is turned into the cross's space, then taken
  // into the batch's space.
  const Mat4 m = toBatch * l.turn;
  const Vec3 pts[2] = {Vec3(m * Vec4(l.p0, 1)), Vec3(m * Vec4(l.p1, 1))};
  b.setPoints(l.handle, pts, 2);
  b.setWidth(l.handle, lineWidth * l.widthMultiplier);
}

void Cross::SetLinesValue(float value, Color colour) {
  LineWidthMultiplier = value;
  lineColor = colour;
  if (!settingsGiven_)
    if (World* w = world())
      if (MainSettings* s = managersSettings(*w)) mainSettings_ = s->refAs<MainSettings>();
  ensureLines();
  LineBatch* b = batch_.get();
  if (!b) return;
  // Pending lines are written first; otherwise a later read would compute them and overwrite the
  // width and colour set below. Clearing lastValid_ then makes the next followViewer work out the
  // full shapes again.
  refreshLines();
  lastValid_ = false;
  if (drive_) drive_->recheck = true;
  const Color c = settingsColor();
  for (auto& l : lines_) {
    l.widthMultiplier = LineWidthMultiplier * settingsWidth();
    b->setWidth(l.handle, lineWidth * l.widthMultiplier);
    b->setColor(l.handle, c);
  }
}

void Cross::UpdateLines() {
  Node* viewer = SpectatorCam.get();
  computeLines(viewer ? viewer->position() : Vec3(0));
  // last_ was not updated here, so it must not be taken as describing the lines just written.
  lastValid_ = false;
}

void Cross::computeLines(const Vec3& eye) {
  lineColor = settingsColor();
  // Written out of turn (a read, UpdateLines): the driver's next update looks at this
  // cross again instead of taking it for still pending.
  if (drive_) drive_->recheck = true;
  ensureLines();
  LineBatch* b = batch_.get();
  if (!b) return;
  if (pending_) {
    // Cleared before the writing starts, so a refreshLines call arriving meanwhile returns at once
    // instead of computing again.
    pending_ = false;
    for (auto& l : lines_) b->setPending(l.handle, nullptr);
  }
  const CrossLineSettings s = lineSettings();
  const Mat4& world = node()->worldMatrix();
  // Cross space to world, then world to batch space; the same for every line, so it is built once.
  const Mat4 toBatch = b->fromWorld() * world;
  const Vec3 pos(world[3]);
  for (auto& l : lines_) {
    // The line's local z in the world (crosses keep unit scale: no shear).
    const Vec3 forward = glm::normalize(Vec3(world * l.turn[2]));
    const LineShape shape = crossLine(pos, forward, eye, fallOff, s);
    l.widthMultiplier = shape.width;
    if (shape.alphaFactor) {
      // The fade goes into a copy, so lineColor keeps the unfaded alpha and fades do not add up:
      // 0.8 with a factor of 0.5 is drawn at 0.4. Without a factor the line's colour in the batch
      // is not touched.
      Color c = lineColor;
      c.a *= *shape.alphaFactor;
      b->setColor(l.handle, c);
    }
    l.p0 = shape.p0;
    l.p1 = shape.p1;
    writeLine(*b, l, toBatch);
  }
}

Vec3 Cross::localPoint(size_t i, size_t end) const {
  // While pending, p0 and p1 are out of date, so even this const read has to write the lines
  // first. An index out of range gives the origin.
  if (pending_) const_cast<Cross*>(this)->refreshLines();
  if (i >= lines_.size()) return Vec3(0);
  return end == 0 ? lines_[i].p0 : lines_[i].p1;
}

float Cross::widthMultiplier(size_t i) const {
  if (pending_) const_cast<Cross*>(this)->refreshLines();
  return i < lines_.size() ? lines_[i].widthMultiplier : 0;
}

Color Cross::colour(size_t i) const {
  const LineBatch* b = batch_.get();
  return b && i < lines_.size() ? b->color(lines_[i].handle) : Color(0, 0, 0, 0);
}

std::vector<Vec3> Cross::worldPoints(size_t i) const {
  const LineBatch* b = batch_.get();
  return b && i < lines_.size() ? b->worldPoints(lines_[i].handle) : std::vector<Vec3>{};
}

Vec3 Cross::lineForward(size_t i) const {
  if (i >= lines_.size()) return kForward;
  // turn[2] is a direction with w = 0, so the cross's position drops out; normalizing removes its
  // scale.
  return glm::normalize(Vec3(node()->worldMatrix() * lines_[i].turn[2]));
}

void Cross::dumpState(nlohmann::json& out) const {
  // Needed up front because widthMultiplier is read straight from lines_ below.
  if (pending_) const_cast<Cross*>(this)->refreshLines();
  // The lines as the object shows them: one entry per line, by its template name.
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < lines_.size(); ++i) {
    nlohmann::json pts = nlohmann::json::array();
    for (const Vec3& p : worldPoints(i)) pts.push_back(toJson(p));
    list.push_back({{"name", i < lineNames.size() ? lineNames[i] : "Line" + std::to_string(i)},
                    {"points", std::move(pts)},
                    {"widthMultiplier", lines_[i].widthMultiplier},
                    {"color", toJson(colour(i))}});
  }
  out["lines"] = std::move(list);
}

void registerCross(Registry& r) {
  // lineRotations and lineNames pair up by index; a line without a name becomes "Line" plus its
  // index. The fallOff keys may come in any order, since onStart sorts them.
  r.add<Cross>("Cross")
      .setting("lineRotations", &Cross::lineRotations)
      .setting("lineNames", &Cross::lineNames)
      .setting("lineMaterial", &Cross::lineMaterial)
      .setting("lineWidth", &Cross::lineWidth)
      .setting("SpectatorCam", &Cross::SpectatorCam)
      .setting("LineWidthMultiplier", &Cross::LineWidthMultiplier)
      .setting("lineColor", &Cross::lineColor)
      .setting("UpdateNearClipping", &Cross::UpdateNearClipping)
      .setting("FarPosition", &Cross::FarPosition)
      .setting("fallOff", &Cross::fallOff)
      .setting("scaleLineWithDistance", &Cross::scaleLineWithDistance)
      .setting("lineWidthFactorDistance", &Cross::lineWidthFactorDistance)
      .setting("makeLinesTransparentWithDistance", &Cross::makeLinesTransparentWithDistance)
      .op("UpdateLines", &Cross::UpdateLines)
      .op("SetLinesValue", &Cross::SetLinesValue);
}

}  // namespace fp
