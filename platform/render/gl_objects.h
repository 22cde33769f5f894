// RAII owners of OpenGL object names (buffers, vertex arrays, textures, framebuffers,
// renderbuffers, programs). Move-only; the name is deleted with the owner. Need a
// current context when created and destroyed; used by the GL renderer only.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace fp::gl {

template <void (*Delete)(GLuint)>
class Name {
 public:
  Name() = default;
  explicit Name(GLuint id) : id_(id) {}
  ~Name() { reset(); }
  Name(Name&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Name& operator=(Name&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Name(const Name&) = delete;
  Name& operator=(const Name&) = delete;

  GLuint get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

inline void deleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
inline void deleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
inline void deleteTexture(GLuint id) { glDeleteTextures(1, &id); }
inline void deleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
inline void deleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
inline void deleteProgram(GLuint id) { glDeleteProgram(id); }

using Buffer = Name<deleteBuffer>;
using VertexArray = Name<deleteVertexArray>;
using Texture = Name<deleteTexture>;
using Framebuffer = Name<deleteFramebuffer>;
using Renderbuffer = Name<deleteRenderbuffer>;
using Program = Name<deleteProgram>;

inline GLuint genBuffer() { GLuint id = 0; glGenBuffers(1, &id); return id; }
inline GLuint genVertexArray() { GLuint id = 0; glGenVertexArrays(1, &id); return id; }
inline GLuint genTexture() { GLuint id = 0; glGenTextures(1, &id); return id; }
inline GLuint genFramebuffer() { GLuint id = 0; glGenFramebuffers(1, &id); return id; }
inline GLuint genRenderbuffer() { GLuint id = 0; glGenRenderbuffers(1, &id); return id; }

}  // namespace fp::gl
