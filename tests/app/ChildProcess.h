#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Running the built executable as a child process through the shell, for the tests of its
// command line, its batches and its window.
namespace apptest {

// The whole file, or empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// path in single quotes, for a shell command line.
inline std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

struct Outcome {
  int status = -1;  // the exit status; -1 when it did not exit
  std::string out;
  std::string err;
};

// Runs commandLine through the shell with its standard output and error captured in out.txt
// and err.txt of folder; the command line sets its standard input, if it wants one.
inline Outcome RunCaptured(const std::string& commandLine, const std::filesystem::path& folder) {
  const std::string command =
      commandLine + " >" + Quote(folder / "out.txt") + " 2>" + Quote(folder / "err.txt");
  const int raw = std::system(command.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = ReadFile(folder / "out.txt");
  outcome.err = ReadFile(folder / "err.txt");
  return outcome;
}

}  // namespace apptest
