// showMenu: the desktop's auto-hiding top menu. It fades in when the pointer reaches
// the band `upperBlendInLine` pixels below the top of the camera's picture and fades
// out only once the pointer is more than `lowerBlendOutLine` pixels below the top, so
// moving between the menu's entries never hides it.
//
// The fade runs on the canvas group `UIElement` over 0.7 s of game time, updated at the
// end of each frame; a new fade replaces a running one and starts from the opacity
// reached. The group takes clicks only once it is fully shown. The picture height is
// the camera's, taken when the component first becomes active. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class CanvasGroup;
class Node;
class Registry;
class Task;
struct InputCallbackContext;

class showMenu : public Component {
 public:
  static constexpr float kFadeSeconds = 0.7f;

  float upperBlendInLine = 20;   // pixels below the top that show the menu
  float lowerBlendOutLine = 500; // pixels below the top past which it hides
  bool menuvisible = false;
  std::vector<Ref<Node>> menuObjects;
  Ref<Camera> myCamera;
  Ref<CanvasGroup> UIElement;
  Event<> OnUIvisible;
  Event<> OnUIInvisible;

  // A pointer-position notification (screen pixels, y from the bottom).
  void OnMouseMove(const InputCallbackContext& context);
  void CheckForMenu(float x, float y);
  void FadeIn();
  void FadeOut();
  // Shows or hides every node of menuObjects.
  void Makevisible(bool visible);

  float screenHeight() const { return screenHeight_; }
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  void fadeTo(float target);
  Task fade(float target);

  float screenHeight_ = 0;
  uint64_t fadeTask_ = 0;
};

void registerShowMenu(Registry& r);

}  // namespace fp
