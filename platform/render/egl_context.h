// Headless OpenGL 3.3 core context through EGL on Mesa's surfaceless platform: needs no
// display, no window system and no /dev/dri (llvmpipe renders on the CPU). The GL
// renderer draws into its own framebuffer objects and reads pixels back.
#pragma once

#include <memory>
#include <string>

#include "platform/render/gl_context.h"

namespace fp {

// nullptr and `error` when EGL or a 3.3 core context is not available.
std::unique_ptr<GlContext> createHeadlessGlContext(std::string* error);

}  // namespace fp
