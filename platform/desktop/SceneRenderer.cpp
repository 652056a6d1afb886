#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/Meshes.h"
#include "platform/desktop/Skies.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/render/ModelView.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sun.h"
#include "platform/render/Terrain.h"

namespace platform::desktop {

namespace {

constexpr const char* kShapeVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aSide;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec2 aStretch;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uShadowMatrix;
out vec3 vNormal;
out vec3 vColor;
out vec3 vEye;
out vec4 vShadow;
void main() {
  vec3 local = aPosition * aStretch.x + vec3(0.0, aSide * aStretch.y, 0.0);
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(local, 1.0);
  vec4 eye = uView * world;
  vEye = eye.xyz;
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vColor = aColor.rgb;
  // Looked up a little off the surface, so a face does not shadow itself.
  vShadow = uShadowMatrix * vec4(world.xyz + normalize(vNormal) * 0.06, 1.0);
  gl_Position = uProjection * eye;
}
)";

// The fog follows RenderSettings::FogVisibility: one formula serves every mode (FogTerms), so
// no pixel runs the code of the modes not in use. The distance is taken per pixel: across a large
// triangle (the ground) an interpolated distance would come out far too long. The shadow map is
// read twice across the point, each read filtered by the hardware (four texels compared), and fades
// out toward its edges so its end does not show as a line.
constexpr const char* kShapeFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
in vec3 vEye;
in vec4 vShadow;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogLinear;
uniform vec2 uFogExponent;
uniform highp sampler2DShadow uShadowMap;
uniform highp sampler2DShadow uMovingShadowMap;
uniform int uShadowOn;
uniform float uShadowTexel;
out vec4 fragColor;
float SunShare() {
  if (uShadowOn == 0) {
    return 1.0;
  }
  vec3 p = vShadow.xyz / vShadow.w;
  vec2 edge = min(p.xy, 1.0 - p.xy);
  if (min(edge.x, edge.y) <= 0.0 || p.z >= 1.0) {
    return 1.0;
  }
  float lit = min(texture(uShadowMap, p), texture(uMovingShadowMap, p));
  float fade = smoothstep(0.0, 0.08, min(edge.x, edge.y));
  return mix(1.0, lit, fade);
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  float sun = max(dot(n, uToSun), 0.0);
  // A real branch: blocks of pixels turned away from the sun skip the shadow map.
  if (sun > 0.0) {
    sun *= SunShare();
  }
  vec3 lit = vColor * (ambient + uSunColor * sun);
  float d = length(vEye);
  float visibility = clamp(uFogLinear.y - uFogLinear.x * d, 0.0, 1.0) *
                     exp(-(uFogExponent.x * d + uFogExponent.y * d * d));
  fragColor = vec4(mix(uFogColor, lit, clamp(visibility, 0.0, 1.0)), 1.0);
}
)";

// The shadow pass: depth only, from the shapes' own layout.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in float aSide;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 11) in vec2 aStretch;
uniform mat4 uLightViewProjection;
void main() {
  vec3 local = aPosition * aStretch.x + vec3(0.0, aSide * aStretch.y, 0.0);
  gl_Position = uLightViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(local, 1.0));
}
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole viewport at the far plane, so shapes already drawn hide it. The
// view direction through a pixel is linear across the screen for a camera at the origin, so
// it is found at the corners and interpolated rather than unprojected per pixel.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(corner, 1.0, 1.0);
  vDirection = farPoint.xyz / farPoint.w;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The gradient of Skies.cpp's SkyColor over the view direction's elevation; the fog's colour
// takes over toward the horizon so fogged ground meets the sky without a seam, and the sun
// shows as a disc in a glow.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uFalloff;
uniform vec3 uFogColor;
uniform float uFogAmount;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunGlow;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vDirection);
  float e = clamp(d.y, -1.0, 1.0);
  vec3 colour = e >= 0.0 ? mix(uHorizon, uZenith, sqrt(e))
                         : mix(uHorizon, uGround, min(-e * uFalloff, 1.0));
  colour = mix(colour, uFogColor, uFogAmount * (1.0 - smoothstep(0.0, 0.3, e)));
  float s = max(dot(d, uToSun), 0.0);
  colour += uSunColor * uSunGlow * (smoothstep(0.99965, 0.9999, s) * 1.5 + pow(s, 48.0) * 0.3);
  fragColor = vec4(colour, 1.0);
}
)";

constexpr GLuint kInstanceFirstAttribute = 3;
// The fewest pixels across a shape must cover to be drawn.
constexpr float kMinPixels = 1.5f;
// How far toward the fog's colour the sky turns at the horizon when fog is on.
constexpr float kSkyFogShare = 0.85f;

// A stage's clip planes, as shares of its camera's distance: room for models a few times
// larger than the distance in depth.
constexpr float kStageNearPlane = 0.05f;
constexpr float kStageFarPlane = 4.0f;

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

void SetColor(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

void SetVector(GLint location, glm::vec3 v) { glUniform3f(location, v.x, v.y, v.z); }

// The size that scales the unit mesh; a plane is flat, so its y stays 1 to keep the normal
// matrix invertible.
glm::vec3 MeshScale(const Shape& shape) {
  if (shape.primitive == PrimitiveType::Plane) {
    return {shape.size.x, 1.0f, shape.size.z};
  }
  return shape.size;
}

// Depth-tested, unblended, back faces culled: the state the shapes of a scene or a stage are
// drawn in (their meshes wind clockwise).
void OpaqueShapeState() {
  glEnable(GL_DEPTH_TEST);
  // The sky triangle lies at depth 1, the value the depth buffer is cleared to, so GL_LESS would
  // reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
}

// The six planes (a, b, c, d with a x + b y + c z + d >= 0 inside) of what viewProjection
// puts inside GL's clip volume.
std::array<glm::vec4, 6> ClipPlanes(const glm::mat4& viewProjection) {
  const glm::mat4 m = glm::transpose(viewProjection);
  return {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
}

bool SphereInside(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
  for (const glm::vec4& plane : planes) {
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius * glm::length(glm::vec3(plane))) {
      return false;
    }
  }
  return true;
}

// One terrain point as the shape shader reads it: its colour per point, not per instance.
struct TerrainVertex {
  glm::vec3 position;
  glm::vec3 normal;
  float side = 0.0f;
  glm::vec4 color;
};

// Point (column, row) of a grid columns wide, counted row by row.
std::size_t GridIndex(int column, int row, int columns) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
         static_cast<std::size_t>(column);
}

// A square depth texture of size texels a side, compared on reading, and the framebuffer
// that draws into it.
GlTexture MakeDepthTarget(int size, GlFramebuffer& framebuffer) {
  GlTexture depth = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, depth.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  framebuffer = MakeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth.get(), 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  return depth;
}

// World space to the shadow map's texture coordinates and depth (0 to 1 each).
glm::mat4 ToTexture(const glm::mat4& lightViewProjection) {
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  return bias * lightViewProjection;
}

// The fog as the shader reads it: visibility = clamp(linear.y - linear.x d, 0, 1) *
// exp(-(exponent.x d + exponent.y d^2)) at distance d.
struct FogTerms {
  glm::vec2 linear{0.0f, 1.0f};
  glm::vec2 exponent{0.0f};
};

FogTerms FogTermsOf(const RenderSettings* fog) {
  FogTerms terms;
  if (!fog || !fog->fog) {
    return terms;
  }
  switch (fog->fogMode) {
    case FogMode::Linear: {
      const float span = fog->fogEndDistance - fog->fogStartDistance;
      // No span: clear before the start, fogged beyond it, by a step too steep to see.
      const float scale = span > 0.0f ? 1.0f / span : 1.0e6f;
      const float end = span > 0.0f ? fog->fogEndDistance : fog->fogStartDistance;
      terms.linear = {scale, end * scale};
      break;
    }
    case FogMode::Exponential:
      terms.exponent = {fog->fogDensity, 0.0f};
      break;
    case FogMode::ExponentialSquared:
      terms.exponent = {0.0f, fog->fogDensity * fog->fogDensity};
      break;
  }
  return terms;
}

// A size of zero or less in a dimension that counts leaves nothing to draw, and a zero would make
// the scaled matrix that AddInstance inverts singular. A capsule's z is not looked at, since its
// radius comes from x, and a plane's y always passes as 1.
bool Drawable(const Shape& shape) {
  const glm::vec3 s = MeshScale(shape);
  if (shape.primitive == PrimitiveType::Capsule) {
    return s.x > 0.0f && s.y > 0.0f;
  }
  return s.x > 0.0f && s.y > 0.0f && s.z > 0.0f;
}

}  // namespace

// The inverse of the camera's placement: move by the negated position, then turn by the conjugate,
// which is the inverse of a unit quaternion. The transform's scale takes no part.
glm::mat4 ViewMatrix(const Camera& camera) {
  const Transform& t = camera.transform();
  return glm::mat4_cast(glm::conjugate(t.Rotation())) *
         glm::translate(glm::mat4(1.0f), -t.Position());
}

// Left-handed with +z forward, and depth from -1 to 1 as GL clips by default. The field of view is
// the vertical angle, in degrees.
glm::mat4 ProjectionMatrix(const Camera& camera) {
  return glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), camera.Aspect(),
                               camera.nearClipPlane, camera.farClipPlane);
}

SceneRenderer::SceneRenderer(ProgramBuilder& programs) {
  shapeProgram_ = programs.Start("shape shader", kShapeVertex, kShapeFragment);
  depthProgram_ = programs.Start("shadow shader", kDepthVertex, kDepthFragment);
  skyProgram_ = programs.Start("sky shader", kSkyVertex, kSkyFragment);
  models_ = std::make_unique<ModelRenderer>(programs);
  // The figures cast with the shapes; registered for the renderer's whole life.
  AddShadowCaster(*models_);
  skyArray_ = MakeVertexArray();

  for (int kind = 0; kind < kPrimitiveTypeCount; ++kind) {
    const Mesh mesh = MakeMesh(static_cast<PrimitiveType>(kind));
    Batch& batch = batches_[static_cast<std::size_t>(kind)];
    batch.vertices = MakeBuffer();
    batch.indices = MakeBuffer();
    batch.instances = MakeBuffer();
    batch.shadowInstances = MakeBuffer();
    batch.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, batch.vertices.get());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // The view and the shadow pass read the same mesh with their own instance lists.
    for (auto [array, instances] : {std::pair{&batch.vertexArray, batch.instances.get()},
                                    std::pair{&batch.shadowArray, batch.shadowInstances.get()}}) {
      *array = MakeVertexArray();
      glBindVertexArray(array->get());
      glBindBuffer(GL_ARRAY_BUFFER, batch.vertices.get());
      constexpr int stride = sizeof(MeshVertex);
      FloatAttribute(0, 3, stride, offsetof(MeshVertex, position));
      FloatAttribute(1, 3, stride, offsetof(MeshVertex, normal));
      FloatAttribute(2, 1, stride, offsetof(MeshVertex, side));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indices.get());
      glBindBuffer(GL_ARRAY_BUFFER, instances);
      constexpr int instanceStride = sizeof(Instance);
      for (GLuint column = 0; column < 4; ++column) {
        FloatAttribute(kInstanceFirstAttribute + column, 4, instanceStride,
                       offsetof(Instance, model) + column * sizeof(glm::vec4), 1);
      }
      FloatAttribute(7, 3, instanceStride, offsetof(Instance, normal0), 1);
      FloatAttribute(8, 3, instanceStride, offsetof(Instance, normal1), 1);
      FloatAttribute(9, 3, instanceStride, offsetof(Instance, normal2), 1);
      FloatAttribute(10, 4, instanceStride, offsetof(Instance, color), 1);
      FloatAttribute(11, 2, instanceStride, offsetof(Instance, stretch), 1);
    }
  }
  glBindVertexArray(0);
}

void SceneRenderer::ProgramsLinked() {
  models_->ProgramsLinked();
  const GLuint shapes = shapeProgram_.get();
  const auto at = [shapes](const char* name) { return glGetUniformLocation(shapes, name); };
  shapeUniforms_ = {at("uView"),        at("uProjection"),    at("uToSun"),     at("uSunColor"),
                    at("uSkyAmbient"),  at("uGroundAmbient"), at("uFogColor"),  at("uFogLinear"),
                    at("uFogExponent"), at("uShadowMatrix"),  at("uShadowMap"), at("uShadowOn"),
                    at("uShadowTexel")};
  glUseProgram(shapes);
  glUniform1i(shapeUniforms_.shadowMap, 1);
  glUniform1i(glGetUniformLocation(shapes, "uMovingShadowMap"), 2);
  glUseProgram(0);
  depthViewProjection_ = glGetUniformLocation(depthProgram_.get(), "uLightViewProjection");
  const GLuint sky = skyProgram_.get();
  const auto skyAt = [sky](const char* name) { return glGetUniformLocation(sky, name); };
  skyUniforms_ = {skyAt("uInverseViewProjection"),
                  skyAt("uZenith"),
                  skyAt("uHorizon"),
                  skyAt("uGround"),
                  skyAt("uFalloff"),
                  skyAt("uFogColor"),
                  skyAt("uFogAmount"),
                  skyAt("uToSun"),
                  skyAt("uSunColor"),
                  skyAt("uSunGlow")};
}

void SceneRenderer::AddShadowCaster(ShadowCaster& caster) {
  if (std::find(casters_.begin(), casters_.end(), &caster) == casters_.end()) {
    casters_.push_back(&caster);
  }
}

void SceneRenderer::RemoveShadowCaster(ShadowCaster& caster) {
  casters_.erase(std::remove(casters_.begin(), casters_.end(), &caster), casters_.end());
}

void SceneRenderer::ClearPending() {
  stationarySignature_ = 0.0;
  for (Batch& batch : batches_) {
    batch.gathered.clear();
    batch.pending.clear();
    batch.shadowPending.clear();
    batch.shadowStatic.clear();
  }
}

void SceneRenderer::AddInstance(const Shape& shape, const glm::mat4& world) {
  if (!shape.enabled() || !Drawable(shape)) {
    return;
  }
  Instance instance;
  instance.stretch = {1.0f, 0.0f};
  // Half the unit mesh's extent along each axis, before the instance's matrix.
  glm::vec3 half{0.5f};
  if (shape.primitive == PrimitiveType::Capsule) {
    // The halves of a unit-radius capsule move apart by the straight length; the transform's
    // own scale still applies on top.
    const float radius = shape.size.x * 0.5f;
    instance.model = world;
    instance.stretch = {radius, std::max(shape.size.y * 0.5f - radius, 0.0f)};
    half = {radius, radius + instance.stretch.y, radius};
  } else {
    instance.model = glm::scale(world, MeshScale(shape));
  }
  const glm::mat3 normal = glm::inverseTranspose(glm::mat3(instance.model));
  instance.normal0 = normal[0];
  instance.normal1 = normal[1];
  instance.normal2 = normal[2];
  instance.color = {shape.color.r, shape.color.g, shape.color.b, 1.0f};
  const glm::vec3 reach = glm::vec3(glm::length(glm::vec3(instance.model[0])) * half.x,
                                    glm::length(glm::vec3(instance.model[1])) * half.y,
                                    glm::length(glm::vec3(instance.model[2])) * half.z);
  const glm::vec3 centre{instance.model[3]};
  if (shape.stationary) {
    // Where every stationary shape stands, summed: it changes when one comes or goes.
    stationarySignature_ += glm::dot(centre, glm::vec3(1.0f, 3.0f, 7.0f)) + 1.0f;
  }
  batches_[static_cast<std::size_t>(shape.primitive)].gathered.push_back(
      {instance, centre, glm::length(reach), shape.stationary});
}

void SceneRenderer::SelectVisible(const glm::mat4& viewProjection, glm::vec3 eye,
                                  float pixelsPerRadian) {
  const std::array<glm::vec4, 6> planes = ClipPlanes(viewProjection);
  for (Batch& batch : batches_) {
    std::vector<Gathered> seen;
    seen.reserve(batch.gathered.size());
    for (const Gathered& g : batch.gathered) {
      // What would cover less than a pixel is left out, so far small parts cost nothing.
      const float distance = glm::distance(g.centre, eye);
      const bool tiny = g.radius * pixelsPerRadian < kMinPixels * distance;
      if (!tiny && SphereInside(planes, g.centre, g.radius)) {
        seen.push_back(g);
      } else {
        ++stats_.culled;
      }
    }
    // Nearest first, so the depth test turns away what is hidden before it is shaded.
    const auto distance = [eye](const Gathered& g) {
      const glm::vec3 d = g.centre - eye;
      return glm::dot(d, d);
    };
    std::sort(seen.begin(), seen.end(),
              [&](const Gathered& a, const Gathered& b) { return distance(a) < distance(b); });
    batch.pending.clear();
    for (const Gathered& g : seen) {
      batch.pending.push_back(g.instance);
    }
    stats_.shapes += batch.pending.size();
  }
}

void SceneRenderer::SelectShadowCasters(const glm::mat4& lightViewProjection, float texel,
                                        bool withStationary) {
  const std::array<glm::vec4, 6> planes = ClipPlanes(lightViewProjection);
  for (Batch& batch : batches_) {
    batch.shadowPending.clear();
    batch.shadowStatic.clear();
    for (const Gathered& g : batch.gathered) {
      if (g.stationary && !withStationary) {
        continue;
      }
      // A shape narrower than a texel leaves no shadow the map can hold.
      if (g.radius >= texel && SphereInside(planes, g.centre, g.radius)) {
        (g.stationary ? batch.shadowStatic : batch.shadowPending).push_back(g.instance);
      }
    }
    stats_.shadowCasters += batch.shadowPending.size() + batch.shadowStatic.size();
  }
}

void SceneRenderer::Gather(Engine& engine) {
  ClearPending();
  for (const Shape* shape : engine.FindObjectsOfType<Shape>()) {
    // A model on a stage is drawn with the interface, in its rectangle.
    if (shape->gameObject().GetComponentInParent<ModelView>()) {
      continue;
    }
    AddInstance(*shape, shape->transform().LocalToWorldMatrix());
  }
}

// Walks the tree depth first. An inactive child takes its whole subtree with it, while the root's
// own active flag is not asked. toStage undoes the root's placement, so where the root stands in
// the scene does not matter.
void SceneRenderer::GatherStage(const GameObject& object, const glm::mat4& toStage) {
  for (const Shape* shape : object.GetComponents<Shape>()) {
    AddInstance(*shape, toStage * shape->transform().LocalToWorldMatrix());
  }
  for (const GameObject* child : object.Children()) {
    if (child->ActiveSelf()) {
      GatherStage(*child, toStage);
    }
  }
}

Lighting SceneRenderer::FindLighting(Engine& engine, bool& fromSun) const {
  for (const Sun* sun : engine.FindObjectsOfType<Sun>()) {
    if (!sun->enabled() || glm::dot(sun->toSun, sun->toSun) <= 0.0f) {
      continue;
    }
    fromSun = true;
    return {glm::normalize(sun->toSun), Rgb(sun->color), Rgb(sun->skyAmbient),
            Rgb(sun->groundAmbient)};
  }
  fromSun = false;
  Lighting light = lighting;
  light.toSun = glm::normalize(light.toSun);
  return light;
}

SceneRenderer::TerrainMesh* SceneRenderer::PrepareTerrain(Engine& engine) {
  const Terrain* found = nullptr;
  for (const Terrain* terrain : engine.FindObjectsOfType<Terrain>()) {
    if (terrain->enabled() && terrain->Drawable()) {
      found = terrain;
      break;
    }
  }
  if (!found) {
    return nullptr;
  }
  TerrainMesh& mesh = terrain_;
  const std::size_t count = found->heights.size();
  if (mesh.source != found || mesh.heights != found->heights.data() ||
      mesh.colours != found->colours.data() || mesh.count != count) {
    mesh.source = found;
    mesh.heights = found->heights.data();
    mesh.colours = found->colours.data();
    mesh.count = count;
    const int columns = found->columns;
    const int rows = found->rows;
    const float dx = found->extent.x / static_cast<float>(columns - 1);
    const float dz = found->extent.y / static_cast<float>(rows - 1);
    const auto height = [&](int c, int r) {
      c = std::clamp(c, 0, columns - 1);
      r = std::clamp(r, 0, rows - 1);
      return found->heights[GridIndex(c, r, columns)];
    };
    std::vector<TerrainVertex> vertices;
    vertices.reserve(count);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const glm::vec3 position{-found->extent.x * 0.5f + static_cast<float>(c) * dx, height(c, r),
                                 -found->extent.y * 0.5f + static_cast<float>(r) * dz};
        // The slope from the neighbours on either side.
        const float sx = (height(c + 1, r) - height(c - 1, r)) / (2.0f * dx);
        const float sz = (height(c, r + 1) - height(c, r - 1)) / (2.0f * dz);
        const Color& colour = found->colours[GridIndex(c, r, columns)];
        vertices.push_back({position,
                            glm::normalize(glm::vec3(-sx, 1.0f, -sz)),
                            0.0f,
                            {colour.r, colour.g, colour.b, 1.0f}});
      }
    }
    // Each cell in two triangles, clockwise from above as the shapes' meshes are.
    std::vector<std::uint32_t> indices;
    indices.reserve(GridIndex(0, rows - 1, columns - 1) * 6);
    for (int r = 0; r + 1 < rows; ++r) {
      for (int c = 0; c + 1 < columns; ++c) {
        const auto a = static_cast<std::uint32_t>(r * columns + c);
        const auto b = a + static_cast<std::uint32_t>(columns);
        indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
      }
    }
    if (!mesh.vertexArray) {
      mesh.vertexArray = MakeVertexArray();
      mesh.vertices = MakeBuffer();
      mesh.indices = MakeBuffer();
      mesh.instance = MakeBuffer();
      glBindVertexArray(mesh.vertexArray.get());
      glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.get());
      constexpr int stride = sizeof(TerrainVertex);
      FloatAttribute(0, 3, stride, offsetof(TerrainVertex, position));
      FloatAttribute(1, 3, stride, offsetof(TerrainVertex, normal));
      FloatAttribute(2, 1, stride, offsetof(TerrainVertex, side));
      FloatAttribute(10, 4, stride, offsetof(TerrainVertex, color));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.get());
      glBindBuffer(GL_ARRAY_BUFFER, mesh.instance.get());
      constexpr int instanceStride = sizeof(Instance);
      for (GLuint column = 0; column < 4; ++column) {
        FloatAttribute(kInstanceFirstAttribute + column, 4, instanceStride,
                       offsetof(Instance, model) + column * sizeof(glm::vec4), 1);
      }
      FloatAttribute(7, 3, instanceStride, offsetof(Instance, normal0), 1);
      FloatAttribute(8, 3, instanceStride, offsetof(Instance, normal1), 1);
      FloatAttribute(9, 3, instanceStride, offsetof(Instance, normal2), 1);
      FloatAttribute(11, 2, instanceStride, offsetof(Instance, stretch), 1);
    }
    glBindVertexArray(mesh.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(TerrainVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(indices.size());
  }
  // The terrain's place may move; its instance is written every frame.
  Instance instance;
  instance.model = found->transform().LocalToWorldMatrix();
  const glm::mat3 normal = glm::inverseTranspose(glm::mat3(instance.model));
  instance.normal0 = normal[0];
  instance.normal1 = normal[1];
  instance.normal2 = normal[2];
  instance.color = glm::vec4(1.0f);
  instance.stretch = {1.0f, 0.0f};
  glBindVertexArray(mesh.vertexArray.get());
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instance.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &instance, GL_STREAM_DRAW);
  return &mesh;
}

void SceneRenderer::DrawShadowPass(Engine& engine, glm::vec3 eye, glm::vec3 forward) {
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  const int size = std::clamp(shadows.resolution, 64, 4096);
  if (!shadowDepth_ || shadowSize_ != size) {
    shadowDepth_ = MakeDepthTarget(size, shadowFramebuffer_);
    staticDepth_ = MakeDepthTarget(size, staticFramebuffer_);
    shadowSize_ = size;
    staticValid_ = false;
  }

  // A square from the sun over the ground ahead; its centre moves in whole texels so the
  // shadows' edges stay put as the camera turns.
  const glm::vec3 toSun = sceneLighting_.toSun;
  glm::vec3 flat{forward.x, 0.0f, forward.z};
  flat = glm::dot(flat, flat) > 1e-6f ? glm::normalize(flat) : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 centre = glm::vec3(eye.x, 0.0f, eye.z) + flat * shadows.ahead;
  const float texel = shadows.extent / static_cast<float>(size);
  // The depth of the stationary shapes is kept while the map covers nearly the same ground in
  // the same light over the same shapes; what moves is drawn each frame into a second map
  // over the same square.
  constexpr float kKeepReach = 12.0f;
  const bool keep = staticValid_ && glm::distance(centre, shadowCentre_) < kKeepReach &&
                    toSun == shadowToSun_ && stationarySignature_ == staticSignature_;
  if (!keep) {
    shadowCentre_ = centre;
    shadowToSun_ = toSun;
    staticSignature_ = stationarySignature_;
    const glm::vec3 up = std::abs(toSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtRH(glm::vec3(0.0f), -toSun, up);
    glm::vec3 c = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    const float half = shadows.extent * 0.5f;
    c.x = std::round(c.x / texel) * texel;
    c.y = std::round(c.y / texel) * texel;
    constexpr float kDepthReach = 250.0f;
    const glm::mat4 lightProjection = glm::orthoRH_NO(
        c.x - half, c.x + half, c.y - half, c.y + half, -c.z - kDepthReach, -c.z + kDepthReach);
    lightViewProjection_ = lightProjection * lightView;
    shadowMatrix_ = ToTexture(lightViewProjection_);
  }
  SelectShadowCasters(lightViewProjection_, texel, !keep);

  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Both sides cast: a plane or an open shape still throws its shadow.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depthProgram_.get());
  glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(lightViewProjection_));
  const auto drawList = [this](Batch& batch, const std::vector<Instance>& list) {
    if (list.empty()) {
      return;
    }
    glBindVertexArray(batch.shadowArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, batch.shadowInstances.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)),
                 list.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(list.size()));
    ++stats_.shadowDrawCalls;
  };
  if (!keep) {
    glBindFramebuffer(GL_FRAMEBUFFER, staticFramebuffer_.get());
    glClear(GL_DEPTH_BUFFER_BIT);
    for (Batch& batch : batches_) {
      drawList(batch, batch.shadowStatic);
    }
    staticValid_ = true;
  }
  stats_.staticShadowKept = keep;
  // What moves goes into a map of its own, cleared each frame: copying the scenery's map
  // under it would cost more than reading two maps.
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
  glClear(GL_DEPTH_BUFFER_BIT);
  for (Batch& batch : batches_) {
    drawList(batch, batch.shadowPending);
  }
  for (ShadowCaster* caster : casters_) {
    caster->DrawShadowDepth(engine, lightViewProjection_);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  shadowValid_ = true;
}

void SceneRenderer::Draw(Engine& engine, glm::ivec2 size) {
  stats_ = {};
  bool shadowed = false;
  Camera* camera = engine.Get<Cameras>().Viewing();
  bool fromSun = false;
  sceneLighting_ = FindLighting(engine, fromSun);
  if (camera) {
    Gather(engine);
    if (shadows.enabled) {
      DrawShadowPass(engine, camera->transform().Position(), camera->transform().Forward());
      shadowed = shadowValid_;
    } else {
      shadowValid_ = false;
    }
  }
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(kBackgroundColor.r, kBackgroundColor.g, kBackgroundColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) {
    return;
  }

  const glm::mat4 view = ViewMatrix(*camera);
  const glm::mat4 projection = ProjectionMatrix(*camera);
  OpaqueShapeState();
  const float pixelsPerRadian =
      static_cast<float>(size.y) / (2.0f * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
  SelectVisible(projection * view, camera->transform().Position(), pixelsPerRadian);
  TerrainMesh* terrain = PrepareTerrain(engine);
  DrawShapes(&engine.Get<RenderSettings>(), sceneLighting_, shadowed, view, projection, terrain);
  models_->ResetStats();
  models_->DrawWorld(engine, view, projection, camera->transform().Position(), sceneLighting_,
                     &engine.Get<RenderSettings>());
  DrawSky(engine, view, projection, sceneLighting_, fromSun);
  models_->DrawHand(*camera, size, sceneLighting_);
  stats_.models = models_->LastStats().models;
  stats_.drawCalls += models_->LastStats().drawCalls;
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::DrawShapes(const RenderSettings* fog, const Lighting& light, bool shadowed,
                               const glm::mat4& view, const glm::mat4& projection,
                               TerrainMesh* terrain) {
  glUseProgram(shapeProgram_.get());
  glUniformMatrix4fv(shapeUniforms_.view, 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(shapeUniforms_.projection, 1, GL_FALSE, glm::value_ptr(projection));
  SetVector(shapeUniforms_.toSun, glm::normalize(light.toSun));
  SetVector(shapeUniforms_.sunColor, light.sunColor);
  SetVector(shapeUniforms_.skyAmbient, light.skyAmbient);
  SetVector(shapeUniforms_.groundAmbient, light.groundAmbient);
  const FogTerms terms = FogTermsOf(fog);
  glUniform2f(shapeUniforms_.fogLinear, terms.linear.x, terms.linear.y);
  glUniform2f(shapeUniforms_.fogExponent, terms.exponent.x, terms.exponent.y);
  if (fog) {
    SetColor(shapeUniforms_.fogColor, fog->fogColor);
  }
  glUniform1i(shapeUniforms_.shadowOn, shadowed ? 1 : 0);
  glUniformMatrix4fv(shapeUniforms_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
  glUniform1f(shapeUniforms_.shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize_, 1)));
  // The samplers read units 1 and 2 whether or not shadows are on, so they always have a
  // depth texture.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, staticDepth_.get());
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadowDepth_.get());
  glActiveTexture(GL_TEXTURE0);
  for (Batch& batch : batches_) {
    if (batch.pending.empty()) {
      continue;
    }
    glBindVertexArray(batch.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, batch.instances.get());
    // A new store each frame lets the driver hand out fresh memory rather than wait for the
    // last frame's draw to finish with the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.pending.size() * sizeof(Instance)),
                 batch.pending.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.pending.size()));
    ++stats_.drawCalls;
  }
  // Last, so what stands on it hides most of it from shading.
  if (terrain) {
    glBindVertexArray(terrain->vertexArray.get());
    glDrawElementsInstanced(GL_TRIANGLES, terrain->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    ++stats_.drawCalls;
  }
}

void SceneRenderer::DrawStage(const ModelView& stage, glm::vec2 topLeft, glm::vec2 bottomRight,
                              glm::vec2 clipMin, glm::vec2 clipMax, glm::ivec2 size) {
  // GL counts rows from the bottom; what is drawn stays inside the rectangle, the clip and
  // the window.
  const glm::vec2 low = glm::max(topLeft, clipMin);
  const glm::vec2 high = glm::min(bottomRight, clipMax);
  const int x0 = std::clamp(static_cast<int>(std::floor(low.x)), 0, size.x);
  const int x1 = std::clamp(static_cast<int>(std::ceil(high.x)), 0, size.x);
  const int y0 = std::clamp(size.y - static_cast<int>(std::ceil(high.y)), 0, size.y);
  const int y1 = std::clamp(size.y - static_cast<int>(std::floor(low.y)), 0, size.y);
  // The viewport keeps the rectangle's own shape even where the window cuts it off.
  const float width = bottomRight.x - topLeft.x;
  const float height = bottomRight.y - topLeft.y;
  if (x1 <= x0 || y1 <= y0 || width <= 0.0f || height <= 0.0f) {
    return;
  }
  const GameObject& root = stage.gameObject();
  ClearPending();
  GatherStage(root, root.transform.WorldToLocalMatrix());
  // Turning +z about x by the elevation tips it down, toward -y.
  const glm::quat look = glm::angleAxis(glm::radians(stage.elevation), glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::vec3 eye = look * glm::vec3(0.0f, 0.0f, -stage.distance);

  glViewport(static_cast<GLint>(std::lround(topLeft.x)),
             static_cast<GLint>(std::lround(static_cast<float>(size.y) - bottomRight.y)),
             static_cast<GLsizei>(std::lround(width)), static_cast<GLsizei>(std::lround(height)));
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  OpaqueShapeState();
  const glm::mat4 view =
      glm::mat4_cast(glm::conjugate(look)) * glm::translate(glm::mat4(1.0f), -eye);
  const glm::mat4 projection =
      glm::perspectiveLH_NO(glm::radians(stage.fieldOfView), width / height,
                            kStageNearPlane * stage.distance, kStageFarPlane * stage.distance);
  SelectVisible(projection * view, eye,
                height / (2.0f * std::tan(glm::radians(stage.fieldOfView) * 0.5f)));
  Lighting light = lighting;
  light.toSun = glm::normalize(light.toSun);
  DrawShapes(nullptr, light, false, view, projection, nullptr);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::DrawSky(Engine& engine, const glm::mat4& view, const glm::mat4& projection,
                            const Lighting& light, bool sunGlow) {
  const RenderSettings& settings = engine.Get<RenderSettings>();
  const std::string& name = settings.skybox;
  if (name.empty()) {
    return;
  }
  const Sky* sky = FindSky(name);
  if (!sky) {
    if (warnedSkies_.insert(name).second) {
      engine.GetLog().Warning("Renderer: no sky named \"" + name + "\"; the background shows");
    }
    return;
  }
  // Directions only: the camera's position does not move the sky.
  const glm::mat4 rotationOnly = glm::mat4(glm::mat3(view));
  const glm::mat4 inverse = glm::inverse(projection * rotationOnly);
  glUseProgram(skyProgram_.get());
  glUniformMatrix4fv(skyUniforms_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
  SetVector(skyUniforms_.zenith, Rgb(sky->zenith));
  SetVector(skyUniforms_.horizon, Rgb(sky->horizon));
  SetVector(skyUniforms_.ground, Rgb(sky->ground));
  glUniform1f(skyUniforms_.falloff, kSkyGroundFalloff);
  SetColor(skyUniforms_.fogColor, settings.fogColor);
  glUniform1f(skyUniforms_.fogAmount, settings.fog ? kSkyFogShare : 0.0f);
  SetVector(skyUniforms_.toSun, glm::normalize(light.toSun));
  SetVector(skyUniforms_.sunColor, light.sunColor);
  glUniform1f(skyUniforms_.sunGlow, sunGlow ? 1.0f : 0.0f);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
}

}  // namespace platform::desktop
