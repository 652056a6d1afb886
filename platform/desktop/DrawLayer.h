#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/desktop/Gl.h"

struct ImDrawList;
struct ImDrawData;
struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

namespace platform::desktop {

// Dear ImGui as a 2D drawing layer only: its draw lists (triangles, textured quads, clipped
// text) and its font atlas, drawn by our own GL code. None of its widgets, windows or input
// are used, and it writes no files (no imgui.ini, no log).
class DrawLayer {
 public:
  // The text sizes baked into the font atlas, in pixels; a text is drawn from the smallest
  // bake at least as large, scaled down, or from the largest, scaled up.
  static constexpr std::array<float, 3> kBakedSizes{18.0f, 36.0f, 72.0f};

  // The font atlas baked from a font file, which needs no GL: start-up bakes it on a thread
  // of its own while the window and its context are made.
  struct AtlasDeleter {
    void operator()(ImFontAtlas* atlas) const;
  };
  using Atlas = std::unique_ptr<ImFontAtlas, AtlasDeleter>;
  struct BakedFonts {
    Atlas atlas;
    std::string error;  // why there is no atlas
  };
  [[nodiscard]] static BakedFonts BakeFonts(const std::filesystem::path& fontFile);

  // Uploads the baked atlas and starts its program in programs; on failure error says why and
  // the layer must not be used. ProgramsLinked follows programs' Finish. Needs a current GL 3.3
  // core context for its whole life.
  DrawLayer(BakedFonts fonts, ProgramBuilder& programs, std::string& error);
  // Reads the program's uniforms, once programs said it linked.
  void ProgramsLinked();
  DrawLayer(const DrawLayer&) = delete;
  DrawLayer& operator=(const DrawLayer&) = delete;
  ~DrawLayer();

  // Starts a frame over a viewport of size pixels; the list to draw into until End.
  ImDrawList& Begin(glm::ivec2 size);
  // Draws everything added since Begin over what the viewport holds. A callback added to the
  // list runs in its place in the order; it may change any GL state.
  void End();

  // The baked font to draw text of pixelSize from.
  [[nodiscard]] ImFont* FontFor(float pixelSize) const;

 private:
  void SetUpState();
  void Render(const ImDrawData& data);

  // The context draws with the atlas, so the atlas goes after it.
  Atlas atlas_;
  ImGuiContext* context_ = nullptr;
  std::array<ImFont*, kBakedSizes.size()> fonts_{};
  GlTexture fontTexture_;
  GlProgram program_;
  GlVertexArray vertexArray_;
  GlBuffer vertices_;
  GlBuffer indices_;
  GLint projection_ = -1;
  GLint texture_ = -1;
  glm::ivec2 size_{0};
};

}  // namespace platform::desktop
