#pragma once

// A game's promotion content laid out in a temporary assets folder and data folder, and runs
// of an engine over them: the shipped texts and pictures are whatever a test writes, so each
// test shows the case it is about.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "services/PromotionGameManager.h"
#include "support/TestFolder.h"

namespace promotiontest {

namespace fs = std::filesystem;

inline constexpr const char* kSelf = "com.studio.self";

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A flat PNG of width x height with channels per pixel.
inline void WritePng(const fs::path& path, int width = 4, int height = 4, int channels = 4) {
  fs::create_directories(path.parent_path());
  const std::vector<unsigned char> pixels(static_cast<std::size_t>(width) *
                                              static_cast<std::size_t>(height) *
                                              static_cast<std::size_t>(channels),
                                          0x80);
  ASSERT_NE(stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels),
            0)
      << path;
}

// One more-games entry; the package is com.studio.<name> unless given.
struct MoreGame {
  MoreGame(std::string gameName, std::string iconName, std::string packageId = {})
      : name(std::move(gameName)), icon(std::move(iconName)), package(std::move(packageId)) {}

  std::string name;
  std::string icon;
  std::string package;
};

inline nlohmann::json MoreGameEntry(const MoreGame& game) {
  return {{"IconUrl", game.icon},
          {"AndroidPackageName", game.package.empty() ? "com.studio." + game.name : game.package},
          {"IOSAppStoreId", "id1"},
          {"Name", game.name},
          {"Description", game.name + " in one line"}};
}

inline std::string MoreGamesText(const std::vector<MoreGame>& games) {
  std::vector<nlohmann::json> list;
  list.reserve(games.size());
  for (const MoreGame& game : games) {
    list.push_back(MoreGameEntry(game));
  }
  return nlohmann::json{{"AdContent", list}}.dump();
}

inline nlohmann::json HighlyEntry(const MoreGame& game, const std::string& weight = "1") {
  return {{"GameName", game.name},
          {"GameTextureName", game.icon},
          {"GamePackageId", game.package.empty() ? "com.studio." + game.name : game.package},
          {"DisplayWeight", weight}};
}

inline std::string HighlyText(const std::vector<MoreGame>& games) {
  std::vector<nlohmann::json> list;
  list.reserve(games.size());
  for (const MoreGame& game : games) {
    list.push_back(HighlyEntry(game));
  }
  return nlohmann::json{{"AdContent", list}}.dump();
}

// A valid "crossPromotion" block of product.json: tags more_tag, fixed_tag and banner_tag, the
// default game com.studio.default, fixed pages com.studio.fixed<i> with fixed<i>.png and
// banner pages com.studio.banner<i> with banner<i>.png.
inline nlohmann::json CrossPromotionBlock() {
  nlohmann::json fixed = nlohmann::json::array();
  for (int i = 0; i < 5; ++i) {
    fixed.push_back({{"package", "com.studio.fixed" + std::to_string(i)},
                     {"picture", "fixed" + std::to_string(i) + ".png"}});
  }
  nlohmann::json banner = nlohmann::json::array();
  for (int i = 0; i < 4; ++i) {
    banner.push_back({{"package", "com.studio.banner" + std::to_string(i)},
                      {"picture", "banner" + std::to_string(i) + ".png"}});
  }
  return {{"sourceTags",
           {{"moreGames", "more_tag"}, {"fixedList", "fixed_tag"}, {"banner", "banner_tag"}}},
          {"defaultGame", "com.studio.default"},
          {"fixedList", fixed},
          {"banner", banner}};
}

// The store's base address of the documents below.
inline constexpr const char* kStoreBaseAddress = "https://store.test";

// A product.json document for self with store as its store address and a valid block.
inline nlohmann::json ProductDocument(const std::string& self, const std::string& store) {
  return {{"packageId", self},
          {"storeBaseAddress", kStoreBaseAddress},
          {"storeAddress", store},
          {"crossPromotion", CrossPromotionBlock()}};
}

// ProductDocument as text.
inline std::string ProductText(const std::string& self, const std::string& store) {
  return ProductDocument(self, store).dump();
}

// The pictures CrossPromotionBlock names, shipped under assets.
inline void ShipCrossPromotionPictures(const fs::path& assets) {
  for (int i = 0; i < 5; ++i) {
    WritePng(assets / "promotion" / "CommonPromotionIcon" / ("fixed" + std::to_string(i) + ".png"));
  }
  for (int i = 0; i < 4; ++i) {
    WritePng(assets / "promotion" / "HighlyPromotionIcon" / ("banner" + std::to_string(i) + ".png"),
             8, 4);
  }
}

template <class Info>
std::vector<std::string> Names(const std::vector<Info>& list) {
  std::vector<std::string> names;
  names.reserve(list.size());
  for (const Info& info : list) {
    names.push_back(info.gameName);
  }
  return names;
}

class PromotionFixture : public ::testing::Test {
 protected:
  fs::path Promotion() const { return assets / "promotion"; }
  fs::path CommonIcons() const { return Promotion() / "CommonPromotionIcon"; }
  fs::path HighlyIcons() const { return Promotion() / "HighlyPromotionIcon"; }
  fs::path ShippedMore() const { return Promotion() / "CommmonPromotionLocalJson.json"; }
  fs::path ShippedHighly() const { return Promotion() / "HighlyPromotionLocalJson.json"; }
  fs::path CacheFolder() const { return data / "Cache" / "JsonDataHarbor1"; }
  fs::path CachedMore() const { return CacheFolder() / "CommmonPromotionLocalJson.txt"; }
  fs::path CachedHighly() const { return CacheFolder() / "HighlyPromotionLocalJson.txt"; }
  fs::path CachedIcons() const { return data / "Cache" / "Texture" / "Common"; }
  fs::path CachedPictures() const { return data / "Cache" / "Texture" / "Highly"; }

  // Ships one icon per name (a .png each) and one large picture per name.
  void ShipIcons(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      WritePng(CommonIcons() / (name + ".png"));
    }
  }
  void ShipPictures(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      WritePng(HighlyIcons() / (name + ".png"), 8, 4);
    }
  }
  void ShipTexts(const std::string& more, const std::string& highly) {
    WriteFile(ShippedMore(), more);
    WriteFile(ShippedHighly(), highly);
  }

  // A new run of the game: a fresh engine over the same folders (none for the data folder
  // when withData is false), identified as kSelf.
  platform::Engine& StartRun(bool withData = true) {
    engine.reset();
    platform::EngineConfig config;
    config.assetsFolder = assets.path();
    if (withData) {
      config.dataFolder = data.path();
    }
    engine = std::make_unique<platform::Engine>(std::move(config));
    engine->GetApplication().identifier = kSelf;
    return *engine;
  }

  // The promotion manager of this run, after it has read both lists.
  PromotionGameManager& StartManager() {
    if (!engine) {
      StartRun();
    }
    PromotionGameManager& manager =
        engine->CreateGameObject("PromotionGameManager").AddComponent<PromotionGameManager>();
    RunFrames(3);
    return manager;
  }

  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      engine->Tick(kFrame);
    }
  }

  [[nodiscard]] bool Logged(const std::string& text) const {
    return engine->GetLog().Contains(text);
  }
  [[nodiscard]] int CountLogged(const std::string& text) const {
    int count = 0;
    for (const platform::LogLine& line : engine->GetLog().Lines()) {
      if (line.text.find(text) != std::string::npos) {
        ++count;
      }
    }
    return count;
  }

  static constexpr float kFrame = 1.0f / 60.0f;

  testsupport::TestFolder assets{"sniper-promotion-assets"};
  testsupport::TestFolder data{"sniper-promotion-data"};
  std::unique_ptr<platform::Engine> engine;
};

}  // namespace promotiontest
