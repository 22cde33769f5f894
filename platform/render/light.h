// Light: the directional sun light (shining along its node's +z) with colour,
// intensity and optional shadows of a given strength, plus the scene's ambient colour.
// The first enabled light (preferring one with the tag the render service is given)
// lights the scene.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fp {

enum class LightType { Directional = 0 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// Read as names or numbers; defined with the type registration (render_types.cpp).
template <class T, class>
struct SettingTraits;
template <>
struct SettingTraits<LightType, void>;
template <>
struct SettingTraits<LightShadows, void>;

class Light : public Component {
 public:
  // ---- settings
  LightType type = LightType::Directional;
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 1;  // 0 no darkening .. 1 full shadow
  Color ambientColor{0.38f, 0.40f, 0.45f, 1};

  // The way the light travels (the node's forward).
  Vec3 direction() const;

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace fp
