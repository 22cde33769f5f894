#include "aids/add_circle.h"

#include "aids/line_paint.h"
#include "aids/perspective_geometry.h"
#include "aids/viewer_lookup.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_service.h"

namespace fp {

namespace {
constexpr float kSqrt2 = 1.4142135f;
}

void AddCircle::onEnable() {
  if (!SpectatorCam)
    if (World* w = world())
      if (Node* cam = activeCameraNode(*w)) SpectatorCam = cam->ref();
}

Node* AddCircle::makeLine(Node* parent, const char* name, const AssetRef& material, Color* remembered) {
  World* w = world();
  Node* n = w->createNode(name, parent);
  n->setLayer(node()->layer());
  auto* line = n->addComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->startWidth = line->endWidth = 1;
  line->widthMultiplier = lineWidth;
  if (!material.empty()) line->materials = {material};
  if (remembered)
    if (auto m = line->sharedMaterial(0)) *remembered = materialColor(*m);
  return n;
}

void AddCircle::onStart() {
  World* w = world();
  if (!w) return;
  if (!SpectatorCam)
    if (Node* cam = mainCameraNode(*w)) SpectatorCam = cam->ref();
  const float r = radius;

  if (drawCircle) {
    Node* c = makeLine(node(), "circle", circleLineMaterial, &circleColor_);
    auto* line = c->getComponent<LineRenderer>();
    line->loop = true;
    line->positions = circlePoints(circlePointCount, r);
    circle_ = c->ref();
  }
  if (drawBorder) {
    for (int i = 0; i < 4; ++i) {
      Node* s = makeLine(node(), "border", borderLineMaterial, &borderColor_);
      s->setLocalPosition(kCircleBorders[i] * r);
      s->setLocalEulerAngles({0, 90.0f * static_cast<float>(i), 0});
      s->getComponent<LineRenderer>()->positions = {{0, 0, -r}, {0, 0, r}};
      outerLines_.push_back(s->ref());
    }
  }
  if (drawCross) {
    for (int k = 0; k < 2; ++k) {
      Node* d = makeLine(node(), "cross", diagonalLineMaterial, &diagonalColor_);
      d->setLocalEulerAngles({0, 90.0f * static_cast<float>(k), 0});
      d->getComponent<LineRenderer>()->positions = {{0, 0, -r}, {0, 0, r}};
      diagonalLines_.push_back(d->ref());
    }
  }
  if (drawDiagonals) {
    for (int k = 0; k < 2; ++k) {
      Node* d = makeLine(node(), "diagonal", diagonalLineMaterial, &diagonalColor_);
      d->setLocalEulerAngles({0, 90.0f * static_cast<float>(k) + 45, 0});
      d->getComponent<LineRenderer>()->positions = {{0, 0, -r * kSqrt2}, {0, 0, r * kSqrt2}};
      diagonalLines_.push_back(d->ref());
      if (drawDiagonalHelplines) {
        const float t = r * kSqrt2 * 2 / 3;
        for (int j = 0; j < 2; ++j) {
          Node* tick = makeLine(d, "tick", diagonalLineMaterial, nullptr);
          tick->setLocalPosition({0, 0, j == 0 ? t : -t});
          tick->setLocalEulerAngles({0, 90, 0});
          tick->getComponent<LineRenderer>()->positions = {{0, 0, -0.1f}, {0, 0, 0.1f}};
        }
      }
    }
  }
  UpdateLines();
}

void AddCircle::update(float) {
  if (UpdateNearClipping) UpdateLines();
}

void AddCircle::fade(Node* n, const Color& base, const Vec3& eye) {
  if (!n) return;
  auto* line = n->getComponent<LineRenderer>();
  if (!line) return;
  FadeSettings fs{scaleLineWithDistance, lineWidthFactorDistance, makeLinesTransparentWithDistance};
  const LineFade f = fadeLine(n->position(), eye, lineWidth, fs);
  if (f.width) line->widthMultiplier = *f.width;
  if (f.alphaFactor) {
    Color c = base;
    c.a *= *f.alphaFactor;
    setLineColor(*line, c);
  }
}

void AddCircle::UpdateLines() {
  Node* viewer = SpectatorCam.get();
  const Vec3 eye = viewer ? viewer->position() : Vec3(0);
  const Vec3 toViewer = eye - node()->position();
  for (auto& ref : outerLines_) {
    Node* side = ref.get();
    if (!side) continue;
    auto* line = side->getComponent<LineRenderer>();
    if (!line) continue;
    auto [p0, p1] = circleSide(side->forward(), toViewer, radius, FarPosition, UpdateNearClipping);
    line->positions = {p0, p1};
    fade(side, borderColor_, eye);
  }
  if (!scaleLineWithDistance && !makeLinesTransparentWithDistance) return;
  if (drawDiagonals)
    for (auto& ref : diagonalLines_) fade(ref.get(), diagonalColor_, eye);
  if (drawCircle) fade(circle_.get(), circleColor_, eye);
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
