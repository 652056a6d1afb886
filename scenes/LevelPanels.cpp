/*
 * Builds two full-screen menu panels, level selection with its briefing and the daily reward
 * calendar, as trees of widgets laid out in reference units. Each panel is switched off first,
 * then its controllers are added and their references filled while the children are created.
 * Clicks reach the controllers through references that are tested at click time. The finished
 * panels are stored in the menu manager, which also supplies the handlers of the back and close
 * buttons.
 */
#include "scenes/LevelPanels.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>

#include "frontend/DailRewaredPanel.h"
#include "frontend/LevelScrollView.h"
#include "frontend/LevelSelectionManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/MissionSelectionManager.h"
#include "frontend/SignInCalendar.h"
#include "mission/LevelCatalogue.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuWidgets.h"

namespace {

using platform::Engine;
using platform::GameObject;
using platform::Ref;
using Align = platform::TextAnchor;
using menuwidgets::CanvasFont;
using menuwidgets::ImageAt;
using menuwidgets::kFullScreen;
using menuwidgets::kMutedColor;
using menuwidgets::kTitleColor;
using menuwidgets::Label;
using menuwidgets::Widget;

// Fifteen levels in five columns make three rows; the row formula in BuildLevelList counts on
// three to centre the grid vertically.
constexpr int kLevelsPerPage = 15;
constexpr int kPages = 2;
constexpr int kColumns = 5;
// Integer division gives 2, so columns 0 to 4 become -2 to 2 around the page's centre.
constexpr int kCentreColumn = kColumns / 2;
// The scroll view on the left of the screen and one level button's size.
constexpr glm::vec2 kPageView{1040.0f, 640.0f};
// The view spans x from -900 to 140 (-380 plus or minus 520). The briefing, 640 wide around 560,
// starts at 240, so widening either one uses up the gap of 100.
constexpr glm::vec2 kPageViewAt{-380.0f, -60.0f};
constexpr glm::vec2 kLevelButton{170.0f, 170.0f};
// Five columns take 4 * 200 + 170 = 970 of the view's 1040, and three rows take 2 * 205 + 170 =
// 580 of its 640. A larger pitch or button soon reaches the mask's edge.
constexpr glm::vec2 kLevelPitch{200.0f, 205.0f};
constexpr float kBriefingColumn = 560.0f;
// The row of titles just below the menu's header.
constexpr float kBelowHeader = 350.0f;
constexpr glm::vec2 kDayCell{210.0f, 250.0f};
// The flick factor of the level pages: a release carries the choice on by this share of
// the drag.
constexpr float kPageSensitivity = 1.0f;

// The handlers play their own click sound, so the buttons are bound without one.
GameObject& ButtonAt(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                     glm::vec2 size, std::string_view sprite, std::string label,
                     std::function<void()> action, int referenceFont = 38) {
  GameObject& object = Widget(engine, std::move(name), parent, position, size);
  object.AddComponent<platform::Image>().SetSprite(sprite);
  // An empty label creates no "Text" child, which leaves room for callers that lay out their own
  // contents, as the start and buy buttons do.
  if (!label.empty()) {
    Label(engine, "Text", object, {}, size, std::move(label), referenceFont);
  }
  EventTriggerListener::OnClickAddListener(object.AddComponent<platform::Button>(),
                                           std::move(action), false);
  return object;
}

// Binds a handler to its object for use as a button action. The reference is looked up again at
// each click, so a click does nothing once it yields null.
template <class T>
std::function<void()> Call(T& target, void (T::*handler)()) {
  return [ref = Ref<T>(target), handler] {
    if (T* t = ref.Get()) {
      (t->*handler)();
    }
  };
}

// Pads to two digits, so 7 gives "07" and 12 gives "12". The level and day object names and the
// gun sprite names are built from it.
std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// One level button: number, lock, selection highlight and three stars. A locked level shows
// its lock in place of the number; level 1 starts open.
GameObject& LevelButton(Engine& engine, GameObject& page, int level, glm::vec2 at,
                        LevelSelectionManager& levels) {
  GameObject& button = ButtonAt(
      engine, "Level" + TwoDigits(level), page, at, kLevelButton, "level_button",
      std::to_string(level),
      [ref = Ref<LevelSelectionManager>(levels), level] {
        // The level number is captured by value, so each button reports its own level; the manager
        // is looked up at the click.
        if (LevelSelectionManager* l = ref.Get()) {
          l->_LevelButton(level);
        }
      },
      56);
  // The highlight measures 190 by 190 against the button's 170, so 10 units show on every side. It
  // is named from the manager's constant, as are the lock and the filled stars, so the names stay
  // in step.
  GameObject& selected = ImageAt(engine, std::string(LevelSelectionManager::kSelectedImage), button,
                                 {}, kLevelButton + glm::vec2{20.0f, 20.0f}, "level_selected")
                             .gameObject();
  selected.SetActive(false);
  GameObject& lock = ImageAt(engine, std::string(LevelSelectionManager::kLockImage), button, {},
                             {90.0f, 90.0f}, "icon_lock")
                         .gameObject();
  lock.SetActive(level != 1);
  // The number is the label that ButtonAt created, so the label passed above must not be empty:
  // the child found here is used directly.
  button.FindChild(LevelSelectionManager::kNumberText)->SetActive(level == 1);
  // The stars stand at x -48, 0 and 48. Each filled star shares the place of an empty one and
  // starts hidden, so showing it is enough to mark the star as earned.
  for (int s = 0; s < 3; ++s) {
    ImageAt(engine, "StarEmpty-" + std::to_string(s + 1), button,
            {-48.0f + 48.0f * static_cast<float>(s), -62.0f}, {44.0f, 44.0f}, "icon_star_empty");
    ImageAt(engine, std::string(LevelSelectionManager::kStarFilled[s]), button,
            {-48.0f + 48.0f * static_cast<float>(s), -62.0f}, {44.0f, 44.0f}, "icon_star_filled")
        .gameObject()
        .SetActive(false);
  }
  return button;
}

// Scene glue of the level pages' dots: each frame, the dot of the page the view is nearest
// lights and the other dims, in the manager's colours, so the dots are right from the first
// frame and while a snap to a page runs, not only once the page has changed.
class PageDots : public platform::Component {
 public:
  Ref<LevelSelectionManager> levels;

  void LateUpdate() override {
    LevelSelectionManager* m = levels.Get();
    // With the manager, its page view or the scroll rect missing, the dots keep the colours they
    // have.
    if (!m || !m->pageView || !m->pageView->rect) {
      return;
    }
    const int page = m->pageView->NearestPage(m->pageView->rect->horizontalNormalizedPosition());
    // The array points at the manager's own references, in page order, so entry i is the dot of
    // page i.
    const platform::Ref<platform::Image>* spots[] = {&m->selectedLevelSpot1,
                                                     &m->selectedLevelSpot2};
    // The count of two goes with kPages. With a third page, page 2 would match neither dot and
    // both would dim.
    for (int i = 0; i < 2; ++i) {
      if (platform::Image* dot = spots[i]->Get()) {
        dot->color = i == page ? m->selectedColor : m->noSelectedColor;
      }
    }
  }
};

// Creates the scrolling pages and hands the manager what it works with: the page view, the
// buttons, the lock panel, the two dots and the star total.
void BuildLevelList(Engine& engine, GameObject& panel, LevelSelectionManager& levels) {
  GameObject& view = Widget(engine, "LevelScrollView", panel, kPageViewAt, kPageView);
  // The page not shown stays hidden beyond the view's edges.
  view.AddComponent<platform::RectMask>();
  platform::ScrollRect& scroll = view.AddComponent<platform::ScrollRect>();
  GameObject& content = engine.CreateGameObject("Content", &view);
  platform::RectTransform& contentRect = platform::RectTransform::Ensure(content);
  // Pinned by its left edge, so page 0 shows at scroll position 0 and the pages' positions
  // hold while the scroll view widens content on its first frame.
  contentRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  contentRect.SetPivot({0.0f, 0.5f});
  // The widget helpers are passed reference units, but this rect is set directly, so the scale to
  // canvas units is applied by hand here and for the pages below.
  contentRect.SetSize(kPageView * kReferenceToCanvas);
  contentRect.SetAnchoredPosition({0.0f, 0.0f});
  scroll.content = &contentRect;

  LevelScrollView& pages = view.AddComponent<LevelScrollView>();
  pages.rect = &scroll;
  pages.content = &contentRect;
  pages.sensitivity = kPageSensitivity;
  levels.pageView = &pages;

  for (int p = 0; p < kPages; ++p) {
    GameObject& page = engine.CreateGameObject("Page" + std::to_string(p), &content);
    platform::RectTransform& pageRect = platform::RectTransform::Ensure(page);
    pageRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    pageRect.SetSize(kPageView * kReferenceToCanvas);
    // The pages lie side by side from content's left edge: page 0 is placed at 0.5 * 1040 = 520
    // and page 1 at 1.5 * 1040 = 1560, before scaling.
    pageRect.SetAnchoredPosition(
        {kPageView.x * (static_cast<float>(p) + 0.5f) * kReferenceToCanvas, 0.0f});
    for (int i = 0; i < kLevelsPerPage; ++i) {
      // Levels count from 1 across the pages: page 1, button 0 gives 1 * 15 + 0 + 1 = 16.
      const int level = p * kLevelsPerPage + i + 1;
      // A grid of kColumns, centred, filled from the top row down.
      const int column = i % kColumns - kCentreColumn;
      // Level 8 has i = 7, so column 7 % 5 - 2 = 0 and row 1, which is the page's centre. Level 1
      // has column -2 and row 0, which is (-400, 205).
      const int row = i / kColumns;
      const glm::vec2 at{kLevelPitch.x * static_cast<float>(column),
                         kLevelPitch.y * static_cast<float>(1 - row)};
      // Buttons are appended in level order, so level n ends up n - 1 places after the first one
      // added here.
      levels.levels.emplace_back(LevelButton(engine, page, level, at, levels));
    }
    // Only the second page has a lock. It covers the whole page and is created after the page's
    // buttons, so that it lies over them.
    if (p == 1) {
      GameObject& lock = Widget(engine, "Level16_30LockPanel", page, {}, kPageView);
      lock.AddComponent<platform::Image>().SetSprite("level_page_lock");
      // The lock and its note sit on a plate of their own, so the tiles seen through the
      // overlay do not run through them.
      GameObject& plate =
          ImageAt(engine, "Plate", lock, {0.0f, -10.0f}, {720.0f, 340.0f}, "panel_dialog")
              .gameObject();
      ImageAt(engine, "LockIcon", plate, {0.0f, 60.0f}, {140.0f, 140.0f}, "icon_lock");
      Label(engine, "Note", plate, {0.0f, -80.0f}, {660.0f, 70.0f},
            "Earn " + std::to_string(LevelSelectionManager::kPageOneStars + 1) + " stars to unlock",
            44, Align::MiddleCenter, kTitleColor);
      // The overlay starts hidden, and the manager gets the reference through which it can be
      // shown.
      lock.SetActive(false);
      levels.level16_30LockPanel = &lock;
    }
  }

  // This gives -60 - 320 - 40 = -420, which is 40 below the view's bottom edge. The dots are
  // placed 30 to each side of the view's centre and so follow it if the view is moved.
  const float dotsY = kPageViewAt.y - kPageView.y / 2.0f - 40.0f;
  levels.selectedLevelSpot1 = &ImageAt(engine, "PageDot1", panel, {kPageViewAt.x - 30.0f, dotsY},
                                       {36.0f, 36.0f}, "page_dot");
  levels.selectedLevelSpot2 = &ImageAt(engine, "PageDot2", panel, {kPageViewAt.x + 30.0f, dotsY},
                                       {36.0f, 36.0f}, "page_dot");
  // The component reads the dots through the manager on each frame and keeps no copy, so dots
  // assigned later would be picked up too.
  PageDots& dots = panel.AddComponent<PageDots>();
  dots.levels = levels;
  ImageAt(engine, "TotalStarsIcon", panel, {40.0f, kBelowHeader}, {70.0f, 70.0f},
          "icon_star_filled");
  levels.totalStarsText = &Label(engine, "TotalStarsText", panel, {150.0f, kBelowHeader},
                                 {120.0f, 70.0f}, "0", 52, Align::MiddleLeft);
}

// Lays out the briefing column and stores in the manager each text and image that has to change
// later. The texts and gun sprites given here are starting values.
void BuildBriefing(Engine& engine, GameObject& panel, MissionSelectionManager& b,
                   const LevelCatalogue& levels) {
  const float x = kBriefingColumn;
  GameObject& frame = Widget(engine, "Briefing", panel, {x, -40.0f}, {640.0f, 800.0f});
  frame.AddComponent<platform::Image>().SetSprite("panel_stats");
  b.missionNumberText = &Label(engine, "MissionNumberText", frame, {0.0f, 340.0f}, {560.0f, 70.0f},
                               "Mission 1", 56, Align::MiddleCenter, kTitleColor);
  b.firstObjectiveText = &Label(engine, "FirstObjectiveText", frame, {0.0f, 260.0f},
                                {560.0f, 50.0f}, "", 32, Align::MiddleLeft);
  b.secondObjectiveText = &Label(engine, "SecondObjectiveText", frame, {0.0f, 205.0f},
                                 {560.0f, 50.0f}, "", 32, Align::MiddleLeft);
  b.thirdObjectiveText = &Label(engine, "ThirdObjectiveText", frame, {0.0f, 150.0f},
                                {560.0f, 50.0f}, "", 32, Align::MiddleLeft);
  b.primaryWeapons =
      &ImageAt(engine, "PrimaryWeapon", frame, {-140.0f, 60.0f}, {250.0f, 62.0f}, "gun_01");
  b.secondaryWeapons =
      &ImageAt(engine, "SecondaryWeapon", frame, {140.0f, 60.0f}, {250.0f, 62.0f}, "gun_10");

  // Builds one row for a consumable: icon, owned amount and buy button. The amount parameter
  // refers to a field of the manager, so the assignment inside fills that field. The lambda
  // captures this function's locals by reference and must not outlive the call.
  const auto stock = [&](const char* name, float y, std::string_view icon,
                         platform::Ref<platform::Text>& amount, std::function<void()> buy) {
    ImageAt(engine, std::string(name) + "Icon", frame, {-230.0f, y}, {70.0f, 70.0f}, icon);
    amount = &Label(engine, std::string(name) + "AmountText", frame, {-60.0f, y}, {240.0f, 60.0f},
                    "Own: 0", 32, Align::MiddleLeft);
    // The label is empty because the button shows three things side by side: the amount bought, a
    // gold icon and the price. Amount and price come from the manager's constants, so what is
    // shown follows them.
    GameObject& button = ButtonAt(engine, "Buy" + std::string(name) + "Button", frame, {190.0f, y},
                                  {200.0f, 80.0f}, "button_orange", "", std::move(buy));
    Label(engine, "Amount", button, {-50.0f, 0.0f}, {80.0f, 60.0f},
          "+" + std::to_string(MissionSelectionManager::kConsumableAmount), 32);
    ImageAt(engine, "GoldIcon", button, {10.0f, 0.0f}, {40.0f, 40.0f}, "icon_gold");
    Label(engine, "Price", button, {60.0f, 0.0f}, {80.0f, 60.0f},
          std::to_string(MissionSelectionManager::kConsumablePrice), 30);
  };
  stock("Grenade", -40.0f, "icon_grenade", b.grenadeAmountText,
        Call(b, &MissionSelectionManager::_BuyGrenadeButton));
  stock("HealthKit", -140.0f, "icon_health_kit", b.healthKitAmountText,
        Call(b, &MissionSelectionManager::_BuyHealthKitButton));

  ButtonAt(engine, "WeaponShopButton", frame, {-150.0f, -300.0f}, {250.0f, 105.0f}, "button_blue",
           "WEAPONS", Call(b, &MissionSelectionManager::_WeaponShopButton));
  // The label is left empty here too. The button's own "Text" is shifted 30 to the left to make
  // room for the energy icon and the cost.
  GameObject& start = ButtonAt(engine, "StartButton", frame, {150.0f, -300.0f}, {250.0f, 105.0f},
                               "button_green", "", Call(b, &MissionSelectionManager::_StartButton));
  Label(engine, "Text", start, {-30.0f, 0.0f}, {150.0f, 80.0f}, "START", 40);
  ImageAt(engine, "EnergyIcon", start, {70.0f, 0.0f}, {40.0f, 40.0f}, "icon_energy");
  Label(engine, "Cost", start, {105.0f, 0.0f}, {40.0f, 60.0f},
        std::to_string(MissionSelectionManager::kEnergyCost), 30);

  // The energy cost is shown a second time, 100 above the centre of the start button. It is
  // created hidden and handed to the manager.
  GameObject& anim = Widget(engine, "EnergyAnim", frame, {150.0f, -200.0f}, {200.0f, 80.0f});
  ImageAt(engine, "Icon", anim, {-40.0f, 0.0f}, {60.0f, 60.0f}, "icon_energy");
  Label(engine, "Text", anim, {40.0f, 0.0f}, {100.0f, 60.0f},
        "-" + std::to_string(MissionSelectionManager::kEnergyCost), 44, Align::MiddleCenter,
        kTitleColor);
  anim.SetActive(false);
  b.energyAnim = &anim;

  // Levels count from 1 but the list from 0, so with a list that starts empty the pair of level 1
  // is entry 0. Only the second and third objectives are stored; the first has a text field but no
  // entry here.
  for (int level = 1; level <= levels.Count(); ++level) {
    const LevelMission& mission = levels.MissionOf(level);
    b.objectives.push_back({mission.secondObjective, mission.thirdObjective});
  }
}

// Picks the sprite for a reward kind. Guns and characters leave the switch and take the final
// return; for guns the caller replaces that sprite with the one of the actual weapon. With no
// default case, a compiler that warns about unhandled enumerators can point out a new kind.
std::string_view KindIcon(SignInGiftType kind) {
  switch (kind) {
    case SignInGiftType::Gold:
      return "icon_gold";
    case SignInGiftType::Grenade:
      return "icon_grenade";
    case SignInGiftType::MedicalBag:
      return "icon_health_kit";
    case SignInGiftType::Energy:
      return "icon_energy";
    case SignInGiftType::Cash:
      return "icon_cash";
    case SignInGiftType::Gun:
    case SignInGiftType::Character:
      break;
  }
  return "gun_01";
}

}  // namespace

GameObject& BuildLevelSelection(Engine& engine, MainMenuManager& menu, GameObject& canvas,
                                GameObject& loading, const LevelCatalogue& catalogue) {
  GameObject& panel = Widget(engine, "LevelSelectionPanel", canvas, {}, kFullScreen);
  // Inactive before its controllers are added: their creation steps read every reference.
  panel.SetActive(false);
  panel.AddComponent<platform::Image>().SetSprite("panel_background");
  Label(engine, "Title", panel, {-380.0f, kBelowHeader}, {600.0f, 100.0f}, "SELECT LEVEL", 64,
        Align::MiddleCenter, kTitleColor);
  ButtonAt(engine, "BackButton", panel, {-860.0f, kBelowHeader}, {110.0f, 110.0f}, "button_back",
           "", Call(menu, &MainMenuManager::_BackFromLevelPanel));

  // Both controllers sit on the panel object itself, so switching the panel on or off affects them
  // together.
  LevelSelectionManager& levels = panel.AddComponent<LevelSelectionManager>();
  levels.levelSelectionPanel = &panel;
  BuildLevelList(engine, panel, levels);

  MissionSelectionManager& briefing = panel.AddComponent<MissionSelectionManager>();
  // These references are copied as they stand now. A shop or upgrade panel set in menu afterwards
  // would not reach the briefing.
  briefing.weaponShopPanel = menu.weaponShopPanel;
  briefing.weaponUpgradePanel = menu.weaponUpgradePanel;
  briefing.loadingPanel = &loading;
  BuildBriefing(engine, panel, briefing, catalogue);

  menu.levelSelectionPanel = &panel;
  menu.briefingController = &briefing;
  return panel;
}

GameObject& BuildDailyReward(Engine& engine, MainMenuManager& menu, GameObject& canvas,
                             GameObject& rewardDialog, const SignInCalendar& calendar) {
  GameObject& panel = Widget(engine, "DailyRewardPanel", canvas, {}, kFullScreen);
  // Switched off before any component is added, as in BuildLevelSelection, so the calendar is not
  // live while its references are still being filled.
  panel.SetActive(false);
  panel.AddComponent<platform::Image>().SetSprite("panel_background");
  Label(engine, "Title", panel, {0.0f, kBelowHeader}, {1000.0f, 100.0f}, "DAILY BONUS", 64,
        Align::MiddleCenter, kTitleColor);
  Label(engine, "Note", panel, {0.0f, kBelowHeader - 70.0f}, {1400.0f, 50.0f},
        "Come back every day: one reward a day, the best on days 7 and 14", 28, Align::MiddleCenter,
        kMutedColor);

  GameObject& parent = Widget(engine, "ItemParent", panel, {0.0f, -60.0f}, {1600.0f, 560.0f});
  constexpr int kPerRow = 7;
  constexpr int kCentreDay = kPerRow / 2;
  // Days count from 1 and the array from 0. Day 9 reads entry 8 and lands in column 8 % 7 - 3 = -2
  // of row 1, at (-440, -135).
  for (int day = 1; day <= SignInCalendar::kDays; ++day) {
    const SignInCalendar::Day& reward = calendar.days[static_cast<std::size_t>(day - 1)];
    const int column = (day - 1) % kPerRow - kCentreDay;
    const int row = (day - 1) / kPerRow;
    // Cells are 220 apart, so a row of seven spans 6 * 220 + 210 = 1530 of the parent's 1600. The
    // rows are 270 apart for cells 250 high, which leaves a gap of 20. Every row after the first
    // gets the same y, so the layout holds two rows.
    GameObject& cell = Widget(
        engine, "Day" + TwoDigits(day), parent,
        {(kDayCell.x + 10.0f) * static_cast<float>(column), row == 0 ? 135.0f : -135.0f}, kDayCell);
    cell.AddComponent<platform::Image>().SetSprite("signin_cell");
    Label(engine, "DayText", cell, {0.0f, 95.0f}, {200.0f, 44.0f}, "Day " + std::to_string(day), 30,
          Align::MiddleCenter, kTitleColor);
    const bool gun = reward.kind == SignInGiftType::Gun;
    std::string icon(KindIcon(reward.kind));
    // A gun day shows its own weapon: id 4 gives "gun_04". Gun pictures are drawn wide, 190 by 50,
    // where other icons are square.
    if (gun) {
      icon = "gun_" + TwoDigits(reward.weapon);
    }
    ImageAt(engine, "Icon", cell, {0.0f, 10.0f},
            gun ? glm::vec2{190.0f, 50.0f} : glm::vec2{96.0f, 96.0f}, icon);
    Label(engine, "Amount", cell, {0.0f, -80.0f}, {200.0f, 44.0f},
          gun ? std::string("WEAPON") : std::to_string(reward.amount), 32);
    // The received mark covers the icon and starts hidden. Its name comes from DailRewaredItem, so
    // the two stay in step.
    ImageAt(engine, std::string(DailRewaredItem::kReceiveName), cell, {0.0f, 10.0f},
            {130.0f, 130.0f}, "signin_received")
        .gameObject()
        .SetActive(false);
    // The cell carries its reward as data. itemIndex is the day counted from 1, and the weapon id
    // is 0 on every day that is not a gun day, whatever the calendar entry holds.
    DailRewaredItem& item = cell.AddComponent<DailRewaredItem>();
    item.itemIndex = day;
    item.giftType = reward.kind;
    item.rewardNum = reward.amount;
    item.rewardWeaponId = gun ? reward.weapon : 0;
  }

  // The panel component has to exist before the collect button, whose action is bound to it. The
  // close button is bound to the menu instead.
  DailRewaredPanel& daily = panel.AddComponent<DailRewaredPanel>();
  daily.RewardPanel = &rewardDialog;
  daily.colletBtn =
      &ButtonAt(engine, "CollectButton", panel, {0.0f, -430.0f}, {360.0f, 120.0f}, "button_green",
                "COLLECT", Call(daily, &DailRewaredPanel::_ReceiveDailyRewardButton));
  daily.closeBtn = &ButtonAt(engine, "CloseButton", panel, {860.0f, kBelowHeader}, {110.0f, 110.0f},
                             "button_close", "", Call(menu, &MainMenuManager::_BackToMainMenu));
  menu.dailyRewardPanel = &panel;
  return panel;
}
