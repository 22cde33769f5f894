// SelectionEscape: what the desktop command keys need of the object manager for Esc: a
// selection, when there is one, is cleared first, and only a further Esc reaches the main
// menu. The command keys sit below the scene objects, so they know only this interface.
// Main thread only.
#pragma once

namespace fp {

class SelectionEscape {
 public:
  // Clears the selection; false when there was nothing to clear.
  virtual bool EscapeSelection() = 0;

 protected:
  ~SelectionEscape() = default;
};

}  // namespace fp
