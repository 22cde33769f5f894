/*
 * Chooses between SDL's clipboard and local_ anew on each call, so text kept in local_ isn't
 * returned once SDL's video is running.
 */
#include "platform/ui/clipboard.h"

#include <SDL.h>

namespace fp {

bool Clipboard::usesSystem() const { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::string Clipboard::text() const {
  if (usesSystem()) {
    char* t = SDL_GetClipboardText();
    if (t) {
      std::string s(t);
      // SDL allocated this string, so SDL has to free it.
      SDL_free(t);
      return s;
    }
    return {};
  }
  return local_;
}

void Clipboard::setText(const std::string& t) {
  if (usesSystem()) {
    SDL_SetClipboardText(t.c_str());
    return;
  }
  local_ = t;
}

}  // namespace fp
