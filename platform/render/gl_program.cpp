/*
 * Compiles a vertex and a fragment shader and links them into one program. The first stage that
 * fails ends the work, and its message goes to the caller's string if there is one.
 */
#include "platform/render/gl_program.h"

#include <vector>

namespace fp::gl {

namespace {

std::string shaderLog(GLuint s) {
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  // The reported length includes the closing zero and is 0 without a log, so one zeroed byte is
  // kept to give an empty string.
  std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
  glGetShaderInfoLog(s, len, nullptr, buf.data());
  return std::string(buf.data());
}

std::string programLog(GLuint p) {
  GLint len = 0;
  glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
  glGetProgramInfoLog(p, len, nullptr, buf.data());
  return std::string(buf.data());
}

// A compiled shader stage; 0 and the message on failure.
GLuint compile(GLenum stage, const std::string& source, std::string* error) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + shaderLog(s);
    // The log has to be read before the shader is deleted.
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Program buildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return {};
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return {};
  }
  Program p(glCreateProgram());
  glAttachShader(p.get(), vs);
  glAttachShader(p.get(), fs);
  // Locations take effect only at link time, so they are bound before glLinkProgram.
  glBindAttribLocation(p.get(), 0, "a_position");
  glBindAttribLocation(p.get(), 1, "a_normal");
  glBindAttribLocation(p.get(), 2, "a_uv");
  glBindAttribLocation(p.get(), 3, "a_color");
  glLinkProgram(p.get());
  // A shader still attached would outlive glDeleteShader until the program goes.
  glDetachShader(p.get(), vs);
  glDetachShader(p.get(), fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p.get(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = "link: " + programLog(p.get());
    // Leaving here destroys p and deletes the failed program, after its log was read.
    return {};
  }
  return p;
}

}  // namespace fp::gl
