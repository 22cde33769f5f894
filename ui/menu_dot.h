// MenuDot: one dot of the XR hand menu's fan, showing one entry. It grows outward from
// the menu's centre along its angle (a timed fade-in), and tells its hand menu when the
// hand collider (a collider tagged "GameController") enters or leaves its trigger volume.
//
// Dots are made from a template by the hand menu, which owns and destroys them; a root
// dot (isMenuRoot) is scene content that stays at the centre. The dot references its
// entry and menu, and owns nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"

namespace fp {

class Collider;
class MainSettings;
class MenuItem;
class Node;
class Registry;
class RendererComponent;
class UiImage;
class UiText;
class XRHandMenu;

class MenuDot : public Component {
 public:
  // ---- settings
  Ref<Collider> myCollider;          // its trigger volume
  Ref<RendererComponent> MenuObject;  // the dot's renderer
  Ref<UiText> menuName;              // the label
  Ref<MenuItem> menuItem;
  Ref<XRHandMenu> myHandMenu;
  Color activeColor{1, 0.62f, 0.1f, 1};
  Color defaultColor{1, 1, 1, 1};
  Ref<UiImage> pictogrammSpriteRenderer;
  Ref<Node> lineCylinder;            // optional thin cylinder to the centre
  float inAngle = 0;                 // radians, from the parent's up towards its right
  float maximumRadius = 0;
  float lineWidth = 0.02f;
  bool isSubMenu = false;
  bool isMenuRoot = false;
  Color standardTextColor{1, 1, 1, 1};
  Color hoverTextColor{1, 0.62f, 0.1f, 1};
  float fadeInTime = 0.5f;           // seconds
  float textOffset = 0.01f;

  // Shows `item` at `angle` (radians) and grows out to `radius`.
  void SetValues(MenuItem* item, XRHandMenu* menu, float angle, float radius, bool subMenu);

  // The hand collider entered or left the trigger volume.
  void triggerEnter(Collider& other);
  void triggerExit(Collider& other);

  float currentRadius() const { return radius_; }
  const Color& textColor() const { return textColor_; }
  bool fading() const { return fadeTask_ != 0; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void onEnable() override;

 private:
  Task fadeIn();
  void startFade();
  void place(float radius);
  void paint(const Color& c);
  void setTextColor(const Color& c);
  // The entry's label in the learner's language.
  std::string labelOf(const MenuItem& item);

  float radius_ = 0;
  Color textColor_{1, 1, 1, 1};
  Ref<RendererComponent> cylinderRenderer_;
  Ref<MainSettings> mainSettings_;
  uint64_t fadeTask_ = 0;
};

void registerMenuDot(Registry& r);

}  // namespace fp
