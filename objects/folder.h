// Folder: one place of the inventory's grid. It shows a small copy of its template with
// the tool's name, pulses while a pointer or hand is over it, and when activated hands its
// tool to the activating hand's tool host (the desktop tool host for the mouse), or has
// the object manager make the solid it offers.
//
// The displayed copy is inert: made under an inactive holder, its behaviours are switched
// off before it ever runs, so a copied tool casts no ray and a copied solid is not a
// placed object. The host makes a fresh tool from the template; the folder's copy stays.
// The folder owns its copy. Hover and activation come from the XR interactable on the
// folder's node (hands' rays and the mouse alike). Main thread only.
#pragma once

#include <string>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Collider;
class Inventory;
class Registry;
class RendererComponent;
class UiText;
struct InteractionEvent;

class Folder : public Component {
 public:
  // ---- settings
  TemplateRef Prefab;                       // the template offered
  Vec3 offset{0, -0.5f, 0};                 // local position of the displayed copy
  float objectScale = 1;                   // the copy's size of a solid, as a share
  float toolScale = 1;                     // the copy's size of a tool, as a share
  Vec3 toolRotation{0, 0, 0};              // turns a tool's copy to show its side
  float hoveringsizemax = 0;                // hover pulse amplitude (share of the size)
  float hoveringspeed = 0;                  // radians per second
  Ref<UiText> ToolsName;
  Color MouseOverColor{1, 1, 1, 1}, SelectedColor{1, 1, 1, 1}, DefaultColor{1, 1, 1, 1};
  Color MouseOverColorBG{1, 1, 1, 1}, SelectedColorBG{1, 1, 1, 1}, DefaultColorBG{1, 1, 1, 1};
  Ref<RendererComponent> BGMaterial;        // background: its own material's colour is set
  AssetRef FolderMaterialSelected, FolderMaterialUnselected;  // "material:Name"
  Ref<RendererComponent> FolderMeshRenderer;
  Ref<Node> ToolNameObject;
  Ref<Collider> myCollider;
  Ref<Inventory> inventory;

  // ---- state
  bool hovering = false;
  bool selected = false;
  bool hasTool = false;                     // the template carries a tool component
  std::string toolName;                     // that tool's name
  Ref<Node> Object;                         // the displayed copy
  Vec3 Startsize{1, 1, 1};

  void Init(const TemplateRef& t, Inventory* owner);
  // Activated by a hand's ray (its tool host takes the tool) or the mouse.
  void SelectMe(const InteractionEvent& e);
  // Chosen without a hand: becomes the selected folder only.
  void SelectTool();
  void UnselectMe();
  void UnselectMeFor(const InteractionEvent& e);
  void SetHovering(bool b);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void onStart() override;
  void update(float dt) override;

 private:
  void paint(const Color& text, const Color& bg, const AssetRef& body);
  void chooseSolid();
  void showSelected();
  float time_ = 0;
};

void registerFolder(Registry& r);

}  // namespace fp
