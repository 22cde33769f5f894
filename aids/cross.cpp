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

void Cross::onStart() {
  World* w = world();
  if (!w) return;
  if (!SpectatorCam)
    if (Node* cam = activeCameraNode(*w)) SpectatorCam = cam->ref();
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
  // The list rarely changes; resolve the renderers and own materials once per change.
  bool stale = resolvedFor_ != lines.size();
  for (size_t i = 0; !stale && i < lines.size(); ++i) stale = resolved_[i].node != lines[i].get();
  if (!stale) return;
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
  if (World* w = world())
    if (MainSettings* s = managersSettings(*w)) mainSettings_ = s->refAs<MainSettings>();
  resolveLines();
  const Color c = settingsColor();
  for (auto& l : resolved_) {
    if (!l.renderer) continue;
    l.renderer->widthMultiplier = LineWidthMultiplier * settingsWidth();
    if (l.material) setMaterialColor(*l.material, c);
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
    const Vec3 forward = l.node->forward();
    const LineShape shape = crossLine(pos, forward, eye, fallOff, s);
    l.renderer->widthMultiplier = shape.width;
    if (shape.alphaFactor && l.material) {
      Color c = lineColor;
      c.a *= *shape.alphaFactor;
      setMaterialColor(*l.material, c);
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
