#pragma once

#include <cstdint>

namespace platform {

// The two clocks of a run, named: game time follows the time scale, real time does not.
// Engine::Tick advances both; game code only reads, apart from timeScale and fixedDeltaTime.
struct Time {
  float deltaTime = 0.0f;          // game seconds of this frame (the fixed step inside FixedUpdate)
  float unscaledDeltaTime = 0.0f;  // real seconds of this frame
  float smoothDeltaTime = 0.0f;    // deltaTime smoothed over recent frames
  float timeScale = 1.0f;          // 0 stops game time and fixed steps; real time goes on
  float fixedDeltaTime = 0.02f;    // game seconds of one fixed step
  float maximumDeltaTime = 1.0f / 3.0f;  // cap of one frame's game step (a stall is not replayed)
  double time = 0.0;                     // game seconds since start
  double fixedTime = 0.0;                // game time of the last fixed step
  double realtimeSinceStartup = 0.0;
  std::int64_t frameCount = 0;  // frames begun so far; the first frame is 1
  bool inFixedStep = false;
};

}  // namespace platform
