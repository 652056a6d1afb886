/*
 * Shows and drives the cross-promotion features: the two game lists, their cached texts, and the
 * widgets that display them. List commands go through the PromotionGameManager singleton, while
 * widget commands search the scene through Display, so the two groups can fail independently. Most
 * handlers only report; the exceptions advance the icon, reload or replace a list, or run a step
 * of the popup. Replies with free text go through JsonLine, so odd bytes in a promotion text do
 * not end the command.
 */
#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "frontend/AdHighlyRecommented.h"
#include "frontend/AdsPromotionIcon.h"
#include "frontend/BlingGif.h"
#include "frontend/GameItem.h"
#include "frontend/IAP.h"
#include "frontend/MoreGameProtimotion.h"
#include "frontend/MoreGamesControllerFull.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "services/PackageManager.h"
#include "services/PromotionGameManager.h"
#include "services/RemoteConfigManager.h"

namespace app {

namespace {

using nlohmann::json;

// Hands out a mutable reference; handlers that only report bind it to const, which keeps them from
// calling the methods that move or reload the lists.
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

// A game without a loaded picture gives null. Otherwise the origin is worked out by searching the
// shipped list passed in, and whatever is not found there is called "cache". The caller must
// therefore pass the list that belongs to the game's kind, as MoreGame and Highly do.
json Picture(const std::shared_ptr<const PromotionTexture>& texture,
             const PromotionTextureList& shipped) {
  if (!texture) {
    return nullptr;
  }
  // The shipped lists are read again with each list, so a picture is matched by its file.
  const bool isShipped = std::any_of(shipped.begin(), shipped.end(), [&texture](const auto& known) {
    // Compares file paths, not pointers, because a reload creates new texture objects for the same
    // files. Empty slots in the shipped list are skipped.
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

// Rests on the word order: "more" is position 0 and "highly" is position 1, so swapping the words
// would swap the lists.
bool IsHighly(const Args& args, std::size_t i) { return args.Choice(i, {"more", "highly"}) == 1; }

Reply More(Console&, const Args&) {
  const PromotionGameManager& manager = Manager();
  json list = json::array();
  for (const MoreGameInfo& info : manager.CommonPromotionGameInfoList()) {
    list.push_back(MoreGame(manager, info));
  }
  return JsonLine(list);
}

// Two sources are used. Without an argument the manager's filtered list is answered; with "all"
// the raw list is walked and each entry gets an "installed" flag, which shows why a game is absent
// from the short form.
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
  // Peeking leaves the rotation where it is, so this command can be repeated without affecting
  // what the menu shows next. IconNext is the one that advances.
  const std::optional<MoreGameInfo> next = manager.PeekIconAdsMessageItem();
  return JsonLine(
      {{"index", manager.adsIconIndex}, {"next", next ? MoreGame(manager, *next) : json(nullptr)}});
}

Reply IconNext(Console&, const Args&) {
  // Needs the mutable manager, since fetching the item moves the shared rotation on: the menu's
  // own icon continues from the new position. With nothing to show the reply is null.
  PromotionGameManager& manager = Manager();
  const std::optional<MoreGameInfo> item = manager.GetIconAdsMessageItem();
  return JsonLine(item ? MoreGame(manager, *item) : json(nullptr));
}

// Describes one of the two cached texts, choosing both the file name and the source by the flag.
// "bytes" is present only for a file that exists, so a reader should test "cached" first.
json CacheFile(const PromotionGameManager& manager, bool isHighly) {
  const std::string& name = isHighly ? manager._highlyJsonTxtName : manager._commonJsonTxtName;
  json file = {{"file", name},
               {"source", PromotionTextSourceName(isHighly ? manager.HighlyTextSource()
                                                           : manager.CommonTextSource())}};
  // The error-code overloads keep a file-system failure from throwing: a path that cannot be
  // examined counts as not cached, and the rest of the reply still goes out.
  std::error_code ec;
  const std::filesystem::path path = manager.targetFilePath / name;
  // An empty folder has to be ruled out separately, because joining it with the name gives a bare
  // relative path, which would be looked up in the working directory.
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
  // Null means that the manager has no cache folder. Otherwise the folder is built from the two
  // constants and not from the real path, and generic_string writes forward slashes on every
  // platform.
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
  // The sizes are taken after the load and from the raw lists, so "highly" counts installed games
  // too and can be larger than the number of entries that "promotion highly" answers.
  manager.LoadFromLocalJsonData();
  return JsonLine({{"more", manager._commonPromotionGameList.size()},
                   {"highly", manager._highlyPromotionGameList.size()}});
}

// Ok says that the text was handed to the manager, not that it could be parsed. The lists are read
// again later, so a "promotion more" sent at once can still show the old entries.
Reply Apply(Console&, const Args& args) {
  Manager().ApplyJsonData(IsHighly(args, 0), args.Rest(1));
  return Reply::Ok();
}

Reply Link(Console&, const Args& args) {
  // An omitted TAG is passed on as an empty string. When no link can be made the refusal names the
  // package argument.
  const std::optional<std::string> link =
      Manager().StorePageLink(args.Text(0), args.Has(1) ? args.Text(1) : std::string());
  if (!link) {
    throw args.Refuse(0, "no store page link (see the log)");
  }
  return Reply::Line(*link);
}

// Works without the PromotionGameManager: the values come straight from the remote-config
// singleton, so they can be compared with the lists that the other commands show.
Reply Remote(Console&, const Args&) {
  const RemoteConfigManager* manager = RemoteConfigManager::Instance.Get();
  if (!manager) {
    throw ConsoleError("no remote-config manager is running");
  }
  return JsonLine({{"state", RemoteConfigStateName(manager->GetState())},
                   {"high", manager->CrossPromotionConfigHigh()},
                   {"more", manager->CrossPromotionConfigMore()}});
}

// The scene's one display of type T (hidden ones included).
template <class T>
T& Display(Console& console, const char* what) {
  // Passing true includes inactive objects, without which a closed panel or hidden popup could not
  // be inspected or opened. If there are several, the first one found is used. The reference is
  // borrowed from the scene, so it must not be kept beyond the command.
  const std::vector<T*> found = console.GetEngine().FindObjectsOfType<T>(true);
  if (found.empty()) {
    throw ConsoleError(std::string("the scene has no ") + what);
  }
  return *found.front();
}

// The size is a template parameter so that the fixed list and the banner can share this code
// whatever their lengths. The order of the pages is kept.
template <std::size_t N>
json Pages(const std::array<PromotionStorePage, N>& pages) {
  json list = json::array();
  for (const PromotionStorePage& page : pages) {
    list.push_back({{"package", page.packageId}, {"picture", page.picture}});
  }
  return list;
}

// These values come from the product settings held by the manager, so neither reloading nor
// applying a list text is involved here.
Reply Fixed(Console&, const Args&) {
  const ProductSettings& s = Manager().settings;
  return JsonLine({{"tags",
                    {{"moreGames", s.moreGamesSourceTag},
                     {"fixedList", s.fixedListSourceTag},
                     {"banner", s.bannerSourceTag}}},
                   {"defaultGame", s.defaultGamePackageId},
                   {"fixedList", Pages(s.fixedList)},
                   {"banner", Pages(s.banner)}});
}

// Reads the entries from the widgets themselves, not from the manager's lists, so the reply shows
// what the panel was last filled with. That can lag behind "promotion more" after a reload.
Reply Panel(Console& console, const Args&) {
  const MoreGamesControllerFull& panel =
      Display<MoreGamesControllerFull>(console, "more-games panel");
  json entries = json::array();
  for (const platform::Ref<GameItem>& ref : panel._moreGameList) {
    const GameItem* item = ref.Get();
    // Entries whose object is gone are skipped. "filled" tests the list itself, so it can be true
    // while "entries" is empty.
    if (!item) {
      continue;
    }
    entries.push_back(
        {{"name", item->_name ? json(item->_name->text) : json(nullptr)},
         {"description", item->_descripition ? json(item->_descripition->text) : json(nullptr)},
         {"package", item->_url},
         {"icon", item->_icon ? json(item->_icon->sprite.name) : json(nullptr)}});
  }
  json featured = json::array();
  // Searches the whole scene, hidden buttons included, and not just the children of the panel.
  for (const MoreGameProtimotion* button :
       console.GetEngine().FindObjectsOfType<MoreGameProtimotion>(true)) {
    featured.push_back(button->index);
  }
  return JsonLine({{"open", panel.gameObject().ActiveInHierarchy()},
                   {"filled", !panel._moreGameList.empty()},
                   {"entries", entries},
                   {"featured", featured}});
}

// Collects the popup's state without changing it. "game" is null until the popup has a game to
// recommend, and "shown" follows the parents of the popup's content, so content left active under
// a hidden parent counts as not shown.
json PopupState(const AdHighlyRecommented& popup) {
  json game = nullptr;
  if (popup.adhrm) {
    game = {{"name", popup.adhrm->gameName},
            {"package", popup.adhrm->highlyGamePackageId},
            {"picture", popup._recommentedImg ? popup._recommentedImg->texture.name : ""}};
  }
  const bool shown = popup._recommentedSonTrans && popup._recommentedSonTrans->ActiveInHierarchy();
  // Without an animation layer the scale is given as 1, the neutral size. Only x is read.
  const float scale =
      popup._animationLayerTrans ? popup._animationLayerTrans->transform.LocalScale().x : 1.0f;
  return {{"shown", shown},
          {"game", game},
          {"scale", scale},
          {"pulsing", popup._animationTweener.IsActive()}};
}

Reply Popup(Console& console, const Args& args) {
  AdHighlyRecommented& popup = Display<AdHighlyRecommented>(console, "recommended-game popup");
  // Without an argument the switch is skipped and the command only reports. With one, the step
  // runs first, so the reply shows its effect.
  if (args.Has(0)) {
    // The case labels are positions in this word list: "check" is 0, "show" 1, "hide" 2, and
    // "open" at 3 takes the default branch. A word inserted in the middle would shift the ones
    // after it onto other steps.
    switch (args.Choice(0, {"check", "show", "hide", "open"})) {
      case 0:
        popup.CheckIsShowAdHighlyRecommented();
        break;
      case 1:
        popup.ShowAdHighlyRecommented();
        break;
      case 2:
        popup.HideAdHighlyRecommented();
        break;
      default:
        popup.OnClickOpenBtn();
        break;
    }
  }
  return JsonLine(PopupState(popup));
}

Reply IconShown(Console& console, const Args&) {
  const AdsPromotionIcon& icon = Display<AdsPromotionIcon>(console, "rotating promotion icon");
  // Looks at the image component's enabled flag, not at its object, so the icon can be "shown"
  // here while the menu around it is hidden.
  const bool shown = icon._iconImage && icon._iconImage->enabled();
  return JsonLine(
      {{"shown", shown},
       {"game", icon._adsMessageItem ? json(icon._adsMessageItem->gameName) : json(nullptr)},
       {"sprite", icon._iconImage ? icon._iconImage->sprite.name : ""},
       {"tag", icon._image_Ads && icon._image_Ads->enabled()},
       {"timing", icon._isStartTiming},
       {"nextChange", icon._nextUpdateTime}});
}

// "on" is whether the badge is set to blink and "shown" whether its image is enabled at this
// moment, so the two can differ while it blinks.
Reply Badge(Console& console, const Args&) {
  const BlingGif& badge = Display<BlingGif>(console, "promotion badge");
  return JsonLine({{"on", badge._isBlingBling},
                   {"shown", badge._blingImage && badge._blingImage->enabled()},
                   {"frame", badge._gifIndex},
                   {"sprite", badge._blingImage ? badge._blingImage->sprite.name : ""}});
}

Reply Banner(Console& console, const Args&) {
  const IAP& banner = Display<IAP>(console, "banner button");
  // The picture sits on a separate object that the banner refers to. If that object or its image
  // is missing, the sprite is empty while index and delay are still answered.
  const platform::Image* image = banner.ad ? banner.ad->GetComponent<platform::Image>() : nullptr;
  return JsonLine({{"index", banner.adIndex},
                   {"sprite", image ? image->sprite.name : ""},
                   {"delay", banner.delayTime}});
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
        // The list comes from the PackageManager, the same service that HighlyList asks about
        // single packages, so the two can be compared when an "installed" flag looks surprising.
        return Reply::Line(JsonList(c.GetEngine().Get<PackageManager>().InstalledBundles()));
      });
  console.Register("promotion fixed", "",
                   "the displays' source tags, default game and fixed store pages (product "
                   "settings)",
                   Fixed);
  console.Register("promotion panel", "",
                   "the more-games panel: whether open and filled, its entries, the featured "
                   "buttons' indexes",
                   Panel);
  console.Register("promotion popup", "[check|show|hide|open]",
                   "the recommended-game popup, after running that step of it", Popup);
  console.Register("promotion icon shown", "",
                   "what the menu's rotating icon shows and when it changes next", IconShown);
  console.Register("promotion badge", "", "the rotating icon's blinking badge", Badge);
  console.Register("promotion banner", "", "the banner button's picture on show", Banner);
  console.Register("promotion remote", "",
                   "the remote-configuration start-up's state and the two promotion values",
                   Remote);
}

}  // namespace app
