#pragma once

// The engine layer's types, for headers that only refer to them.
namespace platform {
class Component;
class Engine;
class GameObject;
class Object;
class SceneManager;
class Transform;
}  // namespace platform
