// GLSL sources the renderer needs even when content is missing: the magenta
// placeholder, the shadow-map depth pass, the UI batches and the plain copy used by
// blits. Material shaders live in content/shaders.
#pragma once

namespace fp::builtin {

extern const char* const kPlaceholderVertex;
extern const char* const kPlaceholderFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kCopyVertex;
extern const char* const kCopyFragment;

}  // namespace fp::builtin
