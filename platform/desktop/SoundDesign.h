#pragma once

#include <string_view>
#include <vector>

#include "platform/audio/ClipDesign.h"

namespace platform::desktop {

// Mono samples of a designed clip at kSampleRate, not yet scaled to a peak. Layers sound
// length seconds (cut there); a score lasts its steps and wraps what rings past its end round
// to its start, so it loops without a seam. The echo follows the same rule. seed picks the
// noise, so a clip is the same every run.
[[nodiscard]] std::vector<float> RenderDesign(const ClipDesign& design, float length,
                                              std::string_view seed);

}  // namespace platform::desktop
