// The game asked to end by a signal: what is pending is saved and the process ends by that
// signal, whether it waits at the console or plays frames.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/store/SettingsStore.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// The game with its console on a pipe: lines go in, answers come out.
class Game {
 public:
  explicit Game(const fs::path& data) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      ::close(in[1]);
      ::close(out[0]);
      execl(SNIPER_BINARY, SNIPER_BINARY, "--headless", "--data-dir", data.c_str(), nullptr);
      _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game() {
    ::close(input_);
    ::close(output_);
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Reads answers until one line is answer; false at the end of the output.
  bool AwaitAnswer(const std::string& answer) {
    std::string line;
    char c = 0;
    while (::read(output_, &c, 1) == 1) {
      if (c != '\n') {
        line += c;
      } else if (line == answer) {
        return true;
      } else {
        line.clear();
      }
    }
    return false;
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // The raw wait status.
  int Wait() {
    waitpid(pid_, &status_, 0);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int status_ = -1;
};

TEST(ExitSignalTest, ASignalSavesWhatIsPendingAndEndsByThatSignal) {
  struct Case {
    const char* name;
    int signal;
    bool inFrames;  // the signal lands while frames play, not while the console waits
    int times;
  };
  const Case cases[] = {
      {"SIGTERM at the console", SIGTERM, false, 1}, {"SIGINT at the console", SIGINT, false, 1},
      {"SIGHUP at the console", SIGHUP, false, 1},   {"SIGQUIT at the console", SIGQUIT, false, 1},
      {"SIGTERM in frames", SIGTERM, true, 1},       {"SIGINT in frames", SIGINT, true, 1},
      {"SIGTERM twice", SIGTERM, true, 2},
  };
  testsupport::TestFolder root{"exit-signal"};
  int money = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = root.path() / "data";
    ++money;
    int status = 0;
    {
      Game game(data);
      // Changed since the last frame: only the exit's commit saves it.
      game.Send("store set int PlayerMoney " + std::to_string(money));
      ASSERT_TRUE(game.AwaitAnswer("ok"));
      if (c.inFrames) {
        game.Send("echo going");
        game.Send("advance seconds 100000");
        ASSERT_TRUE(game.AwaitAnswer("going"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      for (int i = 0; i < c.times; ++i) {
        game.Signal(c.signal);
      }
      status = game.Wait();
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    auto reopened = platform::SettingsStore::Open(data);
    EXPECT_EQ(reopened.status, platform::SettingsStore::OpenStatus::Opened) << reopened.message;
    EXPECT_EQ(reopened.store->GetInt("PlayerMoney"), money);
  }
}

}  // namespace
