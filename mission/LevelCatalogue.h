#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AssetReader.h"

// The rules of one level as authored: its countdown, objectives and look.
struct LevelMission {
  int totalTime = 0;   // the countdown
  int targetTime = 0;  // the time goal; kNoTimeGoal where the level has none
  std::string secondObjective;
  std::string thirdObjective;
  bool timeGoal = false;  // T counts towards three stars
  int healthGoal = 0;     // HP >= this counts (0: not an objective)
  int headShotGoal = 0;   // HS >= this counts (0: not an objective)

  // The time goal of a level without a time objective: more than any countdown takes.
  static constexpr int kNoTimeGoal = 1000;
};

// The look of one level: fog, sky and the environment it is played in.
struct LevelLayout {
  bool fog = false;
  std::string fogColor;      // HTML colour; empty leaves the fog colour unchanged
  float fogDensity = -1.0f;  // below 0: unchanged
  int sky = 0;
  int environment = 0;
};

// Every level of the campaign, read from the level entries of assets/levels/levels.json. The
// number of levels is the number of entries; nothing else fixes it. Each entry holds, besides
// its layout (read by the scene builder):
//   {"level": 1, "environment": 1,
//    "mission": {"totalTime": 240, "targetTime": 60, "secondObjective": "...",
//                "thirdObjective": "...", "healthGoal": 60, "headShotGoal": 2},
//    "look": {"fog": true, "fogColour": "#585858FF", "fogDensity": 0.02, "sky": 1}, ...}
//
// Rules: levels numbered 1 to the highest number, each once; environment and sky whole numbers
// from 0; totalTime a whole number above 0; a mission names exactly two of targetTime (1 to
// totalTime: a time objective), healthGoal (1 to 100) and headShotGoal (1 or more); both
// objective texts set; fogColour an HTML colour and fogDensity a finite number from 0, each
// left out to keep the scene's value.
class LevelCatalogue {
 public:
  static constexpr std::string_view kFile = "levels/levels.json";  // in the assets folder

  struct Entry {
    LevelMission mission;
    LevelLayout layout;
  };

  LevelCatalogue() = default;
  explicit LevelCatalogue(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  // Reads and checks kFile under assetsFolder.
  [[nodiscard]] static platform::AssetResult<LevelCatalogue> Load(
      const std::filesystem::path& assetsFolder);
  // Parses and checks levels text; file names it in errors.
  [[nodiscard]] static platform::AssetResult<LevelCatalogue> Parse(std::string_view text,
                                                                   std::string_view file);
  // Checks and reads a parsed levels document; file names it in errors.
  [[nodiscard]] static platform::AssetResult<LevelCatalogue> Read(const nlohmann::json& document,
                                                                  std::string_view file);

  // The number of levels of the campaign.
  [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
  // True for a level from 1 to Count().
  [[nodiscard]] bool Has(int level) const { return level >= 1 && level <= Count(); }
  // The mission and the look of a level from 1 to Count(); a level outside reads as the
  // nearest one, and an empty catalogue as an entry of defaults.
  [[nodiscard]] const LevelMission& MissionOf(int level) const { return At(level).mission; }
  [[nodiscard]] const LevelLayout& LayoutOf(int level) const { return At(level).layout; }

 private:
  [[nodiscard]] const Entry& At(int level) const;
  std::vector<Entry> entries_;  // by level - 1
};
