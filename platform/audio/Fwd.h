#pragma once

// The audio layer's types, for headers that only refer to them.
namespace platform {
struct AudioClip;
class AudioSource;
}  // namespace platform
