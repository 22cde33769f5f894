// Compiling and linking GLSL programs with the attribute locations every mesh uses
// (0 position, 1 normal, 2 uv, 3 colour). Used by the GL renderer only.
#pragma once

#include <string>

#include "platform/render/gl_objects.h"

namespace fp::gl {

// The linked program, or an empty one with the compiler's or linker's message in `error`.
Program buildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error);

}  // namespace fp::gl
