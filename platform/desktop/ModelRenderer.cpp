/*
 * Draws Model components with one shader, each model in a single draw call whose vertices pick
 * their node's matrix from a uniform array. Upload merges an asset's meshes into one vertex and
 * index buffer and keeps them for later frames. DrawWorld sorts the scene's models into a culled
 * world list, drawn at once, and a hand list that DrawHand draws afterwards over a cleared depth
 * buffer. DrawHand therefore relies on the list from the latest DrawWorld, whose models must still
 * exist.
 */
#include "platform/desktop/ModelRenderer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/SceneRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Model.h"
#include "platform/render/ModelView.h"
#include "platform/render/RenderSettings.h"

namespace platform::desktop {

namespace {

// Rigid parts with uniform scale: the node matrix turns normals as it turns the part.
constexpr const char* kModelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in float aNode;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uNodes[48];
out vec3 vNormal;
out vec3 vColor;
out vec3 vEye;
void main() {
  mat4 node = uNodes[int(aNode + 0.5)];
  vec4 world = node * vec4(aPosition, 1.0);
  vec4 eye = uView * world;
  vEye = eye.xyz;
  vNormal = mat3(node) * aNormal;
  vColor = aColor;
  gl_Position = uProjection * eye;
}
)";

// The shape shader's light and fog, term for term, so both change together.
constexpr const char* kModelFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
in vec3 vEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = vColor * (ambient + uSunColor * max(dot(n, uToSun), 0.0));
  float vDistance = length(vEye);
  float visibility = 1.0;
  if (uFogMode == 1) {
    float span = uFogParams.z - uFogParams.y;
    visibility = span > 0.0 ? (uFogParams.z - vDistance) / span
                            : (vDistance < uFogParams.y ? 1.0 : 0.0);
  } else if (uFogMode == 2) {
    visibility = exp(-uFogParams.x * vDistance);
  } else if (uFogMode == 3) {
    float d = uFogParams.x * vDistance;
    visibility = exp(-d * d);
  }
  fragColor = vec4(mix(uFogColor, lit, clamp(visibility, 0.0, 1.0)), 1.0);
}
)";

// The layout matches attributes 0 to 3 of the vertex shader. The node number travels as a float,
// and the shader adds 0.5 before truncating, so a value that arrives as 6.9999 still selects node
// 7.
struct GpuVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec3 color;
  float node;
};

// A figure is some 2 m tall, its weapon reaching past its hands: a sphere of this radius
// about its object holds it in any pose.
constexpr float kCullRadius = 2.5f;

// Whether a sphere at centre (world) can show in the clip space of viewProjection.
bool MaybeVisible(const glm::mat4& viewProjection, glm::vec3 centre, float radius) {
  const glm::vec4 c = viewProjection * glm::vec4(centre, 1.0f);
  // A generous test in clip space: w grows with depth, so the radius is compared at the
  // sphere's depth; a sphere behind the eye beyond its radius is out.
  if (c.w < -radius) {
    return false;
  }
  // With radius 2.5 the slack is 5.01, so at w = 10 a centre passes while x and y lie within 15.01
  // of zero. z is not tested, so near and far planes reject nothing here. Errors on the generous
  // side only cost a draw call.
  const float slack = radius * 2.0f + 0.01f;
  return c.x >= -c.w - slack && c.x <= c.w + slack && c.y >= -c.w - slack && c.y <= c.w + slack;
}

void SetVector(GLint location, glm::vec3 v) { glUniform3f(location, v.x, v.y, v.z); }

}  // namespace

// Start only hands back the program; uniform locations exist once it is linked, so ProgramsLinked
// has to run before the first draw.
ModelRenderer::ModelRenderer(ProgramBuilder& programs)
    : program_(programs.Start("model shader", kModelVertex, kModelFragment)) {}

void ModelRenderer::ProgramsLinked() {
  const GLuint p = program_.get();
  // The values fill uniforms_ by position, so their order must follow the order of its fields.
  uniforms_ = {glGetUniformLocation(p, "uView"),          glGetUniformLocation(p, "uProjection"),
               glGetUniformLocation(p, "uNodes"),         glGetUniformLocation(p, "uToSun"),
               glGetUniformLocation(p, "uSunColor"),      glGetUniformLocation(p, "uSkyAmbient"),
               glGetUniformLocation(p, "uGroundAmbient"), glGetUniformLocation(p, "uFogMode"),
               glGetUniformLocation(p, "uFogColor"),      glGetUniformLocation(p, "uFogParams")};
}

// Returns the buffers for an asset, building them on first use, or null when it has too many
// nodes. The asset is held weakly, so the cache does not keep a model alive.
ModelRenderer::Gpu* ModelRenderer::Upload(const std::shared_ptr<const ModelAsset>& asset) {
  for (auto& gpu : gpu_) {
    // The address alone is not enough: a new asset may be allocated where a dead one was. The
    // expired check keeps it from being drawn with the old one's buffers.
    if (gpu->key == asset.get() && !gpu->asset.expired()) {
      return gpu.get();
    }
  }
  // A model gone from every scene frees its buffers when its slot is taken again.
  std::erase_if(gpu_, [](const std::unique_ptr<Gpu>& g) { return g->asset.expired(); });
  // The shader's node array has a fixed size of 48, so a model over the limit is not drawn at all.
  if (asset->nodes.size() > kMaxNodes) {
    return nullptr;
  }
  std::vector<GpuVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (std::size_t n = 0; n < asset->nodes.size(); ++n) {
    const int mesh = asset->nodes[n].mesh;
    // A node without a mesh adds no vertices but keeps its number, so n still matches the index
    // into the pose matrices.
    if (mesh < 0) {
      continue;
    }
    const ModelMesh& source = asset->meshes[static_cast<std::size_t>(mesh)];
    // Each mesh's indices count from its own first vertex. If 8 vertices are already stored, index
    // 3 of the next mesh becomes 11. A mesh used by two nodes is copied twice, once with each node
    // number.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const ModelVertex& v : source.vertices) {
      vertices.push_back({v.position, v.normal, v.color, static_cast<float>(n)});
    }
    for (std::uint32_t i : source.indices) {
      indices.push_back(base + i);
    }
  }
  auto gpu = std::make_unique<Gpu>();
  gpu->asset = asset;
  gpu->key = asset.get();
  gpu->vertexArray = MakeVertexArray();
  gpu->vertices = MakeBuffer();
  gpu->indices = MakeBuffer();
  gpu->indexCount = static_cast<GLsizei>(indices.size());
  glBindVertexArray(gpu->vertexArray.get());
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vertices.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
               vertices.data(), GL_STATIC_DRAW);
  constexpr int stride = sizeof(GpuVertex);
  FloatAttribute(0, 3, stride, offsetof(GpuVertex, position));
  FloatAttribute(1, 3, stride, offsetof(GpuVertex, normal));
  FloatAttribute(2, 3, stride, offsetof(GpuVertex, color));
  FloatAttribute(3, 1, stride, offsetof(GpuVertex, node));
  // The vertex array records the index buffer binding, so this happens while it is bound, and it
  // is unbound only after the upload.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indices.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  // The entries are held by pointer, so the address returned stays valid when the vector grows.
  gpu_.push_back(std::move(gpu));
  return gpu_.back().get();
}

// Sets the program, the uniforms shared by all models and the GL state; DrawOne depends on all
// three and sets only what differs per model.
void ModelRenderer::Begin(const glm::mat4& view, const glm::mat4& projection,
                          const Lighting& lighting, const RenderSettings* fog) {
  glUseProgram(program_.get());
  glUniformMatrix4fv(uniforms_.view, 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(uniforms_.projection, 1, GL_FALSE, glm::value_ptr(projection));
  SetVector(uniforms_.toSun, glm::normalize(lighting.toSun));
  SetVector(uniforms_.sunColor, lighting.sunColor);
  SetVector(uniforms_.skyAmbient, lighting.skyAmbient);
  SetVector(uniforms_.groundAmbient, lighting.groundAmbient);
  // The number sent picks the shader's fog branch. Null or disabled fog sends 0, which leaves
  // visibility at 1, so fog colour and distances left from an earlier call have no effect.
  glUniform1i(uniforms_.fogMode, fog && fog->fog ? static_cast<int>(fog->fogMode) : 0);
  if (fog) {
    glUniform3f(uniforms_.fogColor, fog->fogColor.r, fog->fogColor.g, fog->fogColor.b);
    glUniform3f(uniforms_.fogParams, fog->fogDensity, fog->fogStartDistance, fog->fogEndDistance);
  }
  // The models' meshes follow the engine's winding, as the shapes do.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
}

// Needs a model with at least one node, since it takes the address of the first matrix; DrawWorld
// filters out the others for both lists.
void ModelRenderer::DrawOne(const Model& model, const glm::mat4& world) {
  Gpu* gpu = Upload(model.asset);
  if (!gpu) {
    return;
  }
  const std::vector<glm::mat4>& pose = model.NodeMatrices();
  nodes_.resize(pose.size());
  for (std::size_t i = 0; i < pose.size(); ++i) {
    // The pose matrix applies first, placing the part within the model, and then world places the
    // model in the scene.
    nodes_[i] = world * pose[i];
  }
  glUniformMatrix4fv(uniforms_.nodes, static_cast<GLsizei>(nodes_.size()), GL_FALSE,
                     glm::value_ptr(nodes_[0]));
  glBindVertexArray(gpu->vertexArray.get());
  glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats_.models;
  ++stats_.drawCalls;
  stats_.triangles += static_cast<std::size_t>(gpu->indexCount) / 3;
}

void ModelRenderer::DrawWorld(Engine& engine, const glm::mat4& view, const glm::mat4& projection,
                              glm::vec3 eye, const Lighting& lighting, const RenderSettings* fog) {
  const glm::mat4 viewProjection = projection * view;
  visible_.clear();
  hand_.clear();
  for (const Model* model : engine.FindObjectsOfType<Model>()) {
    // Models under a ModelView are left out of both lists.
    if (!model->enabled() || !model->asset || model->asset->nodes.empty() ||
        model->gameObject().GetComponentInParent<ModelView>()) {
      continue;
    }
    // Hand models are set aside before the visibility test, which uses the world camera's
    // projection and not the one DrawHand builds.
    if (model->inHand) {
      hand_.push_back(model);
      continue;
    }
    if (!MaybeVisible(viewProjection, model->transform().Position(), kCullRadius)) {
      continue;
    }
    visible_.push_back(model);
  }
  // Returning here skips only the world pass; hand_ is already filled for DrawHand.
  if (visible_.empty()) {
    return;
  }
  // Nearest first, so the depth test turns away what is hidden before it is shaded.
  std::sort(visible_.begin(), visible_.end(), [eye](const Model* a, const Model* b) {
    // Squared distances sort in the same order as distances, without the square root.
    const glm::vec3 da = a->transform().Position() - eye;
    const glm::vec3 db = b->transform().Position() - eye;
    return glm::dot(da, da) < glm::dot(db, db);
  });
  Begin(view, projection, lighting, fog);
  for (const Model* model : visible_) {
    DrawOne(*model, model->transform().LocalToWorldMatrix());
  }
  glBindVertexArray(0);
}

void ModelRenderer::DrawHand(const Camera& camera, glm::ivec2 size, const Lighting& lighting) {
  if (hand_.empty() || size.x <= 0 || size.y <= 0) {
    return;
  }
  // glClear obeys the depth mask, so with depth writes off the clear below would do nothing.
  glDepthMask(GL_TRUE);
  // Without the world's depth, a weapon reaching into a wall is drawn over it instead of being cut
  // off.
  glClear(GL_DEPTH_BUFFER_BIT);
  // The hand has its own field of view and depth range, so changing the camera's zoom does not
  // stretch it. The size check above keeps the aspect ratio from dividing by zero.
  const glm::mat4 projection = glm::perspectiveLH_NO(
      glm::radians(kHandFieldOfView), static_cast<float>(size.x) / static_cast<float>(size.y),
      kHandNearPlane, kHandFarPlane);
  Begin(ViewMatrix(camera), projection, lighting, nullptr);
  for (const Model* model : hand_) {
    DrawOne(*model, model->transform().LocalToWorldMatrix());
  }
  glBindVertexArray(0);
}

}  // namespace platform::desktop
