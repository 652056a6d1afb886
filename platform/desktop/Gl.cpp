/*
 * Makes, sets up and deletes GL objects, and turns shader sources into linked programs. A program
 * passes through ProgramBuilder: Start compiles and links without asking for a result and keeps
 * the names in started_, then Finish asks for the results, keeps the first failure's log and frees
 * the shaders. LinkProgram runs that pair for a single program. Whatever calls GL here needs the
 * context current, including the deletions that the owners run when they are destroyed.
 */
#include "platform/desktop/Gl.h"

#include <cstdint>
#include <vector>

namespace platform::desktop {

// These four are the Delete arguments of GlName, which calls them for nonzero names only.
void DeleteBuffer(GLuint name) { glDeleteBuffers(1, &name); }
void DeleteVertexArray(GLuint name) { glDeleteVertexArrays(1, &name); }
void DeleteTexture(GLuint name) { glDeleteTextures(1, &name); }
void DeleteProgram(GLuint name) { glDeleteProgram(name); }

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

std::string GlslAsEs300(std::string_view source) {
  constexpr std::string_view kCore = "#version 330 core";
  constexpr std::string_view kEs =
      "#version 300 es\n"
      "precision highp float;\n"
      "precision highp int;\n"
      "precision highp sampler2D;\n"
      "precision highp sampler3D;\n"
      "precision highp samplerCube;\n"
      "precision highp sampler2DShadow;\n"
      "precision highp samplerCubeShadow;\n"
      "precision highp sampler2DArray;\n"
      "precision highp sampler2DArrayShadow;";
  // GLSL ES wants its version on the very first line, so blanks ahead of the directive are dropped
  // with it.
  const std::size_t start = source.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || source.substr(start, kCore.size()) != kCore) {
    return std::string(source);
  }
  const std::size_t lineEnd = source.find('\n', start);
  const std::string_view rest =
      lineEnd == std::string_view::npos ? std::string_view() : source.substr(lineEnd);
  return std::string(kEs) + std::string(rest);
}

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL counts the closing NUL in the length and reports 0 for no log; at least one zeroed byte
  // makes that case an empty string.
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

GLuint StartShader(GLenum kind, std::string_view source) {
  GLuint shader = glCreateShader(kind);
#ifdef __EMSCRIPTEN__
  // Declared outside the inner calls because source becomes a view of it and is read until
  // glShaderSource has copied the text.
  const std::string converted = GlslAsEs300(source);
  source = converted;
#endif
  const char* text = source.data();
  // A string_view need not end in NUL, so the length is passed with it.
  const auto length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  return shader;
}

// The compile's log when the shader failed; empty when it compiled (waiting for it).
std::string ShaderFailure(GLenum kind, GLuint shader) {
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) {
    return {};
  }
  return (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
}

}  // namespace

GlProgram LinkProgram(std::string_view what, std::string_view vertexSource,
                      std::string_view fragmentSource, std::string& error) {
  ProgramBuilder builder;
  GlProgram program = builder.Start(what, vertexSource, fragmentSource);
  error = builder.Finish();
  // On failure the local program goes out of scope and deletes its GL object. The move is spelled
  // out because a conditional expression does not move by itself and GlName cannot be copied.
  return error.empty() ? std::move(program) : GlProgram();
}

ProgramBuilder::~ProgramBuilder() {
  for (const Pending& pending : started_) {
    glDeleteShader(pending.vertex);
    glDeleteShader(pending.fragment);
  }
}

GlProgram ProgramBuilder::Start(std::string_view what, std::string_view vertexSource,
                                std::string_view fragmentSource) {
  Pending pending{std::string(what), glCreateProgram(), StartShader(GL_VERTEX_SHADER, vertexSource),
                  StartShader(GL_FRAGMENT_SHADER, fragmentSource)};
  glAttachShader(pending.program, pending.vertex);
  glAttachShader(pending.program, pending.fragment);
  // Linking shaders whose compile failed fails too; the compile's log says why, in Finish.
  glLinkProgram(pending.program);
  started_.push_back(std::move(pending));
  // The caller owns the program while started_ keeps only its bare name, so the returned GlProgram
  // must stay alive until Finish has queried it and detached its shaders.
  return GlProgram(started_.back().program);
}

std::string ProgramBuilder::Finish() {
  std::string error;
  // Each entry is visited even after a failure, so that its shaders are freed; its status is asked
  // only while no error is known. If the second of three fails, the third is not queried.
  for (const Pending& pending : started_) {
    if (error.empty()) {
      std::string why = ShaderFailure(GL_VERTEX_SHADER, pending.vertex);
      if (why.empty()) {
        why = ShaderFailure(GL_FRAGMENT_SHADER, pending.fragment);
      }
      if (why.empty()) {
        GLint ok = GL_FALSE;
        glGetProgramiv(pending.program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
          why = "link: " + ProgramLog(pending.program);
        }
      }
      if (!why.empty()) {
        error = pending.what + ": " + why;
      }
    }
    // The program keeps what it needs; the shaders go once it is linked.
    glDetachShader(pending.program, pending.vertex);
    // Deleting a shader that is still attached only marks it, so both are detached first.
    glDetachShader(pending.program, pending.fragment);
    glDeleteShader(pending.vertex);
    glDeleteShader(pending.fragment);
  }
  started_.clear();
  return error;
}

GlTexture MakeRgbaTexture(int width, int height, const unsigned char* pixels) {
  GlTexture texture = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, texture.get());
  // The default minifying filter reads mipmaps, and only level 0 is uploaded, so without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sets tightly packed rows whatever an earlier upload chose. This setting and the texture
  // binding both stay in force after the return.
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

// The bound vertex array records the setting together with the buffer bound to GL_ARRAY_BUFFER, so
// both must be bound before the call. With a stride of 20 and an offset of 8, vertex 3 is read
// from byte 68.
void FloatAttribute(GLuint index, int components, int strideBytes, std::size_t offsetBytes,
                    GLuint divisor) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, strideBytes,
                        BufferOffset(offsetBytes));
  glVertexAttribDivisor(index, divisor);
}

}  // namespace platform::desktop
