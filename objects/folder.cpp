/*
 * Shows one inventory entry and carries out its choice. Init makes the displayed copy from the
 * template, finds out whether it is a tool and fills in label, size and colours; until then the
 * folder is empty and cannot be chosen. Events of the interactable lead to SetHovering and
 * SelectMe, and SelectMe either gives the template to a tool host or has the object manager spawn
 * the matching solid. The flags hovering and selected decide the colours, with selected taking
 * precedence, and the inventory is told which folder is the active one.
 */
#include "objects/folder.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "course/tool_host.h"
#include "course/types.h"
#include "objects/inventory.h"
#include "objects/object_manager.h"
#include "platform/core/load_context.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"
#include "platform/ui/ui_text.h"
#include "platform/xr/interactable.h"
#include "platform/xr/interaction_event.h"
#include "platform/xr/interactor.h"

namespace fp {

namespace {

constexpr const char* kColorProperty = "_albedoColor";

// Writing a setting needs a context that can name references. Init wants only the plain string
// toolName, so empty text for any reference is enough.
struct NoRefs : SaveContext {
  std::string refText(const Node*) override { return {}; }
  std::string refText(const Component*) override { return {}; }
};

// Walks up the base types, so a type derived from DigitalTool at any depth counts as a tool.
bool isToolType(const TypeInfo* t) {
  for (; t; t = t->base)
    if (t->name == "DigitalTool") return true;
  return false;
}

// Switches off every behaviour of the displayed copy but its looks, before any of them
// ran: the copy is shown, never used.
void makeInert(Node& n) {
  for (auto& c : n.components())
    if (!dynamic_cast<RendererComponent*>(c.get())) c->setEnabled(false);
  for (auto& child : n.children()) makeInert(*child);
}

// The tool host of whoever activated: the hand's (on its node or below), else the
// inventory's host for a pointer without a hand.
ToolHost* hostFor(const InteractionEvent& e, Inventory* inv) {
  // A hand without a host gives null and does not fall back to the inventory's host, so SelectMe
  // then leaves everything as it was.
  if (XRBaseInteractor* who = e.interactor.get()) {
    Node* n = who->node();
    if (!n) return nullptr;
    if (auto* h = n->getComponent<ToolHost>()) return h;
    return n->getComponentInChildren<ToolHost>(true);
  }
  return inv ? inv->pointerToolHost() : nullptr;
}

}  // namespace

// An empty folder has its collider off and its name plate hidden; Init switches both on again. If
// Init has already filled the folder, Object is set and only the colours are painted here.
void Folder::onCreate() {
  if (!hasTool && !Object) {
    paint(DefaultColor, DefaultColorBG, FolderMaterialUnselected);
    if (Collider* c = myCollider.get()) c->setEnabled(false);
    if (Node* plate = ToolNameObject.get()) plate->setActive(false);
  } else {
    paint(DefaultColor, DefaultColorBG, FolderMaterialUnselected);
  }
}

void Folder::onStart() {
  Node* n = node();
  auto* interactable = n ? n->getComponent<XRBaseInteractable>() : nullptr;
  if (!interactable) return;
  listen(interactable->activated, [this](InteractionEvent e) { SelectMe(e); });
  listen(interactable->hoverEntered, [this](InteractionEvent) { SetHovering(true); });
  listen(interactable->hoverExited, [this](InteractionEvent) { SetHovering(false); });
}

// Fills the folder from a template. The order matters: the copy is made under the inactive holder,
// made inert, moved out, and only then measured and scaled. An empty template stores the two
// references and leaves the display unchanged.
void Folder::Init(const TemplateRef& t, Inventory* owner) {
  Prefab = t;
  inventory = owner ? owner->refAs<Inventory>() : Ref<Inventory>();
  World* w = world();
  Node* self = node();
  if (!t || !w || !self) return;
  // An inactive holder keeps the copy's behaviours from starting before they are off.
  Node* holder = w->createNode("Holder", self);
  holder->setActive(false);
  Node* copy = w->instantiate(*t, holder);
  if (!copy) {
    w->destroy(holder);
    return;  // the world has said why
  }
  makeInert(*copy);
  // The template's own scale and rotation are put back after the move, because the sizes and turns
  // below build on them. The position is not kept, as offset replaces it.
  const Vec3 keptScale = copy->localScale();
  const Quat keptRotation = copy->localRotation();
  copy->setParent(self, false);
  copy->setLocalRotation(keptRotation);
  copy->setLocalScale(keptScale);
  // Only after the copy has left the holder, or it would be destroyed along with it.
  w->destroy(holder);
  Object = copy->ref();
  hasTool = false;
  toolName.clear();
  NoRefs ctx;
  // Only components on the copy's top node are looked at, and the first tool found decides; a tool
  // deeper in the copy leaves the folder treated as a solid.
  for (auto& c : copy->components()) {
    if (!isToolType(c->typeInfo())) continue;
    hasTool = true;
    for (const SettingInfo* s : c->typeInfo()->allSettings())
      if (s->name == "toolName") {
        const nlohmann::json v = s->write(*c, ctx);
        if (v.is_string()) toolName = v.get<std::string>();
      }
    break;
  }
  if (UiText* text = ToolsName.get()) {
    const std::string own = hasTool ? toolName : std::string(t->name);
    // With an inventory the text comes from its labelFor, which gets the tool's or template's name
    // as the second argument; without one that name is shown directly.
    Inventory* inv = inventory.get();
    text->SetText(inv ? inv->labelFor(t->name, own) : own);
  }
  copy->setLocalPosition(offset);
  // The share multiplies the template's own scale: a tool of scale 2 with toolScale 0.1 is shown
  // at 0.2. Startsize below takes this result, so it must be read after the scaling.
  copy->setLocalScale(copy->localScale() * (hasTool ? toolScale : objectScale));
  // Multiplied from the left, so the extra turn is about the folder's axes and comes after the
  // copy's own rotation.
  if (hasTool) copy->setLocalRotation(quatFromEuler(toolRotation) * copy->localRotation());
  Startsize = copy->localScale();
  paint(DefaultColor, DefaultColorBG, FolderMaterialUnselected);
  if (Collider* c = myCollider.get()) c->setEnabled(true);
  if (Node* plate = ToolNameObject.get()) plate->setActive(true);
}

void Folder::SetHovering(bool b) {
  hovering = b;
  if (selected) return;  // the selected look stays while pointed at
  if (b) paint(MouseOverColor, MouseOverColorBG, FolderMaterialUnselected);
  else paint(DefaultColor, DefaultColorBG, FolderMaterialUnselected);
  if (Node* o = Object.get()) o->setLocalScale(Startsize);
}

void Folder::update(float dt) {
  time_ += dt;
  if (!hovering) return;
  // Computed from Startsize and not from the current scale, so the size cannot drift. With
  // hoveringsizemax 0.1 it swings between 0.9 and 1.1 times Startsize. The clock also runs without
  // hovering, so the pulse may begin at any point of its swing.
  if (Node* o = Object.get()) o->setLocalScale(Startsize * (1 + hoveringsizemax * std::sin(hoveringspeed * time_)));
}

void Folder::SelectMe(const InteractionEvent& e) {
  if (!Prefab) return;  // an empty folder offers nothing
  Inventory* inv = inventory.get();
  if (hasTool) {
    ToolHost* host = hostFor(e, inv);
    // Checked before showSelected, so that a failed activation does not take the selection from
    // another folder.
    if (!host) return;
    showSelected();
    host->ActivateTool(Prefab);
  } else {
    showSelected();
    chooseSolid();
  }
  // The mouse takes what it chose to the scene: the grid would stand in its way.
  if (e.fromPointer() && inv && inv->isVisible) inv->ToggleInventory();
}

void Folder::SelectTool() {
  if (!Prefab) return;
  showSelected();
}

void Folder::showSelected() {
  Inventory* inv = inventory.get();
  if (inv) {
    // Runs before this folder marks itself, so that the flag, the colours and ActiveObjekt set
    // afterwards stand even if this folder was the active one already.
    inv->UnselectFolder();
    inv->ActiveObjekt = node() ? node()->ref() : Ref<Node>();
  }
  selected = true;
  paint(SelectedColor, SelectedColorBG, FolderMaterialSelected);
}

void Folder::chooseSolid() {
  Inventory* inv = inventory.get();
  ObjectManager* om = inv ? inv->objectManager.get() : nullptr;
  if (!om || !Prefab) return;
  // The kinds are matched by template name, and the first match is used. Its index is set before
  // the spawn, and the spawn is recorded only if an object was really made.
  for (int k = 0; k < kGeometryTypeCount; ++k) {
    TemplateRef t = om->templateFor(static_cast<GeometryType>(k));
    if (!t || t->name != Prefab->name) continue;
    om->SetPrefabIndex(k);
    if (Node* made = om->SpawnKind(k)) om->recordSpawn(made);
    return;
  }
  log().warning("Folder: the object manager makes no '" + Prefab->name + "'; nothing is placed");
}

void Folder::UnselectMe() {
  selected = false;
  // A folder still pointed at goes back to the mouse-over colours, not to the default ones.
  paint(hovering ? MouseOverColor : DefaultColor, hovering ? MouseOverColorBG : DefaultColorBG,
        FolderMaterialUnselected);
}

void Folder::UnselectMeFor(const InteractionEvent& e) {
  // An event from a hand without a tool host changes nothing; one without an interactor goes
  // straight through to UnselectMe.
  if (e.interactor && !hostFor(e, inventory.get())) return;
  UnselectMe();
}

void Folder::paint(const Color& text, const Color& bg, const AssetRef& body) {
  if (UiText* t = ToolsName.get()) t->SetColor(text);
  if (RendererComponent* r = BGMaterial.get())
    if (auto m = r->material()) m->setColor(kColorProperty, bg);
  // An empty material name means that the body keeps the material it has.
  if (RendererComponent* r = FolderMeshRenderer.get(); r && !body.name.empty()) {
    auto list = r->materials;
    if (list.empty()) list.resize(1);
    list[0] = body;
    r->materials = list;
  }
}

void Folder::dumpState(nlohmann::json& out) const {
  out["template"] = Prefab ? Prefab->name : std::string();
  out["hasTool"] = hasTool;
  out["toolName"] = toolName;
  out["hovering"] = hovering;
  out["selected"] = selected;
}

void registerFolder(Registry& r) {
  // SelectMe is not offered as an operation because it needs an interaction event; SelectTool is
  // the way in for callers without one.
  r.add<Folder>("Folder")
      .setting("Prefab", &Folder::Prefab)
      .setting("offset", &Folder::offset)
      .setting("objectScale", &Folder::objectScale)
      .setting("toolScale", &Folder::toolScale)
      .setting("toolRotation", &Folder::toolRotation)
      .setting("hoveringsizemax", &Folder::hoveringsizemax)
      .setting("hoveringspeed", &Folder::hoveringspeed)
      .setting("ToolsName", &Folder::ToolsName)
      .setting("MouseOverColor", &Folder::MouseOverColor)
      .setting("SelectedColor", &Folder::SelectedColor)
      .setting("DefaultColor", &Folder::DefaultColor)
      .setting("MouseOverColorBG", &Folder::MouseOverColorBG)
      .setting("SelectedColorBG", &Folder::SelectedColorBG)
      .setting("DefaultColorBG", &Folder::DefaultColorBG)
      .setting("BGMaterial", &Folder::BGMaterial)
      .setting("FolderMaterialSelected", &Folder::FolderMaterialSelected)
      .setting("FolderMaterialUnselected", &Folder::FolderMaterialUnselected)
      .setting("FolderMeshRenderer", &Folder::FolderMeshRenderer)
      .setting("ToolNameObject", &Folder::ToolNameObject)
      .setting("myCollider", &Folder::myCollider)
      .op("SelectTool", &Folder::SelectTool)
      .op("UnselectMe", &Folder::UnselectMe)
      .op("SetHovering", &Folder::SetHovering);
}

}  // namespace fp
