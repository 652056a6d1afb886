#pragma once

// Trials that attack the settings store as a crash, a damaged disk or a careless user would:
// kill -9 while the player buys things, one-bit flips in the database, and the database cut at
// every page boundary. Each trial opens the save afterwards and sorts the outcome; the tool
// tools/SaveFaults.cpp runs many of them, PurchaseKillTest.cpp beside this a few.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"

namespace savefaults {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, platform::SettingsStore::Value>>;

// A new player's purchases of every kind, each through the game's own dialogs: the first-run
// weapons, a sign-in day, a weapon for cash and one for gold, supplies, upgrade steps for cash
// and gold, a free and a gold spin of the wheel (prizes paid by the reward dialog).
inline constexpr const char* kPurchaseScript =
    "advance seconds 1\n"
    "click Canvas/FirstTimePanel/CollectButton\n"
    "store set int PlayerMoney 900000\n"
    "store set int PlayerGold 9000\n"
    "advance seconds 0.5\n"
    "click Canvas/MainMenuPanel/DailyBonusButton\n"
    "click Canvas/DailyRewardPanel/CollectButton\n"
    "advance seconds 0.5\n"
    "click Canvas/DailyRewardPanel/CloseButton\n"
    "click Canvas/MainMenuPanel/WeaponShopButton\n"
    "shop tab sniper\n"
    "shop select 3\n"
    "shop buy cash\n"
    "advance seconds 0.3\n"
    "click Canvas/ReceiveRewardPlane/Card/CloseButton\n"
    "shop tab assault\n"
    "shop select 3\n"
    "shop buy gold\n"
    "advance seconds 0.3\n"
    "click Canvas/ReceiveRewardPlane/Card/CloseButton\n"
    "shop tab supply\n"
    "shop select 0\n"
    "shop buy cash\n"
    "advance seconds 0.3\n"
    "click Canvas/ReceiveRewardPlane/Card/CloseButton\n"
    "shop tab sniper\n"
    "shop select 3\n"
    "click Canvas/WeaponShopPanel/UpgradeButton\n"
    "upgrade select Capacity\n"
    "upgrade buy cash\n"
    "advance seconds 0.1\n"
    "upgrade buy gold\n"
    "advance seconds 0.1\n"
    "upgrade select Damage\n"
    "upgrade buy cash\n"
    "advance seconds 0.1\n"
    "click Canvas/WeaponUpgradePanel/CloseButton\n"
    "click Canvas/WeaponShopPanel/CloseButton\n"
    "click Canvas/MainMenuPanel/SpinWheelButton\n"
    "wheel spin free\n"
    "advance seconds 22\n"
    "wheel spin gold\n"
    "advance seconds 22\n";

inline app::HeadlessOptions RunOptions(const fs::path& data, const fs::path& assets) {
  app::HeadlessOptions options;
  options.headless = true;
  options.dataDir = data;
  options.assetsDir = assets;
  return options;
}

// Every state the file may hold in a run of the purchases: after start-up, after each frame's
// own commit (its last step), and at the end. Any other commit (inside a hook, or inside a
// console command, which plays the part of a player's input between frames) splits the changes
// of one frame; such commits are counted, and their states are not whole frames.
struct Reference {
  std::vector<Entries> states;
  int splitCommits = 0;
  double seconds = 0.0;  // wall time of the script
  int status = -1;       // the script's
  std::string transcript;
};

inline Reference RunReference(const fs::path& data, const fs::path& assets) {
  Reference reference;
  fs::remove_all(data);
  app::HeadlessRunner runner(RunOptions(data, assets));
  platform::SettingsStore& store = runner.GetEngine().GetStore();
  runner.GetEngine().CommitStore();
  reference.states.push_back(store.Entries());
  platform::Engine& engine = runner.GetEngine();
  bool atTheEnd = false;
  store.SetCommitListener([&] {
    if ((engine.InFrame() && !engine.InHook()) || atTheEnd) {
      reference.states.push_back(store.Entries());
    } else {
      ++reference.splitCommits;
    }
  });
  const auto start = std::chrono::steady_clock::now();
  reference.transcript = runner.GetConsole().RunScript(kPurchaseScript, &reference.status);
  atTheEnd = true;
  runner.GetEngine().CommitStore();
  reference.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  store.SetCommitListener({});
  return reference;
}

// The save in data as a fresh open reads it, and whether that open found nothing wrong.
struct Reopened {
  Entries entries;
  platform::SettingsStore::OpenStatus status = platform::SettingsStore::OpenStatus::Failed;
  std::string message;
};

inline Reopened Reopen(const fs::path& data) {
  platform::Log log;
  log.SetEchoOff();
  platform::SettingsStore::OpenResult opened = platform::SettingsStore::Open(data, &log);
  return {opened.store->Entries(), opened.status, opened.message};
}

enum class KillOutcome { WholeFrame, NotAFrame, Failed };

// Starts the purchases in a child on a fresh save in data, kills it with SIGKILL delay seconds
// after its start-up, and says whether the save it left is one of reference's states.
inline KillOutcome KillTrial(const Reference& reference, const fs::path& data,
                             const fs::path& assets, double delay) {
  fs::remove_all(data);
  int ready[2];
  if (pipe(ready) != 0) {
    return KillOutcome::Failed;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(ready[0]);
    app::HeadlessRunner runner(RunOptions(data, assets));
    runner.GetEngine().CommitStore();
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) {
      _exit(3);
    }
    int status = 0;
    runner.GetConsole().RunScript(kPurchaseScript, &status);
    runner.GetEngine().CommitStore();
    _exit(status);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (started) {
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (!started) {
    return KillOutcome::Failed;
  }
  const Reopened reopened = Reopen(data);
  const bool whole = std::find(reference.states.begin(), reference.states.end(),
                               reopened.entries) != reference.states.end();
  return whole ? KillOutcome::WholeFrame : KillOutcome::NotAFrame;
}

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A closed save of the reference's last state in data, with its backup beside it.
inline void MakeClosedSave(const Entries& entries, const fs::path& data) {
  fs::remove_all(data);
  auto store = platform::SettingsStore::Open(data).store;
  for (const auto& [key, value] : entries) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      store->SetInt(key, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
      store->SetFloat(key, *real);
    } else {
      store->SetString(key, std::get<std::string>(value));
    }
  }
  store->CommitNow();
}

enum class DamageOutcome {
  Unchanged,  // the values read back as written and nothing was said (the bytes were unused)
  Recovered,  // found and said; the values read back as written
  Lost,       // found and said, but values differ (none, or older ones)
  Silent,     // values differ and nothing was said
};

inline DamageOutcome Judge(const Entries& written, const Reopened& reopened) {
  const bool said = reopened.status != platform::SettingsStore::OpenStatus::Opened;
  const bool same = reopened.entries == written;
  if (same) {
    return said ? DamageOutcome::Recovered : DamageOutcome::Unchanged;
  }
  return said ? DamageOutcome::Lost : DamageOutcome::Silent;
}

// One bit of the closed save's database, chosen by random, flipped; the save then opened.
inline DamageOutcome FlipTrial(const Entries& written, const fs::path& data,
                               std::mt19937_64& random) {
  MakeClosedSave(written, data);
  const fs::path db = data / platform::SettingsStore::kFileName;
  std::string bytes = ReadBytes(db);
  std::uniform_int_distribution<std::size_t> bit(0, bytes.size() * 8 - 1);
  const std::size_t chosen = bit(random);
  bytes[chosen / 8] = static_cast<char>(bytes[chosen / 8] ^ (1 << (chosen % 8)));
  WriteBytes(db, bytes);
  return Judge(written, Reopen(data));
}

// The closed save's database cut to length bytes; the save then opened.
inline DamageOutcome CutTrial(const Entries& written, const fs::path& data, std::size_t length) {
  MakeClosedSave(written, data);
  const fs::path db = data / platform::SettingsStore::kFileName;
  WriteBytes(db, ReadBytes(db).substr(0, length));
  return Judge(written, Reopen(data));
}

// The lengths a cut is tried at: every page boundary below the whole file, one byte either
// side of each, and the whole file less one byte.
inline std::vector<std::size_t> CutLengths(std::size_t fileSize, std::size_t pageSize) {
  std::vector<std::size_t> lengths = {1};
  for (std::size_t boundary = 0; boundary < fileSize; boundary += pageSize) {
    lengths.push_back(boundary);
    if (boundary > 0) {
      lengths.push_back(boundary - 1);
    }
    lengths.push_back(boundary + 1);
  }
  lengths.push_back(fileSize - 1);
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  return lengths;
}

}  // namespace savefaults
