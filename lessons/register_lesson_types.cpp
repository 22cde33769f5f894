/*
 * Fills a Registry with the lesson components, so that they and their settings and operations can
 * be reached by string names. A setting pairs a string with a data member and an operation pairs
 * one with a method; the condition types name Condition as their base and list what they add to
 * it. registerLessonTypes is the way in: it runs the four local functions first and then the
 * registration functions declared with their own types. No component is created here, and the
 * registry passed in is the only state changed.
 */
#include "lessons/register_lesson_types.h"

#include "frame/main_settings.h"
#include "lessons/all_dialogues.h"
#include "lessons/chapter_manager.h"
#include "lessons/condition.h"
#include "lessons/conditions/clicked_button_condition.h"
#include "lessons/conditions/clicked_object_condition.h"
#include "lessons/conditions/eye_height_condition.h"
#include "lessons/conditions/object_shown_condition.h"
#include "lessons/conditions/opened_inventory_condition.h"
#include "lessons/conditions/put_objects_in_place_condition.h"
#include "lessons/conditions/scale_object_condition.h"
#include "lessons/conditions/scene_camera_condition.h"
#include "lessons/conditions/scale_to_condition.h"
#include "lessons/conditions/scene_reported_conditions.h"
#include "lessons/conditions/socket_filled_condition.h"
#include "lessons/conditions/socket_manager.h"
#include "lessons/conditions/wait_condition.h"
#include "lessons/course_menu.h"
#include "lessons/dialogue_manager.h"
#include "lessons/dialogue_settings.h"
#include "lessons/dialogue_trigger.h"
#include "lessons/event_on_camera_view.h"
#include "lessons/export_dialog_script.h"
#include "lessons/fill_dialogues.h"
#include "lessons/init_status.h"
#include "lessons/lesson_end_offer.h"
#include "lessons/lesson_progress.h"
#include "lessons/lesson_text.h"
#include "lessons/multiple_choice.h"
#include "lessons/point_of_interest.h"
#include "lessons/quest.h"
#include "lessons/single_dialog.h"
#include "lessons/task_pointer.h"
#include "platform/core/registry.h"
#include "platform/input/callback_context.h"
#include "platform/xr/direct_interactor.h"

namespace fp {

namespace {

// The strings are separate from the C++ names. A member can be renamed in C++ while its string
// stays, but a changed string breaks data that still uses the old one. The compiler checks the
// member pointer, not the string, so a typing mistake in a string goes unnoticed here.
void registerSteps(Registry& r) {
  // UpdateName is a setting and UpdateObjectName an operation; the two names are close but not
  // interchangeable.
  r.add<SingleDialog>("SingleDialog")
      .setting("dialogue", &SingleDialog::dialogue)
      .setting("UpdateName", &SingleDialog::UpdateName)
      .op("UpdateObjectName", &SingleDialog::UpdateObjectName);
  // A member without a line in its entry still works from C++ but cannot be set or called by name,
  // so a new setting needs both the member and a line here. Index is bound beside StartIndex, so
  // data can give the two different values.
  r.add<AllDialogues>("AllDialogues")
      .setting("dialogueManager", &AllDialogues::dialogueManager)
      .setting("DialogObjecte", &AllDialogues::DialogObjecte)
      .setting("StartIndex", &AllDialogues::StartIndex)
      .setting("Index", &AllDialogues::Index)
      .setting("cM", &AllDialogues::cM)
      .setting("initStatus", &AllDialogues::initStatus)
      .setting("autoStart", &AllDialogues::autoStart)
      .op("StartDialogue", &AllDialogues::StartDialogue)
      .op("CollectDialogues", &AllDialogues::CollectDialogues)
      .op("Init", &AllDialogues::Init)
      .op("MoveToNextStep", &AllDialogues::MoveToNextStep)
      .op("UpdateConditions", &AllDialogues::UpdateConditions);
  // The settings for the start and for the dialog start are bound one by one, as are the two
  // operations, so an event can call InitDialogStart without InitStart.
  r.add<InitStatus>("InitStatus")
      .setting("inactiveObjectAtStart", &InitStatus::inactiveObjectAtStart)
      .setting("inactiveObjectAtDialogStart", &InitStatus::inactiveObjectAtDialogStart)
      .setting("activeObjectAtDialogStart", &InitStatus::activeObjectAtDialogStart)
      .setting("onStartEvent", &InitStatus::onStartEvent)
      .op("InitStart", &InitStatus::InitStart)
      .op("InitDialogStart", &InitStatus::InitDialogStart);
  // Names such as StartIndex, Index and StartDialogue also occur in the AllDialogues entry. They
  // are bound anew to this type's members, since names count within one entry and no base is
  // given.
  r.add<DialogueTrigger>("DialogueTrigger")
      .setting("dialogue", &DialogueTrigger::dialogue)
      .setting("dialogueManager", &DialogueTrigger::dialogueManager)
      .setting("StartIndex", &DialogueTrigger::StartIndex)
      .setting("Index", &DialogueTrigger::Index)
      .setting("UIToHide", &DialogueTrigger::UIToHide)
      .op("StartDialogue", &DialogueTrigger::StartDialogue);
  // Apply and ApplyLanguage are separate operations, so an event has to name the one it means.
  r.add<LessonText>("LessonText")
      .setting("file", &LessonText::file)
      .setting("mainSettings", &LessonText::mainSettings)
      .op("Apply", &LessonText::Apply)
      .op("ApplyLanguage", &LessonText::ApplyLanguage);
}

// Pairs the two components that can send the presenter to another step: one offers chapter and
// step jumps as operations, the other jumps when an answer is chosen.
void registerChaptersAndQuestions(Registry& r) {
  using C = ChapterManager;
  // ChapterNames and ChapterNames_english are two independent lists; nothing in the entry ties
  // their lengths to each other or to chapters. The same holds for NormalColor and ActiveColor,
  // which can be given one without the other.
  r.add<C>("ChapterManager")
      .setting("ButtonPrefab", &C::ButtonPrefab)
      .setting("ChapterNames", &C::ChapterNames)
      .setting("ChapterNames_english", &C::ChapterNames_english)
      .setting("chapters", &C::chapters)
      .setting("DialogParent", &C::DialogParent)
      .setting("offset", &C::offset)
      .setting("NormalColor", &C::NormalColor)
      .setting("ActiveColor", &C::ActiveColor)
      .setting("dialogueManager", &C::dialogueManager)
      .setting("mainSettings", &C::mainSettings)
      .op("UpdateColors", &C::UpdateColors)
      .op("JumpToChapter", &C::JumpToChapter)
      .op("JumpToStep", &C::JumpToStep);
  using M = MultipleChoice;
  // Choices is read through SettingTraits<Choice>, which refuses unknown fields in an answer.
  // ChoiceButtons is bound as a setting too, but it is working state: nodes that data lists there
  // are destroyed at the next InitButtons, which clears the list first. Choose needs the answer's
  // index, counted from 0, while ChooseSingle needs no argument and does nothing unless there is
  // exactly one answer.
  r.add<M>("MultipleChoice")
      .setting("ChoiceButtons", &M::ChoiceButtons)
      .setting("Choices", &M::Choices)
      .setting("MultipleChoiceParent", &M::MultipleChoiceParent)
      .setting("MultipleChoicePrefab", &M::MultipleChoicePrefab)
      .setting("offset", &M::offset)
      .op("InitButtons", &M::InitButtons)
      .op("ClearButtons", &M::ClearButtons)
      .op("Choose", &M::Choose)
      .op("ChooseSingle", &M::ChooseSingle);
}

// Kept apart from the steps because of its length; the order among the four local functions
// carries no data from one to the next.
void registerPresenter(Registry& r) {
  using D = DialogueManager;
  // The names under ignores have no member bound in this entry, so a value given for them does not
  // reach the presenter. Two of them, mainSettings and PointerScale, are bound in the Condition
  // entry, so the same name works there and not here. Likewise normalPointerRotationOffset is
  // ignored although the matching position offset and scale are bound. ForceJumpToDialogObject is
  // called from C++ by MultipleChoice as well as bound here, so a changed signature touches both
  // uses.
  r.add<D>("DialogueManager")
      .setting("Chapter_Text", &D::Chapter_Text)
      .setting("Headline_Text", &D::Headline_Text)
      .setting("Aufforderung_Text", &D::Aufforderung_Text)
      .setting("Button_Text", &D::Button_Text)
      .setting("ProceedButton", &D::ProceedButton)
      .setting("resizeTextfield", &D::resizeTextfield)
      .setting("SpeechbubbleTransform", &D::SpeechbubbleTransform)
      .setting("SpeechbubbleBackgroundToScale", &D::SpeechbubbleBackgroundToScale)
      .setting("yMultiplier", &D::yMultiplier)
      .setting("yStart", &D::yStart)
      .setting("startButtonText", &D::startButtonText)
      .setting("goOnButtonText", &D::goOnButtonText)
      .setting("finishButtonText", &D::finishButtonText)
      .setting("allDialogues", &D::allDialogues)
      .setting("typingAnimation", &D::typingAnimation)
      .setting("AllObjects", &D::AllObjects)
      .setting("AllBlendInOutObjects", &D::AllBlendInOutObjects)
      .setting("NormalButtonColor", &D::NormalButtonColor)
      .setting("QuestButtonColor", &D::QuestButtonColor)
      .setting("SpeechBubblePointOfInterest", &D::SpeechBubblePointOfInterest)
      .setting("useCharactersPointOfInterest", &D::useCharactersPointOfInterest)
      .setting("usePointers", &D::usePointers)
      .setting("OnNextStep", &D::OnNextStep)
      .setting("OnStart", &D::OnStart)
      .setting("useChar", &D::useChar)
      .setting("OnCharacterMovementFinished", &D::OnCharacterMovementFinished)
      .setting("indexOffset", &D::indexOffset)
      .setting("multiChoiceActive", &D::multiChoiceActive)
      .setting("MyProgress", &D::MyProgress)
      .setting("tMPProPictureManager", &D::tMPProPictureManager)
      .setting("overrideCheatMode", &D::overrideCheatMode)
      .setting("dumpSection", &D::dumpSection)
      .setting("speechbubbleBackgroundImages", &D::speechbubbleBackgroundImages)
      .setting("useImage", &D::useImage)
      .setting("rawImage", &D::rawImage)
      .setting("OldTexture", &D::OldTexture)
      .setting("NewTexture", &D::NewTexture)
      .setting("normalPointerPrefab", &D::normalPointerPrefab)
      .setting("normalPointerPositionOffset", &D::normalPointerPositionOffset)
      .setting("normalPointerScale", &D::normalPointerScale)
      .setting("QuestPointerPrefab", &D::QuestPointerPrefab)
      .setting("PointerPositionOffset", &D::PointerPositionOffset)
      .setting("PointerRotationOffset", &D::PointerRotationOffset)
      .ignores({"mainSettings", "LineToRoot", "normalPointerRotationOffset", "LaserFadeOutScale", "PointerScale"})
      .op("StartListening", &D::StartListening)
      .op("EndListening", &D::EndListening)
      .op("EnableProceedButton", &D::EnableProceedButton)
      .op("ClearPointers", &D::ClearPointers)
      .op("ForceJumpToDialogues", &D::ForceJumpToDialogues)
      .op("ForceJumpToDialogObject", &D::ForceJumpToDialogObject)
      .op("DisplayNextSentence", &D::DisplayNextSentence)
      .op("CheckedDisplayNextSentence", &D::CheckedDisplayNextSentence)
      .op("DisplayNextSentenceOnEyeFocus", &D::DisplayNextSentenceOnEyeFocus)
      .op("EndNoneCondition", &D::EndNoneCondition)
      .op("ForceEndDialogue", &D::ForceEndDialogue)
      .op("ForceEndMultiDialogues", &D::ForceEndMultiDialogues)
      .op("ForceJumpBack", &D::ForceJumpBack)
      .op("StartCurrentDialog", &D::StartCurrentDialog)
      .op("UpdateLanguage", &D::UpdateLanguage)
      .op("UIVisible", &D::UIVisible)
      .op("UpdateMyProgress", &D::UpdateMyProgress)
      .op("FadeInTransform", &D::FadeInTransform)
      .op("FadeOutTransform", &D::FadeOutTransform)
      .op("SetFadedOut", &D::SetFadedOut);
}

// A new condition type belongs here with Condition as its second template argument; without it the
// entry would name no base and would have to list the common settings itself.
void registerConditions(Registry& r) {
  // Added before the entries that name it as their base. A changed string here reaches further
  // than in other entries, as the derived types rely on this list for the common names. isDone and
  // isStarted are state of a running condition and settings at once, so data can hand over a
  // condition that is already started or done. Description and isActive are ignored, so they
  // cannot be used to switch a condition on.
  r.add<Condition>("Condition")
      .setting("OnAccomplished", &Condition::OnAccomplished)
      .setting("OnStarted", &Condition::OnStarted)
      .setting("OnClosed", &Condition::OnClosed)
      .setting("OnCheated", &Condition::OnCheated)
      .setting("isDone", &Condition::isDone)
      .setting("isStarted", &Condition::isStarted)
      .setting("isOneTimeCondition", &Condition::isOneTimeCondition)
      .setting("GameObjectOfInterest", &Condition::GameObjectOfInterest)
      .setting("useOnlyAlternativePointer", &Condition::useOnlyAlternativePointer)
      .setting("AlternativeGameObjectOfInterest", &Condition::AlternativeGameObjectOfInterest)
      .setting("dialogueManager", &Condition::dialogueManager)
      .setting("Aufforderungstext", &Condition::Aufforderungstext)
      .setting("alternativAufforderung", &Condition::alternativAufforderung)
      .setting("PointerScale", &Condition::PointerScale)
      .setting("mainSettings", &Condition::mainSettings)
      .ignores({"Description", "isActive"})
      .op("MissionAccomplished", &Condition::MissionAccomplished)
      .op("End", &Condition::End)
      .op("ClearPointers", &Condition::ClearPointers)
      .op("SetStartValues", &Condition::SetStartValues);

  // RemoveListener is bound per type, because the Condition entry has no operation of that name.
  // An event can call it just on the conditions that list it.
  r.add<ClickedButtonCondition, Condition>("ClickedButtonCondition")
      .setting("CheckedButton", &ClickedButtonCondition::CheckedButton)
      .setting("buttonPath", &ClickedButtonCondition::buttonPath)
      .op("RemoveListener", &ClickedButtonCondition::RemoveListener);
  // Has the same operation name as the entry above, bound to this class's own method.
  r.add<ClickedObjectCondition, Condition>("ClickedObjectCondition")
      .setting("ObjectToGrab", &ClickedObjectCondition::ObjectToGrab)
      .op("RemoveListener", &ClickedObjectCondition::RemoveListener);
  // The small x in xRHandmenu is part of the name and must be kept in data, as in
  // xRSocketInteractor further down.
  r.add<OpenedInventoryCondition, Condition>("OpenedInventoryCondition")
      .setting("inventory", &OpenedInventoryCondition::inventory)
      .setting("xRHandmenu", &OpenedInventoryCondition::xRHandmenu)
      .op("RemoveListener", &OpenedInventoryCondition::RemoveListener);
  using P = PutObjectsInPlaceCondition;
  // Position and rotation each have their own check, delta and snap setting, so data can treat
  // them differently, for example check both but snap the position alone.
  r.add<P, Condition>("PutObjectsInPlaceCondition")
      .setting("ObjectToPlace", &P::ObjectToPlace)
      .setting("TargetTransform", &P::TargetTransform)
      .setting("checkPosition", &P::checkPosition)
      .setting("checkRotation", &P::checkRotation)
      .setting("positionDelta", &P::positionDelta)
      .setting("rotationDelta", &P::rotationDelta)
      .setting("snapPosition", &P::snapPosition)
      .setting("snapRotation", &P::snapRotation)
      .op("RemoveListener", &P::RemoveListener);
  // Refers to a SocketManager, which is a component with its own entry below and not a part of
  // this condition.
  r.add<SocketFilledCondition, Condition>("SocketFilledCondition")
      .setting("socketManager", &SocketFilledCondition::socketManager)
      .op("RemoveListener", &SocketFilledCondition::RemoveListener);
  // The operation is called StopListening here, not RemoveListener as in the entries above, so an
  // event copied from one of those needs its name changed.
  r.add<ScaleObjectCondition, Condition>("ScaleObjectCondition")
      .setting("limitRigidbodyMovement", &ScaleObjectCondition::limitRigidbodyMovement)
      .op("StopListening", &ScaleObjectCondition::StopListening);
  // Adds settings alone; what an event can call on this type comes from Condition, such as
  // MissionAccomplished and End. The same is true of the three entries that follow.
  r.add<ScaleToCondition, Condition>("ScaleToCondition")
      .setting("TargetObject", &ScaleToCondition::TargetObject)
      .setting("minimumSize", &ScaleToCondition::minimumSize);
  // The setting `below` is a separate value beside `height`, so a changed height leaves it as it
  // is.
  r.add<EyeHeightCondition, Condition>("EyeHeightCondition")
      .setting("eye", &EyeHeightCondition::eye)
      .setting("height", &EyeHeightCondition::height)
      .setting("below", &EyeHeightCondition::below);
  // TargetObject is also a setting of ScaleToCondition and SocketManager; each entry binds its own
  // member.
  r.add<ObjectShownCondition, Condition>("ObjectShownCondition")
      .setting("TargetObject", &ObjectShownCondition::TargetObject)
      .setting("childPath", &ObjectShownCondition::childPath);
  // Three independent settings; leaving one out of the data does not affect how the others are
  // bound.
  r.add<SceneCameraCondition, Condition>("SceneCameraCondition")
      .setting("placedUnder", &SceneCameraCondition::placedUnder)
      .setting("projection", &SceneCameraCondition::projection)
      .setting("newPicture", &SceneCameraCondition::newPicture);
  // The common settings, OnAccomplished among them, are not repeated here; timeToWait is the one
  // thing added.
  r.add<WaitCondition, Condition>("WaitCondition").setting("timeToWait", &WaitCondition::timeToWait);
  // Nothing is added to Condition, yet the entry is needed: without it the registry would not know
  // the type by this name.
  r.add<TakeObjectCondition, Condition>("TakeObjectCondition");
  r.add<AlleHasenWegCondition, Condition>("AlleHasenWegCondition");

  // Stands among the conditions but names no base, so it has none of their settings or operations,
  // and events such as OnAccomplished are not found on it. Its own event is OnFilled, and `filled`
  // is state that data can also set.
  r.add<SocketManager>("SocketManager")
      .setting("xRSocketInteractor", &SocketManager::xRSocketInteractor)
      .setting("OnFilled", &SocketManager::OnFilled)
      .setting("TargetObject", &SocketManager::TargetObject)
      .setting("filled", &SocketManager::filled)
      .op("StartListening", &SocketManager::StartListening)
      .op("StopSocket", &SocketManager::StopSocket);
}

}  // namespace

// A lesson type that none of these calls adds stays unknown to the registry, even if its header is
// included above. A new type therefore needs either a line in one of the local functions or, like
// PointOfInterest, a function of its own that is called here.
void registerLessonTypes(Registry& r) {
  registerSteps(r);
  registerPresenter(r);
  registerChaptersAndQuestions(r);
  registerConditions(r);
  registerTaskPointer(r);
  registerPointOfInterest(r);
  registerEventOnCameraView(r);
  registerFillDialogues(r);
  registerExportDialogScript(r);
  registerQuestTypes(r);
  registerLessonProgress(r);
  registerCourseMenu(r);
  registerLessonEndOffer(r);
}

}  // namespace fp
