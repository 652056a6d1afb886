/*
 * Reads text commands, runs the handlers registered for them and turns each outcome into a reply
 * that fits on one output line. A line is cut into words by Split, the longest registered name
 * that starts those words picks the command, and the remaining words reach its handler as Args.
 * Args converts words on demand and throws ConsoleError on a bad one, which Execute turns into an
 * error reply. Commands must be registered before a line can use them, and handlers may call
 * Execute again, within a bounded depth. The formatting functions at the end write numbers and
 * texts for replies and JSON.
 */
#include "app/lib/Console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

#include "platform/engine/Engine.h"

namespace app {

namespace {

// Marks a command that takes any number of words: no word count exceeds it, so the upper check in
// Execute never refuses.
constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

std::string Quoted(std::string_view text) { return std::string("'").append(text).append("'"); }

// The answer as one output line: a line break inside a text must not split it.
std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  return line;
}

std::string MoreFrames(std::int64_t limit) {
  return "more than " + std::to_string(limit) + " frames";
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The whole text must be the number: "12x", " 12" and "" fail, as does a value outside T's range,
// because from_chars reports it as an error. A leading '+' is refused too.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Takes the same three spellings that FormatReal writes for values that are not finite, so a
// printed value can be given back as an argument.
template <class T>
bool ParseReal(std::string_view text, T& value) {
  if (text == "NaN") {
    value = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  if (text == "Infinity" || text == "-Infinity") {
    value =
        text[0] == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  return ParseWhole(text, value);
}

// Reads one line (without its end) into text, keeping at most limit bytes and skipping the
// rest, so that a line that never ends cannot take the run's memory. False at the end of input.
bool ReadLine(std::istream& in, std::string& text, std::size_t limit) {
  using Traits = std::istream::traits_type;
  text.clear();
  std::streambuf* buffer = in ? in.rdbuf() : nullptr;
  if (!buffer) {
    return false;
  }
  // The variable any turns true once a character has been read. A last line without a line break
  // therefore still counts as a line, and an empty rest sets failbit as getline does, which ends
  // the caller's loop.
  for (bool any = false;; any = true) {
    const Traits::int_type c = buffer->sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) {
      in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
      return any;
    }
    if (Traits::to_char_type(c) == '\n') {
      return true;
    }
    // Characters past the limit are still consumed, so the next call starts at the next line and
    // not in the middle of this one.
    if (text.size() < limit) {
      text += Traits::to_char_type(c);
    }
  }
}

template <class T>
std::string FormatReal(T value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value > 0 ? "Infinity" : "-Infinity";
  }
  char buffer[64];
  // Without a precision to_chars writes the shortest text that reads back as exactly the same
  // value of type T: 0.1f gives "0.1".
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ptr);
}

}  // namespace

// The converters below fetch their word through here, so a word that was not given is reported as
// missing before any parsing.
const std::string& Args::Text(std::size_t i) const {
  if (i >= words_.size()) {
    throw ConsoleError("missing " + NameOf(i));
  }
  return words_[i];
}

std::string Args::TextOr(std::size_t i, const std::string& fallback) const {
  return i < words_.size() ? words_[i] : fallback;
}

// Words are joined by single spaces, so the blanks typed between them are not kept unless they
// stood in quotes. Starting past the last word gives an empty text.
std::string Args::Rest(std::size_t i) const {
  std::string joined;
  for (std::size_t k = i; k < words_.size(); ++k) {
    if (k > i) {
      joined += ' ';
    }
    joined += words_[k];
  }
  return joined;
}

std::int64_t Args::Int(std::size_t i) const {
  std::int64_t value = 0;
  if (!ParseWhole(std::string_view(Text(i)), value)) {
    throw Bad(i, "an integer");
  }
  return value;
}

// Parsed straight into 32 bits, so 3000000000 is refused and not wrapped to a negative number.
std::int32_t Args::Int32(std::size_t i) const {
  std::int32_t value = 0;
  if (!ParseWhole(std::string_view(Text(i)), value)) {
    throw Bad(i, "a 32-bit integer");
  }
  return value;
}

std::int64_t Args::NonNegative(std::size_t i) const {
  std::int64_t value = 0;
  if (!ParseWhole(std::string_view(Text(i)), value) || value < 0) {
    throw Bad(i, "a whole number of at least 0");
  }
  return value;
}

float Args::Float(std::size_t i) const {
  float value = 0.0f;
  if (!ParseReal(std::string_view(Text(i)), value)) {
    throw Bad(i, "a number");
  }
  return value;
}

// Skips ParseReal's spellings, yet from_chars itself accepts "inf" and "nan", so the isfinite
// check is still needed.
float Args::FiniteFloat(std::size_t i) const {
  float value = 0.0f;
  if (!ParseWhole(std::string_view(Text(i)), value) || !std::isfinite(value)) {
    throw Bad(i, "a finite number");
  }
  return value;
}

double Args::Double(std::size_t i) const {
  double value = 0.0;
  if (!ParseReal(std::string_view(Text(i)), value)) {
    throw Bad(i, "a number");
  }
  return value;
}

bool Args::Bool(std::size_t i) const {
  const std::string& t = Text(i);
  if (t == "true" || t == "on" || t == "1" || t == "yes") {
    return true;
  }
  if (t == "false" || t == "off" || t == "0" || t == "no") {
    return false;
  }
  throw Bad(i, "true or false");
}

// Returns the index of the matching choice. The list for the error grows along the way: for x, y
// and z it ends as "x, y or z".
std::size_t Args::Choice(std::size_t i, const std::vector<std::string>& choices) const {
  const std::string& t = Text(i);
  std::string listed;
  for (std::size_t k = 0; k < choices.size(); ++k) {
    if (choices[k] == t) {
      return k;
    }
    listed += (k == 0 ? "" : k + 1 == choices.size() ? " or " : ", ") + choices[k];
  }
  throw Bad(i, listed);
}

// Returns the error and leaves the throw to the caller, so each converter visibly ends there. The
// message quotes the word given, so an absent word throws the "missing" error of Text instead.
ConsoleError Args::Refuse(std::size_t i, std::string_view why) const {
  return ConsoleError("bad " + NameOf(i) + " " + Quoted(Text(i)) + ": " + std::string(why));
}

ConsoleError Args::Bad(std::size_t i, std::string_view expected) const {
  return Refuse(i, "expected " + std::string(expected));
}

std::string Args::NameOf(std::size_t i) const {
  if (names_.empty()) {
    return "argument " + std::to_string(i + 1);
  }
  // Words beyond the last named parameter belong to a trailing "..." parameter and share its name.
  // With two names, the word at index 4 is reported under the second.
  return names_[std::min(i, names_.size() - 1)];
}

Console::Console(platform::Engine& engine, float frameDelta)
    : engine_(engine), frameDelta_(frameDelta) {}

// The usage text is also the argument rule. "path [value...]" gives the names "path" and "value",
// at least 1 word and no upper bound: brackets make a parameter optional, and a closing "..." lets
// it take all remaining words.
void Console::Register(const std::string& name, const std::string& usage, std::string help,
                       Handler handler) {
  Command command;
  command.usage = usage;
  command.help = std::move(help);
  command.handler = std::move(handler);
  std::istringstream params(usage);
  for (std::string p; params >> p;) {
    bool optional = p.front() == '[';
    if (optional) {
      p = p.substr(1, p.size() - (p.back() == ']' ? 2 : 1));
    }
    bool rest = p.size() > 3 && p.ends_with("...");
    if (rest) {
      p.resize(p.size() - 3);
    }
    command.paramNames.push_back(p);
    if (!optional) {
      ++command.minArgs;
    }
    // Once a "..." parameter has lifted the bound, later parameters must not add to it, or the
    // count would wrap round to 0.
    if (command.maxArgs != kUnbounded) {
      command.maxArgs = rest ? kUnbounded : command.maxArgs + 1;
    }
  }
  // Names are stored with single spaces so a line's words can be looked up joined.
  std::vector<std::string> nameWords = Split(name);
  std::string joined;
  for (const auto& w : nameWords) {
    joined += (joined.empty() ? "" : " ") + w;
  }
  // Execute tries no name longer than this many words, so it has to cover the longest name
  // registered.
  longestName_ = std::max(longestName_, nameWords.size());
  command.name = joined;
  // Registering a name a second time replaces the earlier command.
  commands_[joined] = std::move(command);
}

const Console::Command* Console::FindCommand(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<const Console::Command*> Console::Commands() const {
  std::vector<const Command*> all;
  for (const auto& [name, command] : commands_) {
    all.push_back(&command);
  }
  return all;
}

// Quotes may open and close inside a word, so a"b c"d is the one word "ab cd". A '#' starts a
// comment only as the first character that is not blank, and a backslash is special only inside
// quotes.
std::vector<std::string> Console::Split(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) {
    ++i;
  }
  if (i < line.size() && line[i] == '#') {
    return words;
  }
  std::string word;
  // Kept apart from word being empty, so that "" in quotes still yields an empty word.
  bool inWord = false;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\') {
        if (++i == line.size()) {
          throw ConsoleError("unterminated quote");
        }
        switch (line[i]) {
          case '"':
            word += '"';
            break;
          case '\\':
            word += '\\';
            break;
          case 'n':
            word += '\n';
            break;
          case 't':
            word += '\t';
            break;
          default:
            throw ConsoleError(std::string("bad escape \\") + line[i] + " in quotes");
        }
      } else {
        word += c;
      }
    } else if (IsBlank(c)) {
      if (inWord) {
        words.push_back(std::move(word));
      }
      word.clear();
      inWord = false;
    } else if (c == '"') {
      quoted = true;
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) {
    throw ConsoleError("unterminated quote");
  }
  if (inWord) {
    words.push_back(std::move(word));
  }
  return words;
}

Reply Console::Execute(std::string_view line) {
  if (line.size() > kMaxLineLength) {
    return Reply::Error("line longer than " + std::to_string(kMaxLineLength) + " bytes");
  }
  std::vector<std::string> words;
  try {
    words = Split(line);
  } catch (const ConsoleError& e) {
    return Reply::Error(e.what());
  }
  // A blank line or a comment has no words and gets no answer, whereas the overload for words
  // treats an empty list as an error.
  if (words.empty()) {
    return Reply::Nothing();
  }
  return Execute(words);
}

Reply Console::Execute(const std::vector<std::string>& words) {
  if (words.empty()) {
    return Reply::Error("empty command");
  }
  // Each level copies the words it passes on: without a bound, one long line of nested
  // expectations takes memory by the square of its length and then the stack.
  if (depth_ >= kMaxCommandDepth) {
    return Reply::Error("commands nested more than " + std::to_string(kMaxCommandDepth) + " deep");
  }
  // Counts this call for as long as it runs, whichever way it returns. The outermost call sees
  // depth_ as 1; a call refused above has not been counted.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(++d) {}
    ~Depth() { --depth; }
  } nesting(depth_);
  const Command* command = nullptr;
  std::size_t nameLength = std::min(longestName_, words.size());
  // Tries the longest name first, so "a b" wins over "a". For the words a b 5 with "a b"
  // registered, the second try matches with nameLength 2, leaving 5 as the argument.
  for (; nameLength > 0 && !command; --nameLength) {
    std::string name;
    for (std::size_t k = 0; k < nameLength; ++k) {
      name += (k ? " " : "") + words[k];
    }
    command = FindCommand(name);
    if (command) {
      // Leaves before the loop's decrement, so nameLength remains the number of words in the
      // matched name.
      break;
    }
  }
  if (!command) {
    // A known first word with an unknown second one: say what the first word takes.
    std::set<std::string> subcommands;
    std::string prefix = words[0] + " ";
    for (const auto& [name, c] : commands_) {
      if (name.starts_with(prefix)) {
        std::string sub = name.substr(prefix.size());
        // Only the next word of each longer name is listed, and the set drops repeats: "a b c" and
        // "a b d" both give "b".
        subcommands.insert(sub.substr(0, sub.find(' ')));
      }
    }
    if (subcommands.empty()) {
      return Reply::Error("unknown command " + Quoted(words[0]) + "; try 'help'");
    }
    std::string listed;
    for (const auto& sub : subcommands) {
      listed += (listed.empty() ? "" : ", ") + sub;
    }
    std::string given = words.size() > 1 ? words[0] + " " + words[1] : words[0];
    return Reply::Error("unknown command " + Quoted(given) + " (" + words[0] + " takes: " + listed +
                        ")");
  }
  std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(nameLength),
                                words.end());
  std::string usage =
      "usage: " + command->name + (command->usage.empty() ? "" : " ") + command->usage;
  if (rest.size() < command->minArgs || rest.size() > command->maxArgs) {
    return Reply::Error(command->name + ": " + usage);
  }
  // Compared after the handler, to tell the observer whether the command let game frames pass.
  const std::int64_t framesBefore = engine_.GetTime().frameCount;
  Reply reply;
  try {
    reply = command->handler(*this, Args(std::move(rest), command->paramNames));
    if (reply.IsError()) {
      reply.text = command->name + ": " + reply.text;
    }
  } catch (const ConsoleError& e) {
    // Exceptions become error replies, so one failing command does not end the program. "failed:"
    // sets unexpected errors apart from a refusal the console words itself.
    reply = Reply::Error(command->name + ": " + e.what());
  } catch (const std::exception& e) {
    reply = Reply::Error(command->name + ": failed: " + e.what());
  }
  // Commands run from inside another command are left out; the observer hears only of the outer
  // one, after it has finished, even when it failed.
  if (lineObserver_ && depth_ == 1) {
    lineObserver_(command->name, words, engine_.GetTime().frameCount != framesBefore);
  }
  return reply;
}

int Console::Run(std::istream& in, std::ostream& out, Mode mode) {
  int status = 0;
  quit_ = false;
  line_ = 0;
  // One byte over the limit is kept so that Execute sees the line is too long.
  for (std::string text; !quit_ && ReadLine(in, text, kMaxLineLength + 1);) {
    // Blank and comment lines count as well, so the number in an error matches the line of the
    // input.
    ++line_;
    Reply reply = Execute(text);
    if (reply.kind == Reply::Kind::Line) {
      out << OneLine(reply.text) << '\n';
    } else if (reply.kind == Reply::Kind::Error) {
      out << "error: line " << line_ << ": " << OneLine(reply.text) << '\n';
      // One error fixes the status at 1. A script stops there, while an interactive session goes
      // on to the next line.
      status = 1;
      if (mode == Mode::Script) {
        break;
      }
    }
    // Another program may be waiting for this answer before it sends the next line.
    if (mode == Mode::Interactive) {
      out.flush();
    }
  }
  out.flush();
  line_ = 0;
  return status;
}

// The text returned holds the answers up to the first error, with that error as its last line. A
// null status means the caller does not want the result code.
std::string Console::RunScript(std::string_view script, int* status) {
  std::istringstream in{std::string(script)};
  std::ostringstream out;
  int result = Run(in, out, Mode::Script);
  if (status) {
    *status = result;
  }
  return out.str();
}

void Console::AdvanceFrames(std::int64_t n) { AdvanceFrames(n, frameDelta_); }

void Console::AdvanceFrames(std::int64_t n, float step) {
  // Checked before the first frame, so a refused request leaves the game where it was. Zero or a
  // negative n runs no frame.
  if (n > frameLimit_) {
    throw ConsoleError(MoreFrames(frameLimit_));
  }
  for (std::int64_t i = 0; i < n; ++i) {
    // A frame runner, when set, takes the place of the plain engine tick.
    if (frameRunner_) {
      frameRunner_(step);
    } else {
      engine_.Tick(step);
    }
  }
}

void Console::SetFrameLimit(std::int64_t frames) {
  frameLimit_ = std::clamp<std::int64_t>(frames, 0, kMaxAdvanceFrames);
}

void Console::CheckFrames(double frames, const Args& args, std::size_t i) const {
  // Written as a negated <= so that NaN, which compares false with everything, is refused as well.
  // Taking a double lets a caller check a huge count before converting it to an integer.
  if (!(frames <= static_cast<double>(frameLimit_))) {
    throw args.Refuse(i, MoreFrames(frameLimit_));
  }
}

platform::GameObject& Console::ObjectAt(std::string_view path) const {
  platform::GameObject* object = path.empty() ? nullptr : engine_.Find(path);
  if (!object) {
    throw ConsoleError("no object at " + Quoted(path));
  }
  return *object;
}

std::string FormatFloat(float value) { return FormatReal(value); }

std::string FormatDouble(double value) { return FormatReal(value); }

std::string FloatJson(float value) {
  if (!std::isfinite(value)) {
    return JsonString(FormatReal(value));
  }
  std::string text = FormatReal(value);
  // A whole number gets ".0" so that it still reads as a real: 3 becomes "3.0", while "1e+20"
  // already shows it by its exponent.
  if (text.find_first_of(".e") == std::string::npos) {
    text += ".0";
  }
  return text;
}

// Going through the text gives 0.1f as the double 0.1; widening the float directly would print as
// 0.10000000149011612.
nlohmann::json FloatValue(float value) {
  if (!std::isfinite(value)) {
    return FormatReal(value);
  }
  // The number the text says, as a reader of the text would take it.
  return std::strtod(FormatReal(value).c_str(), nullptr);
}

// With the replace handler, bytes that are not valid UTF-8 become the replacement character; by
// default dump would throw on them.
std::string JsonString(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonList(const std::vector<std::string>& texts) {
  std::string list = "[";
  for (const std::string& text : texts) {
    // Even an empty text adds its two quotes, so a length above 1 means an element is already
    // there and a comma is due.
    if (list.size() > 1) {
      list += ',';
    }
    list += JsonString(text);
  }
  return list + "]";
}

const char* FormatBool(bool value) { return value ? "true" : "false"; }

}  // namespace app
