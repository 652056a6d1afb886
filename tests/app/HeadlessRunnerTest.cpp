/*
 * Starts the built executable through a shell and checks its exit status and the text on its two
 * output streams. Each test has a temporary folder that holds its scripts, input and saves. Saves
 * are prepared and read back in this process through platform::SettingsStore; such a store has to
 * be closed before the child opens the same folder, unless the clash is what is tested. The
 * statuses expected are 0 for a good run, 1 for a failed script line or a save that cannot be
 * used, 2 for refused options, display or content, and 3 for changes lost at exit.
 */
#include "app/lib/HeadlessRunner.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "ChildProcess.h"
#include "support/TestFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

using apptest::Outcome;
using apptest::Quote;
using apptest::ReadFile;

// Replaces what the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends and a child started next reads the whole text.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs the built executable as a child process, with input on its standard input.
class SniperProcessTest : public testing::Test {
 protected:
  // Runs a shell command line: an executable, its arguments and anything the shell runs first.
  Outcome Run(const std::string& commandLine, const std::string& input = "") {
    // Written for each run, so a run without input reads an empty file and meets its end at once
    // instead of waiting on the terminal.
    WriteFile(folder / "in.txt", input);
    // The redirection is appended, so in a line such as "cd x && sniper" it belongs to the last
    // command, which is the game.
    return apptest::RunCaptured(commandLine + " <" + Quote(folder / "in.txt"), folder);
  }
  // The environment text is put directly before the quoted executable, so it must end in a space
  // or a separator. It can be assignments, an env command or whole shell statements such as a
  // ulimit.
  Outcome Sniper(const std::string& args, const std::string& input = "",
                 const std::string& environment = "") {
    return Run(environment + Quote(SNIPER_BINARY) + " " + args, input);
  }
  // Returns the quoted path, ready for --script. There is one script file per test: a second call
  // overwrites the first, so run the earlier script before making the next. Several runs may share
  // one script.
  std::string Script(const std::string& text) {
    WriteFile(folder / "script.txt", text);
    return Quote(folder / "script.txt");
  }

  // Must stay above folder, whose initializer calls path() on it; members are initialized in the
  // order they are declared.
  testsupport::TestFolder temp{"sniper-runner"};
  const fs::path& folder = temp.path();
};

TEST_F(SniperProcessTest, HelpListsTheOptions) {
  Outcome o = Sniper("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* option :
       {"--headless", "--fps", "--seed", "--data-dir", "--assets-dir", "--fresh", "--script",
        "--clock", "--echo-log", "--window", "--fullscreen", "--screenshot", "--frames"}) {
    EXPECT_NE(o.out.find(option), std::string::npos) << option;
  }
}

// Played in a window nobody can see, the game could never be closed: it refuses to start.
TEST_F(SniperProcessTest, PlayWithoutADisplayIsRefused) {
  // Both display variables are removed so that the tester's own desktop plays no part. SDL's
  // offscreen driver needs no display, so the refusal has to come from the game and not from SDL
  // failing to start.
  Outcome o = Sniper("--fresh", "", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_NE(o.err.find("sniper: no display"), std::string::npos) << o.err;
}

TEST_F(SniperProcessTest, BadOptionsGiveOneLineAndStatusTwo) {
  // The shell splits each row, so '' arrives as an empty argument. The long seed is beyond 64
  // bits, whose largest unsigned value has 20 digits, and the clock row asks for month 13. Other
  // rows join options that are each valid elsewhere, such as --fresh with --data-dir.
  const char* cases[] = {
      "--bogus",
      "--headless extra",
      "--headless --fps 0",
      "--headless --fps fast",
      "--headless --fps nan",
      "--headless --fps inf",
      "--headless --script /tmp",
      "--headless --data-dir ''",
      "--headless --data-dir /etc/hostname",
      "--headless --seed -3",
      "--headless --seed 99999999999999999999999",
      "--headless --fresh --data-dir somewhere",
      "--headless --clock 2026-13-01",
      "--headless --echo-log loud",
      "--headless --script /no/such/script.txt",
      "--headless --assets-dir /no/such/assets",
      "--window 10x10",
      "--window wide",
      "--headless --fullscreen",
      "--headless --frames 5",
      "--frames 0",
      "--frames 5 --script -",
  };
  for (const char* args : cases) {
    Outcome o = Sniper(args);
    EXPECT_EQ(o.status, 2) << args;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << args << ": " << o.err;
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(o.err.rfind("sniper: ", 0), 0u) << args << ": " << o.err;
    EXPECT_EQ(o.out, "") << args;
  }
}

// Each case breaks one file of a copy of the shipped assets.
TEST_F(SniperProcessTest, ABadAssetStopsStartUpWithOneLineAndStatusTwo) {
  const std::string weapons = ReadFile(fs::path(SNIPER_ASSETS_DIR) / "weapons.json");
  // Swaps the sprite name everywhere in the shipped catalogue and leaves the rest valid, so only
  // the sprite check can object. The message expected for it counts entries from 0: /weapons/4 is
  // the fifth weapon.
  const std::string unknownIcon = std::regex_replace(weapons, std::regex("gun_05"), "gun_99");
  struct Case {
    const char* name;
    std::string file;      // in the assets folder
    std::string contents;  // empty: the file is removed
    std::string message;   // after the file's path
  };
  // The messages are compared word for word, positions included. The malformed text is 13
  // characters long, so the parser reports the end of input at column 14.
  const Case cases[] = {
      {"wrong type", "ui/sprites.json",
       R"({"sprites": {"gun_01": {"width": "wide", "height": 1}}})",
       ": /sprites/gun_01: field \"width\" must be a whole number"},
      {"duplicate key", "audio/clips.json", R"({"reload": 1.8, "reload": 2})",
       ": key \"reload\" appears twice in one object"},
      {"malformed", "weapons.json", R"({"weapons": [)",
       ": /weapons: not valid JSON: line 1, column 14: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      {"unknown sprite", "weapons.json", unknownIcon,
       ": /weapons/4 (id 5, \"Wolf AR\"): field \"whiteGunSprite\" names unknown sprite "
       "\"gun_99\""},
      {"missing", "audio/clips.json", "", ": cannot be read"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A numbered copy for each case, assets1, assets2 and so on, keeps one case's damage out of
    // the next.
    const fs::path assets = folder / ("assets" + std::to_string(++number));
    fs::copy(SNIPER_ASSETS_DIR, assets, fs::copy_options::recursive);
    if (c.contents.empty()) {
      fs::remove(assets / c.file);
    } else {
      WriteFile(assets / c.file, c.contents);
    }
    // The script would print "never"; empty output therefore shows that start-up ended before the
    // first script line ran.
    Outcome o = Sniper("--headless --fresh --assets-dir '" + assets.string() + "' --script " +
                       Script("echo never\n"));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "sniper: " + (assets / c.file).string() + c.message + "\n");
    EXPECT_EQ(o.out, "");
  }
  // The untouched copy starts as the shipped folder does.
  const fs::path copy = folder / "assets-copy";
  fs::copy(SNIPER_ASSETS_DIR, copy, fs::copy_options::recursive);
  Outcome o = Sniper("--headless --fresh --assets-dir '" + copy.string() + "' --script " +
                     Script("scene\n"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "Start\n");
}

TEST_F(SniperProcessTest, ScriptStatusFollowsItsLines) {
  struct Case {
    std::string script;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"scene\nadvance seconds 0.3\nexpect scene MainMenu\n", 0, "Start\nframe 18\n"},
      {"scene\nexpect scene Game\nscene\n", 1,
       "Start\nerror: line 2: expect: scene: got \"Start\", expected \"Game\"\n"},
      {"nonsense\n", 1, "error: line 1: unknown command 'nonsense'; try 'help'\n"},
  };
  for (const Case& c : cases) {
    Outcome o = Sniper("--headless --fresh --script " + Script(c.script));
    EXPECT_EQ(o.status, c.status) << c.script;
    EXPECT_EQ(o.out, c.out) << c.script;
  }
}

// The shipped example scripts are what `make play` and the docs run: each must run to its end
// on a fresh save, whatever the content's tuning does to the missions they play.
TEST_F(SniperProcessTest, TheExampleScriptsRunToTheirEnd) {
  for (const char* script : {"new-player.txt", "level-road.txt"}) {
    const Outcome outcome = Sniper("--headless --fresh --script " +
                                   Quote(fs::path(SNIPER_SOURCE_DIR) / "examples" / script));
    EXPECT_EQ(outcome.status, 0) << script << "\n" << outcome.out;
    EXPECT_EQ(outcome.out.find("error:"), std::string::npos) << script << "\n" << outcome.out;
  }
}

TEST_F(SniperProcessTest, DashReadsTheScriptFromStandardInput) {
  // A script read from standard input still follows script rules: the bad second line ends it, and
  // "never" is not printed. The next test feeds similar lines to the console, which behaves
  // differently.
  Outcome o = Sniper("--headless --fresh --script -", "echo from stdin\nbad\necho never\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "from stdin\nerror: line 2: unknown command 'bad'; try 'help'\n");
}

TEST_F(SniperProcessTest, WithoutAScriptStandardInputIsTheConsole) {
  // The console goes on after a bad line, so b is still printed, yet the error is remembered and
  // the run ends with status 1.
  Outcome o = Sniper("--headless --fresh", "echo a\nbad\necho b\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "a\nerror: line 2: unknown command 'bad'; try 'help'\nb\n");
}

TEST_F(SniperProcessTest, OptionsReachTheRun) {
  // At 30 frames a second, 0.2 seconds are 6 frames; the default rate would give 12. The clock
  // value holds a space and so needs its quotes.
  Outcome o = Sniper("--headless --fresh --fps 30 --clock '2025-06-30 23:59:59' --script " +
                     Script("advance seconds 0.2\nclock\n"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "frame 6\n2025-06-30 23:59:59\n");
}

TEST_F(SniperProcessTest, SameSeedAndScriptGiveTheSameTranscript) {
  std::string script = Script(
      "advance seconds 0.5\nscene\ntime\nstore set float x 0.7\nstore dump\nlog\n"
      "scene load Game\nchildren\nadvance realtime 0.25\ntime\nlog\n");
  Outcome first = Sniper("--headless --fresh --seed 7 --script " + script);
  Outcome second = Sniper("--headless --fresh --seed 7 --script " + script);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, second.out);
  // The script lies in this folder. If its path got into the transcript, the text would depend on
  // where the test ran.
  EXPECT_EQ(first.out.find(folder.string()), std::string::npos);
}

TEST_F(SniperProcessTest, FreshRunsLeaveNoFolderBehind) {
  // A private temporary folder, so runs of other tests in parallel cannot be counted.
  const fs::path temp = folder / "tmp";
  fs::create_directories(temp);
  // TMPDIR is set for the child alone, so the folder examined afterwards can hold only what this
  // run left there.
  Outcome run = Sniper("--headless --fresh --script " + Script("store set int a 1\n"), "",
                       "TMPDIR='" + temp.string() + "' ");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(SniperProcessTest, DataDirKeepsTheStoreAcrossRuns) {
  std::string dataDir = "'" + (folder / "data").string() + "'";
  Outcome write = Sniper("--headless --data-dir " + dataDir + " --script " +
                         Script("store set int Money 250\nadvance frames 1\n"));
  ASSERT_EQ(write.status, 0) << write.out;
  // A second process has nothing but the folder in common with the first, so the value must have
  // gone through the file.
  Outcome read =
      Sniper("--headless --data-dir " + dataDir + " --script " + Script("store get Money\n"));
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.out, "250\n");
}

TEST_F(SniperProcessTest, EnvironmentChoosesTheDataFolder) {
  const fs::path data = folder / "from-env";
  // Neither --data-dir nor --fresh is given, which leaves the variable to name the folder.
  Outcome write = Sniper("--headless --script " + Script("store set int Gold 7\n"), "",
                         "SNIPER_DATA_DIR='" + data.string() + "' ");
  ASSERT_EQ(write.status, 0) << write.err;
  EXPECT_TRUE(fs::exists(data / platform::SettingsStore::kFileName));
}

TEST_F(SniperProcessTest, SecondInstanceOnTheSameSaveIsRefusedAndWritesNothing) {
  const fs::path data = folder / "data";
  // The test process plays the first instance: it keeps this store open while the child tries the
  // same folder.
  auto first = platform::SettingsStore::Open(data);
  ASSERT_EQ(first.status, platform::SettingsStore::OpenStatus::Created);
  first.store->SetInt("Money", 100);
  ASSERT_TRUE(first.store->CommitFrame());

  Outcome second = Sniper("--headless --data-dir '" + data.string() + "' --script " +
                          Script("store set int Money 5\nadvance frames 2\n"));
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(first.store->GetInt("Money"), 100);
  // The store has to be released before the folder can be opened again; the second look then shows
  // what the save itself holds.
  first.store.reset();
  auto reopened = platform::SettingsStore::Open(data);
  EXPECT_EQ(reopened.store->GetInt("Money"), 100);
}

// The lines of a run's standard error.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A closing newline adds no empty entry: "a\n" gives one line and an empty text gives none, so
  // the size can be compared with the number of messages.
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Names in folder that start with the bad-file prefix.
std::vector<fs::path> KeptAside(const fs::path& folder) {
  // A directory is listed in no fixed order, so callers check that there is exactly one entry
  // before they use the first.
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(platform::SettingsStore::kBadFilePrefix)) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Compared whole, newline included, so any text in saveProblem fails the test.
constexpr const char* kHealthy = "{\"state\":\"ok\",\"saveProblem\":\"\"}\n";

// What the player gets for a thing in the way of the save: the game starts (status 0) on what is
// sound, with one warning line naming where the thing was kept.
TEST_F(SniperProcessTest, WhatIsInTheWayOfTheSaveIsMovedAsideWithOneWarning) {
  const fs::path data = folder / "data";
  const fs::path db = data / platform::SettingsStore::kFileName;
  // The store is local and closes when the lambda returns, which frees the folder for the child. A
  // failed ASSERT inside leaves only the lambda, not the test.
  const auto makeSave = [&] {
    auto store = platform::SettingsStore::Open(data).store;
    store->SetInt("Money", 250);
    ASSERT_TRUE(store->CommitFrame());
  };
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* money;  // what the run reads, "none" when the save started fresh
  };
  // The first four cases occupy the save's own name, so no money can be read. The last two leave
  // the save sound and block only the files SQLite keeps next to it, -wal and -shm, so the 250
  // must survive. Opening a named pipe just for reading waits until a writer comes, so a run that
  // did so would hang.
  const Case cases[] = {
      {"a directory at the save's name", [&] { fs::create_directories(db / "inside"); }, "none"},
      {"a link at the save's name", [&] { fs::create_symlink("/dev/null", db); }, "none"},
      {"a named pipe at the save's name", [&] { ASSERT_EQ(mkfifo(db.c_str(), 0644), 0); }, "none"},
      {"another program's tables",
       [&] {
         fs::create_directories(data);
         sqlite3* other = nullptr;
         sqlite3_open(db.c_str(), &other);
         // Makes a real SQLite database in which kv is a view and not a table. It opens without
         // error, so only a look at its contents can tell it from a save.
         ASSERT_EQ(sqlite3_exec(other,
                                "PRAGMA application_id=1397641298; PRAGMA user_version=2;"
                                " CREATE VIEW kv AS SELECT 1 AS key, 0 AS type, 1 AS value;",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(other);
       },
       "none"},
      {"a directory at the log's name",
       [&] {
         makeSave();
         fs::create_directories(db.string() + "-wal");
       },
       "250"},
      {"a named pipe at the shared memory's name",
       [&] {
         makeSave();
         ASSERT_EQ(mkfifo((db.string() + "-shm").c_str(), 0644), 0);
       },
       "250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also clears what the previous case had moved aside; otherwise the count of exactly one kept
    // entry below would fail. A link is removed without touching its target.
    fs::remove_all(data);
    fs::create_directories(data);
    c.make();
    Outcome o = Sniper("--headless --data-dir " + Quote(data) + " --script " +
                       Script("store type Money\nstore health\n"));
    EXPECT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> err = Lines(o.err);
    ASSERT_EQ(err.size(), 1u) << o.err;
    EXPECT_EQ(err[0].rfind("sniper: warning: ", 0), 0u) << err[0];
    ASSERT_EQ(KeptAside(data).size(), 1u);
    EXPECT_NE(err[0].find("moved aside to " + KeptAside(data)[0].string()), std::string::npos)
        << err[0];
    // The type command answers "int" when the value survived and "none" when the save began empty.
    // The comparison goes through std::string so that characters are compared and not pointers.
    EXPECT_EQ(o.out,
              std::string(c.money == std::string("none") ? "none" : "int") + "\n" + kHealthy);
    if (c.money != std::string("none")) {
      // A second run over the same folder must be silent: the obstacle was moved once and is not
      // reported again.
      Outcome read = Sniper("--headless --data-dir " + Quote(data) + " --script " +
                            Script("store get Money\n"));
      EXPECT_EQ(read.out, std::string(c.money) + "\n");
      EXPECT_EQ(read.err, "");
    }
  }
}

// Runs a command with folder mounted read-only over itself, in mounts of its own; empty when
// this machine gives a test no such mount (the test skips).
class ReadOnlyFolder {
 public:
  ReadOnlyFolder(const fs::path& scripts, const fs::path& folder) {
    const fs::path wrapper = scripts / "read-only.sh";
    // The folder is first bound onto itself because only a mount point can be remounted read-only.
    // Status 77 reports that either step failed. The shift leaves just the command in "$@", and
    // exec puts it in the shell's place, so its exit status comes back unchanged.
    WriteFile(wrapper,
              "d=$1; shift\n"
              "mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\" || exit 77\n"
              "exec \"$@\"\n");
    // A mount namespace keeps the read-only view inside the child, so the test itself can still
    // write to the folder. Making one needs root; for other users -r maps them to root in a user
    // namespace of their own.
    const std::string unshare = geteuid() == 0 ? "unshare -m" : "unshare -rm";
    prefix_ = unshare + " sh " + Quote(wrapper) + " " + Quote(folder) + " ";
    // Tries the whole arrangement on the command "true". Any failure, a missing unshare included,
    // clears the prefix.
    if (std::system((prefix_ + "true >/dev/null 2>&1").c_str()) != 0) {
      prefix_.clear();
    }
  }
  [[nodiscard]] const std::string& Prefix() const { return prefix_; }

 private:
  // Either the start of a command line, ending in a space, or empty when the trial failed. Callers
  // must check for empty, or the command would run with the folder writable.
  std::string prefix_;
};

// A save in a folder that cannot be written: the run reads it and plays, says once on standard
// error that progress will not be kept, and ends with status 3 and one more line when the run
// made changes.
TEST_F(SniperProcessTest, ReadOnlySaveIsPlayedAndItsLossIsSaid) {
  const fs::path data = folder / "data";
  {
    auto store = platform::SettingsStore::Open(data).store;
    store->SetInt("Money", 250);
    ASSERT_TRUE(store->CommitFrame());
  }
  // The wrapper script goes into the outer folder, and only data inside it becomes read-only.
  const ReadOnlyFolder readOnly(folder, data);
  if (readOnly.Prefix().empty()) {
    GTEST_SKIP() << "no read-only mount for a test here";
  }
  // Ends with "--script " so that each run below adds its own script path.
  const std::string run = readOnly.Prefix() + Quote(SNIPER_BINARY) + " --headless --data-dir " +
                          Quote(data) + " --script ";
  const std::string warning = "sniper: warning: " + (data / "settings.db").string() +
                              " cannot be written (its folder is read-only): the save was read, "
                              "but progress will not be kept";

  // This run changes nothing, so nothing is lost: it gives the warning and ends with status 0. The
  // next run sets a value and gets the same warning, a second line and status 3.
  Outcome look = Run(run + Script("store get Money\nstore health\n"));
  EXPECT_EQ(look.status, 0) << look.err;
  EXPECT_EQ(look.out,
            "250\n{\"state\":\"read-only\",\"saveProblem\":\"Progress will not be kept: the "
            "save folder cannot be written.\"}\n");
  EXPECT_EQ(look.err, warning + "\n");

  Outcome change = Run(run + Script("store set int Money 5\nadvance frames 2\n"));
  EXPECT_EQ(change.status, 3);
  EXPECT_EQ(change.err,
            warning + "\nsniper: changes not saved at exit: " + (data / "settings.db").string() +
                " (the save folder cannot be written)\n");
  // Opened outside the read-only mount; the 5 must not have reached the save.
  EXPECT_EQ(platform::SettingsStore::Open(data).store->GetInt("Money"), 250);
}

// Something in the way of the save in a folder that cannot be changed cannot be moved aside:
// the run does not start on a store that would keep nothing.
TEST_F(SniperProcessTest, WhatCannotBeMovedAsideStopsTheRunWithStatusOne) {
  const fs::path data = folder / "data";
  // A directory under the save's name is the obstacle. It has to exist before the mount, since
  // nothing can be made in the folder afterwards.
  fs::create_directories(data / platform::SettingsStore::kFileName);
  const ReadOnlyFolder readOnly(folder, data);
  if (readOnly.Prefix().empty()) {
    GTEST_SKIP() << "no read-only mount for a test here";
  }
  Outcome o = Run(readOnly.Prefix() + Quote(SNIPER_BINARY) + " --headless --data-dir " +
                  Quote(data) + " --script " + Script("echo never\n"));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "sniper: " + (data / "settings.db").string() +
                       " is a directory and the folder cannot be changed; move it away to play "
                       "with a save\n");
  EXPECT_EQ(o.out, "");
  // The obstacle must still be in place, as the run had no way to move it.
  EXPECT_TRUE(fs::is_directory(data / platform::SettingsStore::kFileName));
}

// The disk fills during the run (a file size limit stands in for it): the small values are
// saved and the one huge text held back; at exit the text still cannot be written, which one
// line on standard error and status 3 say.
TEST_F(SniperProcessTest, ChangesThatCannotBeSavedAtExitGiveStatusThreeAndOneLine) {
  const fs::path data = folder / "data";
  // Under the console's line cap, over what the file may grow to.
  const std::string huge(64000, 'h');
  // A write past the limit normally kills the process with SIGXFSZ. The trap ignores that signal,
  // and the game inherits this, so the write fails with an error instead. The limit counts blocks
  // of 512 or 1024 bytes depending on the shell: 60 of them are 30720 or 61440 bytes, both less
  // than the 64000 of the text.
  const std::string limit = "trap '' XFSZ; ulimit -f 60; ";
  Outcome full = Sniper("--headless --data-dir " + Quote(data) + " --script " +
                            Script("store set int Money 5\nstore set text Cache " + huge +
                                   "\nadvance realtime 3\nstore health\n"),
                        "", limit);
  EXPECT_EQ(full.status, 3);
  const std::vector<std::string> err = Lines(full.err);
  ASSERT_EQ(err.size(), 1u) << full.err;
  // Only the start of the line is compared; the reason in the brackets is left open.
  EXPECT_EQ(err[0].rfind(
                "sniper: changes not saved at exit: " + (data / "settings.db").string() + " (", 0),
            0u)
      << err[0];
  EXPECT_NE(full.out.find("\"state\":\"failing\",\"saveProblem\":\"Progress is only partly saved"),
            std::string::npos)
      << full.out.substr(0, 300);

  // Runs without the limit on the same folder. The 5 was kept, the text is absent as a whole, and
  // the save counts as healthy again.
  Outcome read = Sniper("--headless --data-dir " + Quote(data) + " --script " +
                        Script("store get Money\nstore has Cache\nstore health\n"));
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, std::string("5\nfalse\n") + kHealthy);
}

// The lock is on the save's folder: removing the lock file older builds used, while a game
// runs, lets no second one in.
TEST_F(SniperProcessTest, RemovingTheOldLockFileLetsNoSecondInstanceIn) {
  const fs::path data = folder / "data";
  fs::create_directories(data);
  // The file is there before the store opens and is deleted while the store is held. If the lock
  // were on this file, a second instance could make a new one under the same name and lock that.
  WriteFile(data / "settings.db.lock", "");
  auto first = platform::SettingsStore::Open(data);
  ASSERT_EQ(first.status, platform::SettingsStore::OpenStatus::Created);
  fs::remove(data / "settings.db.lock");
  Outcome second = Sniper("--headless --data-dir " + Quote(data) + " --script " +
                          Script("store set int Money 5\n"));
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "sniper: the game is already running: " + data.string() +
                            " is in use by another instance\n");
}

// The start-up scene loads the weapon catalogue, so this runs only where the content is found.
constexpr const char* kContentScript = "weapon 10\n";

TEST_F(SniperProcessTest, InstalledExecutableFindsItsContentFromAnyFolder) {
  const fs::path prefix = folder / "prefix";
  // Installs the build tree under a prefix in the test's folder. The output goes to a file so that
  // a failed install can show it.
  const std::string install = Quote(SNIPER_CMAKE) + " --install " + Quote(SNIPER_BUILD_DIR) +
                              " --prefix " + Quote(prefix) + " >" + Quote(folder / "install.txt") +
                              " 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << ReadFile(folder / "install.txt");
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/sniper/assets/weapons.json"));

  const fs::path elsewhere = folder / "elsewhere";
  fs::create_directories(elsewhere);
  const std::string script = Script(kContentScript);
  // Started from an empty, unrelated folder, so the content cannot be found through the current
  // directory. The build tree's executable runs the same script for comparison.
  Outcome installed = Run("cd " + Quote(elsewhere) + " && " + Quote(prefix / "bin/sniper") +
                          " --headless --fresh --script " + script);
  Outcome built = Sniper("--headless --fresh --script " + script);
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(installed.out, built.out);
}

TEST_F(SniperProcessTest, ExecutableLooksForItsContentBesideItself) {
  const fs::path bin = folder / "bin";
  fs::create_directories(bin);
  // Copies the executable alone, so at first neither place it searches has any content.
  fs::copy_file(SNIPER_BINARY, bin / "sniper");
  const std::string run =
      Quote(bin / "sniper") + " --headless --fresh --script " + Script(kContentScript);

  Outcome alone = Run(run);
  // The message names resolved paths, so the expected text needs them too when the temporary
  // folder is reached through a link.
  const fs::path real = fs::canonical(folder);
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.err, "sniper: no assets folder at " + (real / "bin/assets").string() + " or " +
                           (real / "share/sniper/assets").string() +
                           "; give one with --assets-dir DIR\n");
  EXPECT_EQ(alone.out, "");

  // The command is the same as before; the assets folder next to the executable is the only
  // difference, and it turns status 2 into success.
  fs::copy(SNIPER_ASSETS_DIR, bin / "assets", fs::copy_options::recursive);
  Outcome beside = Run(run);
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_NE(beside.out, "");
}

TEST_F(SniperProcessTest, AssetsDirOverridesTheFolderBesideTheExecutable) {
  const fs::path content = folder / "content";
  fs::copy(SNIPER_ASSETS_DIR, content, fs::copy_options::recursive);
  // Breaks the catalogue in the given folder only. The run can fail on it only if --assets-dir
  // takes the place of the default content, which would load.
  WriteFile(content / "weapons.json", "not a catalogue");
  Outcome o = Sniper("--headless --fresh --assets-dir " + Quote(content) + " --script " +
                     Script(kContentScript));
  EXPECT_EQ(o.status, 2);  // a bad shipped asset
  EXPECT_NE(o.err.find((content / "weapons.json").string()), std::string::npos) << o.err;
  EXPECT_EQ(o.out, "");
}

TEST_F(SniperProcessTest, MissingAssetsDirIsNamedInOneLine) {
  const fs::path missing = folder / "no-such-assets";
  Outcome o = Sniper("--headless --fresh --assets-dir " + Quote(missing) + " --script " +
                     Script(kContentScript));
  EXPECT_EQ(o.status, 2);
  // The message names the option and the one folder given, unlike the search without the option,
  // which lists both places tried.
  EXPECT_EQ(o.err,
            "sniper: --assets-dir: no assets folder at " + missing.string() + " (see --help)\n");
  EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// A save read back with values the game never writes starts the run put right: each value
// logged, the sound one in its place, and the save that follows holds it.
TEST_F(SniperProcessTest, ValuesOutOfRangeInTheSaveArePutRightAtStart) {
  const fs::path data = folder / "data";
  {
    // The inner block closes this store before the child starts, as the folder admits one instance
    // at a time.
    auto store = platform::SettingsStore::Open(data).store;
    // Three values are bad in different ways: below the range, not a number, and a text where a
    // number belongs. PlayerGold is sound. The output expected below follows this: -5 becomes 0,
    // the NaN becomes 0.65, the text is dropped so that "store has" says false, and 70 stays.
    store->SetInt("PlayerMoney", -5);
    store->SetFloat("Sensivity", std::numeric_limits<float>::quiet_NaN());
    store->SetString("QvShootGrenadeNum", "lots");
    store->SetInt("PlayerGold", 70);
    ASSERT_TRUE(store->CommitFrame());
  }
  // --echo-log warning brings the log's warnings to standard error, where the checks below look
  // for them.
  Outcome o = Sniper("--headless --echo-log warning --data-dir " + Quote(data) + " --script " +
                     Script("store get PlayerMoney\nstore get Sensivity\nstore has "
                            "QvShootGrenadeNum\nstore get PlayerGold\n"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "0\n0.65\nfalse\n70\n");
  EXPECT_NE(o.err.find("save check: \"PlayerMoney\" held -5, out of its range; set to 0"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("save check: \"QvShootGrenadeNum\" held a text"), std::string::npos)
      << o.err;
  auto after = platform::SettingsStore::Open(data).store;
  // The fallback of -1 differs from the expected 0, so a missing key cannot pass for a corrected
  // one.
  EXPECT_EQ(after->GetInt("PlayerMoney", -1), 0);
}

}  // namespace
}  // namespace app
