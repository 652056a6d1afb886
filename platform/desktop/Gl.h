#pragma once

// The OpenGL 3.3 core API, called straight through the system's libOpenGL (the build defines
// GL_GLEXT_PROTOTYPES for this library), and small owners for the objects it makes. Only
// platform/desktop includes this. The web build (emscripten) draws with the same calls on
// WebGL 2, OpenGL ES 3.0's API.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::desktop {

// Owns one GL object name and deletes it with the function of its kind.
template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint name) : name_(name) {}
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlName& operator=(GlName&& other) noexcept {
    if (this != &other) {
      Reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }
  ~GlName() { Reset(); }

  [[nodiscard]] GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void Reset() {
    if (name_ != 0) {
      Delete(std::exchange(name_, 0));
    }
  }

 private:
  GLuint name_ = 0;
};

void DeleteBuffer(GLuint name);
void DeleteVertexArray(GLuint name);
void DeleteTexture(GLuint name);
void DeleteProgram(GLuint name);

using GlBuffer = GlName<DeleteBuffer>;
using GlVertexArray = GlName<DeleteVertexArray>;
using GlTexture = GlName<DeleteTexture>;
using GlProgram = GlName<DeleteProgram>;

[[nodiscard]] GlBuffer MakeBuffer();
[[nodiscard]] GlVertexArray MakeVertexArray();
[[nodiscard]] GlTexture MakeTexture();

// A GLSL 330 core source as GLSL ES 3.00 (WebGL 2): the version line replaced, and default
// precisions given for floats, ints and the samplers ES leaves without one. A source with
// another version line is returned as it is.
[[nodiscard]] std::string GlslAsEs300(std::string_view source);

// Compiles and links a program from GLSL 330 core sources (as GlslAsEs300 makes them on the
// web); on failure an empty program and
// the compiler's log, prefixed with what, in error.
[[nodiscard]] GlProgram LinkProgram(std::string_view what, std::string_view vertexSource,
                                    std::string_view fragmentSource, std::string& error);

// Programs given to the driver together and checked late. Start hands over a program's GLSL
// 330 core sources and starts its compile and link without waiting for either; Finish waits
// for every program started since the last Finish. A driver with
// GL_KHR_parallel_shader_compile (see Window) compiles them all at once on its own threads
// while the start goes on; another compiles each as it is given, as LinkProgram does. A
// program's uniforms are read after Finish, since reading them waits for its link.
class ProgramBuilder {
 public:
  ProgramBuilder() = default;
  ProgramBuilder(const ProgramBuilder&) = delete;
  ProgramBuilder& operator=(const ProgramBuilder&) = delete;
  ~ProgramBuilder();  // deletes the shaders of programs never finished

  // The program, to be used once Finish has said it linked.
  [[nodiscard]] GlProgram Start(std::string_view what, std::string_view vertexSource,
                                std::string_view fragmentSource);
  // Empty when every program started has linked; else the first failure's compiler log,
  // prefixed with its what.
  [[nodiscard]] std::string Finish();
  [[nodiscard]] std::size_t Started() const { return started_.size(); }

 private:
  struct Pending {
    std::string what;
    GLuint program = 0;
    GLuint vertex = 0;
    GLuint fragment = 0;
  };
  std::vector<Pending> started_;
};

// An RGBA8 texture from pixels (rows top first), linear filtering, clamped at the edges.
[[nodiscard]] GlTexture MakeRgbaTexture(int width, int height, const unsigned char* pixels);

// GL takes byte offsets into the bound buffer, and Dear ImGui takes texture names, in
// pointer-typed arguments; these make the pointers.
[[nodiscard]] const void* BufferOffset(std::size_t bytes);
[[nodiscard]] void* TexturePointer(GLuint name);

// Sets a float vertex attribute read from the bound array buffer; divisor 1 for per-instance.
void FloatAttribute(GLuint index, int components, int strideBytes, std::size_t offsetBytes,
                    GLuint divisor = 0);

}  // namespace platform::desktop
