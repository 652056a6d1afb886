#pragma once

// The render layer's types, for headers that only refer to them.
namespace platform {
class Camera;
class Model;
class ModelAsset;
class ModelView;
class RenderSettings;
}  // namespace platform
