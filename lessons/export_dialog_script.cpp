/*
 * Turns one lesson into script text, hands it to a clipboard, and falls back to a file when that
 * clipboard does not reach the system. CopyDialogToClipboard drives the whole path; scriptFile
 * only computes the fallback name and needs no instance. Each way out logs its outcome, and the
 * successful ones log the full script as well.
 */
#include "lessons/export_dialog_script.h"

#include <memory>

#include "frame/launch_options.h"
#include "lessons/all_dialogues.h"
#include "lessons/dialog_script.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_event_system.h"

namespace fp {

std::filesystem::path ExportDialogScript::scriptFile(const std::filesystem::path& dataDir, const std::string& lessonName) {
  std::string safe;
  for (char c : lessonName) {
    // Works byte by byte, so a lesson name can add neither a folder nor an extension: "Intro 1/2"
    // gives "dialogscript_Intro_1_2.txt". A UTF-8 umlaut is two bytes and becomes two underscores.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    safe += plain ? c : '_';
  }
  return dataDir / ("dialogscript_" + (safe.empty() ? std::string("lesson") : safe) + ".txt");
}

void ExportDialogScript::CopyDialogToClipboard() {
  World* w = world();
  AllDialogues* lesson = allDialogues.get();
  Node* lessonNode = lesson ? lesson->node() : nullptr;
  if (!w || !lessonNode) {
    log().warning("ExportDialogScript: no lesson set; nothing copied");
    return;
  }
  const std::string text = dialogScript(*lessonNode, log());
  // The reference below binds to this object when the world has no UiEventSystem, so it has to
  // live until the function ends.
  Clipboard local;
  auto* events = w->service<UiEventSystem>();
  Clipboard& clipboard = events ? events->clipboard() : local;
  clipboard.setText(text);
  if (clipboard.usesSystem()) {
    log().info("Now in Clipboard: " + text);
    return;
  }
  // Headless: no clipboard anyone could paste from, so the script goes to a file.
  auto* launch = w->service<LaunchOptions>();
  if (!launch || launch->dataDir.empty()) {
    log().warning("ExportDialogScript: no system clipboard and no data folder; the script of '" + lessonNode->name() +
                  "' was not written");
    return;
  }
  const auto path = scriptFile(launch->dataDir, lessonNode->name());
  std::string error;
  if (!writeFileAtomic(path, text, &error)) {
    log().warning("ExportDialogScript: could not write " + path.string() + ": " + error);
    return;
  }
  log().info("No system clipboard; script written to " + path.string() + ": " + text);
}

void registerExportDialogScript(Registry& r) {
  r.add<ExportDialogScript>("ExportDialogScript")
      .setting("allDialogues", &ExportDialogScript::allDialogues)
      .op("CopyDialogToClipboard", &ExportDialogScript::CopyDialogToClipboard);
}

}  // namespace fp
