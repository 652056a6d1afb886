#pragma once

// The render layer's types, for headers that only refer to them.
namespace platform {
class Camera;
class ModelView;
class RenderSettings;
class Screen;
}  // namespace platform
