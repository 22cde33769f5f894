// ProceedCaptions: the proceed button's captions for Start, GoOn and Finish that a
// lesson's text gives (a plain record). The lesson owns it and its LessonText fills it;
// the presenter the lesson drives reads it for every line it shows, so a change of
// language reaches the next line. Until a text fills it (`given` false) the presenter
// shows its own captions. Main thread only.
#pragma once

#include <string>

namespace fp {

struct ProceedCaptions {
  bool given = false;
  std::string start;
  std::string goOn;
  std::string finish;
};

}  // namespace fp
