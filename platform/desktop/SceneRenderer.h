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
#include "platform/desktop/ShadowCaster.h"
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

// The shadow map over the play area: square, resolution texels a side, extent metres across,
// centred ahead of the camera so most of it lies where the camera looks. The stationary
// shapes' depth is drawn again only when the map moves to other ground, the sun turns or a
// stationary shape comes or goes; what moves is drawn into a second map every frame.
struct ShadowSettings {
  bool enabled = true;
  int resolution = 1024;
  float extent = 150.0f;
  float ahead = 45.0f;
};

// Draws the world as the main camera sees it: every enabled Shape and Terrain on an active
// object, lit by the scene's Sun (or lighting when there is none) with shadows from one depth
// pass over the play area (the shapes cast, the terrain only receives: it is flat where the
// play is), fogged as RenderSettings says, over the sky RenderSettings names.
// Shapes outside the view (or, for the shadow pass, outside the shadow map) are left out; one
// instanced draw per primitive kind and pass, whatever the number of shapes. Without a main
// camera it only clears to kBackgroundColor. Needs a current GL 3.3 core context for its
// whole life. The Models are drawn through ModelRenderer, those in hand last, over
// everything, and cast shadows with the shapes.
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

  // The light of scenes without a Sun, and of stages.
  Lighting lighting;
  ShadowSettings shadows;

  // Casters stay registered until removed; each must outlive its registration.
  void AddShadowCaster(ShadowCaster& caster);
  void RemoveShadowCaster(ShadowCaster& caster);
  // What the last Draw lit by and cast shadows with, for other drawers of the same scene:
  // the two shadow maps over the same square (depth textures with comparison on; a point is in
  // shadow where either is nearer the sun than it), the stationary shapes' and what moves
  // (every ShadowCaster's, each frame), and the matrix from world space to their texture
  // coordinates and depth; the textures are 0 when the last Draw cast none.
  [[nodiscard]] const Lighting& SceneLighting() const { return sceneLighting_; }
  [[nodiscard]] GLuint ShadowTexture() const {
    return shadowValid_ && shadows.enabled ? staticDepth_.get() : 0;
  }
  [[nodiscard]] GLuint MovingShadowTexture() const {
    return shadowValid_ && shadows.enabled ? shadowDepth_.get() : 0;
  }
  [[nodiscard]] const glm::mat4& ShadowMatrix() const { return shadowMatrix_; }

  // What the last Draw did, for tests and benchmarks.
  struct Stats {
    std::size_t shapes = 0;  // drawn in the view
    std::size_t culled = 0;  // left out of the view
    std::size_t models = 0;
    std::size_t shadowCasters = 0;
    int drawCalls = 0;  // the view's, the sky's included
    int shadowDrawCalls = 0;
    bool staticShadowKept = false;  // the stationary shapes' depth of an earlier frame served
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
  // A shape's instance with the sphere that bounds it, for culling.
  struct Gathered {
    Instance instance;
    glm::vec3 centre;
    float radius;
    bool stationary;
  };
  struct Batch {
    GlVertexArray vertexArray;
    GlVertexArray shadowArray;
    GlBuffer vertices;
    GlBuffer indices;
    GlBuffer instances;
    GlBuffer shadowInstances;
    GLsizei indexCount = 0;
    std::vector<Gathered> gathered;
    std::vector<Instance> pending;
    std::vector<Instance> shadowPending;  // what moves
    std::vector<Instance> shadowStatic;   // what stands still, when its depth is drawn
  };
  // The GPU copy of one terrain, remade when the terrain it was made from changes.
  struct TerrainMesh {
    GlVertexArray vertexArray;
    GlBuffer vertices;
    GlBuffer indices;
    GlBuffer instance;
    GLsizei indexCount = 0;
    const void* source = nullptr;
    const void* heights = nullptr;
    const void* colours = nullptr;
    std::size_t count = 0;
  };

  void ClearPending();
  void AddInstance(const Shape& shape, const glm::mat4& world);
  // Sorts the gathered shapes inside view into the view's lists, nearest eye first, leaving
  // out those too small to see at pixelsPerRadian.
  void SelectVisible(const glm::mat4& viewProjection, glm::vec3 eye, float pixelsPerRadian);
  // The gathered shapes inside the shadow map and at least a texel (metres) across; the
  // stationary ones only withStationary.
  void SelectShadowCasters(const glm::mat4& lightViewProjection, float texel, bool withStationary);
  // The world's shapes, leaving out those on a stage.
  void Gather(Engine& engine);
  // The shapes of object and its active descendants, placed by toStage after their own world.
  void GatherStage(const GameObject& object, const glm::mat4& toStage);
  // The light of the engine's scene: its first active Sun's, or lighting.
  [[nodiscard]] Lighting FindLighting(Engine& engine, bool& fromSun) const;
  // The depth pass from the sun over the play area ahead of eye, looking along forward.
  void DrawShadowPass(Engine& engine, glm::vec3 eye, glm::vec3 forward);
  // The first drawable Terrain of the scene, uploaded; nullptr when there is none.
  TerrainMesh* PrepareTerrain(Engine& engine);
  // Draws what was gathered; fog may be empty (none).
  void DrawShapes(const RenderSettings* fog, const Lighting& light, bool shadowed,
                  const glm::mat4& view, const glm::mat4& projection, TerrainMesh* terrain);
  void DrawSky(Engine& engine, const glm::mat4& view, const glm::mat4& projection,
               const Lighting& light, bool sunGlow);

  std::unique_ptr<ModelRenderer> models_;
  GlProgram shapeProgram_;
  GlProgram depthProgram_;
  GlProgram skyProgram_;
  GlVertexArray skyArray_;
  std::array<Batch, kPrimitiveTypeCount> batches_;
  TerrainMesh terrain_;
  std::set<std::string, std::less<>> warnedSkies_;
  std::vector<ShadowCaster*> casters_;
  GlFramebuffer shadowFramebuffer_;
  GlTexture shadowDepth_;
  int shadowSize_ = 0;
  GlFramebuffer staticFramebuffer_;
  GlTexture staticDepth_;
  bool shadowValid_ = false;
  bool staticValid_ = false;
  glm::vec3 shadowCentre_{0.0f};
  glm::vec3 shadowToSun_{0.0f};
  glm::mat4 lightViewProjection_{1.0f};
  double stationarySignature_ = 0.0;  // of this frame's stationary shapes
  double staticSignature_ = 0.0;      // of those in staticDepth_
  glm::mat4 shadowMatrix_{1.0f};
  Lighting sceneLighting_;
  Stats stats_;

  struct ShapeUniforms {
    GLint view = -1, projection = -1, toSun = -1, sunColor = -1, skyAmbient = -1,
          groundAmbient = -1, fogColor = -1, fogLinear = -1, fogExponent = -1, shadowMatrix = -1,
          shadowMap = -1, shadowOn = -1, shadowTexel = -1;
  } shapeUniforms_;
  GLint depthViewProjection_ = -1;
  struct SkyUniforms {
    GLint inverseViewProjection = -1, zenith = -1, horizon = -1, ground = -1, falloff = -1,
          fogColor = -1, fogAmount = -1, toSun = -1, sunColor = -1, sunGlow = -1;
  } skyUniforms_;
};

// The camera's view matrix (world to the camera's x right, y up, z forward) and projection
// (the engine's vertical field of view and clip planes, into GL's clip space).
[[nodiscard]] glm::mat4 ViewMatrix(const Camera& camera);
[[nodiscard]] glm::mat4 ProjectionMatrix(const Camera& camera);

}  // namespace platform::desktop
