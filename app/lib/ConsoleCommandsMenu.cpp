/*
 * Registers the commands for the main menu, the reward dialog, the toast, the played sounds and
 * the application's state. Menu, Dialog and Toast fetch the running instance at each use and throw
 * when there is none, so the handlers built on them work only in scenes that have it. MenuPanels
 * supplies the one list of panels from which both the open ones and the ones that can be shown are
 * worked out. Commands that change something answer with the state read back afterwards. The sound
 * commands only read the audio's record of plays.
 */
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/MainMenuManager.h"
#include "frontend/ReceiveRewardPlane.h"
#include "frontend/Tips.h"
#include "platform/audio/Audio.h"
#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace app {

namespace {

using GameObjectRef = platform::Ref<platform::GameObject>;

// Used in both directions: RewardLast turns a kind into its name and RewardShow a name into its
// kind. The refusal text in RewardShow repeats these names, so the two must change together.
constexpr platform::EnumName<SignInGiftType> kGiftNames[] = {
    {SignInGiftType::Gold, "Gold"},
    {SignInGiftType::Grenade, "Grenade"},
    {SignInGiftType::MedicalBag, "MedicalBag"},
    {SignInGiftType::Gun, "Gun"},
    {SignInGiftType::Energy, "Energy"},
    {SignInGiftType::Cash, "Cash"},
    {SignInGiftType::Character, "Character"},
};

// The reference is meant for the current command only; keeping it would outlive a change of scene.
MainMenuManager& Menu() {
  MainMenuManager* menu = MainMenuManager::Instance.Get();
  if (!menu) {
    throw ConsoleError("no menu is running");
  }
  return *menu;
}

ReceiveRewardPlane& Dialog() {
  ReceiveRewardPlane* dialog = ReceiveRewardPlane::Instance.Get();
  if (!dialog) {
    throw ConsoleError("no reward dialog in this scene");
  }
  return *dialog;
}

Tips& Toast() {
  Tips* tips = Tips::instance.Get();
  if (!tips) {
    throw ConsoleError("no toast in this scene");
  }
  return *tips;
}

// An unset reference counts as closed, and so does a panel that is active itself but has an
// inactive parent.
bool IsOpen(const GameObjectRef& panel) { return panel && panel->ActiveInHierarchy(); }

// The menu's panels in drawing order of the question "what is open": the main menu, the
// panel set in ShowPanel's order, the cross-promotion panel.
std::vector<const GameObjectRef*> MenuPanels(const MainMenuManager& m) {
  std::vector<const GameObjectRef*> panels{&m.mainMenuPanel};
  for (const GameObjectRef* panel : m.PanelSet()) {
    panels.push_back(panel);
  }
  panels.push_back(&m.MoreGamePanel);
  return panels;
}

nlohmann::json OpenPanels(const MainMenuManager& m) {
  nlohmann::json open = nlohmann::json::array();
  for (const GameObjectRef* panel : MenuPanels(m)) {
    if (IsOpen(*panel)) {
      open.push_back((*panel)->Name());
    }
  }
  return open;
}

// A text that is not set in the scene reads as empty, so an answer cannot tell it from one that is
// blank.
std::string TextOf(const platform::Ref<platform::Text>& text) { return text ? text->text : ""; }

Reply MenuState(Console&, const Args&) {
  const MainMenuManager& m = Menu();
  // The header holds the strings on display, not the stored balances, so it shows what the player
  // reads even when a label has not been refreshed.
  const nlohmann::json state = {
      {"open", OpenPanels(m)},
      {"playtimes", m.playtimes},
      {"isShowAds", m.isShowAds},
      {"character", IsOpen(m.character)},
      {"dailyDue", m.IsShowDailyPanel()},
      {"header",
       {{"cash", TextOf(m.cashText)},
        {"gold", TextOf(m.goldText)},
        {"energy", TextOf(m.energyText)}}},
  };
  return Reply::Line(state.dump());
}

Reply ShowMenuPanel(Console&, const Args& args) {
  MainMenuManager& m = Menu();
  std::vector<std::string> names;
  for (const GameObjectRef* panel : MenuPanels(m)) {
    // Unset panels have no name to match. The cross-promotion panel is in the list for the
    // question of what is open, but it cannot be shown from here.
    if (!*panel || panel == &m.MoreGamePanel) {
      continue;
    }
    // Names are gathered along the way for the refusal below, which is reached only after all
    // panels were tried and so lists every one that can be shown.
    names.push_back((*panel)->Name());
    if ((*panel)->Name() == args.Text(0)) {
      m.ShowPanel(*panel);
      // The open panels are read again after the call, so the answer is what the menu really did
      // and not what was asked.
      return Reply::Line(OpenPanels(m).dump());
    }
  }
  std::string known;
  for (const std::string& name : names) {
    known += (known.empty() ? "" : ", ") + name;
  }
  throw args.Refuse(0, "expected one of " + known);
}

Reply RewardLast(Console&, const Args&) {
  const ReceiveRewardPlane& d = Dialog();
  // Before the first reward there is nothing to describe, and the answer is the plain word none
  // instead of JSON.
  if (!d.lastShown) {
    return Reply::Line("none");
  }
  const ReceiveRewardPlane::Shown& last = *d.lastShown;
  nlohmann::json icons = nlohmann::json::array();
  // Tests each icon's own active flag and not its parents', so the icons of the last reward are
  // still reported after the dialog has closed.
  for (const platform::Ref<platform::Image>* icon :
       {&d._recieveCashImg, &d._recieveGunImg, &d._recieveGoldImg, &d._recieveEngryImg,
        &d._recieveGrenadeImg, &d._recieveHealthImg}) {
    if (*icon && (*icon)->gameObject().ActiveSelf()) {
      icons.push_back((*icon)->gameObject().Name());
    }
  }
  // The amount is judged by its own flag in the same way; a hidden amount is answered as null,
  // which differs from a shown but empty text.
  const bool amountShown = d._recieveNumTxt && d._recieveNumTxt->gameObject().ActiveSelf();
  // A weapon id of 0 means that no weapon came with the reward and is answered as null.
  const nlohmann::json answer = {
      {"kind", std::string(platform::NameOf(kGiftNames, last.giftType, "unknown"))},
      {"num", last.num},
      {"weapon", last.weaponId == 0 ? nlohmann::json(nullptr) : nlohmann::json(last.weaponId)},
      {"amountText",
       amountShown ? nlohmann::json(TextOf(d._recieveNumTxt)) : nlohmann::json(nullptr)},
      {"nameText", TextOf(d._recieveNameTxt)},
      {"icons", icons},
      {"open", d.gameObject().ActiveInHierarchy()},
  };
  return Reply::Line(answer.dump());
}

// Shows the dialog as the game's callers do: its object first, then the show, which credits.
Reply RewardShow(Console& console, const Args& args) {
  ReceiveRewardPlane& d = Dialog();
  const std::optional<SignInGiftType> kind = platform::ValueOf(kGiftNames, args.Text(0));
  if (!kind) {
    throw args.Refuse(0, "expected Gold, Grenade, MedicalBag, Gun, Energy, Cash or Character");
  }
  const std::int32_t num = args.Int32(1);
  WeaponItem* weapon = nullptr;
  // The optional weapon is resolved before the dialog is opened, so a bad id is refused without
  // anything being credited.
  if (args.Has(2)) {
    const std::int64_t id = args.Int(2);
    WeaponManager* catalogue = WeaponManager::Instance.Get();
    // Ids count from 1 while the list counts from 0: with 20 weapons, id 1 is element 0, id 20 is
    // element 19, and 0 and 21 are refused. The size is compared only after id is known to be
    // positive, since the cast would turn a negative one into a huge number.
    if (!catalogue || id < 1 || static_cast<std::size_t>(id) > catalogue->weapons.size()) {
      throw args.Refuse(2, "no weapon with that id");
    }
    weapon = &catalogue->weapons[static_cast<std::size_t>(id - 1)];
  }
  d.gameObject().SetActive(true);
  d.ShowRecievedPlane(*kind, num, weapon);
  // RewardLast reads no arguments, so passing this command's on does no harm; its answer shows
  // what the dialog recorded.
  return RewardLast(console, args);
}

Reply TipsState(Console&, const Args&) {
  const Tips& t = Toast();
  return Reply::Line(nlohmann::json{{"showing", t.IsShowing()}, {"text", t.Content()}}.dump());
}

Reply TipsShow(Console& console, const Args& args) {
  const float seconds = args.FiniteFloat(0);
  if (seconds < 0.0f) {
    throw args.Refuse(0, "expected a number of at least 0");
  }
  // The text is everything after the first argument, so "tips show 2 Well done" shows "Well done"
  // for 2 seconds.
  Toast().ShowTips(args.Rest(1), seconds);
  return TipsState(console, args);
}

Reply Sounds(Console& console, const Args&) {
  nlohmann::json plays = nlohmann::json::array();
  for (const platform::AudioPlay& play : console.GetEngine().Get<platform::Audio>().Played()) {
    plays.push_back({{"frame", play.frame},
                     {"clip", play.clip},
                     {"source", play.source},
                     {"oneShot", play.oneShot},
                     {"audible", play.Audible()}});
  }
  // The record may hold names that are not valid UTF-8, on which dump would throw by default; with
  // this handler the bad bytes become the replacement character. The -1 keeps the answer on one
  // line.
  return Reply::Line(plays.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Thousandths are enough to read a pan or a loudness, and keep the line short.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

// Goes through the same record as Sounds, in the same order, so entries of the two answers can be
// matched by position if no sound was played in between.
Reply HeardSounds(Console& console, const Args&) {
  nlohmann::json plays = nlohmann::json::array();
  for (const platform::AudioPlay& play : console.GetEngine().Get<platform::Audio>().Played()) {
    plays.push_back({{"frame", play.frame},
                     {"clip", play.clip},
                     {"source", play.source},
                     {"heard", Rounded(play.Heard())},
                     {"pan", Rounded(play.placement.pan)},
                     {"cutoff", Rounded(play.placement.cutoff)},
                     {"pitch", Rounded(play.pitch)},
                     {"dropped", play.dropped}});
  }
  return Reply::Line(plays.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

Reply ApplicationState(Console& console, const Args&) {
  const platform::Application& a = console.GetEngine().GetApplication();
  const nlohmann::json state = {
      {"productName", a.productName}, {"identifier", a.identifier},
      {"version", a.version},         {"quitRequested", a.IsQuitRequested()},
      {"paused", a.IsPaused()},       {"clipboard", a.ClipboardText()},
  };
  // The clipboard can hold text from outside the game, so invalid bytes are replaced here as well
  // instead of failing the command.
  return Reply::Line(state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

// Registering needs no menu, dialog or toast: the handlers look them up when they run, so these
// commands can be added before any scene is loaded.
void RegisterMenuCommands(Console& console) {
  console.Register("menu", "",
                   "the menu as JSON: open panels, returns counted, the interstitial latch, the "
                   "soldier, whether a sign-in is due, the header's texts",
                   MenuState);
  console.Register("menu panel", "", "the open menu panels, as JSON",
                   [](Console&, const Args&) { return Reply::Line(OpenPanels(Menu()).dump()); });
  console.Register("menu show", "PANEL",
                   "shows one panel as the menu does (closing the others); answers the open ones",
                   ShowMenuPanel);
  console.Register(
      "menu daily", "", "whether a sign-in reward is due now",
      [](Console&, const Args&) { return Reply::Line(FormatBool(Menu().IsShowDailyPanel())); });
  console.Register("reward last", "",
                   "the reward the dialog showed last, as JSON (\"none\" before the first)",
                   RewardLast);
  console.Register("reward show", "KIND AMOUNT [WEAPON]",
                   "opens the reward dialog with a reward, which credits it; WEAPON is a "
                   "catalogue id for Gun",
                   RewardShow);
  console.Register("tips", "", "the toast: whether it shows, and its text", TipsState);
  console.Register("tips show", "SECONDS TEXT...", "shows the toast for SECONDS", TipsShow);
  console.Register("recorded sounds", "",
                   "every sound played so far (the latest 4096), oldest first, as JSON", Sounds);
  console.Register("recorded sounds heard", "",
                   "the same plays as the listener heard them: loudness, pan, low-pass, pitch, "
                   "dropped by the voice cap",
                   HeardSounds);
  console.Register("application", "",
                   "the application: name, identifier, version, quit requested, paused, the "
                   "copied text",
                   ApplicationState);
}

}  // namespace app
