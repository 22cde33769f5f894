// ColorPerspectiveManager: the colour-perspective window that the desktop key
// "FarbperspektiveDesktop" and the hand menu open. It holds two effects that grow with
// the distance from the camera, each with a near and a far colour and opacity, a
// distance range, a blend range and a falloff: the air colour laid over distant things
// ("flat") and a tint of their own colour ("colorize"); beside them the sky colour and
// the sun, which it forwards to the lighting manager.
//
// Every change is written at once into every material of the object manager's
// depthMaterialsInScene and into the ground's own material, and the main camera's
// background is recomputed; nothing runs per frame. The main camera is the rig manager's
// active one (headset, desktop or touch). The values live as long as the scene and are
// not saved. The desktop command hub finds it by its kind on a node tagged "Manager".
// Main thread only.
#pragma once

#include <string>

#include "aids/sun_control.h"
#include "course/texture_refresh.h"
#include "platform/core/interface_ref.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "ui/generic_window.h"

namespace fp {

class Camera;
class MeshRenderer;
class Node;
class ObjectManager;
class Registry;
class RigManager;
class Toggle;
class UIColorSelector;
class UISliderWithText;
class UiImage;
class InputField;

class ColorPerspectiveManager : public GenericWindow, public TextureRefresh {
 public:
  // ---- settings (colours from the scene; these defaults show no effect)
  Ref<ObjectManager> objectManager;  // the managers node's when unset
  Ref<RigManager> rigManager;        // the managers node's when unset
  Vec2 flatColorNearFar{0, 10};
  Vec2 flatColorMinMax{0, 1};
  Color flatFarColor{0.75f, 0.84f, 0.95f, 1};
  Color flatNearColor{0.75f, 0.84f, 0.95f, 1};
  float flatNearOpacity = 0;
  float flatFarOpacity = 0;
  float flatFalloff = 0.8f;
  Vec2 colorizeNearFar{0, 10};
  Vec2 colorizeMinMax{0, 1};
  Color colorizeFarColor{0.6f, 0.7f, 1, 1};
  Color colorizeNearColor{1, 1, 1, 1};
  float colorizeNearOpacity = 0;
  float colorizeFarOpacity = 0;
  float colorizeFalloff = 0.8f;
  Color skyColor{0.62f, 0.78f, 0.93f, 1};
  bool useSkyColor = false;
  InterfaceRef<SunControl> lightingManager;
  Ref<MeshRenderer> Ground;
  Ref<UIColorSelector> uIColorSelector;
  Ref<Camera> mainCam;  // set by Init

  // ---- widgets (any may be missing)
  Ref<UiImage> flatFarColorImage, flatNearColorImage, colorizeFarColorImage, colorizeNearColorImage, skyColorImage;
  Ref<InputField> flatNearInputField, flatFarInputField, colorizeNearInputField, colorizeFarInputField;
  Ref<UISliderWithText> flatFarOpacitySlider, flatNearOpacitySlider, colorizeFarOpacitySlider,
      colorizeNearOpacitySlider, AzimuthSlider, AltitudeSlider;
  Ref<UISliderWithText> flatFalloffSlider, colorizeFalloffSlider;  // show the falloffs too
  Ref<Toggle> ColorSkySeparatToggle;
  Ref<Node> SkyColorButton;

  // ---- window
  void ToggleWindow() override;
  void OpenWindow() override;
  void SetWindowActive(bool active) override;
  void CloseWindow() override;

  // ---- ranges: a text that is not a number keeps the value; the update still runs
  void SetFlatRangeNear(std::string text);
  void SetFlatRangeFar(std::string text);
  void SetFlatRangeMin(std::string text);
  void SetFlatRangeMax(std::string text);
  void SetColorizeRangeNear(std::string text);
  void SetColorizeRangeFar(std::string text);
  void SetColorizeRangeMin(std::string text);
  void SetColorizeRangeMax(std::string text);
  // ---- opacities and falloffs
  void SetFlatNearOpacity(float v);
  void SetFlatFarOpacity(float v);
  void SetColorizeNearOpacity(float v);
  void SetColorizeFarOpacity(float v);
  void SetFlatFalloff(float v);
  void SetColorizeFalloff(float v);
  // ---- colours: Change* opens the chooser on the colour and sends its picks to Set*
  void ChangeFlatFarColor();
  void ChangeFlatNearColor();
  void ChangeColorizeFarColor();
  void ChangeColorizeNearColor();
  void ChangeSkyColor();
  void SetFlatFarColor(Color c);
  void SetFlatNearColor(Color c);
  void SetColorizeFarColor(Color c);
  void SetColorizeNearColor(Color c);
  void SetSkyColor(Color c);
  void ToggleUseSkyColor(bool on);
  // ---- the sun, forwarded unchanged
  void SetLightAzimut(float v);
  void SetLightAltitude(float v);
  void SetLightIntensity(float v);
  void SetShadowStrength(float v);
  // ---- presets
  void SetToNight();
  void SetToWhiteFog();
  void ResetColors();

  // Applies everything: every listed material, the ground, the camera's background.
  void UpdateTextures() override;
  // The widgets show the values, nobody notified.
  void UpdateUIValues();
  void SetMaterialParameter(Material& m) const;
  void Init();
  // The background the main camera gets.
  Color backgroundColor() const;
  bool initDone() const { return initDone_; }

  void dumpState(nlohmann::json& out) const override;

 private:
  void ensureInit();
  void setRange(Vec2& range, int index, const std::string& text, const char* what);
  void openChooser(const Color& current, void (ColorPerspectiveManager::*pick)(Color));
  void closeChooserIfClosed();
  SunControl* sun(const char* what);

  Color storedflatFarColor_{}, storedflatNearColor_{}, storedColorizeFarColor_{}, storedColorizeNearColor_{};
  MaterialRef groundMaterial_;
  bool initDone_ = false;
  Ref<Camera> mainCamDesktop_, mainCameraXR_;
};

// Registers "ColorPerspectiveManager" as a GenericWindow (register the window base first).
void registerColorPerspectiveManager(Registry& r);

}  // namespace fp
