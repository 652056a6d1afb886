#include "platform/desktop/Gl.h"

#include <cstdint>
#include <vector>

namespace platform::desktop {

void DeleteBuffer(GLuint name) { glDeleteBuffers(1, &name); }
void DeleteVertexArray(GLuint name) { glDeleteVertexArrays(1, &name); }
void DeleteTexture(GLuint name) { glDeleteTextures(1, &name); }
void DeleteProgram(GLuint name) { glDeleteProgram(name); }
void DeleteFramebuffer(GLuint name) { glDeleteFramebuffers(1, &name); }

GlBuffer MakeBuffer() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  return GlBuffer(name);
}

GlVertexArray MakeVertexArray() {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  return GlVertexArray(name);
}

GlTexture MakeTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return GlTexture(name);
}

GlFramebuffer MakeFramebuffer() {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  return GlFramebuffer(name);
}

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

GLuint Compile(GLenum kind, std::string_view source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.data();
  const auto length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error =
        (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram LinkProgram(std::string_view what, std::string_view vertexSource,
                      std::string_view fragmentSource, std::string& error) {
  std::string why;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, why);
  const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentSource, why) : 0;
  if (!vertex || !fragment) {
    if (vertex) {
      glDeleteShader(vertex);
    }
    error = std::string(what) + ": " + why;
    return {};
  }
  GlProgram program(glCreateProgram());
  glAttachShader(program.get(), vertex);
  glAttachShader(program.get(), fragment);
  glLinkProgram(program.get());
  // The program keeps what it needs; the shaders go once it is linked.
  glDetachShader(program.get(), vertex);
  glDetachShader(program.get(), fragment);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string(what) + ": link: " + ProgramLog(program.get());
    return {};
  }
  return program;
}

GlTexture MakeRgbaTexture(int width, int height, const unsigned char* pixels) {
  GlTexture texture = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, texture.get());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return texture;
}

const void* BufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): GL's API
}

void* TexturePointer(GLuint name) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): ImGui's texture ids are pointers
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(name));
}

void FloatAttribute(GLuint index, int components, int strideBytes, std::size_t offsetBytes,
                    GLuint divisor) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, strideBytes,
                        BufferOffset(offsetBytes));
  glVertexAttribDivisor(index, divisor);
}

}  // namespace platform::desktop
