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
out vec3 vNormal;
out vec3 vColor;
out vec3 vEye;
void main() {
  vec3 local = aPosition * aStretch.x + vec3(0.0, aSide * aStretch.y, 0.0);
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(local, 1.0);
  vec4 eye = uView * world;
  vEye = eye.xyz;
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vColor = aColor.rgb;
  gl_Position = uProjection * eye;
}
)";

// The fog follows RenderSettings::FogVisibility exactly: modes 1 linear, 2 exponential,
// 3 exponential squared; 0 is off. The distance is taken per pixel: across a large triangle
// (the ground) an interpolated distance would come out far too long.
constexpr const char* kShapeFragment = R"(#version 330 core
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

// The gradient of Skies.cpp's SkyColor over the view direction's elevation.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uFalloff;
out vec4 fragColor;
void main() {
  float e = clamp(normalize(vDirection).y, -1.0, 1.0);
  vec3 colour = e >= 0.0 ? mix(uHorizon, uZenith, sqrt(e))
                         : mix(uHorizon, uGround, min(-e * uFalloff, 1.0));
  fragColor = vec4(colour, 1.0);
}
)";

constexpr GLuint kInstanceFirstAttribute = 3;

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
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
}

bool Drawable(const Shape& shape) {
  const glm::vec3 s = MeshScale(shape);
  if (shape.primitive == PrimitiveType::Capsule) {
    return s.x > 0.0f && s.y > 0.0f;
  }
  return s.x > 0.0f && s.y > 0.0f && s.z > 0.0f;
}

}  // namespace

glm::mat4 ViewMatrix(const Camera& camera) {
  const Transform& t = camera.transform();
  return glm::mat4_cast(glm::conjugate(t.Rotation())) *
         glm::translate(glm::mat4(1.0f), -t.Position());
}

glm::mat4 ProjectionMatrix(const Camera& camera) {
  return glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), camera.Aspect(),
                               camera.nearClipPlane, camera.farClipPlane);
}

SceneRenderer::SceneRenderer(ProgramBuilder& programs) {
  shapeProgram_ = programs.Start("shape shader", kShapeVertex, kShapeFragment);
  skyProgram_ = programs.Start("sky shader", kSkyVertex, kSkyFragment);
  models_ = std::make_unique<ModelRenderer>(programs);
  skyArray_ = MakeVertexArray();

  for (int kind = 0; kind < kPrimitiveTypeCount; ++kind) {
    const Mesh mesh = MakeMesh(static_cast<PrimitiveType>(kind));
    Batch& batch = batches_[static_cast<std::size_t>(kind)];
    batch.vertexArray = MakeVertexArray();
    batch.vertices = MakeBuffer();
    batch.indices = MakeBuffer();
    batch.instances = MakeBuffer();
    batch.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glBindVertexArray(batch.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, batch.vertices.get());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    constexpr int stride = sizeof(MeshVertex);
    FloatAttribute(0, 3, stride, offsetof(MeshVertex, position));
    FloatAttribute(1, 3, stride, offsetof(MeshVertex, normal));
    FloatAttribute(2, 1, stride, offsetof(MeshVertex, side));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, batch.instances.get());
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
  glBindVertexArray(0);
}

void SceneRenderer::ProgramsLinked() {
  models_->ProgramsLinked();
  const GLuint shapes = shapeProgram_.get();
  shapeUniforms_ = {
      glGetUniformLocation(shapes, "uView"),       glGetUniformLocation(shapes, "uProjection"),
      glGetUniformLocation(shapes, "uToSun"),      glGetUniformLocation(shapes, "uSunColor"),
      glGetUniformLocation(shapes, "uSkyAmbient"), glGetUniformLocation(shapes, "uGroundAmbient"),
      glGetUniformLocation(shapes, "uFogMode"),    glGetUniformLocation(shapes, "uFogColor"),
      glGetUniformLocation(shapes, "uFogParams")};
  const GLuint sky = skyProgram_.get();
  skyUniforms_ = {glGetUniformLocation(sky, "uInverseViewProjection"),
                  glGetUniformLocation(sky, "uZenith"), glGetUniformLocation(sky, "uHorizon"),
                  glGetUniformLocation(sky, "uGround"), glGetUniformLocation(sky, "uFalloff")};
}

void SceneRenderer::ClearPending() {
  for (Batch& batch : batches_) {
    batch.pending.clear();
  }
}

void SceneRenderer::AddInstance(const Shape& shape, const glm::mat4& world) {
  if (!shape.enabled() || !Drawable(shape)) {
    return;
  }
  Instance instance;
  instance.stretch = {1.0f, 0.0f};
  if (shape.primitive == PrimitiveType::Capsule) {
    // The halves of a unit-radius capsule move apart by the straight length; the transform's
    // own scale still applies on top.
    const float radius = shape.size.x * 0.5f;
    instance.model = world;
    instance.stretch = {radius, std::max(shape.size.y * 0.5f - radius, 0.0f)};
  } else {
    instance.model = glm::scale(world, MeshScale(shape));
  }
  const glm::mat3 normal = glm::inverseTranspose(glm::mat3(instance.model));
  instance.normal0 = normal[0];
  instance.normal1 = normal[1];
  instance.normal2 = normal[2];
  instance.color = {shape.color.r, shape.color.g, shape.color.b, 1.0f};
  batches_[static_cast<std::size_t>(shape.primitive)].pending.push_back(instance);
  ++stats_.shapes;
}

void SceneRenderer::SortPending(glm::vec3 eye) {
  // Nearest first, so the depth test turns away what is hidden before it is shaded.
  for (Batch& batch : batches_) {
    std::vector<Instance>& list = batch.pending;
    const auto distance = [eye](const Instance& i) {
      const glm::vec3 d = glm::vec3(i.model[3]) - eye;
      return glm::dot(d, d);
    };
    std::sort(list.begin(), list.end(),
              [&](const Instance& a, const Instance& b) { return distance(a) < distance(b); });
  }
}

void SceneRenderer::Gather(Engine& engine, glm::vec3 eye) {
  ClearPending();
  for (const Shape* shape : engine.FindObjectsOfType<Shape>()) {
    // A model on a stage is drawn with the interface, in its rectangle.
    if (shape->gameObject().GetComponentInParent<ModelView>()) {
      continue;
    }
    AddInstance(*shape, shape->transform().LocalToWorldMatrix());
  }
  SortPending(eye);
}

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

void SceneRenderer::Draw(Engine& engine, glm::ivec2 size) {
  stats_ = {};
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(kBackgroundColor.r, kBackgroundColor.g, kBackgroundColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Camera* camera = engine.Get<Cameras>().Viewing();
  if (!camera) {
    return;
  }

  const glm::mat4 view = ViewMatrix(*camera);
  const glm::mat4 projection = ProjectionMatrix(*camera);
  OpaqueShapeState();
  Gather(engine, camera->transform().Position());
  DrawShapes(&engine.Get<RenderSettings>(), view, projection);
  models_->ResetStats();
  models_->DrawWorld(engine, view, projection, camera->transform().Position(), lighting,
                     &engine.Get<RenderSettings>());
  DrawSky(engine, view, projection);
  models_->DrawHand(*camera, size, lighting);
  stats_.models = models_->LastStats().models;
  stats_.drawCalls += models_->LastStats().drawCalls;
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::DrawShapes(const RenderSettings* fog, const glm::mat4& view,
                               const glm::mat4& projection) {
  glUseProgram(shapeProgram_.get());
  glUniformMatrix4fv(shapeUniforms_.view, 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(shapeUniforms_.projection, 1, GL_FALSE, glm::value_ptr(projection));
  SetVector(shapeUniforms_.toSun, glm::normalize(lighting.toSun));
  SetVector(shapeUniforms_.sunColor, lighting.sunColor);
  SetVector(shapeUniforms_.skyAmbient, lighting.skyAmbient);
  SetVector(shapeUniforms_.groundAmbient, lighting.groundAmbient);
  glUniform1i(shapeUniforms_.fogMode, fog && fog->fog ? static_cast<int>(fog->fogMode) : 0);
  if (fog) {
    SetColor(shapeUniforms_.fogColor, fog->fogColor);
    glUniform3f(shapeUniforms_.fogParams, fog->fogDensity, fog->fogStartDistance,
                fog->fogEndDistance);
  }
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
  SortPending(eye);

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
  DrawShapes(nullptr, view, projection);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::DrawSky(Engine& engine, const glm::mat4& view, const glm::mat4& projection) {
  const std::string& name = engine.Get<RenderSettings>().skybox;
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
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
}

}  // namespace platform::desktop
