/*
 * Supplies the default input bindings, and reads, checks and writes the file that holds a player's
 * own. LoadBindings drives the rest: a file that does not exist is written from Defaults, while an
 * existing one goes through ReadBindingsFile for its bytes, ParseJsonAsset for its JSON and
 * FromJson for its rules. The first rule broken ends that chain and comes back as text, after
 * which the file is renamed and defaults are written in its place. ToJson and FromJson must agree
 * on keys and shapes, since what one writes the other reads at the next start.
 */
#include "platform/desktop/InputBindings.h"

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/base/AssetReader.h"
#include "platform/desktop/InputNames.h"
#include "platform/input/InputNames.h"

namespace platform::desktop {

namespace {

using nlohmann::json;

// Bounds the search in AsideName: .bad, then .bad-1 to .bad-99.
constexpr int kMaxAsideAttempts = 100;

// This check and the two button checks below share one signature, so that ReadButtons can take any
// of them as its known argument.
bool KnownKey(const std::string& name) {
  return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

bool KnownMouseButton(const std::string& name) { return MouseButtonFromName(name) != 0; }

bool KnownGamepadButton(const std::string& name) {
  return SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

bool KnownGamepadAxis(const std::string& name) {
  return SDL_GameControllerGetAxisFromString(name.c_str()) != SDL_CONTROLLER_AXIS_INVALID;
}

// A table of input name -> one of the game's buttons; false with error naming the place and
// the rule.
bool ReadButtons(const json& root, const char* key, bool (*known)(const std::string&),
                 const char* inputs, std::map<std::string, std::string>& into, std::string& error) {
  // The at call throws for a key that is absent; FromJson has made sure of all its keys before it
  // calls this.
  const json& table = root.at(key);
  if (!table.is_object()) {
    error = std::string("\"") + key + "\" must be an object of " + inputs + " to button names";
    return false;
  }
  for (const auto& [input, value] : table.items()) {
    if (!known(input)) {
      error = std::string("\"") + key + "\": \"" + input + "\" is not one of SDL's " + inputs;
      return false;
    }
    // The type is tested first because get throws on a value that is not a string.
    if (!value.is_string() || value.get<std::string>().empty()) {
      error = std::string("\"") + key + "\": \"" + input + "\" must name a button";
      return false;
    }
    if (!inputs::IsButton(value.get<std::string>())) {
      error = std::string("\"") + key + "\": \"" + input + "\" names \"" +
              value.get<std::string>() + "\", which is not one of the game's buttons";
      return false;
    }
    // Entries stored before a later one fails stay in the map. That does no harm, since FromJson
    // then drops the whole struct.
    into[input] = value.get<std::string>();
  }
  return true;
}

bool ReadAxes(const json& root, std::map<std::string, AxisBinding>& into, std::string& error) {
  const json& table = root.at("gamepadAxes");
  if (!table.is_object()) {
    error = "\"gamepadAxes\" must be an object of gamepad axes to {\"axis\", \"inverted\"}";
    return false;
  }
  for (const auto& [input, value] : table.items()) {
    const std::string at = "\"gamepadAxes\": \"" + input + "\"";
    if (!KnownGamepadAxis(input)) {
      error = at + " is not one of SDL's gamepad axes";
      return false;
    }
    // The order of these tests matters: indexing a const object needs the key to exist, and get
    // needs a string.
    if (!value.is_object() || !value.contains("axis") || !value["axis"].is_string() ||
        value["axis"].get<std::string>().empty()) {
      error = at + " must be {\"axis\": NAME, \"inverted\": true or false}";
      return false;
    }
    // Starts as not inverted, so an entry that gives only "axis" is accepted and the loop below
    // changes the flag only when "inverted" is there.
    AxisBinding binding{value["axis"].get<std::string>(), false};
    if (!inputs::IsAxis(binding.axis)) {
      error = at + " names \"" + binding.axis + "\", which is not one of the game's axes";
      return false;
    }
    for (const auto& [field, fieldValue] : value.items()) {
      if (field == "axis") {
        continue;
      }
      if (field != "inverted" || !fieldValue.is_boolean()) {
        error = at + ": only \"axis\" and a true or false \"inverted\" are allowed";
        return false;
      }
      binding.inverted = fieldValue.get<bool>();
    }
    into[input] = std::move(binding);
  }
  return true;
}

// The first free name beside file for a bad copy: <file>.bad, then <file>.bad-1, ...
std::filesystem::path AsideName(const std::filesystem::path& file) {
  std::error_code ec;
  for (int attempt = 0; attempt < kMaxAsideAttempts; ++attempt) {
    std::filesystem::path candidate = file;
    candidate += attempt == 0 ? ".bad" : ".bad-" + std::to_string(attempt);
    // Looks at the name itself rather than at what a link points to, so a dangling link also
    // counts as taken. With bindings.json.bad present, the next candidate is bindings.json.bad-1.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) {
      return candidate;
    }
  }
  // An empty path tells LoadBindings that no name was free.
  return {};
}

// The file's text, read as the save's side files are: a regular file only (a link is not
// followed, a FIFO not waited on), and no more than kMaxFileBytes of it. False, with error the
// rule it broke.
bool ReadBindingsFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  // O_NOFOLLOW makes a link fail with ELOOP, which gets its own message below. O_NONBLOCK lets the
  // open of a FIFO without a writer return at once, so that fstat can name it as one. O_CLOEXEC
  // keeps the descriptor out of programs started later.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ELOOP ? "is a symbolic link, not a file"
                           : std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool read = false;
  // The kind is taken from the open descriptor, not from the path, so it describes the very file
  // that is read below.
  if (::fstat(fd, &info) != 0) {
    error = std::string("cannot be read: ") + std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    error = "is a folder, not a file";
  } else if (S_ISFIFO(info.st_mode)) {
    error = "is a named pipe, not a file";
  } else if (!S_ISREG(info.st_mode)) {
    error = "is a device or a socket, not a file";
  } else {
    // Up to one byte past the cap, so a file that grew since fstat is still caught.
    text.clear();
    char chunk[4096];
    read = true;
    // The loop goes on at exactly the cap, because only a further read can tell a full file from
    // one that is too large. With full chunks, 16 reads give 65536 bytes; a 17th that returns 0
    // accepts the file, and one that returns more takes text over the cap. The text never exceeds
    // the cap by more than one chunk.
    while (text.size() <= InputBindings::kMaxFileBytes) {
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got < 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        read = false;
        break;
      }
      if (got == 0) {
        break;
      }
      text.append(chunk, static_cast<std::size_t>(got));
    }
    if (read && text.size() > InputBindings::kMaxFileBytes) {
      error = "is larger than a bindings file may be (" +
              std::to_string(InputBindings::kMaxFileBytes) + " bytes)";
      read = false;
    }
  }
  ::close(fd);
  return read;
}

// A file that cannot be opened leaves the stream failed, and output to it then does nothing, so
// the one test at the end reports that case too.
bool WriteFile(const std::filesystem::path& file, const InputBindings& bindings) {
  std::ofstream out(file, std::ios::trunc);
  out << bindings.ToJson().dump(2) << "\n";
  return static_cast<bool>(out);
}

}  // namespace

// LoadBindings writes this table to disk and reads it back at the next start, so an entry added
// here must pass the checks in FromJson, or the fresh file would itself be refused.
InputBindings InputBindings::Defaults() {
  InputBindings b;
  b.keys = {
      {"W", inputs::kForward},
      {"A", inputs::kLeft},
      {"S", inputs::kBack},
      {"D", inputs::kRight},
      {"Up", inputs::kForward},
      {"Left", inputs::kLeft},
      {"Down", inputs::kBack},
      {"Right", inputs::kRight},
      {"R", inputs::kReload},
      {"Space", inputs::kJump},
      {"C", inputs::kCrouch},
      {"Z", inputs::kProne},
      {"Left Shift", inputs::kSprint},
      {"Q", inputs::kLeanLeft},
      {"E", inputs::kLeanRight},
      {"G", inputs::kThrowGrenade},
      {"Tab", inputs::kSwitchOwnWeapon},
      {"Escape", inputs::kPause},
      {"F", inputs::kUse},
      {"V", inputs::kHoldBreath},
  };
  // The digit keys are named "0" to "9", and each selects the entry of kSelectWeapon with its own
  // number.
  for (int n = 0; n <= 9; ++n) {
    b.keys[std::to_string(n)] = inputs::kSelectWeapon[n];
  }
  b.mouseButtons = {{"Left", inputs::kFire}, {"Right", inputs::kZoom}};
  b.gamepadButtons = {
      {"a", inputs::kJump},
      {"b", inputs::kCrouch},
      {"x", inputs::kReload},
      {"y", inputs::kSwitchOwnWeapon},
      {"leftshoulder", inputs::kThrowGrenade},
      {"rightshoulder", inputs::kSelectNextWeapon},
      {"leftstick", inputs::kSprint},
      {"rightstick", inputs::kHoldBreath},
      {"start", inputs::kPause},
      {"back", inputs::kUse},
  };
  b.gamepadAxes = {
      {"leftx", {inputs::kJoystickMoveX, false}},
      {"lefty", {inputs::kJoystickMoveY, true}},
      {"rightx", {inputs::kJoystickLookX, false}},
      {"righty", {inputs::kJoystickLookY, true}},
      {"lefttrigger", {inputs::kXboxLTrigger, false}},
      {"righttrigger", {inputs::kXboxRTrigger, false}},
  };
  return b;
}

json InputBindings::ToJson() const {
  // Made an object from the start, so a table without axes is written as {} and not as null, which
  // ReadAxes would refuse.
  json axes = json::object();
  for (const auto& [input, binding] : gamepadAxes) {
    axes[input] = {{"axis", binding.axis}, {"inverted", binding.inverted}};
  }
  // Six places, so 0.1f is written 0.1 rather than the float's exact 0.10000000149011612.
  const double sensitivity = std::round(static_cast<double>(mouseSensitivity) * 1e6) / 1e6;
  // A braced list of pairs that each begin with a string becomes a JSON object, and the string
  // maps convert to objects of their own.
  return {
      {"mouseSensitivity", sensitivity}, {"invertMouseY", invertMouseY},     {"keys", keys},
      {"mouseButtons", mouseButtons},    {"gamepadButtons", gamepadButtons}, {"gamepadAxes", axes}};
}

std::optional<InputBindings> InputBindings::FromJson(const json& root, std::string& error) {
  static const char* const kKeys[] = {"mouseSensitivity", "invertMouseY",   "keys",
                                      "mouseButtons",     "gamepadButtons", "gamepadAxes"};
  if (!root.is_object()) {
    error = "must be a JSON object";
    return std::nullopt;
  }
  for (const auto& [key, value] : root.items()) {
    // Unknown keys are looked for before absent ones, so a misspelt "key" in place of "keys" is
    // reported by the name the player typed and not as "keys" missing.
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      error = "unknown key \"" + key + "\"";
      return std::nullopt;
    }
  }
  // Past this loop root holds exactly the keys in kKeys, which the indexing of the const root
  // below depends on.
  for (const char* key : kKeys) {
    if (!root.contains(key)) {
      error = std::string("\"") + key + "\" is missing";
      return std::nullopt;
    }
  }
  InputBindings b;
  const json& sensitivity = root["mouseSensitivity"];
  // A value that is not a number becomes -1, so the range check below refuses it with the same
  // message as 0 or 101; 100 itself is allowed.
  const double value = sensitivity.is_number() ? sensitivity.get<double>() : -1.0;
  if (!std::isfinite(value) || value <= 0.0 || value > kMaxMouseSensitivity) {
    error = "\"mouseSensitivity\" must be a number above 0 and at most " +
            std::to_string(static_cast<int>(kMaxMouseSensitivity));
    return std::nullopt;
  }
  b.mouseSensitivity = static_cast<float>(value);
  if (!root["invertMouseY"].is_boolean()) {
    error = "\"invertMouseY\" must be true or false";
    return std::nullopt;
  }
  b.invertMouseY = root["invertMouseY"].get<bool>();
  // The tables are read in turn and the first failure skips the rest, so error keeps the message
  // of that one.
  if (!ReadButtons(root, "keys", KnownKey, "key names", b.keys, error) ||
      !ReadButtons(root, "mouseButtons", KnownMouseButton, "mouse button names", b.mouseButtons,
                   error) ||
      !ReadButtons(root, "gamepadButtons", KnownGamepadButton, "gamepad button names",
                   b.gamepadButtons, error) ||
      !ReadAxes(root, b.gamepadAxes, error)) {
    return std::nullopt;
  }
  return b;
}

LoadedBindings LoadBindings(const std::filesystem::path& file) {
  // Begins with the defaults, so each return below hands back a playable table; only a file that
  // passes every check replaces them.
  LoadedBindings loaded{InputBindings::Defaults(), {}};
  std::error_code ec;
  // A dangling link counts as existing here. It goes on to ReadBindingsFile and is refused there,
  // where a plain existence test would have the defaults written through it.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    if (!WriteFile(file, loaded.bindings)) {
      loaded.message = "cannot write the default bindings to " + file.string();
    }
    return loaded;
  }
  std::string text;
  std::string rule;
  // Each step that fails leaves its reason in rule and falls through to the handling below; full
  // success is the only way to return from inside this block.
  if (ReadBindingsFile(file, text, rule)) {
    // The asset reader's parser, for its refusal of a key given twice (JSON alone keeps the
    // last one in silence) and of deep nesting.
    AssetResult<json> parsed = ParseJsonAsset(text, file.string());
    if (!parsed) {
      rule = parsed.error->entry.empty() ? parsed.error->rule
                                         : parsed.error->entry + ": " + parsed.error->rule;
    } else if (std::optional<InputBindings> read = InputBindings::FromJson(*parsed.value, rule)) {
      loaded.bindings = std::move(*read);
      return loaded;
    }
  }
  // One line whatever the file's keys hold.
  loaded.message =
      AssetError{file.string(), {}, rule + "; playing with the default bindings"}.Message();
  const std::filesystem::path aside = AsideName(file);
  // The rename returns nothing, so the comma expression makes ec the tested value. When the file
  // cannot be moved, the function returns before WriteFile, which would otherwise truncate the
  // player's own text.
  if (aside.empty() || (std::filesystem::rename(file, aside, ec), ec)) {
    loaded.message += " (the file could not be moved aside and is left as it is)";
    return loaded;
  }
  loaded.message += "; the bad file is kept as " + aside.filename().string();
  // A failed write only adds to the message, since the defaults are already in memory; the next
  // start then finds no file and tries again.
  if (!WriteFile(file, loaded.bindings)) {
    loaded.message += "; no fresh file could be written";
  }
  return loaded;
}

}  // namespace platform::desktop
