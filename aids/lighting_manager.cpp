/*
 * Turns two nodes and sets a light's values on request, holding no copy of the angles: the getters
 * read them back from the nodes. The light is searched for below this node at start and then kept
 * in light_, which the intensity and shadow calls share. Nodes that are not set are skipped, and
 * their angle reads as 0.
 */
#include "aids/lighting_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/render_service.h"

namespace fp {

void LightingManager::onStart() {
  // The materials get this node's forward as it is at start, with w = 0; later turns do not send
  // it again.
  const Vec3 f = node()->forward();
  if (World* w = world())
    if (auto* rs = w->service<RenderService>())
      for (const AssetRef& m : materials)
        if (MaterialRef mat = rs->assets().material(m)) mat->setVector("_lightDirection", Vec4(f, 0));
  findLight();
}

// The search is repeated on each call until a light is found. The warning's key holds the node's
// path, so each manager without a light is reported separately.
Light* LightingManager::findLight() {
  if (!light_)
    if (auto* l = node()->getComponentInChildren<Light>(true)) light_ = l->refAs<Light>();
  if (!light_)
    log().warningOnce("LightingManager.noLight." + node()->path(),
                      "LightingManager on '" + node()->path() + "': no light among its nodes");
  return light_.get();
}

void LightingManager::ChangeAzimuth(float v) {
  // Sets all three angles, so any x or z turn on this node is lost: v = 0.45 gives (0, 45, 0), and
  // GetAzimuth divides by the same 100.
  if (Node* n = azimuthTransform.get()) n->setLocalEulerAngles({0, 100 * v, 0});
}

void LightingManager::ChangeAltitude(float v) {
  if (Node* n = altitudeTransform.get()) n->setLocalEulerAngles({100 * v, 0, 0});
}

void LightingManager::ChangeLightIntensity(float i) {
  if (Light* l = findLight()) l->intensity = i;
}

void LightingManager::ChangeShadowStrength(float s) {
  if (Light* l = findLight()) l->shadowStrength = s;
}

float LightingManager::GetAzimuth() const {
  const Node* n = azimuthTransform.get();
  return n ? n->localEulerAngles().y / 100 : 0;
}

float LightingManager::GetAltitude() const {
  const Node* n = altitudeTransform.get();
  return n ? n->localEulerAngles().x / 100 : 0;
}

void LightingManager::dumpState(nlohmann::json& out) const {
  out["azimuth"] = GetAzimuth();
  out["altitude"] = GetAltitude();
  // Reads the held light without searching, so these keys are absent until findLight has
  // succeeded.
  if (const Light* l = light_.get()) {
    const Vec3 d = l->direction();
    out["lightDirection"] = {d.x, d.y, d.z};
    out["intensity"] = l->intensity;
    out["shadowStrength"] = l->shadowStrength;
  }
}

void registerLightingManager(Registry& r) {
  r.add<LightingManager>("LightingManager")
      .setting("materials", &LightingManager::materials)
      .setting("azimuthTransform", &LightingManager::azimuthTransform)
      .setting("altitudeTransform", &LightingManager::altitudeTransform)
      .op("ChangeAzimuth", &LightingManager::ChangeAzimuth)
      .op("ChangeAltitude", &LightingManager::ChangeAltitude)
      .op("ChangeLightIntensity", &LightingManager::ChangeLightIntensity)
      .op("ChangeShadowStrength", &LightingManager::ChangeShadowStrength);
}

}  // namespace fp
