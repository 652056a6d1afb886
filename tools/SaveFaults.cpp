// The settings store under attack, counted: kill -9 during purchases, one-bit flips in the
// database, and the database cut at every page boundary. Run from the build folder:
//
//   tools/sniper_save_faults [--kills N] [--flips N] [--workers N] [--seed N] [--assets-dir DIR]
//
// (defaults: 1000 kills, 250 flips, 4 workers, seed 1, the source tree's assets). It prints one
// line of counts per attack and exits 1 when any target is missed: a save left between two
// frames (a half-applied purchase), a flip that changed values without a word, a damage that
// lost values while a backup was there. See docs/automation.md, "Attacking the save".
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/app/SaveFaultTrials.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
  int kills = 1000;
  int flips = 250;
  int workers = 4;
  std::uint64_t seed = 1;
  fs::path assets = SNIPER_SOURCE_ASSETS;
};

bool Parse(int argc, char** argv, Settings& settings) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    char* end = nullptr;
    const long long number = std::strtoll(value, &end, 10);
    const bool isNumber = *end == '\0' && number >= 0;
    if (name == "--assets-dir") {
      settings.assets = value;
    } else if (isNumber && name == "--kills") {
      settings.kills = static_cast<int>(number);
    } else if (isNumber && name == "--flips") {
      settings.flips = static_cast<int>(number);
    } else if (isNumber && number > 0 && name == "--workers") {
      settings.workers = static_cast<int>(number);
    } else if (isNumber && name == "--seed") {
      settings.seed = static_cast<std::uint64_t>(number);
    } else {
      std::fprintf(stderr, "sniper_save_faults: bad option %s %s\n", name.c_str(), value);
      return false;
    }
  }
  return argc % 2 == 1;
}

// Runs the kill trials of worker (every workers-th delay) in a child; its counts come back
// through a pipe as whole, not-a-frame, failed.
pid_t StartKillWorker(const savefaults::Reference& reference, const Settings& settings,
                      const fs::path& folder, int worker, int& readEnd) {
  int fds[2];
  if (pipe(fds) != 0) {
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::array<int, 3> counts{};
    const fs::path data = folder / ("kill-" + std::to_string(worker));
    for (int trial = worker; trial < settings.kills; trial += settings.workers) {
      // Spread evenly over the script's run, and a little past its end.
      const double delay = reference.seconds * 1.05 * (trial + 0.5) / settings.kills;
      ++counts[static_cast<std::size_t>(
          savefaults::KillTrial(reference, data, settings.assets, delay))];
    }
    const bool written = ::write(fds[1], counts.data(), sizeof counts) == sizeof counts;
    _exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  readEnd = fds[0];
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!Parse(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: sniper_save_faults [--kills N] [--flips N] [--workers N] [--seed N]"
                 " [--assets-dir DIR]\n");
    return 2;
  }
  std::string pattern = (fs::temp_directory_path() / "save-faults-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("sniper_save_faults: mkdtemp");
    return 2;
  }
  const fs::path folder = pattern;
  const savefaults::Reference reference =
      savefaults::RunReference(folder / "reference", settings.assets);
  if (reference.status != 0) {
    std::fprintf(stderr, "sniper_save_faults: the purchases did not run:\n%s\n",
                 reference.transcript.c_str());
    return 2;
  }
  std::printf("reference: %zu whole-frame states over %.2f s, %d commits that split a frame\n",
              reference.states.size(), reference.seconds, reference.splitCommits);
  bool missed = false;

  std::array<int, 3> kills{};
  std::vector<std::pair<pid_t, int>> workers;
  for (int worker = 0; worker < settings.workers; ++worker) {
    int readEnd = -1;
    const pid_t pid = StartKillWorker(reference, settings, folder, worker, readEnd);
    if (pid > 0) {
      workers.emplace_back(pid, readEnd);
    }
  }
  for (const auto& [pid, readEnd] : workers) {
    std::array<int, 3> counts{};
    if (::read(readEnd, counts.data(), sizeof counts) == sizeof counts) {
      for (std::size_t i = 0; i < counts.size(); ++i) {
        kills[i] += counts[i];
      }
    }
    ::close(readEnd);
    waitpid(pid, nullptr, 0);
  }
  std::printf("kill -9 during purchases: %d trials, %d whole frames, %d not a frame, %d failed\n",
              settings.kills, kills[0], kills[1], kills[2]);
  missed = missed || reference.splitCommits > 0 || kills[1] > 0 ||
           kills[0] + kills[1] + kills[2] != settings.kills;

  const savefaults::Entries& written = reference.states.back();
  std::mt19937_64 random(settings.seed);
  std::array<int, 4> flips{};
  for (int trial = 0; trial < settings.flips; ++trial) {
    ++flips[static_cast<std::size_t>(savefaults::FlipTrial(written, folder / "flip", random))];
  }
  std::printf(
      "one-bit flips: %d trials, %d without effect, %d found and recovered, %d found but lost, "
      "%d silent\n",
      settings.flips, flips[0], flips[1], flips[2], flips[3]);
  missed = missed || flips[2] > 0 || flips[3] > 0;

  savefaults::MakeClosedSave(written, folder / "cut");
  const std::size_t size = fs::file_size(folder / "cut" / platform::SettingsStore::kFileName);
  const std::vector<std::size_t> lengths = savefaults::CutLengths(size, 4096);
  std::array<int, 4> cuts{};
  for (const std::size_t length : lengths) {
    ++cuts[static_cast<std::size_t>(savefaults::CutTrial(written, folder / "cut", length))];
  }
  std::printf(
      "cuts of a %zu-byte save: %zu lengths, %d taken as sound, %d found and recovered, %d found "
      "but lost, %d silent\n",
      size, lengths.size(), cuts[0], cuts[1], cuts[2], cuts[3]);
  missed = missed || cuts[0] > 0 || cuts[2] > 0 || cuts[3] > 0;

  std::error_code ec;
  fs::remove_all(folder, ec);
  std::printf("%s\n", missed ? "TARGETS MISSED" : "all targets held");
  return missed ? 1 : 0;
}
