/*
 * Runs the console against fixed scripts and compares transcript and exit status exactly, so
 * wording, number formatting and frame counts are part of what is tested. The table's scripts go
 * through RunScript, which gives each a fresh HeadlessRunner with an extra scene, `Widgets`, built
 * by BuildWidgets. Beside the table stand direct tests of word splitting, interactive mode, the
 * policies that service commands change, and command registration on a bare console. A changed
 * error message or widget therefore has to be matched in the rows that spell it out.
 */
#include "app/lib/Console.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include <string>
#include <vector>

#include "FreshRun.h"
#include "app/lib/HeadlessRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/standins/FirstAdNetworkSdk.h"
#include "platform/standins/RemoteConfig.h"
#include "platform/standins/SecondAdNetworkSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace app {
namespace {

// What a script leaves behind, returned by value so that it outlives the runner that produced it.
struct ScriptRun {
  std::string transcript;
  // No row expects -1, so a status the console did not write shows up as a mismatch.
  int status = -1;
};

// Makes a named child of `parent` with a RectTransform of the given size and returns it, ready for
// further components. Paths such as Canvas/MainPanel/Title are made of these names along the
// parents, so renaming a widget means changing the scripts that address it.
platform::GameObject& Widget(platform::Engine& engine, std::string name,
                             platform::GameObject& parent, glm::vec2 size) {
  platform::GameObject& object = engine.CreateGameObject(std::move(name), &parent);
  // Done for every widget before other components are added, so callers can count on the
  // RectTransform; the scroll view below fetches its content's.
  platform::RectTransform::Ensure(object).SetSize(size);
  return object;
}

// A 200 by 60 object with an Image and a Button but no Text. Rows lean on that: `image
// Canvas/MainPanel/PlayButton` reads the untouched image as #FFFFFFFF with fill 1 and no sprite,
// while `text` on the same path is refused because there is no text to read.
platform::Button& WidgetButton(platform::Engine& engine, std::string name,
                               platform::GameObject& parent) {
  platform::GameObject& object = Widget(engine, std::move(name), parent, {200.0f, 60.0f});
  object.AddComponent<platform::Image>();
  return object.AddComponent<platform::Button>();
}

// One widget of every kind the console reads or operates: a main panel (title, a button that
// loads "Game", one that shows the hidden settings panel, one not interactable, a scroll view)
// and the settings panel (close button, toggle on, slider at 0.5).
void BuildWidgets(platform::Engine& engine) {
  // The widgets hang under this root. `children Canvas` lists its two panels in the order they are
  // created here, MainPanel before SettingsPanel, so swapping them breaks a row.
  platform::GameObject& canvas = engine.CreateGameObject("Canvas");
  platform::RectTransform::Ensure(canvas);
  canvas.AddComponent<platform::Canvas>();
  platform::GameObject& main = Widget(engine, "MainPanel", canvas, {1280.0f, 720.0f});
  Widget(engine, "Title", main, {600.0f, 80.0f}).AddComponent<platform::Text>("SNIPER");
  // The scene changes on a frame, not inside the click: right after it `scene` still answers
  // Widgets, and Game after one more frame. The listener holds the engine by reference, so the
  // engine has to outlive the button.
  WidgetButton(engine, "PlayButton", main).onClick.AddListener([&engine] {
    engine.GetScenes().LoadScene("Game");
  });
  // Kept in a variable because its listener can be added only once the settings panel exists,
  // further down.
  platform::Button& settingsButton = WidgetButton(engine, "SettingsButton", main);
  // Active but not interactable, so that a refused click answers `not interactable` and can be
  // told from the `inactive` of a hidden button.
  WidgetButton(engine, "LockedButton", main).interactable = false;
  platform::GameObject& scroll = Widget(engine, "LevelScroll", main, {400.0f, 200.0f});
  // The content is 1200 wide in a view of 400, which leaves 800 to scroll sideways; the `drag` row
  // asks for 200 of it. The heights are equal, so nothing overflows up or down.
  platform::GameObject& content = Widget(engine, "Content", scroll, {1200.0f, 200.0f});
  scroll.AddComponent<platform::ScrollRect>().content =
      content.GetComponent<platform::RectTransform>();

  platform::GameObject& settings = Widget(engine, "SettingsPanel", canvas, {600.0f, 400.0f});
  // The listener runs long after this function has returned, so it captures a Ref and tests it
  // before use; with an empty Ref the click does nothing.
  platform::Ref<platform::GameObject> panel = settings;
  settingsButton.onClick.AddListener([panel] {
    if (panel) {
      panel->SetActive(true);
    }
  });
  // Has no listener, since the rows need just a button inside a hidden panel. It is not switched
  // off itself, yet `active` answers false for it and a click is refused as inactive, because its
  // parent is off.
  WidgetButton(engine, "CloseButton", settings);
  // Starts on, so the row that reads it, clicks it once and reads it again goes from true to
  // false.
  Widget(engine, "MusicToggle", settings, {200.0f, 60.0f}).AddComponent<platform::Toggle>(true);
  // The row that sets this slider to 3 gets 1 back: a finite value beyond the range is clamped,
  // not refused. Starting at 0.5 lets the row tell the first reading from the clamped one.
  Widget(engine, "SensitivitySlider", settings, {400.0f, 40.0f})
      .AddComponent<platform::Slider>()
      .SetValueWithoutNotify(0.5f);
  // Hides the finished panel. A row that wants the toggle or the slider has to click
  // SettingsButton first; without that, `slider set` is refused as inactive.
  settings.SetActive(false);
}

// Runs one script on a runner of its own and returns what came of it; nothing is shared between
// calls. Registering the widget scene does not load it: a script that needs it begins with `scene
// load Widgets`. One that loads nothing begins in Start, which gives way to MainMenu by itself at
// frame 13.
ScriptRun RunScript(const std::string& script) {
  HeadlessRunner runner(apptest::FreshRun());
  // The console's widget commands run on a scene of their own: the game's scenes change as the
  // game grows, these scripts are about the console.
  runner.GetEngine().GetScenes().RegisterScene("Widgets", BuildWidgets);
  // What start-up logged (how the store opened) is not what these scripts are about.
  (void)runner.GetEngine().GetLog().TakeNew();
  ScriptRun run;
  run.transcript = runner.GetConsole().RunScript(script, &run.status);
  return run;
}

TEST(ConsoleSplitTest, SplitsWordsAndQuotes) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  // A `#` opens a comment only where the first word would begin; later, as in `colour #ff0000`, it
  // is an ordinary character. Quotes join what touches them: `glued"  quoted"word` is a single
  // word that keeps both spaces, and `""` is an empty word rather than none. Escapes are decoded
  // inside quotes, where \n becomes a newline; outside them `C:\x` keeps its backslash.
  const std::vector<Case> cases = {
      {"", {}},
      {"   ", {}},
      {"# a comment", {}},
      {"  # indented comment", {}},
      {"store get Money", {"store", "get", "Money"}},
      {"  tabs\tand  spaces ", {"tabs", "and", "spaces"}},
      {"text \"Canvas/Title Text\"", {"text", "Canvas/Title Text"}},
      {"set \"\"", {"set", ""}},
      {"say \"a\\\"b\\\\c\\nd\\te\"", {"say", "a\"b\\c\nd\te"}},
      {"glued\"  quoted\"word", {"glued  quotedword"}},
      {"colour #ff0000", {"colour", "#ff0000"}},
      {"path C:\\x", {"path", "C:\\x"}},
  };
  for (const Case& c : cases) {
    // Prints the raw line on failure, because these cases have no names of their own.
    EXPECT_EQ(Console::Split(c.line), c.words) << c.line;
  }
}

// Covers three faults: a quote that is not closed, a line that stops right after a backslash, and
// the unknown escape `\q`. Split reports them by throwing ConsoleError; when a script is run, the
// console turns that into an ordinary error line, as the row UnterminatedQuoteIsAnError shows.
TEST(ConsoleSplitTest, RejectsBadQuoting) {
  for (const char* line : {"echo \"open", "echo \"ends in escape\\", "echo \"bad \\q escape\""}) {
    // The cast discards the words, as the throw alone is of interest.
    EXPECT_THROW((void)Console::Split(line), ConsoleError) << line;
  }
}

// Each script runs on a fresh runner: transcript and exit status, byte for byte.
struct ScriptCase {
  // Used as the test's name suffix, so it must be unique in the table and hold nothing but
  // letters, digits or underscores.
  const char* name;
  // An owned string rather than a pointer to a literal, because some rows build their script at
  // run time, with Repeat or with a run of up to a million characters.
  std::string script;
  // The answers in order. Where the run fails, its last line is `error: line N: ...`; commands
  // after that line leave no trace, which is why several scripts end in `echo never`.
  std::string transcript;
  // 0 when the script reaches its end or `quit`, 1 when a line fails.
  int status;
};

// Test listings and failure reports name the case rather than dumping its bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ConsoleScriptTest : public testing::TestWithParam<ScriptCase> {};

// Builds the deeply nested rows. Commands may nest 16 deep: 15 `expect` and the `scene` inside
// them make exactly 16 and run. The innermost `expect` compares with Start and answers nothing, so
// the 14 around it each need one `""`. With 16 `expect` the `scene` would be the 17th command, and
// the error carries 16 `expect: ` prefixes. 9,000 of them give the same error, so nesting is cut
// off at the limit.
std::string Repeat(std::string_view text, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) {
    repeated += text;
  }
  return repeated;
}

TEST_P(ConsoleScriptTest, AnswersAsExpected) {
  const ScriptCase& c = GetParam();
  // A fresh runner for each row, so rows can be run alone or in another order without a change in
  // frame numbers, store or clock.
  ScriptRun run = RunScript(c.script);
  // A plain string comparison: spacing, key order in JSON and the digits of floats all count.
  EXPECT_EQ(run.transcript, c.transcript);
  EXPECT_EQ(run.status, c.status);
}

// Numbers to check rows by: three frames of 0.25 seconds and two of the usual 1/60 make 0.75 +
// 0.0333 = 0.7833 seconds. At time scale 1000 a frame is worth 16.67 game seconds, so 100 of them
// take 6 frames. `echo ` is 5 bytes, so 65,531 more reach the limit of 65,536 and run, and one
// more is refused. 2340 by 1080 pixels scale by 1.5 to a canvas of 1560 by 720. Limits are usually
// tested by a bad value whose message names the parameter and what it accepts.
const ScriptCase kScripts[] = {
    {"EmptyScriptSucceeds", "", "", 0},
    {"CommentsAndBlankLinesAnswerNothing", "# heading\n\n   \necho hi\n", "hi\n", 0},
    {"UnknownCommandStopsTheScript", "echo one\nbogus 1\necho never\n",
     "one\nerror: line 2: unknown command 'bogus'; try 'help'\n", 1},
    {"UnknownSubcommandListsWhatTheWordTakes", "store fetch x\n",
     "error: line 1: unknown command 'store fetch' (store takes: delete, dump, get, has, "
     "health, set, type)\n",
     1},
    {"TooFewArgumentsGiveTheUsage", "store set int Money\n",
     "error: line 1: store set: usage: store set TYPE KEY VALUE\n", 1},
    {"TooManyArgumentsGiveTheUsage", "scene extra\n", "error: line 1: scene: usage: scene\n", 1},
    {"BadNumberNamesTheParameter", "advance frames ten\n",
     "error: line 1: advance frames: bad N 'ten': expected a whole number of at least 0\n", 1},
    {"NegativeFramesAreRefused", "advance frames -1\n",
     "error: line 1: advance frames: bad N '-1': expected a whole number of at least 0\n", 1},
    {"FramesTakeAStepOfTheirOwn", "advance frames 3 0.25\ntime real\nadvance frames 2\ntime real\n",
     "frame 3\n0.75\nframe 5\n0.7833333350718021\n", 0},
    {"ANegativeOrEndlessStepIsRefused", "advance frames 1 -0.5\nadvance frames 1 inf\n",
     "error: line 1: advance frames: bad STEP '-0.5': a frame's step is at least 0 seconds\n", 1},
    {"UnterminatedQuoteIsAnError", "echo \"open\n", "error: line 1: unterminated quote\n", 1},
    {"MetExpectationAnswersNothing", "expect scene Start\nexpect time frame 0\n", "", 0},
    {"NumbersMatchByValue", "store set float F 1\nexpect store get F 1.0\n", "ok\n", 0},
    {"UnmetExpectationNamesLineAndValues", "echo a\nexpect scene MainMenu\necho never\n",
     "a\nerror: line 2: expect: scene: got \"Start\", expected \"MainMenu\"\n", 1},
    {"ExpectationOfAFailingQueryFails", "expect store get Missing 0\n",
     "error: line 1: expect: store get: no key \"Missing\"\n", 1},
    {"QuitEndsTheRunEarly", "echo a\nquit\necho never\n", "a\n", 0},
    {"StartSceneLoadsTheMenuAfterAFifthOfASecond",
     "advance seconds 0.1\nscene\nadvance seconds 0.2\nscene\n",
     "frame 6\nStart\nframe 18\nMainMenu\n", 0},
    {"GameSecondsStopAtTimeScaleZero", "time scale 0\nadvance seconds 1\n",
     "0\nerror: line 2: advance seconds: game time is stopped (time scale 0) at frame 0; use "
     "'advance realtime'\n",
     1},
    {"RealSecondsRunAtTimeScaleZero",
     "time scale 0\nadvance realtime 1\nexpect time game 0\nexpect time frame 60\nscene\n",
     "0\nframe 60\nStart\n", 0},
    {"NegativeTimeScaleIsRefused", "time scale -1\n",
     "error: line 1: time scale: bad VALUE '-1': expected a number of at least 0\n", 1},
    {"SceneLoadReplacesTheScene", "scene load Game\nchildren\nexpect active Canvas/HUD true\n",
     "Game\n[\"GameServices\",\"GameManager\",\"Environments\",\"Levels\",\"Player\",\"Pool\","
     "\"Canvas\"]\n",
     0},
    {"PlayerShowsAFreshInstall", "player\n",
     "{\"autoShoot\":false,\"cash\":0,\"currentLevel\":1,\"energy\":0,\"firstWeapon\":1,"
     "\"gold\":0,\"grenades\":0,\"healthKits\":0,\"music\":true,\"secondWeapon\":10,"
     "\"sensitivity\":0.65,\"sound\":true,\"totalStars\":0,\"unlockLevel\":1}\n",
     0},
    {"PlayerReadsTheSaveWhenAsked",
     "store set int PlayerMoney 1200\nstore set int IsSoundOn 2\nplayer\n",
     "ok\nok\n{\"autoShoot\":false,\"cash\":1200,\"currentLevel\":1,\"energy\":0,"
     "\"firstWeapon\":1,\"gold\":0,\"grenades\":0,\"healthKits\":0,\"music\":true,"
     "\"secondWeapon\":10,\"sensitivity\":0.65,\"sound\":false,\"totalStars\":0,"
     "\"unlockLevel\":1}\n",
     0},
    {"CatalogueStartsWithItsFirstEntryOwned",
     "advance frames 1\nweapons owned\n"
     "expect store get weapon 1000000000000000000000000\n",
     "frame 1\n[{\"id\":1,\"kind\":\"assault\",\"name\":\"Recruit AR\",\"owned\":true}]\n", 0},
    {"WeaponShowsSeededPricesAndRejectsBadIds", "advance frames 1\nweapon 25\nweapon 26\n",
     "frame 1\n{\"ammo\":0,\"attributes\":{},\"cash\":2000,\"gold\":20,\"id\":25,"
     "\"kind\":\"health\",\"name\":\"Health Kit\",\"owned\":false}\n"
     "error: line 3: weapon: no weapon with id 26\n",
     1},
    {"UnknownSceneListsTheKnownOnes", "scene load Nowhere\n",
     "error: line 1: scene load: no scene 'Nowhere' (scenes: FiringRange, Game, MainMenu, Start, "
     "Widgets)\n",
     1},
    {"ObjectTreeAndActivity",
     "scene load Widgets\nchildren Canvas\nactive Canvas/SettingsPanel\n"
     "active Canvas/SettingsPanel/CloseButton\nexists Canvas/Nope\n",
     "Widgets\n[\"MainPanel\",\"SettingsPanel\"]\nfalse\nfalse\nfalse\n", 0},
    {"BadPathIsAnError", "active Canvas/Nope\n",
     "error: line 1: active: no object at 'Canvas/Nope'\n", 1},
    {"StoreRoundTrip",
     "store has Money\nstore set int Money 100\nstore get Money\nstore type Money\n"
     "store delete Money\nstore has Money\nstore type Money\n",
     "false\nok\n100\nint\nok\nfalse\nnone\n", 0},
    {"StoreIntOutOfRangeIsRefused", "store set int Money 2147483648\n",
     "error: line 1: store set: bad VALUE '2147483648': expected a 32-bit integer\n", 1},
    {"StoreTypeMustBeKnown", "store set bool Flag 1\n",
     "error: line 1: store set: bad TYPE 'bool': expected int, float or text\n", 1},
    {"StoreDumpKeepsEveryFloatJsonSafe",
     "store set float nan NaN\nstore set float inf Infinity\nstore set float ninf -Infinity\n"
     "store set float nzero -0\nstore set float one 1\nstore set float tenth 0.1\n"
     "store set int i -7\nstore set text t \"say \\\"hi\\\"\\n\"\nstore dump\n",
     "ok\nok\nok\nok\nok\nok\nok\nok\n"
     "{\"i\":-7,\"inf\":\"Infinity\",\"nan\":\"NaN\",\"ninf\":\"-Infinity\",\"nzero\":-0.0,"
     "\"one\":1.0,\"t\":\"say \\\"hi\\\"\\n\",\"tenth\":0.1}\n",
     0},
    {"StoreDumpSurvivesInvalidUtf8", "store set text bad \"a\xff\x62\"\nstore dump\n",
     "ok\n{\"bad\":\"a\xef\xbf\xbd\x62\"}\n", 0},
    {"TextAnswersStayOnOneLine", "store set text t \"two\\nlines\"\nstore get t\n",
     "ok\ntwo\\nlines\n", 0},
    {"ClockSetAndAdvance",
     "clock\nclock set \"2026-02-28 23:30:00\"\nclock advance hours 1\nclock advance days 1\n"
     "clock set 2024-02-29 12:00:00\nclock advance days -366\n",
     "2026-01-01 09:00:00\n2026-02-28 23:30:00\n2026-03-01 00:30:00\n2026-03-02 00:30:00\n"
     "2024-02-29 12:00:00\n2023-02-28 12:00:00\n",
     0},
    {"ClockRejectsABadDate", "clock set 2026-02-30 00:00:00\n",
     "error: line 1: clock set: bad DATETIME \"2026-02-30 00:00:00\": expected yyyy-MM-dd "
     "HH:mm:ss\n",
     1},
    {"ClockRefusesAnOverflowingAdvance", "clock advance days 9223372036854775807\n",
     "error: line 1: clock advance days: bad N '9223372036854775807': more than 10000 years\n", 1},
    {"LogIsTakenOnceAndFiltered", "advance seconds 0.25\nlog info\nlog\nlog loud\n",
     "frame 15\n[{\"frame\":1,\"level\":\"info\",\"text\":\"Second ad network initialised with 3 "
     "ad units\"},{\"frame\":1,\"level\":\"info\",\"text\":\"Second ad network integration: "
     "initialised, 3 ad units, user id ''\"},{\"frame\":2,\"level\":\"info\",\"text\":\"First ad "
     "network initialised\"},{\"frame\":6,\"level\":\"info\",\"text\":\"Remote config fetch "
     "completed\"},{\"frame\":13,\"level\":\"info\",\"text\":\"Scene 'MainMenu' loaded\"}]\n[]\n"
     "error: line 4: log: bad LEVEL 'loud': expected debug, info, warning or error\n",
     1},
    {"LogLevelFilterLeavesOutLowerLines", "advance seconds 0.25\nlog warning\n", "frame 15\n[]\n",
     0},
    {"ClickRefusesWhatAPointerCouldNotClick",
     "scene load Widgets\nclick Canvas/MainPanel/LockedButton\n",
     "Widgets\nerror: line 2: click: 'Canvas/MainPanel/LockedButton' not interactable\n", 1},
    {"ClickRefusesAnInactiveButton", "scene load Widgets\nclick Canvas/SettingsPanel/CloseButton\n",
     "Widgets\nerror: line 2: click: 'Canvas/SettingsPanel/CloseButton' inactive\n", 1},
    {"ClickRefusesAnObjectWithoutAButton", "scene load Widgets\nclick Canvas/MainPanel/Title\n",
     "Widgets\nerror: line 2: click: 'Canvas/MainPanel/Title' no button\n", 1},
    {"ClickRunsTheButtonsHandler",
     "scene load Widgets\nclick Canvas/MainPanel/SettingsButton\nactive Canvas/SettingsPanel\n"
     "click Canvas/MainPanel/PlayButton\nscene\nadvance frames 1\nscene\n",
     "Widgets\nok\ntrue\nok\nWidgets\nframe 1\nGame\n", 0},
    {"WidgetReadsAndToggleAndSlider",
     "scene load Widgets\ntext Canvas/MainPanel/Title\nimage Canvas/MainPanel/PlayButton\n"
     "click Canvas/MainPanel/SettingsButton\ntoggle Canvas/SettingsPanel/MusicToggle\n"
     "click Canvas/SettingsPanel/MusicToggle\ntoggle Canvas/SettingsPanel/MusicToggle\n"
     "slider Canvas/SettingsPanel/SensitivitySlider\n"
     "slider set Canvas/SettingsPanel/SensitivitySlider 3\n",
     "Widgets\nSNIPER\n{\"color\":\"#FFFFFFFF\",\"fill\":1.0,\"sprite\":\"\"}\nok\ntrue\nok\n"
     "false\n0.5\n1\n",
     0},
    {"SliderSetIsRefusedWhileHidden",
     "scene load Widgets\nslider set Canvas/SettingsPanel/SensitivitySlider 0.9\n"
     "slider Canvas/SettingsPanel/SensitivitySlider\n",
     "Widgets\nerror: line 2: slider set: 'Canvas/SettingsPanel/SensitivitySlider' inactive\n", 1},
    {"WidgetQueriesNameAMissingWidget", "scene load Widgets\ntext Canvas/MainPanel/PlayButton\n",
     "Widgets\nerror: line 2: text: no text on 'Canvas/MainPanel/PlayButton'\n", 1},
    {"DragMovesAScrollView",
     "scene load Widgets\ndrag Canvas/MainPanel/LevelScroll -200 0\n"
     "drag Canvas/MainPanel/Title 10 0\n",
     "Widgets\nok\nerror: line 3: drag: 'Canvas/MainPanel/Title' not draggable\n", 1},
    {"PauseButtonStopsGameTime",
     "scene load Game\nclick Canvas/HUD/GamePlayPanel/PauseButton\ntime scale\n"
     "image fill Canvas/HUD/GamePlayPanel/HealthBar\nimage color "
     "Canvas/HUD/GamePlayPanel/HealthBar\n"
     "click Canvas/PausePanel/ResumeButton\ntime scale\n",
     "Game\nok\n0\n1\n#FFFFFFFF\nok\n1\n", 0},
    {"TouchPressIsSeenFromTheNextFrame",
     "touch press Fire\ntouch button Fire\nadvance frames 1\ntouch button Fire\n",
     "ok\n{\"held\":false,\"down\":false,\"up\":false}\nframe 1\n"
     "{\"held\":true,\"down\":true,\"up\":false}\n",
     0},
    {"TouchHoldReleasesAfterItsFrames",
     "touch hold Jump 3\ntouch button Jump\nadvance frames 1\ntouch button Jump\n",
     "frame 3\n{\"held\":true,\"down\":false,\"up\":false}\nframe 4\n"
     "{\"held\":false,\"down\":false,\"up\":true}\n",
     0},
    {"TouchAxisIsSmoothed", "touch axis Horizontal 1\nadvance frames 10\ntouch value Horizontal\n",
     "ok\nframe 10\n0.50000006\n", 0},
    {"AdNetworkMustBeKnown", "ads fill third never\n",
     "error: line 1: ads fill: bad NETWORK 'third': expected first or second\n", 1},
    {"AdFillMustBeAFillOrAProbability", "ads fill first 0.5\nads fill first 1.5\n",
     "ok\nerror: line 2: ads fill: bad FILL '1.5': expected always, never or a probability from "
     "0 to 1\n",
     1},
    {"AdKindMustBeKnown", "ads loadtime second 2 popup\n",
     "error: line 1: ads loadtime: bad KIND 'popup': expected banner, interstitial or rewarded\n",
     1},
    {"RewardedOutcomeMustBeKnown", "ads video first closed\nads video first maybe\n",
     "ok\nerror: line 2: ads video: bad OUTCOME 'maybe': expected watched, closed or failed\n", 1},
    {"NothingRecordedAtStart", "recorded ads\nrecorded intents\nrecorded urls\n", "[]\n[]\n[]\n",
     0},
    {"ReachabilitySetAndRead", "net reachability\nnet reachability none\nnet reachability up\n",
     "local\nnone\nerror: line 3: net reachability: bad VALUE 'up': expected none, carrier or "
     "local\n",
     1},
    {"InstalledPackagesDropInvalidIdentifiers",
     "packages set com.a.b bad..id com.c.d\npackages\npackages set\npackages\n",
     "[\"com.a.b\",\"com.c.d\"]\n[\"com.a.b\",\"com.c.d\"]\n[]\n[]\n", 0},
    {"RemoteChoicesMustBeKnown", "remote fetch hang\nremote fetch later\n",
     "ok\nerror: line 2: remote fetch: bad OUTCOME 'later': expected succeed, fail or hang\n", 1},

    // Bounds: every bad input answers one error line at once, whatever its size.
    {"NestedExpectationsRunToTheDepthLimit",
     Repeat("expect ", 15) + "scene Start" + Repeat(" \"\"", 14) + "\n", "", 0},
    {"NestingPastTheDepthLimitIsRefused", Repeat("expect ", 16) + "scene" + Repeat(" x", 16) + "\n",
     "error: line 1: " + Repeat("expect: ", 16) + "commands nested more than 16 deep\n", 1},
    {"ThousandsOfNestedExpectationsAreRefusedAtOnce", Repeat("expect ", 9'000) + "scene Start\n",
     "error: line 1: " + Repeat("expect: ", 16) + "commands nested more than 16 deep\n", 1},
    {"ALineAtTheLengthLimitRuns", "echo " + std::string(65'531, 'a') + "\n",
     std::string(65'531, 'a') + "\n", 0},
    {"ALineOverTheLengthLimitIsRefused", "echo a\necho " + std::string(65'532, 'a') + "\necho b\n",
     "a\nerror: line 2: line longer than 65536 bytes\n", 1},
    {"ALineWithoutEndOverTheLimitIsRefused", std::string(1'000'000, '#'),
     "error: line 1: line longer than 65536 bytes\n", 1},
    {"ManyArgumentsGiveTheUsage", "time frame" + Repeat(" x", 10'000) + "\n",
     "error: line 1: time frame: usage: time frame\n", 1},
    {"AdvanceFramesOverTheLimitIsRefused", "advance frames 100000001\n",
     "error: line 1: advance frames: bad N '100000001': more than 100000000 frames\n", 1},
    {"AdvanceFramesOutOfRangeIsRefused", "advance frames 99999999999999999999\n",
     "error: line 1: advance frames: bad N '99999999999999999999': expected a whole number of at "
     "least 0\n",
     1},
    {"TouchHoldOverTheLimitIsRefused", "touch hold Fire 100000001\n",
     "error: line 1: touch hold: bad FRAMES '100000001': more than 100000000 frames\n", 1},
    {"TouchHoldNegativeFramesAreRefused", "touch hold Fire -1\n",
     "error: line 1: touch hold: bad FRAMES '-1': expected a whole number of at least 0\n", 1},
    {"HugeGameSecondsAreRefusedBeforeAnyFrame", "advance seconds 1e12\n",
     "error: line 1: advance seconds: bad SECONDS '1e12': more than 100000000 frames\n", 1},
    {"GameSecondsCountFramesAtTheTimeScale",
     "time scale 1000\nadvance seconds 100\ntime scale 1e-30\nadvance seconds 1\n",
     "1000\nframe 6\n1e-30\nerror: line 4: advance seconds: bad SECONDS '1': more than 100000000 "
     "frames\n",
     1},
    {"GameSecondsLostInRoundingAreAnError",
     "time scale 1e30\nadvance frames 1\ntime scale 1\nadvance seconds 1\n",
     "1e+30\nframe 1\n1\nerror: line 4: advance seconds: game time no longer moves at "
     "1.666666809804939e+28 s (time scale 1, frame 1)\n",
     1},
    {"NaNGameSecondsAreRefused", "advance seconds NaN\n",
     "error: line 1: advance seconds: bad SECONDS 'NaN': expected a number of at least 0\n", 1},
    {"HugeRealSecondsAreRefused", "advance realtime 1e12\n",
     "error: line 1: advance realtime: bad SECONDS '1e12': more than 100000000 frames\n", 1},
    {"InfiniteRealSecondsAreRefused", "advance realtime Infinity\n",
     "error: line 1: advance realtime: bad SECONDS 'Infinity': expected a number of at least 0\n",
     1},
    {"NegativeRealSecondsAreRefused", "advance realtime -1\n",
     "error: line 1: advance realtime: bad SECONDS '-1': expected a number of at least 0\n", 1},
    {"NaNTimeScaleIsRefused", "time scale NaN\n",
     "error: line 1: time scale: bad VALUE 'NaN': expected a number of at least 0\n", 1},
    {"InfiniteTimeScaleIsRefused", "time scale Infinity\n",
     "error: line 1: time scale: bad VALUE 'Infinity': expected a number of at least 0\n", 1},
    {"ClockStopsAtTheLastTimeClockSetReads",
     "clock set 9999-12-31 23:59:59\nclock advance seconds 1\n",
     "9999-12-31 23:59:59\nerror: line 2: clock advance seconds: bad N '1': would move the clock "
     "past 9999-12-31 23:59:59\n",
     1},
    {"ClockStopsAtTheFirstTimeClockSetReads",
     "clock set 0001-01-01 00:00:00\nclock advance days -1\n",
     "0001-01-01 00:00:00\nerror: line 2: clock advance days: bad N '-1': would move the clock "
     "before 0001-01-01 00:00:00\n",
     1},
    {"ClockAdvancePastYear9999IsRefused", "clock advance days 3000000\n",
     "error: line 1: clock advance days: bad N '3000000': would move the clock past 9999-12-31 "
     "23:59:59\n",
     1},
    {"ClockAdvanceOfTheLowestIntegerIsRefused", "clock advance seconds -9223372036854775808\n",
     "error: line 1: clock advance seconds: bad N '-9223372036854775808': more than 10000 years\n",
     1},
    {"NaNTouchAxisIsRefused", "touch axis Horizontal NaN\n",
     "error: line 1: touch axis: bad VALUE 'NaN': expected a finite number\n", 1},
    {"OutOfRangeTouchAxisIsRefused", "touch axis Horizontal 1e39\n",
     "error: line 1: touch axis: bad VALUE '1e39': expected a finite number\n", 1},
    {"NaNDragIsRefused", "scene load Widgets\ndrag Canvas/MainPanel/LevelScroll NaN 0\n",
     "Widgets\nerror: line 2: drag: bad DX 'NaN': expected a finite number\n", 1},
    {"InfiniteDragIsRefused", "scene load Widgets\ndrag Canvas/MainPanel/LevelScroll 0 -Infinity\n",
     "Widgets\nerror: line 2: drag: bad DY '-Infinity': expected a finite number\n", 1},
    {"NaNSliderValueIsRefused",
     "scene load Widgets\nclick Canvas/MainPanel/SettingsButton\n"
     "slider set Canvas/SettingsPanel/SensitivitySlider NaN\n",
     "Widgets\nok\nerror: line 3: slider set: bad VALUE 'NaN': expected a finite number\n", 1},
    {"NaNAdLoadTimeIsRefused", "ads loadtime first NaN\n",
     "error: line 1: ads loadtime: bad SECONDS 'NaN': expected a number of at least 0\n", 1},
    {"NaNAdFillIsRefused", "ads fill first NaN\n",
     "error: line 1: ads fill: bad FILL 'NaN': expected always, never or a probability from 0 to "
     "1\n",
     1},
    {"NaNWeaponIdIsRefused", "weapon NaN\n",
     "error: line 1: weapon: bad ID 'NaN': expected an integer\n", 1},
    {"NaNStoreIntIsRefused", "store set int K NaN\n",
     "error: line 1: store set: bad VALUE 'NaN': expected a 32-bit integer\n", 1},
    {"TheScreenSetsTheCanvasShape", "screen\nscreen set 2340 1080\nscreen set 1080 1920\n",
     "{\"canvas\":[1280.0,720.0],\"pixels\":[1280,720]}\n"
     "{\"canvas\":[1560.0,720.0],\"pixels\":[2340,1080]}\n"
     "{\"canvas\":[1280.0,2275.5557],\"pixels\":[1080,1920]}\n",
     0},
    {"AScreenTooSmallIsRefused", "screen set 10 720\n",
     "error: line 1: screen set: bad WIDTH '10': a side is 64 to 16384 pixels\n", 1},
};

// Turns each row into a test of its own, so that one failing script doesn't hide the results of
// the rest.
INSTANTIATE_TEST_SUITE_P(Scripts, ConsoleScriptTest, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<ScriptCase>& info) {
                           // Names the test after the row instead of its index, so inserting a row
                           // leaves the other names alone.
                           return std::string(info.param.name);
                         });

// Guards repeatability: two runs of one script must agree in every byte, including frame numbers,
// times and log text. Anything that let the machine's own clock or an unseeded random number into
// an answer would be likely to show up here as a difference.
TEST(ConsoleTest, SameScriptGivesTheSameTranscript) {
  // Mixes what could vary between runs: start-up and its log, a float written to the store and
  // dumped, a scene change, and real time passing while the pause button has stopped game time.
  // The log is read twice, and as `log` hands out each line once, the second reading covers just
  // the later part.
  const std::string script =
      "advance seconds 0.5\nscene\nstore set float f 0.3\nstore dump\ntime\nlog\n"
      "scene load Game\nadvance frames 7\nclick Canvas/HUD/GamePlayPanel/PauseButton\nadvance "
      "realtime "
      "1\n"
      "time\nlog\n";
  // Both calls build their own runner, so the second can't see the first one's store, log or frame
  // count.
  ScriptRun first = RunScript(script);
  ScriptRun second = RunScript(script);
  EXPECT_EQ(first.status, 0);
  // Without this and the status check, two runs that failed the same way or answered nothing would
  // still count as equal.
  EXPECT_FALSE(first.transcript.empty());
  EXPECT_EQ(first.transcript, second.transcript);
}

// Interactive mode differs from a script in that an error doesn't end the run. This input also
// checks the recovery: after an overlong line the console has to find the next newline, or the
// remaining letters would be read as commands of their own.
TEST(ConsoleTest, InteractiveModeSkipsAnOverlongLineAndGoesOn) {
  HeadlessOptions options;
  options.fresh = true;
  HeadlessRunner runner(options);
  // The first line has 100,005 bytes against a limit of 65,536, so more than 34,000 are left over
  // when the limit is passed.
  std::istringstream in("echo " + std::string(100'000, 'a') + "\necho two\n");
  std::ostringstream out;
  int status = runner.GetConsole().Run(in, out, Console::Mode::Interactive);
  // One error for the whole long line, and then the answer to the next: the leftover bytes produce
  // neither an echo nor a second error.
  EXPECT_EQ(out.str(), "error: line 1: line longer than 65536 bytes\ntwo\n");
  // The error decides the status, even though the last command succeeded.
  EXPECT_EQ(status, 1);
}

// The same kind of input as the table's UnknownCommandStopsTheScript row, with the opposite
// outcome: there the last `echo` is not reached, here it is answered.
TEST(ConsoleTest, InteractiveModeAnswersEveryLine) {
  HeadlessRunner runner(apptest::FreshRun());
  std::istringstream in("echo one\nbogus\necho two\n");
  std::ostringstream out;
  int status = runner.GetConsole().Run(in, out, Console::Mode::Interactive);
  EXPECT_EQ(out.str(), "one\nerror: line 2: unknown command 'bogus'; try 'help'\ntwo\n");
  EXPECT_EQ(status, 1);
}

TEST(ConsoleServicesTest, PolicyCommandsChangeOnlyWhatTheyName) {
  HeadlessRunner runner(apptest::FreshRun());
  std::string transcript = runner.GetConsole().RunScript(
      "ads fill first never interstitial\nads loadtime second 2.5\nads video second failed\n"
      "remote set cross_promotion_config_high x\nremote fetch fail\n"
      "remote dependencies unavailable\n");
  EXPECT_EQ(transcript, "ok\nok\nok\nok\nok\nok\n");
  platform::Engine& engine = runner.GetEngine();
  const auto& first = engine.Get<platform::FirstAdNetworkSdk>();
  // The command named interstitial, so the fill changes for that kind alone; rewarded and banner
  // keep Always.
  EXPECT_EQ(first.Policy(platform::AdKind::Interstitial).fill, platform::AdFill::Never);
  EXPECT_EQ(first.Policy(platform::AdKind::Rewarded).fill, platform::AdFill::Always);
  EXPECT_EQ(first.Policy(platform::AdKind::Banner).fill, platform::AdFill::Always);
  const auto& second = engine.Get<platform::SecondAdNetworkSdk>();
  // `ads loadtime second 2.5` names no kind and therefore applies to all three. 2.5 has an exact
  // binary form, so comparing with == is sound.
  for (platform::AdKind kind :
       {platform::AdKind::Banner, platform::AdKind::Interstitial, platform::AdKind::Rewarded}) {
    EXPECT_EQ(second.Policy(kind).loadSeconds, 2.5);
  }
  // `failed` is stored for the second network; the check after it makes sure the first still has
  // its default, Watched.
  EXPECT_EQ(second.Policy(platform::AdKind::Rewarded).rewardedOutcome,
            platform::RewardedOutcome::FailedToShow);
  EXPECT_EQ(first.Policy(platform::AdKind::Rewarded).rewardedOutcome,
            platform::RewardedOutcome::Watched);
  const auto& remote = engine.Get<platform::RemoteConfig>().Policy();
  // ASSERT, because the next line dereferences the optional, which is undefined when it is empty.
  ASSERT_TRUE(remote.values.has_value());
  // A missing key makes `at` throw, which GoogleTest reports as a failure of this test.
  EXPECT_EQ(remote.values->at("cross_promotion_config_high"), "x");
  EXPECT_EQ(remote.fetchOutcome, platform::FetchOutcome::Fail);
  EXPECT_EQ(remote.dependencyStatus, platform::DependencyStatus::Unavailable);
}

// A later command set registers its own commands without touching the console.
class ConsoleRegistryTest : public testing::Test {
 protected:
  // Declared before the console, which is built on it: members are constructed in this order and
  // destroyed in reverse, so the engine is there for the console's whole life.
  platform::Engine engine;
  // The second argument is the length of a frame in seconds. No runner is involved, so the tests
  // meet a console without commands and register what they need.
  Console console{engine, 1.0f / 60.0f};
};

// Commands whose names share their first word can be registered side by side. The longest
// registered name that matches the line's words is chosen, and the handler's arguments are counted
// from after that name.
TEST_F(ConsoleRegistryTest, LongestNameWinsAndArgumentsArrivePastIt) {
  // Answers with everything from argument 0 on, which shows how much of the line was taken as the
  // name.
  console.Register("kit", "[WHAT...]", "",
                   [](Console&, const Args& a) { return Reply::Line("kit:" + a.Rest(0)); });
  // TextOr supplies "1" when the argument is left out, so the handler need not ask how many there
  // are.
  console.Register("kit fire", "[TIMES]", "",
                   [](Console&, const Args& a) { return Reply::Line("fire:" + a.TextOr(0, "1")); });
  // Both names match this line. "fire:3" shows that the longer one won and that 3 is its argument
  // 0; had `kit` won, the answer would be "kit:fire 3".
  EXPECT_EQ(console.Execute("kit fire 3").text, "fire:3");
  EXPECT_EQ(console.Execute("kit fire").text, "fire:1");
  // No `kit aim` is registered, so the line falls back to `kit`, and `aim` arrives as its first
  // argument.
  EXPECT_EQ(console.Execute("kit aim 1 2").text, "kit:aim 1 2");
}

// The usage text is not just help: argument counts are checked against it before the handler runs.
// Plain words are required, brackets mark optional ones, and `...` takes as many as are given. "A
// B [C] [REST...]" thus needs at least 2 and sets no upper count.
TEST_F(ConsoleRegistryTest, UsageSetsTheArgumentCount) {
  console.Register("pair", "A B [C] [REST...]", "",
                   [](Console&, const Args& a) { return Reply::Line(a.Rest(0)); });
  EXPECT_TRUE(console.Execute("pair 1").IsError());
  EXPECT_EQ(console.Execute("pair 1 2").text, "1 2");
  EXPECT_EQ(console.Execute("pair 1 2 3 4 5").text, "1 2 3 4 5");
  // The error names the command and repeats its usage. Execute answers without the `error: line N:
  // ` that appears in a script's transcript, since a single command has no line number.
  EXPECT_EQ(console.Execute("pair 1").text, "pair: usage: pair A B [C] [REST...]");
}

// Registering a name a second time is no error: the later handler takes over, and the list keeps
// one entry for it.
TEST_F(ConsoleRegistryTest, AReRegisteredNameReplacesTheFirst) {
  console.Register("ping", "", "", [](Console&, const Args&) { return Reply::Line("old"); });
  console.Register("ping", "", "", [](Console&, const Args&) { return Reply::Line("new"); });
  EXPECT_EQ(console.Execute("ping").text, "new");
  // A count of 1 shows both that the name was not added twice and that this console had no
  // commands before.
  EXPECT_EQ(console.Commands().size(), 1u);
}

// A fault inside a handler must not get past Execute: it becomes an error reply, so a run can
// report it as it does a bad argument.
TEST_F(ConsoleRegistryTest, AHandlerThatThrowsAnswersAnError) {
  // The return type has to be written out: the body just throws, so the lambda would otherwise be
  // deduced to return void and not fit a handler that returns a Reply.
  console.Register("boom", "", "",
                   [](Console&, const Args&) -> Reply { throw std::runtime_error("inner fault"); });
  Reply reply = console.Execute("boom");
  EXPECT_TRUE(reply.IsError());
  // `failed:` sets an unexpected exception apart from a refusal such as the usage error above,
  // which has no such word.
  EXPECT_EQ(reply.text, "boom: failed: inner fault");
}

}  // namespace
}  // namespace app
