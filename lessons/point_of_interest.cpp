/*
 * Measures in each update how far the active camera's gaze is from a centre, lights the proximity
 * indicators by that measure and runs a countdown task while the gaze stays within minRadius.
 * update starts the task and cancels it when the gaze leaves. The flag countdown_ is set by the
 * task and stays set after it completes, so one long look fires once; it is cleared when the gaze
 * leaves, which makes the next look count again.
 */
#include "lessons/point_of_interest.h"

#include <nlohmann/json.hpp>

#include "frame/viewer_lookup.h"
#include "lessons/gaze_measure.h"
#include "lessons/ui_port.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/task.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"

namespace fp {

namespace {

void setActive(Node* n, bool on) {
  // Nodes already in the wanted state are left alone, as update asks for the same state frame
  // after frame.
  if (n && n->activeSelf() != on) n->setActive(on);
}

}  // namespace

void PointOfInterest::colour(Node& n) const {
  const Color c = checkForViewing ? colorActive : ColorInactive;
  if (isUI) {
    if (World* w = world()) uiPort(*w).setColor(n, c);
    return;
  }
  // A mesh indicator is tinted through its first material; one without a renderer or material
  // keeps its look.
  if (auto* r = n.getComponent<RendererComponent>())
    if (r->materialCount() > 0)
      if (MaterialRef m = r->material(0)) m->setColor("_albedoColor", c);
}

void PointOfInterest::onStart() {
  // Without a centre from the settings the component's own node is the target.
  if (!PointCenter) PointCenter = node()->ref();
  for (auto& i : Indicators)
    if (Node* n = i.get()) {
      setActive(n, false);
      if (coloring) colour(*n);
    }
  ResetCountdownIndicators();
}

void PointOfInterest::ResetCountdownIndicators() {
  for (auto& i : countdownIndicators)
    if (Node* n = i.get()) {
      setActive(n, false);
      if (coloring) colour(*n);
    }
}

void PointOfInterest::SetCheckForViewing(bool isTrue) {
  checkForViewing = isTrue;
  if (coloring)
    for (auto& i : Indicators)
      if (Node* n = i.get()) colour(*n);
  ResetCountdownIndicators();
}

void PointOfInterest::setIndicatorsActive(bool on) {
  for (auto& i : Indicators) setActive(i.get(), on);
}

void PointOfInterest::update(float) {
  World* w = world();
  Node* eye = w ? activeCameraNode(*w) : nullptr;
  Node* centre = PointCenter ? PointCenter.get() : node();
  if (!eye || !centre) return;
  // `c` tells front from behind and `g` is the nearness compared with the radii; smaller is
  // closer.
  const GazeMeasure m = gazeMeasure(centre->position(), eye->position(), eye->forward());
  lastG_ = m.g;
  if (m.c > 0) {
    if (m.g < maxRadius) {
      const size_t n = Indicators.size();
      // Each indicator has its own limit: with radii 0.2 and 0.5 and three indicators these are
      // 0.2, 0.3 and 0.4, so a measure of 0.35 lights just the third.
      for (size_t i = 0; i < n; ++i)
        setActive(Indicators[i].get(),
                  m.g < minRadius + (maxRadius - minRadius) * static_cast<float>(i) / static_cast<float>(n));
    } else {
      // The gaze can leave the outer ring within one frame; indicators must not stay lit.
      setIndicatorsActive(false);
    }
    if (m.g < minRadius) {
      // The flag keeps a completed countdown from starting again during the same look.
      if (checkForViewing && !countdown_) countdownTask_ = startTask(countdown());
      return;
    }
  } else {
    // Behind the viewer: nothing there can be looked at, so nothing shows nearness.
    setIndicatorsActive(false);
  }
  // Reached when the gaze is outside minRadius or behind. OnExitMin fires here also after a
  // completed countdown, whose task id is already 0, so there is nothing to stop.
  if (countdown_) {
    OnExitMin();
    ResetCountdownIndicators();
    stopCountdown();
    countdown_ = false;
  }
}

void PointOfInterest::stopCountdown() {
  if (countdownTask_) stopTask(countdownTask_);
  countdownTask_ = 0;
}

Task PointOfInterest::countdown() {
  OnEnterMin();
  countdown_ = true;
  ResetCountdownIndicators();
  const size_t n = countdownIndicators.size();
  // Without countdown indicators the fixation still fires, just without showing a count.
  const float stepLength = n > 0 ? fixationTime / static_cast<float>(n) : 0;
  float t = 0, s = 0;
  size_t k = 0;
  while (t < fixationTime) {
    const float dt = world() ? world()->deltaTime() : 0;
    s += dt;
    t += dt;
    // The rest of a step is not carried over. With a fixation of 1 s, four indicators and frames
    // of 0.1 s the step is 0.25 s, and indicators light at about 0.3, 0.6 and 0.9 s.
    if (n > 0 && s > stepLength) {
      s = 0;
      if (k < n) setActive(countdownIndicators[k].get(), true);
      ++k;
    }
    co_await NextFrame{};
  }
  // Lights the last indicator, which the loop may not have reached before the time ran out.
  if (n > 0) setActive(countdownIndicators[n - 1].get(), true);
  // Cleared before the event, so listeners see countingDown() false and a later stop does not
  // touch this finished task.
  countdownTask_ = 0;
  OnChangePointOfInterest();
  if (World* w = world()) w->log().info("Change POI");
  OnExitMin();
  setIndicatorsActive(false);
}

void PointOfInterest::dumpState(nlohmann::json& out) const {
  out["checkForViewing"] = checkForViewing;
  out["countdown"] = countdown_;
  out["gaze"] = lastG_;
}

void registerPointOfInterest(Registry& r) {
  using P = PointOfInterest;
  r.add<P>("PointOfInterest")
      .setting("checkViewAngle", &P::checkViewAngle)
      .setting("fixationTime", &P::fixationTime)
      .setting("OnChangePointOfInterest", &P::OnChangePointOfInterest)
      .setting("OnEnterMin", &P::OnEnterMin)
      .setting("OnExitMin", &P::OnExitMin)
      .setting("Indicators", &P::Indicators)
      .setting("countdownIndicators", &P::countdownIndicators)
      .setting("checkDistance", &P::checkDistance)
      .setting("minRadius", &P::minRadius)
      .setting("maxRadius", &P::maxRadius)
      .setting("checkForViewing", &P::checkForViewing)
      .setting("colorActive", &P::colorActive)
      .setting("ColorInactive", &P::ColorInactive)
      .setting("isUI", &P::isUI)
      .setting("PointCenter", &P::PointCenter)
      .setting("coloring", &P::coloring)
      .op("SetCheckForViewing", &P::SetCheckForViewing)
      .op("ResetCountdownIndicators", &P::ResetCountdownIndicators);
}

}  // namespace fp
