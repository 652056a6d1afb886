#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Color.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/ModelRenderer.h"
#include "platform/engine/Fwd.h"
#include "platform/render/Fwd.h"
#include "platform/render/Shape.h"

namespace platform::desktop {

// The light every scene is lit by: one sun and an ambient term that blends from the ground's
// colour (surfaces facing down) to the sky's (facing up).
struct Lighting {
  // High and to the right, a little behind a camera looking along +z: tops brightest, faces
  // toward +x next, those toward the camera after, and faces toward -x in shade.
  glm::vec3 toSun = glm::normalize(glm::vec3(0.6f, 0.7f, -0.35f));  // unit, world space
  glm::vec3 sunColor{0.78f, 0.75f, 0.68f};
  glm::vec3 skyAmbient{0.38f, 0.41f, 0.46f};
  glm::vec3 groundAmbient{0.22f, 0.21f, 0.20f};
};

// Draws the world as the main camera sees it: every enabled Shape on an active object, lit by
// Lighting, fogged as RenderSettings says, over the sky RenderSettings names. One instanced
// draw per primitive kind, whatever the number of shapes; the Models through ModelRenderer,
// those in hand last, over everything. Without a main camera it only clears
// to kBackgroundColor. Needs a current GL 3.3 core context for its whole life.
class SceneRenderer {
 public:
  // Starts its programs in programs and builds the meshes; ProgramsLinked follows programs'
  // Finish (a failure there: the renderer must not be used).
  explicit SceneRenderer(ProgramBuilder& programs);
  // Reads the programs' uniforms, once programs said they linked.
  void ProgramsLinked();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the viewport of size pixels and draws the engine's current scene into it.
  void Draw(Engine& engine, glm::ivec2 size);
  // Draws the models of a stage into the window rectangle between topLeft and bottomRight
  // (pixels, origin at the top left, as the interface places it) over what is there, cut to
  // the clip rectangle between clipMin and clipMax; the window is size pixels. Unfogged, lit
  // by lighting.
  void DrawStage(const ModelView& stage, glm::vec2 topLeft, glm::vec2 bottomRight,
                 glm::vec2 clipMin, glm::vec2 clipMax, glm::ivec2 size);

  Lighting lighting;

  // What the last Draw did, for tests and benchmarks.
  struct Stats {
    std::size_t shapes = 0;
    std::size_t models = 0;
    int drawCalls = 0;
  };
  [[nodiscard]] const Stats& LastStats() const { return stats_; }

 private:
  // One shape's per-instance data, as the vertex shader reads it.
  struct Instance {
    glm::mat4 model;
    glm::vec3 normal0, normal1, normal2;  // columns of the normal matrix
    glm::vec4 color;
    glm::vec2 stretch;  // capsule: radius and half its straight length; else (1, 0)
  };
  struct Batch {
    GlVertexArray vertexArray;
    GlBuffer vertices;
    GlBuffer indices;
    GlBuffer instances;
    GLsizei indexCount = 0;
    std::vector<Instance> pending;
  };

  void ClearPending();
  void AddInstance(const Shape& shape, const glm::mat4& world);
  void SortPending(glm::vec3 eye);
  // The world's shapes, leaving out those on a stage.
  void Gather(Engine& engine, glm::vec3 eye);
  // The shapes of object and its active descendants, placed by toStage after their own world.
  void GatherStage(const GameObject& object, const glm::mat4& toStage);
  // Draws what was gathered; fog may be empty (none).
  void DrawShapes(const RenderSettings* fog, const glm::mat4& view, const glm::mat4& projection);
  void DrawSky(Engine& engine, const glm::mat4& view, const glm::mat4& projection);

  std::unique_ptr<ModelRenderer> models_;
  GlProgram shapeProgram_;
  GlProgram skyProgram_;
  GlVertexArray skyArray_;
  std::array<Batch, kPrimitiveTypeCount> batches_;
  std::set<std::string, std::less<>> warnedSkies_;
  Stats stats_;

  struct ShapeUniforms {
    GLint view = -1, projection = -1, toSun = -1, sunColor = -1, skyAmbient = -1,
          groundAmbient = -1, fogMode = -1, fogColor = -1, fogParams = -1;
  } shapeUniforms_;
  struct SkyUniforms {
    GLint inverseViewProjection = -1, zenith = -1, horizon = -1, ground = -1, falloff = -1;
  } skyUniforms_;
};

// The camera's view matrix (world to the camera's x right, y up, z forward) and projection
// (the engine's vertical field of view and clip planes, into GL's clip space).
[[nodiscard]] glm::mat4 ViewMatrix(const Camera& camera);
[[nodiscard]] glm::mat4 ProjectionMatrix(const Camera& camera);

}  // namespace platform::desktop
