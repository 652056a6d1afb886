/*
 * Draws 2D shapes and text by letting ImGui collect them into draw lists and then sending those
 * lists to GL. BakeFonts needs no GL and can run on another thread; the constructor takes its
 * atlas, uploads it as a texture and starts the shader, and ProgramsLinked must be called once
 * that shader is linked. Each frame, Begin opens an ImGui frame and returns the list to draw into,
 * and End renders what was put there.
 */
#include "platform/desktop/DrawLayer.h"

#include <cstdint>
#include <system_error>

#include <imgui.h>

namespace platform::desktop {

namespace {

// Positions arrive in pixels from the top left and leave in GL's clip space, with y turned over.
// In an 800 by 600 viewport (0, 0) becomes (-1, 1), (400, 300) becomes (0, 0) and (800, 600)
// becomes (1, -1).
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0,
                     0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Latin with its supplements, the general punctuation (dashes, quotes, ellipsis, bullets),
// currency signs, arrows and the star and check marks a game's texts use.
constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x205E, 0x20A0, 0x20BF,
    0x2190, 0x2199, 0x2605, 0x2606, 0x2713, 0x2717, 0,
};

// Horizontal oversampling keeps small texts sharp when scaled; vertical costs atlas space and
// shows little.
constexpr int kOversampleH = 2;

}  // namespace

// The atlas comes from IM_NEW, which uses ImGui's own allocator, so a plain delete would not match
// it.
void DrawLayer::AtlasDeleter::operator()(ImFontAtlas* atlas) const { IM_DELETE(atlas); }

// On failure the atlas stays null and error says why; the constructor tells the two outcomes apart
// by the null atlas.
DrawLayer::BakedFonts DrawLayer::BakeFonts(const std::filesystem::path& fontFile) {
  BakedFonts baked;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fontFile, ec)) {
    baked.error = "no font at " + fontFile.string() + " (Debian: fonts-dejavu-core)";
    return baked;
  }
  Atlas atlas(IM_NEW(ImFontAtlas)());
  ImFontConfig config;
  config.OversampleH = kOversampleH;
  config.OversampleV = 1;
  for (const float size : kBakedSizes) {
    if (!atlas->AddFontFromFileTTF(fontFile.c_str(), size, &config, kGlyphRanges)) {
      baked.error = "cannot read the font " + fontFile.string();
      return baked;
    }
  }
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Called for its side effect: it rasterises the glyphs now, on the baking thread. The atlas
  // keeps the pixels, so the same call in the constructor just fetches them.
  atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
  baked.atlas = std::move(atlas);
  return baked;
}

DrawLayer::DrawLayer(BakedFonts fonts, ProgramBuilder& programs, std::string& error)
    : atlas_(std::move(fonts.atlas)) {
  if (!atlas_) {
    error = fonts.error;
    return;
  }
  // A context given an atlas shares it without owning it, so atlas_ has to outlive the context.
  context_ = ImGui::CreateContext(atlas_.get());
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // With null names ImGui neither loads nor saves its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
#ifndef __EMSCRIPTEN__
  // WebGL 2 has no base vertex: there ImGui splits a list's vertices at 64k instead.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
#endif
  for (std::size_t i = 0; i < kBakedSizes.size(); ++i) {
    // BakeFonts adds the fonts in the order of kBakedSizes, so one index serves both arrays.
    fonts_[i] = io.Fonts->Fonts[static_cast<int>(i)];
  }
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  fontTexture_ = MakeRgbaTexture(width, height, pixels);
  // The GL texture name travels through ImGui as a pointer-sized id, which Render turns back into
  // a name for each command.
  io.Fonts->SetTexID(TexturePointer(fontTexture_.get()));
  // The atlas lives on in the texture; ImGui's copy of the pixels is not needed again.
  io.Fonts->ClearTexData();

  program_ = programs.Start("2D shader", kVertex, kFragment);
  vertexArray_ = MakeVertexArray();
  vertices_ = MakeBuffer();
  indices_ = MakeBuffer();
  glBindVertexArray(vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
  constexpr int stride = sizeof(ImDrawVert);
  FloatAttribute(0, 2, stride, offsetof(ImDrawVert, pos));
  FloatAttribute(1, 2, stride, offsetof(ImDrawVert, uv));
  glEnableVertexAttribArray(2);
  // The colour is four bytes, normalised so that 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        BufferOffset(offsetof(ImDrawVert, col)));
  // The vertex array records this binding, so it must be made while the array is bound. The
  // GL_ARRAY_BUFFER binding is not recorded, which is why SetUpState binds the vertices again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.get());
  glBindVertexArray(0);
}

void DrawLayer::ProgramsLinked() {
  projection_ = glGetUniformLocation(program_.get(), "uViewport");
  texture_ = glGetUniformLocation(program_.get(), "uTexture");
}

DrawLayer::~DrawLayer() {
  // The context is null when the constructor stopped for lack of an atlas. Destroying it here,
  // before the members go, means it never outlives the atlas it uses.
  if (context_) {
    ImGui::DestroyContext(context_);
  }
}

// Takes the first baked size that is not smaller than the one asked for, so text is scaled down
// rather than blurred by enlarging. Anything above all the sizes gets the last font. This relies
// on kBakedSizes being in rising order.
ImFont* DrawLayer::FontFor(float pixelSize) const {
  for (std::size_t i = 0; i < kBakedSizes.size(); ++i) {
    if (kBakedSizes[i] >= pixelSize) {
      return fonts_[i];
    }
  }
  return fonts_.back();
}

ImDrawList& DrawLayer::Begin(glm::ivec2 size) {
  // ImGui's current context is global, so it is selected again here and in End in case other code
  // has changed it.
  ImGui::SetCurrentContext(context_);
  size_ = size;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
  // ImGui needs a positive step; nothing here animates by it.
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  return *ImGui::GetBackgroundDrawList();
}

void DrawLayer::End() {
  ImGui::SetCurrentContext(context_);
  ImGui::Render();
  Render(*ImGui::GetDrawData());
}

void DrawLayer::SetUpState() {
  glViewport(0, 0, size_.x, size_.y);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 =
  // 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(program_.get());
  glUniform2f(projection_, static_cast<float>(size_.x), static_cast<float>(size_.y));
  glUniform1i(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
}

void DrawLayer::Render(const ImDrawData& data) {
  SetUpState();
  constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.IdxBuffer.Size * sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        // A callback draws with GL state of its own; ours is set again before the next list
        // item, and the list's vertices stay in our buffers.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) {
          cmd.UserCallback(&list, &cmd);
        }
        SetUpState();
        continue;
      }
      const ImVec4 clip = cmd.ClipRect;
      // An empty clip rectangle shows nothing, and a negative width or height would be a GL error
      // in glScissor. In a drawable 600 high, a clip from y 100 to 250 becomes a scissor starting
      // at row 350, 150 rows high.
      if (clip.z <= clip.x || clip.w <= clip.y || cmd.ElemCount == 0) {
        continue;
      }
      // GL's scissor counts rows from the bottom.
      glScissor(static_cast<GLint>(clip.x),
                static_cast<GLint>(static_cast<float>(size_.y) - clip.w),
                static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
      glBindTexture(GL_TEXTURE_2D,
                    static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
#ifdef __EMSCRIPTEN__
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                     BufferOffset(cmd.IdxOffset * sizeof(ImDrawIdx)));
#else
      // VtxOffset is added to each index, which lets 16-bit indices reach vertices beyond the
      // first 65536 of a list.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                               BufferOffset(cmd.IdxOffset * sizeof(ImDrawIdx)),
                               static_cast<GLint>(cmd.VtxOffset));
#endif
    }
  }
  // Left on, the scissor would cut later clears and draws to the last clip rectangle.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace platform::desktop
