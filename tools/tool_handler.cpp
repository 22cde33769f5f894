/*
 * Keeps one hand's tool: makes it from a template or takes over an existing one, passes trigger
 * input to it, shows or hides the controller model and takes it all down again. currentTool is the
 * node made here from a template, digitalTool the tool that input reaches, and offHandTool with
 * offHanddigitalTool the companion made here for the other hand. That companion is also the other
 * handler's digitalTool, so both handlers have to forget it when it goes. Taking a tool switches
 * the object menu off; emptying the hand switches it on.
 */
#include "tools/tool_handler.h"

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/object_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/xr/xr_controller.h"
#include "tools/add_offhand_tool.h"
#include "tools/digital_tool.h"

namespace fp {

namespace {

// Shows or hides a controller model for a tool: the model node stays shown unless the
// tool hides it, and the controller's own switch follows the same rule.
void applyModel(const DigitalTool& tool, Node* model, XRController* controller, bool show) {
  // The two switches have opposite senses: setActive takes "shown", setHideControllerModel takes
  // "hidden". Only hideControllerOnUse together with show == false hides the model; a tool without
  // that setting leaves it visible whatever show says.
  if (model) model->setActive(!tool.hideControllerOnUse || show);
  if (controller) controller->setHideControllerModel(tool.hideControllerOnUse && !show);
}

std::string templateName(const TemplateRef& t) { return t ? t->name : std::string("?"); }

}  // namespace

// ---------------------------------------------------------------- input

void ToolHandler::onCreate() { bindInput(); }

void ToolHandler::bindInput() {
  World* w = world();
  if (!asset_ && w) asset_ = resolveInputAsset(*w, actionAsset);
  if (!asset_) return;  // resolveInputAsset has said why
  // The map is chosen once, while binding, so `hand` must be set before onCreate; changing it
  // later does not move the bindings.
  const char* map = hand == Hand::Right ? "XRI RightHand" : "XRI LeftHand";
  if (InputAction* a = asset_->findAction(map, "Activate")) {
    // The callbacks hold a raw `this`, so a subscription must not outlast the handler; pass new
    // ones to own() as well.
    own(a->onStarted([this](const InputCallbackContext&) { UseTool(true); }));
    own(a->onCanceled([this](const InputCallbackContext&) { UseTool(false); }));
    a->enable();
  }
  if (InputAction* a = asset_->findAction(map, "AddTool")) {
    own(a->onStarted([this](const InputCallbackContext&) { ActivateToolDebug(); }));
    a->enable();
  }
  if (InputAction* a = asset_->findAction(map, "DeleteTool")) {
    own(a->onStarted([this](const InputCallbackContext&) { DeActivateToolDebug(); }));
    a->enable();
  }
  if (InputAction* a = asset_->findAction(map, "ReactivateTool")) {
    own(a->onStarted([this](const InputCallbackContext&) { ReActivateTool(); }));
    a->enable();
  }
}

void ToolHandler::UseTool(bool pressed) {
  DigitalTool* tool = heldTool();
  if (!tool) return;
  if (pressed) {
    log().info("StartTool");
    tool->UseTool();
  } else {
    log().info("StopTool");
    tool->StopUsingTool();
  }
}

void ToolHandler::StopUsingTool() {
  if (DigitalTool* tool = heldTool()) tool->StopUsingTool();
}

// ---------------------------------------------------------------- finding things

DigitalTool* ToolHandler::heldTool() const {
  DigitalTool* t = digitalTool.get();
  // A tool on its way out counts as no tool, so input and model changes do not reach it. Teardown
  // code reads digitalTool directly instead, because it still has to deal with such a tool.
  return t && !t->gone() ? t : nullptr;
}

DigitalTool* ToolHandler::heldCompanion() const {
  DigitalTool* t = offHanddigitalTool.get();
  return t && !t->gone() ? t : nullptr;
}

ToolHandler* ToolHandler::offHandHost() {
  RigManager* rig = fromManagers(rigManager, world());
  if (!rig) return nullptr;
  auto* other = dynamic_cast<ToolHandler*>(rig->OffHandToolHandler(this));
  // A rig manager that answers with this same handler counts as having no other hand; otherwise
  // the handler would treat its own tool as its companion.
  return other == this ? nullptr : other;
}

XRController* ToolHandler::offHandController() {
  // The other handler's own controller comes first. The rig manager's pairing is the fallback for
  // a missing handler or one with no controller set.
  if (ToolHandler* other = offHandHost())
    if (XRController* c = other->xRBaseController.get()) return c;
  RigManager* rig = fromManagers(rigManager, world());
  if (!rig || !xRBaseController) return nullptr;
  auto* c = dynamic_cast<XRController*>(rig->OffHandController(xRBaseController.get()));
  return c == xRBaseController.get() ? nullptr : c;
}

void ToolHandler::setObjectMenuPossible(bool possible) {
  if (ObjectManager* om = fromManagers(objectManager, world())) om->SetObjectMenuPossible(possible);
}

void ToolHandler::playOneShot(const AssetRef& clip) {
  if (auto* audio = dynamic_cast<OneShotAudio*>(toolAudioSource.get())) audio->PlayOneShot(clip);
}

// ---------------------------------------------------------------- holding tools

void ToolHandler::releaseBorrowedCompanion() {
  DigitalTool* held = digitalTool.get();
  ToolHandler* other = held ? offHandHost() : nullptr;
  // This hand carries the other hand's companion: a new tool here ends that pair.
  if (other && other->offHanddigitalTool.get() == held) {
    // The pair belongs to the other handler, so it is taken down there, main tool included. Its
    // dropCompanion normally clears this hand's digitalTool too; the check below covers the case
    // where it did not.
    other->DeActivateTool();
    if (digitalTool.get() == held) digitalTool.reset();
  }
}

// The old tool and its companion go before the new one is made, because createTool overwrites the
// references to both. lastTool is set first so that a failed creation can clear it again.
void ToolHandler::ActivateTool(const TemplateRef& toolTemplate) {
  releaseBorrowedCompanion();
  if (Node* n = currentTool.get())
    if (World* w = world()) w->destroy(n);
  currentTool.reset();
  dropCompanion();
  lastTool = toolTemplate;
  setObjectMenuPossible(false);
  createTool(toolTemplate);
}

void ToolHandler::createTool(const TemplateRef& toolTemplate) {
  World* w = world();
  const std::string where = node() ? node()->path() : std::string("?");
  // Every failure ends here: empty hand, menu allowed, and lastTool cleared so that ReActivateTool
  // does not retry a template that failed. toolTemplate may be a reference to lastTool itself, so
  // do not read it after this call.
  auto empty = [&] {
    digitalTool.reset();
    lastTool.reset();
    setObjectMenuPossible(true);
  };
  if (!toolTemplate) {
    log().warning("ToolHandler on '" + where + "': no tool template to activate; the hand stays empty");
    return empty();
  }
  Node* n = w ? w->instantiate(*toolTemplate, node()) : nullptr;
  if (!n) return empty();  // the world has said why
  DigitalTool* tool = n->getComponent<DigitalTool>();
  if (!tool) {
    log().warning("ToolHandler on '" + where + "': tool template '" + toolTemplate->name +
                  "' has no DigitalTool; the hand stays empty");
    w->destroy(n);
    return empty();
  }
  // Both references are set before the calls below: ShowHandController works on the held tool and
  // would do nothing while digitalTool is empty.
  currentTool = n->ref();
  digitalTool = tool->refAs<DigitalTool>();
  ShowHandController(false);
  tool->InitTool(digitalToolPivot.get(), this);
  if (auto* add = n->getComponent<AddOffhandTool>()) {
    add->Init(digitalToolPivot.get());
    createCompanion(*n, *tool);
  }
}

void ToolHandler::createCompanion(Node& toolNode, DigitalTool& tool) {
  auto* add = toolNode.getComponent<AddOffhandTool>();
  World* w = world();
  const TemplateRef& t = add->offhandDigitalToolPrefab;
  ToolHandler* other = offHandHost();
  Node* otherNode = other ? other->node() : nullptr;
  // The other hand may have a node but no ToolHandler. The companion is then hung on that node and
  // initialised with a null host.
  if (!otherNode)
    if (RigManager* rig = fromManagers(rigManager, world()))
      if (Node* n = rig->OffHandToolHandlerTransform(this); n != node()) otherNode = n;
  if (!t) {
    log().warning("ToolHandler: tool '" + toolNode.name() + "' asks for a companion but names no template");
    return;
  }
  if (!otherNode) {
    log().warning("ToolHandler: no tool host for the other hand; the companion '" + t->name + "' is not made");
    return;
  }
  Node* c = w->instantiate(*t, otherNode);
  if (!c) return;  // the world has said why
  DigitalTool* companion = c->getComponent<DigitalTool>();
  if (!companion) {
    log().warning("ToolHandler: companion template '" + t->name + "' has no DigitalTool; the other hand stays empty");
    w->destroy(c);
    return;
  }
  offHandTool = c->ref();
  offHanddigitalTool = companion->refAs<DigitalTool>();
  // Sharing the reference lets the other hand's trigger drive the companion. The other handler's
  // currentTool is not set, as the node stays in this handler's care.
  if (other) other->digitalTool = offHanddigitalTool;
  ShowOffHandController(false);
  companion->InitTool(offHandDigitalToolPivot.get(), other);
  // Comes last, so the main tool is told about the other hand only once the companion is in place
  // and initialised.
  tool.SetOffHandValues();
}

void ToolHandler::dropCompanion() {
  DigitalTool* companion = offHanddigitalTool.get();
  // Tests destroyed() rather than gone(), so a companion already being removed still gives the
  // other hand its controller model back. This has to happen before the references are cleared
  // below, since the model rule is read from the companion.
  if (companion && !companion->destroyed()) {
    applyModel(*companion, offHandControllerModelParent.get(), offHandController(), true);
    if (ToolHandler* other = offHandHost())
      if (other->digitalTool.get() == companion) other->digitalTool.reset();
  }
  if (Node* n = offHandTool.get())
    if (World* w = world()) w->destroy(n);
  offHandTool.reset();
  offHanddigitalTool.reset();
}

void ToolHandler::ActivateTool(DigitalTool* tool) {
  if (!tool) return;
  releaseBorrowedCompanion();
  setObjectMenuPossible(false);
  // Activating the tool already held skips the deletion and only initialises it again; without the
  // `held != tool` test it would delete the very tool it is about to use.
  if (DigitalTool* held = heldTool(); held && held != tool) {
    // The template-made tool takes its companion with it.
    if (held->node() == currentTool.get()) dropCompanion();
    held->DeleteTool();
  }
  digitalTool = tool->refAs<DigitalTool>();
  ShowHandController(false);
  tool->InitTool(digitalToolPivot.get(), this);
}

void ToolHandler::DeActivateTool() {
  setObjectMenuPossible(true);
  // A tool on its way out (deleted by itself, or going with its node) is still taken
  // down here: its controller model comes back and its companion goes.
  auto live = [](const Ref<DigitalTool>& r) {
    DigitalTool* t = r.get();
    return t && !t->destroyed() ? t : nullptr;
  };
  // Both tools are fetched before anything is cleared, because the code below empties the
  // references and still needs the tools to restore the model and call DeleteTool.
  DigitalTool* held = live(digitalTool);
  DigitalTool* companion = live(offHanddigitalTool);
  if (held) applyModel(*held, ControllerModelParent.get(), xRBaseController.get(), true);
  if (Node* n = currentTool.get())
    if (World* w = world()) w->destroy(n);
  currentTool.reset();
  // Forgotten before DeleteTool, so that the tool's destroy notice finds nothing left.
  digitalTool.reset();
  // The deleted() test keeps DeleteTool from running twice on a tool that started its own removal.
  if (held && !held->deleted()) held->DeleteTool();
  dropCompanion();
  // dropCompanion has already cleared the reference, so this uses the pointer fetched at the top.
  if (companion && !companion->deleted()) companion->DeleteTool();
}

// Handles a tool that goes without DeActivateTool, comparing it with both roles it can have here.
// DeActivateTool empties the references first, so for its own removals neither test matches.
void ToolHandler::toolDestroyed(DigitalTool& tool) {
  if (destroyed()) return;
  ToolHandler* other = offHandHost();
  if (digitalTool.get() == &tool) {
    applyModel(tool, ControllerModelParent.get(), xRBaseController.get(), true);
    digitalTool.reset();
    // If the right hand made the pair and the left only carries the companion, the left gives up
    // its reference and shows its model again, but leaves the menu alone: the right hand may still
    // hold the main tool.
    const bool companionOfOther = other && other->offHanddigitalTool.get() == &tool;
    if (!companionOfOther) {
      if (currentTool.get() == tool.node()) currentTool.reset();
      dropCompanion();
      setObjectMenuPossible(true);
    }
  }
  // The other role: this handler made the companion. Its node is already going, so it is only
  // forgotten, and the main tool stays in the hand.
  if (offHanddigitalTool.get() == &tool) {
    applyModel(tool, offHandControllerModelParent.get(), offHandController(), true);
    offHanddigitalTool.reset();
    offHandTool.reset();
  }
}

void ToolHandler::onDestroy() {
  // Any one of the three references is enough, since a companion or node can remain after
  // digitalTool has been cleared.
  if (digitalTool || currentTool || offHandTool) DeActivateTool();
}

// ---------------------------------------------------------------- hiding and showing

void ToolHandler::ShowHandController(bool show) {
  if (DigitalTool* tool = heldTool()) applyModel(*tool, ControllerModelParent.get(), xRBaseController.get(), show);
}

void ToolHandler::ShowOffHandController(bool show) {
  if (DigitalTool* tool = heldCompanion())
    applyModel(*tool, offHandControllerModelParent.get(), offHandController(), show);
}

void ToolHandler::HideTool() {
  // currentTool covers only a tool made from a template. One taken over as an instance has no node
  // recorded here, so just its component is disabled, and the companion is treated the same way.
  if (Node* n = currentTool.get()) n->setActive(false);
  if (DigitalTool* tool = heldTool()) {
    tool->setEnabled(false);
    ShowHandController(false);
  }
  if (DigitalTool* companion = heldCompanion()) {
    companion->setEnabled(false);
    ShowOffHandController(false);
  }
}

void ToolHandler::ShowTool() {
  if (Node* n = currentTool.get()) n->setActive(true);
  if (DigitalTool* tool = heldTool()) {
    tool->setEnabled(true);
    ShowHandController(true);
  }
  if (DigitalTool* companion = heldCompanion()) {
    companion->setEnabled(true);
    ShowOffHandController(true);
  }
}

// ---------------------------------------------------------------- debug actions

void ToolHandler::ActivateToolDebug() {
  // Without a debug tool the press is ignored and the held tool stays, whereas ActivateTool with
  // an empty template would empty the hand.
  if (!debugTool) return;
  ActivateTool(debugTool);
  setObjectMenuPossible(false);
}

void ToolHandler::DeActivateToolDebug() {
  DeActivateTool();
  setObjectMenuPossible(true);
}

void ToolHandler::ReActivateTool() {
  // Does nothing while a template-made tool is still there; a node waiting to be destroyed does
  // not count. DeActivateTool keeps lastTool, which is what lets the tool come back after it was
  // put away.
  if (Node* n = currentTool.get(); n && !n->destroyPending()) return;
  if (!lastTool) return;
  setObjectMenuPossible(false);
  createTool(lastTool);
}

// ---------------------------------------------------------------- state and registry

void ToolHandler::dumpState(nlohmann::json& out) const {
  auto path = [](const Ref<Node>& r) -> nlohmann::json {
    const Node* n = r.get();
    // A node about to be destroyed is reported as null, in line with heldTool(), which leaves out
    // a tool on its way out.
    return n && !n->destroyPending() ? nlohmann::json(n->path()) : nlohmann::json(nullptr);
  };
  out["hand"] = hand == Hand::Right ? "right" : "left";
  out["currentTool"] = path(currentTool);
  out["offHandTool"] = path(offHandTool);
  const DigitalTool* t = heldTool();
  out["digitalTool"] = t ? nlohmann::json(t->typeName()) : nlohmann::json(nullptr);
  out["lastTool"] = lastTool ? nlohmann::json(templateName(lastTool)) : nlohmann::json(nullptr);
}

// ActivateTool is registered through a lambda because it is overloaded: a plain member pointer
// would not say whether the template or the instance form is meant.
void registerToolHandler(Registry& r) {
  r.add<ToolHandler>("ToolHandler")
      .setting("actionAsset", &ToolHandler::actionAsset)
      .setting("xRBaseController", &ToolHandler::xRBaseController)
      .setting("ControllerModelParent", &ToolHandler::ControllerModelParent)
      .setting("offHandControllerModelParent", &ToolHandler::offHandControllerModelParent)
      .setting("hand", &ToolHandler::hand)
      .setting("digitalTool", &ToolHandler::digitalTool)
      .setting("digitalToolPivot", &ToolHandler::digitalToolPivot)
      .setting("offHandDigitalToolPivot", &ToolHandler::offHandDigitalToolPivot)
      .setting("rigManager", &ToolHandler::rigManager)
      .setting("objectManager", &ToolHandler::objectManager)
      .setting("debugTool", &ToolHandler::debugTool)
      .setting("toolAudioSource", &ToolHandler::toolAudioSource)
      .opFn("ActivateTool", [](ToolHandler& h, TemplateRef t) { h.ActivateTool(t); })
      .op("DeActivateTool", &ToolHandler::DeActivateTool)
      .op("HideTool", &ToolHandler::HideTool)
      .op("ShowTool", &ToolHandler::ShowTool)
      .op("ShowHandController", &ToolHandler::ShowHandController)
      .op("ShowOffHandController", &ToolHandler::ShowOffHandController)
      .op("UseTool", &ToolHandler::UseTool)
      .op("ActivateToolDebug", &ToolHandler::ActivateToolDebug)
      .op("DeActivateToolDebug", &ToolHandler::DeActivateToolDebug)
      .op("ReActivateTool", &ToolHandler::ReActivateTool)
      .op("StopUsingTool", &ToolHandler::StopUsingTool);
}

}  // namespace fp
