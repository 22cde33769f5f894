// The readable script of a lesson, for authors who review its texts: one block per
// child of the lesson node, numbered from 000, with the speaker, the lines, the answers
// of a question and the kind of task. Main thread only (it reads the scene).
#pragma once

#include <string>

namespace fp {

class Log;
class Node;

// The script of the lesson under `lesson`. Each step node is renamed as the step list
// shows it (SingleDialog.UpdateObjectName) on the way; a child without a SingleDialog
// is left out with a warning in `log`.
std::string dialogScript(Node& lesson, Log& log);

}  // namespace fp
