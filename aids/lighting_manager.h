// LightingManager: the sun. Its node turns about the vertical axis (`azimuthTransform`)
// and a child about its own x axis (`altitudeTransform`), with the sun light below them,
// so that azimuth and altitude together give the light's direction. Angles travel as
// hundreds of degrees (a value v means 100 v degrees). The colour-perspective window moves
// it through SunControl. Main thread only.
#pragma once

#include <vector>

#include "aids/sun_control.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Light;
class Node;
class Registry;

class LightingManager : public Component, public SunControl {
 public:
  // ---- settings
  std::vector<AssetRef> materials;  // get "_lightDirection" once at start
  Ref<Node> azimuthTransform;
  Ref<Node> altitudeTransform;

  void ChangeAzimuth(float v) override;
  void ChangeAltitude(float v) override;
  void ChangeLightIntensity(float i) override;
  void ChangeShadowStrength(float s) override;
  float GetAzimuth() const override;
  float GetAltitude() const override;
  Light* light() const { return light_.get(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  Light* findLight();
  Ref<Light> light_;
};

void registerLightingManager(Registry& r);

}  // namespace fp
