/*
 * Fills one registry by calling the registration function of each group in a fixed order.
 * runProgram calls it once, before the start scene is loaded. The order is part of the code's
 * meaning, since a derived type looks for a base that is already registered.
 */
#include "app/register_types.h"

#include "aids/register_aid_types.h"
#include "characters/register_animation_types.h"
#include "characters/register_character_types.h"
#include "characters/register_motion_types.h"
#include "course/register_course_types.h"
#include "frame/register_frame_types.h"
#include "frame/register_rig_types.h"
#include "input/register_input_types.h"
#include "lessons/register_lesson_types.h"
#include "lexicon/register_lexicon_types.h"
#include "objects/register_object_types.h"
#include "platform/anim/anim_types.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/input/player_input.h"
#include "platform/nav/register_nav_types.h"
#include "platform/physics/physics.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/xr/xr_types.h"
#include "tools/register_tool_types.h"
#include "ui/register_course_ui_types.h"
#include "webstore/register_webstore_types.h"

namespace fp::app {

// Engine types first: derived types find their registered bases.
void registerAllTypes(Registry& r) {
  // The course types go in ahead of the platform groups that follow.
  registerCourseTypes(r);
  registerRenderTypes(r);
  registerAudioTypes(r);
  registerUiTypes(r);
  registerInputTypes(r);
  registerPhysicsTypes(r);
  registerNavTypes(r);
  registerXrTypes(r);
  registerAnimTypes(r);
  // The program's own groups start here. A new group belongs below the groups whose types it
  // derives from.
  registerCourseUiTypes(r);
  registerFrameTypes(r);
  registerRigTypes(r);
  registerLessonTypes(r);
  registerAnimationCharacterTypes(r);
  registerCharacterTypes(r);
  registerObjectTypes(r);
  registerMotionTypes(r);
  registerAidTypes(r);
  registerToolTypes(r);
  registerWebstoreTypes(r);
  registerLexiconTypes(r);
  // Not the same function as registerInputTypes above; the two calls are separate.
  registerCourseInputTypes(r);
}

}  // namespace fp::app
