#pragma once

// The OpenGL 3.3 core API, called straight through the system's libOpenGL (the build defines
// GL_GLEXT_PROTOTYPES for this library), and small owners for the objects it makes. Only
// platform/desktop includes this.
#include <GL/glcorearb.h>

#include <string>
#include <string_view>
#include <utility>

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
void DeleteFramebuffer(GLuint name);

using GlBuffer = GlName<DeleteBuffer>;
using GlVertexArray = GlName<DeleteVertexArray>;
using GlTexture = GlName<DeleteTexture>;
using GlProgram = GlName<DeleteProgram>;
using GlFramebuffer = GlName<DeleteFramebuffer>;

[[nodiscard]] GlBuffer MakeBuffer();
[[nodiscard]] GlVertexArray MakeVertexArray();
[[nodiscard]] GlTexture MakeTexture();
[[nodiscard]] GlFramebuffer MakeFramebuffer();

// Compiles and links a program from GLSL 330 core sources; on failure an empty program and
// the compiler's log, prefixed with what, in error.
[[nodiscard]] GlProgram LinkProgram(std::string_view what, std::string_view vertexSource,
                                    std::string_view fragmentSource, std::string& error);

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
