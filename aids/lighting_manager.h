// LightingManager: the sun. Its node turns about the vertical axis (`azimuthTransform`)
// and a child about its own x axis (`altitudeTransform`), with the sun light below them,
// so that azimuth and altitude together give the light's direction. Angles travel as
// hundreds of degrees (a value v means 100 v degrees). Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Light;
class Node;
class Registry;

class LightingManager : public Component {
 public:
  // ---- settings
  std::vector<AssetRef> materials;  // get "_lightDirection" once at start
  Ref<Node> azimuthTransform;
  Ref<Node> altitudeTransform;

  void ChangeAzimuth(float v);
  void ChangeAltitude(float v);
  void ChangeLightIntensity(float i);
  void ChangeShadowStrength(float s);
  float GetAzimuth() const;
  float GetAltitude() const;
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
