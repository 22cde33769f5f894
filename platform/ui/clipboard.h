// Clipboard: the system clipboard through SDL when SDL's video is running, otherwise a
// text kept in memory (headless runs and tests), so copy and paste always work.
// Main thread only.
#pragma once

#include <string>

namespace fp {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string text() const;
  virtual void setText(const std::string& t);
  // True when SDL's system clipboard is used.
  bool usesSystem() const;

 private:
  std::string local_;
};

}  // namespace fp
