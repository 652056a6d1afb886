#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/Gl.h"
#include "platform/engine/Fwd.h"
#include "platform/render/Fwd.h"

namespace platform {
class Model;
class ModelAsset;
}  // namespace platform

namespace platform::desktop {

struct Lighting;

// Draws the engine's Models: each model's meshes are one vertex buffer made the first time it
// is seen, each vertex naming its node, and one draw per model on screen places every node
// from the pose the Model holds (a uniform array of node matrices). Lit and fogged as the
// shape shader, with its uniforms' names. Needs a current GL 3.3 core context for its life.
class ModelRenderer {
 public:
  static constexpr std::size_t kMaxNodes = 48;      // a model with more is not drawn
  static constexpr float kHandFieldOfView = 55.0f;  // degrees, whatever the camera's zoom
  static constexpr float kHandNearPlane = 0.02f;
  static constexpr float kHandFarPlane = 8.0f;

  // Starts its shader program in programs; ProgramsLinked once programs has finished.
  explicit ModelRenderer(ProgramBuilder& programs);
  // Reads the linked program's uniforms.
  void ProgramsLinked();
  ModelRenderer(const ModelRenderer&) = delete;
  ModelRenderer& operator=(const ModelRenderer&) = delete;

  // Draws the world's models seen by the camera at eye (those not inHand and not on a stage),
  // and keeps the inHand ones for DrawHand.
  void DrawWorld(Engine& engine, const glm::mat4& view, const glm::mat4& projection, glm::vec3 eye,
                 const Lighting& lighting, const RenderSettings* fog);
  // Draws the inHand models the last DrawWorld found over what is drawn, the depth cleared
  // first, with the camera's view but a projection of its own (kHandFieldOfView, near
  // kHandNearPlane), unfogged; the viewport is size pixels.
  void DrawHand(const Camera& camera, glm::ivec2 size, const Lighting& lighting);

  struct Stats {
    std::size_t models = 0;
    std::size_t triangles = 0;
    int drawCalls = 0;
  };
  [[nodiscard]] const Stats& LastStats() const { return stats_; }
  void ResetStats() { stats_ = {}; }

 private:
  struct Gpu {
    std::weak_ptr<const ModelAsset> asset;
    const ModelAsset* key = nullptr;
    GlVertexArray vertexArray;
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
  };
  Gpu* Upload(const std::shared_ptr<const ModelAsset>& asset);
  void Begin(const glm::mat4& view, const glm::mat4& projection, const Lighting& lighting,
             const RenderSettings* fog);
  void DrawOne(const Model& model, const glm::mat4& world);

  GlProgram program_;
  std::vector<std::unique_ptr<Gpu>> gpu_;
  std::vector<glm::mat4> nodes_;
  std::vector<const Model*> visible_;
  std::vector<const Model*> hand_;
  Stats stats_;
  struct Uniforms {
    GLint view = -1, projection = -1, nodes = -1, toSun = -1, sunColor = -1, skyAmbient = -1,
          groundAmbient = -1, fogMode = -1, fogColor = -1, fogParams = -1;
  } uniforms_;
};

}  // namespace platform::desktop
