/*
 * Registers the general console commands and, through RegisterBuiltInCommands, the command groups
 * of the other areas. A handler takes the console and its arguments and answers with a Reply; a
 * failure is either an error reply or a thrown ConsoleError. Help reads the registered commands
 * when it runs, so it also lists those added later. Expect runs another command through the
 * console and compares its answer, which lets a transcript check itself.
 */
#include <charconv>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"

namespace app {

namespace {

// The number must fill the whole text: "1.0" parses, while "1.0x", " 1" and the empty text do not.
// std::from_chars ignores the locale and accepts no leading plus sign.
bool AsNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// An answer meets an expectation when the texts are equal or both are the same number
// ("1" and "1.0").
bool Matches(const std::string& answer, const std::string& expected) {
  if (answer == expected) {
    return true;
  }
  double a = 0.0;
  double b = 0.0;
  // The comparison has no tolerance: "0.50" meets "0.5", but "0.333" does not meet "0.3333".
  return AsNumber(answer, a) && AsNumber(expected, b) && a == b;
}

Reply Help(Console& console, const Args& args) {
  if (args.Count() == 0) {
    std::vector<std::string> names;
    for (const Console::Command* c : console.Commands()) {
      names.push_back(c->name);
    }
    return Reply::Line(JsonList(names));
  }
  std::string name = args.Rest(0);
  const Console::Command* c = console.FindCommand(name);
  if (!c) {
    throw ConsoleError("no command '" + name + "'");
  }
  return Reply::Line(c->name + (c->usage.empty() ? "" : " " + c->usage) + ": " + c->help);
}

Reply Expect(Console& console, const Args& args) {
  const auto& words = args.Words();
  // The last word is the expected value and those before it are the query: for "a b 5" it runs "a
  // b" and compares the answer with "5".
  std::vector<std::string> query(words.begin(), words.end() - 1);
  const std::string& expected = words.back();
  Reply reply = console.Execute(query);
  // A failed query answers with its own error, so an expected value is compared with successful
  // answers only.
  if (reply.IsError()) {
    return reply;
  }
  if (Matches(reply.text, expected)) {
    return Reply::Nothing();
  }
  std::string asked;
  for (const auto& w : query) {
    asked += (asked.empty() ? "" : " ") + w;
  }
  return Reply::Error(asked + ": got " + JsonString(reply.text) + ", expected " +
                      JsonString(expected));
}

}  // namespace

void RegisterGeneralCommands(Console& console) {
  console.Register("help", "[COMMAND...]", "lists the commands, or tells how one is used", Help);
  console.Register("echo", "[TEXT...]", "answers its text (headings in a transcript)",
                   [](Console&, const Args& args) { return Reply::Line(args.Rest(0)); });
  console.Register("quit", "", "ends the run after this line", [](Console& c, const Args&) {
    c.RequestQuit();
    return Reply::Nothing();
  });
  console.Register("expect", "QUERY... VALUE",
                   "runs the query; answers nothing when its answer is VALUE, else an error",
                   Expect);
}

void RegisterBuiltInCommands(Console& console) {
  RegisterGeneralCommands(console);
  RegisterTimeCommands(console);
  RegisterSceneCommands(console);
  RegisterStoreCommands(console);
  RegisterClockCommands(console);
  RegisterLogCommands(console);
  RegisterUiCommands(console);
  RegisterTouchCommands(console);
  RegisterServiceCommands(console);
  RegisterPlayerCommands(console);
  RegisterKitCommands(console);
  RegisterModelCommands(console);
  RegisterMissionCommands(console);
  RegisterAdCommands(console);
  RegisterPromotionCommands(console);
  RegisterCombatCommands(console);
  RegisterMenuCommands(console);
  RegisterEconomyCommands(console);
  RegisterLevelCommands(console);
  RegisterBotCommands(console);
  RegisterRecordCommands(console);
}

}  // namespace app
