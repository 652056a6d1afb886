#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Fwd.h"

namespace app {

// A command's failure: bad value, bad path, unmet expectation. The console answers it as one
// error line naming the script line.
class ConsoleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a command answers: one line, nothing (a met expectation), or an error.
struct Reply {
  enum class Kind { Line, Nothing, Error };
  Kind kind = Kind::Line;
  std::string text;

  [[nodiscard]] static Reply Line(std::string text) { return {Kind::Line, std::move(text)}; }
  [[nodiscard]] static Reply Ok() { return Line("ok"); }
  [[nodiscard]] static Reply Nothing() { return {Kind::Nothing, {}}; }
  [[nodiscard]] static Reply Error(std::string text) { return {Kind::Error, std::move(text)}; }
  [[nodiscard]] bool IsError() const { return kind == Kind::Error; }
};

// The arguments of one command, after its name, with typed readers that throw ConsoleError
// naming the parameter (from the command's usage) and the bad value.
class Args {
 public:
  Args(std::vector<std::string> words, std::vector<std::string> names)
      : words_(std::move(words)), names_(std::move(names)) {}

  [[nodiscard]] std::size_t Count() const { return words_.size(); }
  [[nodiscard]] bool Has(std::size_t i) const { return i < words_.size(); }
  [[nodiscard]] const std::string& Text(std::size_t i) const;
  [[nodiscard]] std::string TextOr(std::size_t i, const std::string& fallback) const;
  // The words from i on, joined by single spaces.
  [[nodiscard]] std::string Rest(std::size_t i) const;
  [[nodiscard]] const std::vector<std::string>& Words() const { return words_; }
  [[nodiscard]] std::int64_t Int(std::size_t i) const;
  [[nodiscard]] std::int32_t Int32(std::size_t i) const;
  // An integer of at least 0.
  [[nodiscard]] std::int64_t NonNegative(std::size_t i) const;
  // Accepts the JSON-safe forms of non-finite values ("NaN", "Infinity", "-Infinity") too.
  [[nodiscard]] float Float(std::size_t i) const;
  // A float that is neither NaN nor infinite, for values that feed positions and input.
  [[nodiscard]] float FiniteFloat(std::size_t i) const;
  [[nodiscard]] double Double(std::size_t i) const;
  // true/false, on/off, 1/0, yes/no.
  [[nodiscard]] bool Bool(std::size_t i) const;
  // One of choices, else an error listing them.
  [[nodiscard]] std::size_t Choice(std::size_t i, const std::vector<std::string>& choices) const;
  // The error for a value a command cannot take: "bad NAME 'value': why".
  [[nodiscard]] ConsoleError Refuse(std::size_t i, std::string_view why) const;

 private:
  [[nodiscard]] ConsoleError Bad(std::size_t i, std::string_view expected) const;
  [[nodiscard]] std::string NameOf(std::size_t i) const;

  std::vector<std::string> words_;
  std::vector<std::string> names_;
};

// The automation console: a line language over a running engine. A line is words separated by
// blanks; double quotes group words ("a b") and take the escapes \" \\ \n \t; a line starting
// with # is a comment. A command's name may be several words ("store get"); the longest
// registered name that starts the line wins. Every command answers one line.
//
// No line can take unbounded time or memory: a line is read up to kMaxLineLength bytes (a longer
// one is skipped and answered with an error), commands that run commands (expect) nest at most
// kMaxCommandDepth deep, and a command runs at most FrameLimit() frames, refusing a larger
// request before it runs any.
//
// Commands are registered by their own code (the built-in sets in ConsoleCommands*.cpp, later
// ones for scenes and the kit) with a usage string that gives the parameters after the name:
// NAME is required, [NAME] optional, NAME... takes the rest (one or more), [NAME...] zero or
// more. The console checks the count against it before the handler runs.
class Console {
 public:
  using Handler = std::function<Reply(Console&, const Args&)>;

  // The longest line run, in bytes.
  static constexpr std::size_t kMaxLineLength = std::size_t{64} * 1024;
  // How many commands may run inside one another: a line's own command counts as the first.
  static constexpr int kMaxCommandDepth = 16;
  // The most frames one command may run (at 60 frames a second, about 19 days).
  static constexpr std::int64_t kMaxAdvanceFrames = 100'000'000;

  struct Command {
    std::string name;
    std::string usage;  // the parameters after the name
    std::string help;
    Handler handler;
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;  // SIZE_MAX for a trailing list
    std::vector<std::string> paramNames;
  };

  // How a stream of lines is run: a script stops at the first error; the interactive console
  // answers every line and goes on.
  enum class Mode { Script, Interactive };

  // frameDelta: the real seconds of one frame, the step of every advance.
  Console(platform::Engine& engine, float frameDelta);

  // Adds a command; a second registration of a name replaces the first.
  void Register(const std::string& name, const std::string& usage, std::string help,
                Handler handler);
  [[nodiscard]] const Command* FindCommand(std::string_view name) const;
  // Every command, sorted by name.
  [[nodiscard]] std::vector<const Command*> Commands() const;

  // Runs one line (a blank line or comment answers Nothing).
  Reply Execute(std::string_view line);
  // Runs an already split command line.
  Reply Execute(const std::vector<std::string>& words);
  // Runs lines from in, writing each answer (and each error, as "error: line N: ...") to out.
  // Returns the exit status: 0, or 1 when a line failed.
  int Run(std::istream& in, std::ostream& out, Mode mode);
  // Runs a script text and returns its transcript; status receives the exit status.
  std::string RunScript(std::string_view script, int* status = nullptr);

  // Splits a line into words; throws ConsoleError for an unterminated quote or a bad escape.
  [[nodiscard]] static std::vector<std::string> Split(std::string_view line);

  [[nodiscard]] platform::Engine& GetEngine() const { return engine_; }
  [[nodiscard]] float FrameDelta() const { return frameDelta_; }
  // Runs n frames of FrameDelta real seconds; ConsoleError when n is over FrameLimit().
  void AdvanceFrames(std::int64_t n);
  // The same, each frame step real seconds long (a played frame's own length).
  void AdvanceFrames(std::int64_t n, float step);
  // The most frames one command may run: kMaxAdvanceFrames unless lowered (a fuzzer lowers it
  // to keep each input quick).
  [[nodiscard]] std::int64_t FrameLimit() const { return frameLimit_; }
  // Sets the limit, kept within 0 to kMaxAdvanceFrames.
  void SetFrameLimit(std::int64_t frames);
  // Refuses argument i when the frames it asks for are over FrameLimit(), before any runs.
  // frames may be a computed count (seconds over a step): NaN or infinity is refused too.
  void CheckFrames(double frames, const Args& args, std::size_t i) const;
  // What one frame of an advance runs, given its real seconds: the engine's Tick unless set.
  // The window's runner also takes input and draws each frame.
  void SetFrameRunner(std::function<void(float realDt)> runner) {
    frameRunner_ = std::move(runner);
  }
  // Hears each command run at the top level, after it ran: its name, its words and whether it
  // ran frames (a session recorder).
  using LineObserver = std::function<void(const std::string& name,
                                          const std::vector<std::string>& words, bool ranFrames)>;
  void SetLineObserver(LineObserver observer) { lineObserver_ = std::move(observer); }
  // The object at path, or ConsoleError naming the path.
  [[nodiscard]] platform::GameObject& ObjectAt(std::string_view path) const;
  // Ends Run after the current line.
  void RequestQuit() { quit_ = true; }
  // The number of the line being run (1-based; 0 outside Run).
  [[nodiscard]] std::int64_t LineNumber() const { return line_; }

 private:
  platform::Engine& engine_;
  float frameDelta_;
  std::map<std::string, Command, std::less<>> commands_;
  std::size_t longestName_ = 1;  // in words
  std::int64_t line_ = 0;
  bool quit_ = false;
  int depth_ = 0;  // commands running now, inside one another
  std::int64_t frameLimit_ = kMaxAdvanceFrames;
  std::function<void(float)> frameRunner_;
  LineObserver lineObserver_;
};

// Text helpers shared by the command sets, so that answers read the same everywhere.
// The shortest text that reads back as the same value; non-finite as NaN, Infinity, -Infinity.
[[nodiscard]] std::string FormatFloat(float value);
[[nodiscard]] std::string FormatDouble(double value);
// A float as a JSON value: a number that keeps its fraction mark ("1.0"), or the JSON-safe
// strings "NaN", "Infinity", "-Infinity".
[[nodiscard]] std::string FloatJson(float value);
// The same value as a JSON value (a number, or the text for one that is not finite), made
// without writing and reading the text back.
[[nodiscard]] nlohmann::json FloatValue(float value);
// A JSON string literal; invalid UTF-8 bytes become U+FFFD instead of failing.
[[nodiscard]] std::string JsonString(std::string_view text);
// A JSON array of strings.
[[nodiscard]] std::string JsonList(const std::vector<std::string>& texts);
[[nodiscard]] const char* FormatBool(bool value);

}  // namespace app
