// The properties the fuzz targets check, one function per parser. Each takes one input as
// bytes and throws PropertyFailure when the parser breaks a promise: what it reads must
// write back and read again to the same value, and what it refuses must change nothing.
// The fuzz targets and the regression test call the same functions, so a finding stays
// tested in the builds without libFuzzer.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fp::fuzz {

struct PropertyFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws PropertyFailure with `what` unless `ok`.
inline void require(bool ok, const std::string& what) {
  if (!ok) throw PropertyFailure(what);
}

void checkSceneFile(std::string_view data);
void checkNodeTemplate(std::string_view data);
void checkSaveSlot(std::string_view data);
void checkShader(std::string_view data);
void checkCommentText(std::string_view data);
void checkLexiconText(std::string_view data);
void checkInputScript(std::string_view data);
void checkLessonText(std::string_view data);
void checkActionAsset(std::string_view data);
void checkMaterial(std::string_view data);
void checkStoreRequest(std::string_view data);

struct FuzzTarget {
  const char* name;  // the folder name under corpus/ and regressions/
  void (*check)(std::string_view);
};
const std::vector<FuzzTarget>& fuzzTargets();

}  // namespace fp::fuzz
