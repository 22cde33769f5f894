// SceneCamera: the camera a learner places into the scene. It shows on its own screen what
// it sees, switches between central perspective and parallel projection, and saves its
// picture as a PNG in the data folder.
//
// Its central perspective keeps a fixed picture plane: the plane z = 0 of the camera
// node's parent, `canvasSize` units high. As the angle of view narrows the eye (the
// camera node) moves back along -z, so that the plane always exactly fills the view:
// d = (canvasSize / 2) / tan(angle / 2). The viewing pyramid (`sichtVisuals`, apex at
// the eye, its length along its own y) is stretched to reach the plane, and the
// `lineObjects` turn by half the angle. In parallel projection the eye stays put and the
// view is `orthographicSize` high on either side of the axis; `orthoCamVisual` shows that
// box. With `clipAtPicturePlane` the camera sees only what lies beyond the picture plane,
// as a drawing does, so its own body never blocks the view.
//
// A picture is "screencapture" + local time + ".png" (see screen_capture_file.h); two
// within one second are both kept. Owns its preview target (`renderTexture`), which the
// camera draws into and `RenderImage` shows. Main thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lessons/task_sources.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/image.h"

namespace fp {

class Camera;
class Node;
class Registry;
class Slider;
class UiRawImage;
class UiText;

class SceneCamera : public Component, public PictureCamera {
 public:
  // ---- settings (defaults as a fresh component sets them)
  Ref<Camera> camera;  // renders into renderTexture
  bool isOrthographic = false;
  float fieldOfView = 60;     // vertical, degrees, central perspective
  float orthographicSize = 1;  // half the view height, parallel projection
  float MinValuePerspective = 1, MaxValuePerspective = 179;
  float MinValueOrthographic = 0.1f, MaxValueOrthographic = 10;
  Ref<UiRawImage> RenderImage;  // the camera's screen
  int sizeX = 2048, sizeY = 1024;  // preview picture
  int canvasSize = 60;             // height of the picture plane, in the model's units
  Ref<Node> sichtVisuals;          // the viewing pyramid
  Ref<Node> orthoCamVisual;        // shown in parallel projection
  Ref<Node> centralPerspectiveVisual;  // shown in central perspective
  Ref<Slider> slider;              // the angle or the size
  Ref<UiText> lowerTextObject, upperTextObject;  // the slider's range
  std::vector<Ref<Node>> lineObjects;  // turned by half the angle of view
  int ScreenResolutionX = 2048, ScreenResolutionY = 1024;  // saved pictures
  // Nodes shown only in one projection besides the two visuals (the switch's captions).
  std::vector<Ref<Node>> shownInParallel, shownInCentral;
  bool clipAtPicturePlane = true;

  // ---- operations the camera's panel binds
  // Applies the projection, makes a fresh preview target and shows it.
  void Init();
  // The angle (central) or the half height (parallel), held to the slider's range.
  void UpdateAngle(float value);
  void SetLineAngle(float angle);
  void ToggleIsOrthographic();
  void SetIsOrthographic(bool orthographic);
  // Renders a ScreenResolutionX x ScreenResolutionY picture and writes it; the path
  // written, or empty (with a warning) when nothing was.
  std::filesystem::path SavePicture();

  // ---- state
  const TextureRef& renderTexture() const { return renderTexture_; }
  // How far the eye stands in front of the picture plane, in the model's units.
  float eyeDistance() const { return eyeDistance_; }
  const std::vector<std::filesystem::path>& savedPictures() const { return saved_; }
  bool showsParallelProjection() const override { return isOrthographic; }
  int picturesSavedIn(bool parallel) const override { return parallel ? savedParallel_ : savedCentral_; }
  // Where the local time of a picture's name comes from (tests fix it).
  void setTimeSource(std::function<std::chrono::system_clock::time_point()> now) { now_ = std::move(now); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void onDestroy() override;

 private:
  float heldAngle(float v) const;
  float heldSize(float v) const;
  // Sets the slider (whose listeners run UpdateAngle) and makes sure UpdateAngle ran.
  void setSliderValue(float v);
  void setRangeTexts(const std::string& lo, const std::string& hi);
  void updateNearPlane();
  bool pictureSize(int& w, int& h, int defaultW, int defaultH, const char* what) const;

  TextureRef renderTexture_;
  float eyeDistance_ = 0;
  int angleUpdates_ = 0;
  std::vector<std::filesystem::path> saved_;
  int savedCentral_ = 0, savedParallel_ = 0;
  std::function<std::chrono::system_clock::time_point()> now_;
};

void registerSceneCamera(Registry& r);

}  // namespace fp
