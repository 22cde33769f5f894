#include "aids/cross.h"

#include <algorithm>

#include "aids/line_paint.h"
#include "aids/viewer_lookup.h"
#include "frame/main_settings.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"

namespace fp {

namespace {
constexpr float kInvisibleChange = 1.0f / 1024;
}

void Cross::useSettings(MainSettings* s) {
  mainSettings_ = s ? s->refAs<MainSettings>() : Ref<MainSettings>();
  settingsGiven_ = s != nullptr;
}

void Cross::onStart() {
  World* w = world();
  if (!w) return;
  if (!SpectatorCam)
    if (Node* cam = activeCameraNode(*w)) SpectatorCam = cam->ref();
  if (!settingsGiven_)
    if (MainSettings* s = managersSettings(*w)) mainSettings_ = s->refAs<MainSettings>();
  std::sort(fallOff.begin(), fallOff.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
  UpdateLines();
}

void Cross::update(float) {
  if (UpdateNearClipping) UpdateLines();
}

float Cross::settingsWidth() const {
  const MainSettings* s = mainSettings_.get();
  return s ? s->perspectiveLinesWidth : 1.0f;
}

Color Cross::settingsColor() const {
  const MainSettings* s = mainSettings_.get();
  return s ? s->perspectiveLinesColor : Color(0, 0, 0, 0.8f);
}

void Cross::resolveLines() {
  // The template fixes the lines; resolve their renderers and own materials once, and
  // again only when the list is replaced.
  if (resolvedFor_ == lines.size()) return;
  resolved_.clear();
  for (const auto& ref : lines) {
    LineState st;
    st.node = ref.get();
    if (st.node) st.renderer = st.node->getComponent<LineRenderer>();
    if (st.renderer) st.material = ownLineMaterial(*st.renderer);
    resolved_.push_back(std::move(st));
  }
  resolvedFor_ = lines.size();
}

void Cross::SetLinesValue(float value, Color colour) {
  LineWidthMultiplier = value;
  lineColor = colour;
  if (!settingsGiven_)
    if (World* w = world())
      if (MainSettings* s = managersSettings(*w)) mainSettings_ = s->refAs<MainSettings>();
  resolveLines();
  const Color c = settingsColor();
  for (auto& l : resolved_) {
    if (!l.renderer) continue;
    l.renderer->widthMultiplier = LineWidthMultiplier * settingsWidth();
    if (l.material) {
      setMaterialColor(*l.material, c);
      l.lastColor = c;
    }
  }
}

void Cross::UpdateLines() {
  lineColor = settingsColor();
  resolveLines();
  Node* viewer = SpectatorCam.get();
  const Vec3 eye = viewer ? viewer->position() : Vec3(0);
  CrossLineSettings s;
  s.lineWidthMultiplier = LineWidthMultiplier;
  s.settingsWidth = settingsWidth();
  s.updateNearClipping = UpdateNearClipping;
  s.farPosition = FarPosition;
  s.scaleLineWithDistance = scaleLineWithDistance;
  s.lineWidthFactorDistance = lineWidthFactorDistance;
  s.makeLinesTransparentWithDistance = makeLinesTransparentWithDistance;
  for (auto& l : resolved_) {
    if (!l.renderer || l.node->destroyPending()) continue;
    const Mat4& m = l.node->worldMatrix();
    const Vec3 pos(m[3]);
    // The line's local z in the world (its node has no shear: crosses keep unit scale).
    const Vec3 forward = glm::normalize(Vec3(m[2]));
    const LineShape shape = crossLine(pos, forward, eye, fallOff, s);
    l.renderer->widthMultiplier = shape.width;
    if (shape.alphaFactor && l.material) {
      Color c = lineColor;
      c.a *= *shape.alphaFactor;
      // Changes far below one step of an 8-bit channel cannot be seen; skip those writes.
      const Color d = glm::abs(c - l.lastColor);
      if (std::max(std::max(d.r, d.g), std::max(d.b, d.a)) > kInvisibleChange) {
        l.material->setColor("_albedoColor", c);
        l.lastColor = c;
      }
    }
    auto& pts = l.renderer->positions;
    if (pts.size() != 2) pts.resize(2);
    pts[0] = shape.p0;
    pts[1] = shape.p1;
  }
}

void registerCross(Registry& r) {
  r.add<Cross>("Cross")
      .setting("lines", &Cross::lines)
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
