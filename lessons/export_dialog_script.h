// ExportDialogScript: an authoring aid that writes a lesson as a readable script
// (speakers, lines, answers, tasks) to the system clipboard. Without a system clipboard
// (headless runs) the script goes to a file in the data folder, and the log names it.
// It references, but does not own, the lesson. Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class AllDialogues;
class Registry;

class ExportDialogScript : public Component {
 public:
  Ref<AllDialogues> allDialogues;

  void CopyDialogToClipboard();

  // The file a headless export writes for `lessonName`, inside `dataDir`.
  static std::filesystem::path scriptFile(const std::filesystem::path& dataDir, const std::string& lessonName);
};

void registerExportDialogScript(Registry& r);

}  // namespace fp
