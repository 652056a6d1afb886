#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"
#include "services/PackageManager.h"
#include "services/PromotionGameManager.h"
#include "services/RemoteConfigManager.h"

namespace app {

namespace {

using nlohmann::json;

PromotionGameManager& Manager() {
  PromotionGameManager* manager = PromotionGameManager::instance.Get();
  if (!manager) {
    throw ConsoleError("no promotion manager is running");
  }
  return *manager;
}

// Texts from promotion texts may hold anything; invalid UTF-8 is written as U+FFFD.
Reply JsonLine(const json& value) {
  return Reply::Line(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

json Picture(const std::shared_ptr<const PromotionTexture>& texture,
             const PromotionTextureList& shipped) {
  if (!texture) {
    return nullptr;
  }
  // The shipped lists are read again with each list, so a picture is matched by its file.
  const bool isShipped = std::any_of(shipped.begin(), shipped.end(), [&texture](const auto& known) {
    return known && known->file == texture->file;
  });
  return {{"name", texture->name},
          {"width", texture->width},
          {"height", texture->height},
          {"from", isShipped ? "shipped" : "cache"}};
}

json MoreGame(const PromotionGameManager& manager, const MoreGameInfo& info) {
  return {{"name", info.gameName},
          {"description", info.gameDescription},
          {"package", info.androidGamePackageId},
          {"iosId", info.iosGamePackageId},
          {"icon", info.textureName},
          {"picture", Picture(info.commonGameIconTexture, manager._commonLocalTexture2d)}};
}

json Highly(const PromotionGameManager& manager, const HighlyPromotionGameInfo& info) {
  return {{"name", info.gameName},
          {"package", info.highlyGamePackageId},
          {"icon", info.textureName},
          {"weight", info.showWeight},
          {"picture", Picture(info.highlyGameIconTexture, manager._highlyLocalTexture2d)}};
}

bool IsHighly(const Args& args, std::size_t i) { return args.Choice(i, {"more", "highly"}) == 1; }

Reply More(Console&, const Args&) {
  const PromotionGameManager& manager = Manager();
  json list = json::array();
  for (const MoreGameInfo& info : manager.CommonPromotionGameInfoList()) {
    list.push_back(MoreGame(manager, info));
  }
  return JsonLine(list);
}

Reply HighlyList(Console& console, const Args& args) {
  const PromotionGameManager& manager = Manager();
  json list = json::array();
  if (args.Has(0) && args.Choice(0, {"all"}) == 0) {
    PackageManager& packages = console.GetEngine().Get<PackageManager>();
    for (const HighlyPromotionGameInfo& info : manager._highlyPromotionGameList) {
      json entry = Highly(manager, info);
      entry["installed"] = packages.IsPackageInstalled(info.highlyGamePackageId);
      list.push_back(std::move(entry));
    }
  } else {
    for (const HighlyPromotionGameInfo& info : manager.HighlyPromotionGameInfoList()) {
      list.push_back(Highly(manager, info));
    }
  }
  return JsonLine(list);
}

Reply Icon(Console&, const Args&) {
  const PromotionGameManager& manager = Manager();
  const std::optional<MoreGameInfo> next = manager.PeekIconAdsMessageItem();
  return JsonLine(
      {{"index", manager.adsIconIndex}, {"next", next ? MoreGame(manager, *next) : json(nullptr)}});
}

Reply IconNext(Console&, const Args&) {
  PromotionGameManager& manager = Manager();
  const std::optional<MoreGameInfo> item = manager.GetIconAdsMessageItem();
  return JsonLine(item ? MoreGame(manager, *item) : json(nullptr));
}

json CacheFile(const PromotionGameManager& manager, bool isHighly) {
  const std::string& name = isHighly ? manager._highlyJsonTxtName : manager._commonJsonTxtName;
  json file = {{"file", name},
               {"source", PromotionTextSourceName(isHighly ? manager.HighlyTextSource()
                                                           : manager.CommonTextSource())}};
  std::error_code ec;
  const std::filesystem::path path = manager.targetFilePath / name;
  const bool cached = !manager.targetFilePath.empty() && std::filesystem::is_regular_file(path, ec);
  file["cached"] = cached;
  if (cached) {
    file["bytes"] = std::filesystem::file_size(path, ec);
  }
  return file;
}

// Paths are given below the data folder, so transcripts of runs in different folders match.
Reply Cache(Console&, const Args&) {
  const PromotionGameManager& manager = Manager();
  json folder = nullptr;
  if (!manager.targetFilePath.empty()) {
    folder = (std::filesystem::path(PromotionGameManager::kCacheFolder) /
              PromotionGameManager::kJsonFolder)
                 .generic_string();
  }
  return JsonLine({{"folder", folder},
                   {"more", CacheFile(manager, false)},
                   {"highly", CacheFile(manager, true)}});
}

Reply Reload(Console&, const Args&) {
  PromotionGameManager& manager = Manager();
  manager.LoadFromLocalJsonData();
  return JsonLine({{"more", manager._commonPromotionGameList.size()},
                   {"highly", manager._highlyPromotionGameList.size()}});
}

Reply Apply(Console&, const Args& args) {
  Manager().ApplyJsonData(IsHighly(args, 0), args.Rest(1));
  return Reply::Ok();
}

Reply Link(Console&, const Args& args) {
  const std::optional<std::string> link =
      Manager().StorePageLink(args.Text(0), args.Has(1) ? args.Text(1) : std::string());
  if (!link) {
    throw args.Refuse(0, "no store page link (see the log)");
  }
  return Reply::Line(*link);
}

Reply Remote(Console&, const Args&) {
  const RemoteConfigManager* manager = RemoteConfigManager::Instance.Get();
  if (!manager) {
    throw ConsoleError("no remote-config manager is running");
  }
  return JsonLine({{"state", RemoteConfigStateName(manager->GetState())},
                   {"high", manager->CrossPromotionConfigHigh()},
                   {"more", manager->CrossPromotionConfigMore()}});
}

}  // namespace

void RegisterPromotionCommands(Console& console) {
  console.Register("promotion more", "", "the more-games list as JSON", More);
  console.Register("promotion highly", "[all]",
                   "the highly-recommended games not installed, as JSON; all: the whole list, "
                   "each with whether it is installed",
                   HighlyList);
  console.Register("promotion icon", "",
                   "the rotating icon's position and the entry it shows next, as JSON", Icon);
  console.Register("promotion icon next", "",
                   "moves the rotating icon on as the icon does (raising ON_Promotion_Ads_On); "
                   "answers the entry, or null",
                   IconNext);
  console.Register("promotion cache", "",
                   "where each list was last read from and whether its cached text exists", Cache);
  console.Register("promotion reload", "", "reads both lists again now; answers their sizes",
                   Reload);
  console.Register("promotion apply", "LIST TEXT...",
                   "replaces the cached text of LIST (more or highly); the list is read again "
                   "0.2 s of game time later",
                   Apply);
  console.Register("promotion link", "PACKAGE [TAG]", "the store page link of a package", Link);
  console.Register(
      "promotion packages", "", "the installed packages as the game sees them (asked once)",
      [](Console& c, const Args&) {
        return Reply::Line(JsonList(c.GetEngine().Get<PackageManager>().InstalledBundles()));
      });
  console.Register("promotion remote", "",
                   "the remote-configuration start-up's state and the two promotion values",
                   Remote);
}

}  // namespace app
