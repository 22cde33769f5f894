// ObjectManager: the registry of placed objects (the solids, lines and figures of the
// learner's scene) and their selection, on the managers node.
//
// It keeps `objectsInScene` (each node once, in order of registration) and the solid
// materials of those objects, spawns objects from save records by kind, removes them,
// owns the selection model (the activated object, the selected objects, the single
// object menu), pushes the settings' marker size and colour to every object, and saves
// and loads the scene into the nine slots (object_manager_slots.cpp).
//
// Ownership: the scene owns the object nodes; the manager holds references and destroys
// nodes only when it despawns them, after removing every reference it keeps to them. It
// owns the object menu node it makes. Loading runs as a timed task of this component.
// Main thread only.
//
// Sections: settings · registry · selection · grabbing and looks · slots · lesson scenes
// (object_manager_lesson_scenes.cpp) · dump.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "course/selection_escape.h"
#include "course/types.h"
#include "frame/aid_links.h"
#include "objects/interaction.h"
#include "objects/object_history.h"
#include "objects/save_records.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"
#include "platform/input/input_refs.h"
#include "platform/render/material.h"

namespace fp {

class CanvasGroup;
class InputActionAsset;
class MainSettings;
class Registry;
class UiText;
class Scene;
class ViewOptions;

// Where an object menu opens.
struct MenuPose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
};

class ObjectManager : public Component, public MarkerRefresh, public SelectionEscape {
 public:
  // ---- settings and state (defaults as a fresh component sets them)
  Ref<UiText> debugText;  // shows the last saved scene text
  std::vector<Ref<Node>> selectedObjects;
  std::vector<Ref<Node>> objectsInScene;
  std::vector<Ref<Node>> objectsInOldScene;  // the learner's objects, parked while a lesson scene is shown
  std::vector<MaterialRef> depthMaterialsInScene;
  MyScene myScene;
  std::string currentSceneName;
  Ref<Node> spawnedObjectsParent;
  Ref<Node> selectedObject;
  Ref<Node> objectUnderMousepointer;
  int PrefabIndex = 0;
  Ref<Component> objectModifier;  // offers GizmoControl
  Ref<Node> selectedObjectModifier;
  Ref<Component> spawnPositioner;  // offers SpawnButtons
  TemplateRef FluchtpunktPrefab;
  Color FluchtpunktColorSelected{1, 0.92156863f, 0.015686275f, 1};
  Color FluchtpunktColorDefault{0.5f, 0.5f, 0.5f, 1};
  Color FluchtpunktColorHover{0, 1, 1, 1};
  float FluchtpunktDepth;  // GlobalVariables.FluchtpunktDepth when created
  float Fluchtpunktsize;   // GlobalVariables.FluchtpunktSize when created
  Ref<Node> NewSceneTransform;
  TemplateRef objectMenuPrefab;
  Ref<Node> objectMenu;
  bool switchLayer = false;
  float normalOffset = 0.1f;
  Ref<Node> activatedObject;
  bool objectMenuPossible = true;
  Color selectColor{1, 0.6f, 0, 1};
  Color activateColor{1, 0.92156863f, 0.015686275f, 1};
  Color hoverColor{0.3f, 0.7f, 1, 1};
  Ref<MainSettings> mainSettings;
  Ref<Node> XRRig;
  Ref<Component> twoHandedGrabMoveProvider;
  std::vector<TemplateRef> PrefabFiles;
  Event<> OnAdditiveSceneLoaded, OnAdditiveSceneUnLoaded;
  InputActionAssetRef actionAsset{"MyXRI Input Actions"};
  Ref<Component> LeftHandInteractor, RightHandInteractor;  // offer InteractorQuery
  Ref<Node> FadeScreen;
  Ref<CanvasGroup> canvasGroup;
  Ref<Component> colorPerspectiveManager;
  // The learner's notice of a slot operation, with the slot's number: the scene shows
  // what happened, since a save that did not reach the store must not look like one that did.
  Event<int> onSaved, onSaveFailed, onLoaded, onLoadFailed, onSlotEmpty;
  // The desktop's editing keys: delete the selected object, and undo.
  InputActionReference deleteAction{"MyInputActions", "Player", "Delete"};
  InputActionReference undoAction{"MyXRI Input Actions", "Desktop", "Undo"};
  // The gizmo's two modes: turning and moving.
  InputActionReference rotateAction{"MyInputActions", "Player", "SwitchToRotation"};
  InputActionReference translateAction{"MyInputActions", "Player", "SwitchToTranslation"};

  ObjectManager();

  // ---- registry
  void AddObject(Node* n);
  // A copy of the record's kind, placed and set up as saved; nullptr (with a warning)
  // when the kind has no template or the values text does not fit.
  Node* SpawnObject(const SceneObject& record);
  // A fresh object of a kind (0..12) with its template's look, standing five steps in
  // front of the main camera beside the ones spawned before and falling onto what is
  // below. The scene's spawn buttons call it. nullptr (with a warning) as SpawnObject.
  // A scene camera comes closer instead, looking the viewer's way, and does not fall.
  Node* SpawnKind(int kind);
  void DespawnObject(Node* n);
  void DespawnAllObjects();
  void DespawnSelectedObject();
  bool isRegistered(const Node* n) const;
  // The spawn template of a kind, nullptr when there is none.
  TemplateRef templateFor(GeometryType kind) const;

  // ---- selection
  void SelectObject(Node* n, const InteractorInfo* interactor);
  void UnselectAll();
  void CloseObjectMenu(Node* n);
  void SetObjectMenuPossible(bool possible);
  void SelectClickedLeft();
  void SelectClickedRight();
  // Hooks the scenes may bind that have no effect by design: a marker's select event calls
  // AlignToFluchtpunkt, and activation goes through SelectObject, not ActivateObject.
  void AlignToFluchtpunkt() {}
  void ActivateObject(Node*, const InteractorInfo*) {}
  // The pose a menu opens at for an activation (see SelectObject).
  MenuPose menuPose(Node& n, const InteractorInfo* interactor);

  // ---- grabbing and looks
  void ActivateGrabbing();
  void DeactivateGrabbing();
  void EnableGrabMode(bool on);
  void SetSketchStyle(bool visible);
  void UpdateFluchtpunkte() override;
  // Called by the settings store that finds this manager; a store set in the scene stays.
  void useSettings(MainSettings& s) override;
  void SetPrefabIndex(int index);

  // ---- slots (0..8)
  // Saves the registered objects and the rig's pose; false (with a warning and
  // `onSaveFailed`) when the text could not be written or a load is running; the slot
  // then keeps its earlier text. `onSaved` when it is stored.
  bool SaveAs(int i);
  // Fades out, replaces the objects by the slot's, fades in. A slot whose text is
  // empty, malformed or invalid is refused with a warning and changes nothing but the
  // fade (and `onSlotEmpty` or `onLoadFailed`; `onLoaded` when it loaded). Refused while
  // another load runs.
  void LoadFrom(int i);
  // Empties the slot; a store that cannot write keeps it, with a warning.
  void DeleteNumber(int i);
  bool loading() const { return loading_; }

  // ---- lesson scenes
  // A lesson step brings a prepared arrangement in: the learner's objects are parked
  // (hidden, kept in `objectsInOldScene`), the lesson scene `sceneName` is added beside
  // the running one, and its top nodes tagged "Interactables" become the placed objects.
  // Asking for the scene already shown does nothing; another lesson scene replaces the
  // one shown (its objects are dropped, the parked ones stay parked).
  void LoadNewAssets(const std::string& sceneName);
  // The lesson objects go, the parked objects come back.
  void ReturnToOldScene();
  // The parked objects go; the lesson objects stay as the learner's own.
  void DeleteOldScene();
  void AddObjectFromScene(Node* n);
  // Puts every registered object under `spawnedObjectsParent` and refreshes colour perspective.
  void ParentAllObjects();
  bool lessonSceneLoading() const { return lessonSceneLoading_; }

  // ---- the learner's edits, undoable (the last ObjectHistory::kSteps of them)
  // Deletes an object as the learner does (object menu, Delete key): nothing keeps
  // pointing at it afterwards (selection, gizmo, menu), and Undo brings it back.
  void DeleteObject(Node* n);
  // Deletes the selected object, else the activated one (the Delete key).
  void DeleteSelection();
  // Clears the selection, closes the menu and lets go of the gizmo (Esc).
  void ClearSelection();
  // Colours an object (ViewOptions.SetColor) and remembers its colour before, for Undo
  // (unless it had that colour already).
  void ColorObject(Node* n, Color c);
  // An object the learner made by other means (a tool, the inventory), so Undo can take it back.
  void recordSpawn(Node* n);
  // A move or turn that has ended: the object's pose before it.
  void recordPose(Node* n, const Vec3& position, const Quat& rotation);
  // Takes back the newest edit whose object still exists (or was deleted); false when
  // there is none.
  bool Undo();
  // Esc: clears a selection when there is one (true), else leaves the key to the main menu.
  bool EscapeSelection() override;
  const ObjectHistory& history() const { return history_; }

  // ---- input
  // The asset to bind the hands' "Activate" from (tests, tools); else the input system's.
  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }

  // ---- dump
  nlohmann::json objectsState() const;
  nlohmann::json selectionState() const;
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void buildTemplateMap();
  // SaveAs without the notice: true when the slot's text is stored.
  bool writeSlot(int i);
  // Whether a new copy shows its sketch (markers and perspective lines).
  bool sketchShown();
  void bindHands();
  void bindMouse();
  void bindEditKeys();
  void undoKey();
  void gizmoToRotation();
  void gizmoToTranslation();
  void showObjectMenu(Node& n, const MenuPose& pose);
  void assignGizmo(Node* n);
  void destroyMenu();
  void forget(Node* n);
  void releaseUnused();
  MainSettings* settings();
  ViewOptions* viewOf(const Node* n) const;
  bool handClickedNothing(const Ref<Component>& hand) const;
  // `keepLook`: leave the template's colours as they are (a fresh object, not a saved one).
  Node* spawnChecked(const SceneObject& record, const LineValues& values, bool keepLook = false);
  void OnSceneLoaded(Scene* scene, uint64_t serial);
  // Destroys lesson objects (or parked ones) and forgets their materials.
  void dropObjects(std::vector<Ref<Node>>& list);
  Task fadeIn(int i);
  void setFadeAlpha(float alpha);
  Task fadeOut();

  std::map<GeometryType, TemplateRef> InteractablePrefabs;
  Ref<Component> interactorOfLastInteraction;
  std::shared_ptr<InputActionAsset> asset_;
  std::vector<Subscription> inputSubscriptions_;
  ObjectHistory history_;
  std::vector<std::shared_ptr<InputActionAsset>> keptAssets_;
  bool loading_ = false;
  std::optional<bool> sketchStyle_;  // the last SetSketchStyle; none until the learner chooses
  bool mouseWasDown_ = false;
  bool lessonSceneLoading_ = false;
  uint64_t lessonSceneSerial_ = 0;  // the newest lesson scene asked for; older arrivals are dropped
};

void registerObjectManager(Registry& r);

}  // namespace fp
