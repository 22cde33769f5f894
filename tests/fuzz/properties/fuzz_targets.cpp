/*
 * Pairs each fuzz target's name with the check that runs on one input; the table is built on the
 * first call, and later calls return a reference to that same table.
 */
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {

const std::vector<FuzzTarget>& fuzzTargets() {
  static const std::vector<FuzzTarget> targets = {
      {"action_asset", checkActionAsset},   {"comment_text", checkCommentText}, {"input_script", checkInputScript},
      {"lesson_text", checkLessonText},     {"lexicon_text", checkLexiconText},   {"material", checkMaterial},        {"node_template", checkNodeTemplate},
      {"save_slot", checkSaveSlot},         {"scene_file", checkSceneFile},     {"shader", checkShader},
      {"store_request", checkStoreRequest},
  };
  return targets;
}

}  // namespace fp::fuzz
