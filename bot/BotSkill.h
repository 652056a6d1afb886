#pragma once

#include <optional>
#include <string_view>

namespace bot {

// How well the bot plays.
enum class Skill { Novice, Average, Expert };

// What a skill changes. Constants beside the brain rather than data: the three rows are tuned
// together with the brain's own rules (its tolerances and timings), and a change to one means
// re-measuring the campaign, not editing content.
struct SkillValues {
  float reactionSeconds = 0.0f;     // from a new figure on screen to the first turn towards it
  float aimNoise = 0.0f;            // degrees: the radius of the aim's error, drawn afresh per shot
  float headShotPreference = 0.0f;  // share of targets it goes for the head, when the head is
                                    // big enough to hit
  float turnRate = 0.0f;            // degrees per second the view turns at most, unzoomed
  float settleSeconds = 0.0f;       // time on the point before it presses fire
  bool autoShoot = false;           // turns auto-shoot on when the level asks for no head shots
};

[[nodiscard]] const SkillValues& ValuesOf(Skill skill);
[[nodiscard]] const char* NameOf(Skill skill);
[[nodiscard]] std::optional<Skill> SkillNamed(std::string_view name);

}  // namespace bot
