/*
 * These console commands drive the weapon shop, its upgrade page and the lucky draw by calling the
 * handlers of the panels themselves, then answer with the state that results. Small accessors
 * fetch the panel for each command and raise a ConsoleError when the scene lacks it, so the
 * handlers work on references that need no null test. Purchases are the exception in their answer:
 * they give a plain word for the outcome instead of the JSON state.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "core/weapons/WeaponItem.h"
#include "economy/LuckDraw.h"
#include "economy/ShopManagerPanel.h"
#include "economy/WeaponUpgradeManagerPanel.h"
#include "platform/engine/GameObject.h"

namespace app {

namespace {

// Looks the shop up anew on each call, so no command keeps a pointer to it from an earlier scene.
ShopManagerPanel& Shop() {
  ShopManagerPanel* shop = ShopManagerPanel::Instance.Get();
  if (!shop) {
    throw ConsoleError("no weapon shop in this scene");
  }
  return *shop;
}

// The upgrade page is reached through the shop, so a scene without a shop fails with the shop's
// error first. A shop with no panel object, or with one that lacks the component, gives the error
// below.
WeaponUpgradeManagerPanel& Upgrade() {
  ShopManagerPanel& shop = Shop();
  WeaponUpgradeManagerPanel* upgrade =
      shop.weaponUpgradePanel ? shop.weaponUpgradePanel->GetComponent<WeaponUpgradeManagerPanel>()
                              : nullptr;
  if (!upgrade) {
    throw ConsoleError("no upgrade page in this scene");
  }
  return *upgrade;
}

// Also insists on a current draw, because WheelState dereferences _currentLuckDraw without a test.
LuckDrawPlane& Plane() {
  LuckDrawPlane* plane = LuckDrawPlane::instance.Get();
  if (!plane || !plane->_currentLuckDraw) {
    throw ConsoleError("no lucky draw in this scene");
  }
  return *plane;
}

// Choice gives the position of the word in the list, so "cash" is 0 and what remains is gold; any
// other word has been refused by then.
SignInGiftType Currency(const Args& args, std::size_t i) {
  return args.Choice(i, {"cash", "gold"}) == 0 ? SignInGiftType::Cash : SignInGiftType::Gold;
}

Reply ShopState(Console&, const Args&) {
  ShopManagerPanel& shop = Shop();
  nlohmann::json tiles = nlohmann::json::array();
  for (const WeaponItem* item : shop.nowWeaponList) {
    tiles.push_back(item->id);
  }
  // With nothing selected, selected is 0. The button flags come from what the shop shows at this
  // moment, so they follow the tab and selection set by an earlier command.
  nlohmann::json state = {
      {"tab", shop._gunType},
      {"index", shop.CurrentIndex()},
      {"selected", shop._currentItem ? shop._currentItem->id : 0},
      {"tiles", tiles},
      {"buy", ShopManagerPanel::IsShown(shop.cashBuyBtn)},
      {"equip", ShopManagerPanel::IsShown(shop.equipBtn)},
      {"upgrade", ShopManagerPanel::IsShown(shop.upgradeBtn)},
      {"stats", shop.statText},
  };
  return Reply::Line(state.dump());
}

// Reports the weapon as the page's index, not as an item id like the ones the shop state lists.
Reply UpgradeState(Console&, const Args&) {
  WeaponUpgradeManagerPanel& upgrade = Upgrade();
  nlohmann::json state = {
      {"weapon", upgrade._currentIndex},  {"attribute", upgrade.pressType},
      {"buy", upgrade.BuyButtonsShown()}, {"values", upgrade.numText},
      {"totals", upgrade.totalText},
  };
  return Reply::Line(state.dump());
}

Reply WheelState(Console&, const Args&) {
  LuckDrawPlane& plane = Plane();
  const LuckDraw& wheel = *plane._currentLuckDraw;
  // Here tiles is a count, unlike the list of ids under the same key in the shop's state.
  nlohmann::json state = {
      {"free", plane.IsCanFreeLuckDrawToday()},   {"walking", wheel.IsWalking()},
      {"highlight", wheel._currentSelectedIndex}, {"drawn", wheel._chooseLuckDrawItemIndex},
      {"speed", wheel._middleRotateSpeed},        {"tiles", wheel._luckDrawItemList.size()},
  };
  return Reply::Line(state.dump());
}

}  // namespace

void RegisterEconomyCommands(Console& console) {
  console.Register("shop", "",
                   "the weapon shop as JSON: tab, selection, tile ids, buttons shown, stat texts",
                   ShopState);
  console.Register("shop tab", "TAB", "chooses the assault, sniper or supply tab",
                   [](Console& c, const Args& args) {
                     // Must keep the order of the words given to Choice: "sniper" is word 1 and
                     // picks index[1]. Going through the array means the tab constants may have
                     // any values.
                     const int index[] = {ShopManagerPanel::kAssaultTab,
                                          ShopManagerPanel::kSniperTab,
                                          ShopManagerPanel::kSupplyTab};
                     Shop()._WeaponPanelBtn(index[args.Choice(0, {"assault", "sniper", "supply"})]);
                     // The arguments are passed on just to fit the signature; ShopState ignores
                     // them.
                     return ShopState(c, args);
                   });
  console.Register("shop select", "INDEX", "selects a tile of the tab on show",
                   [](Console& c, const Args& args) {
                     Shop().SetCurrentIndex(args.Int32(0));
                     return ShopState(c, args);
                   });
  console.Register(
      "shop buy", "CURRENCY", "buys the selected entry with cash or gold",
      [](Console&, const Args& args) {
        // A refused purchase is an ordinary answer, not an error, so a script can test for it:
        // "expect shop buy gold refused" passes when the shop turns the purchase down.
        return Reply::Line(Shop().OnClickBuyGunBtn(Currency(args, 0)) ? "bought" : "refused");
      });
  console.Register("shop equip", "", "equips the selected weapon into its slot",
                   [](Console& c, const Args& args) {
                     // Acts on the selection already made in the shop; the command takes no
                     // argument of its own.
                     Shop()._equidButton();
                     return ShopState(c, args);
                   });
  console.Register("upgrade", "",
                   "the upgrade page as JSON: weapon, attribute, buttons shown, value texts",
                   UpgradeState);
  console.Register(
      "upgrade select", "ATTRIBUTE", "selects Damage, FireRate, Accuracy or Capacity for buying",
      [](Console& c, const Args& args) {
        // The word's position is itself the attribute number, so "Accuracy" selects 2. Reordering
        // the words would select other attributes.
        Upgrade().SelectAttribute(
            static_cast<int>(args.Choice(0, {"Damage", "FireRate", "Accuracy", "Capacity"})));
        return UpgradeState(c, args);
      });
  console.Register(
      "upgrade buy", "CURRENCY", "buys one step of the selected attribute",
      [](Console&, const Args& args) {
        // Buys for the attribute selected on the page, so "upgrade select" has to come first when
        // another one is wanted.
        return Reply::Line(Upgrade().OnClickBuyGunBtn(Currency(args, 0)) ? "bought" : "refused");
      });
  console.Register("wheel", "",
                   "the lucky draw as JSON: free spin due, walking, highlight, drawn tile",
                   WheelState);
  console.Register("wheel spin", "BUTTON", "presses the free or the gold spin button",
                   [](Console& c, const Args& args) {
                     // Runs no frame between the press and the answer, so the state is that of the
                     // moment right after the press. Frames must be advanced by another command to
                     // see the wheel move on.
                     if (args.Choice(0, {"free", "gold"}) == 0) {
                       Plane()._FreeButton();
                     } else {
                       Plane()._SpinButton();
                     }
                     return WheelState(c, args);
                   });
}

}  // namespace app
