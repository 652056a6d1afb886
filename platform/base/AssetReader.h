#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {

// The one reader of the shipped JSON assets. Nothing here throws: every outcome is a value or
// an AssetError naming the file, the entry and the rule, so that start-up can stop on the
// first bad asset with one message.
//
// Beyond the JSON grammar the reader refuses a file larger than kMaxAssetBytes (checked before
// reading), containers nested deeper than kMaxAssetDepth, and an object that names a key
// twice (the parser alone would keep the last one silently).

inline constexpr std::uintmax_t kMaxAssetBytes = std::uintmax_t{4} * 1024 * 1024;
inline constexpr std::size_t kMaxAssetDepth = 32;
// Names that other assets and the code refer to (sprites, clips): 1 to kMaxAssetNameLength
// letters, digits, '_', '-' or '.'.
inline constexpr std::size_t kMaxAssetNameLength = 64;
// The game keeps an asset's numbers as floats: a number of a larger magnitude (1e300) would
// read as infinity, so it is no Number at all.
inline constexpr double kMaxAssetNumber = std::numeric_limits<float>::max();

// One broken rule. entry is a JSON pointer ("/sprites/gun"), optionally followed by the
// entry's id or name; empty when the rule concerns the file as a whole.
struct AssetError {
  std::string file;
  std::string entry;
  std::string rule;

  // "file: entry: rule", or "file: rule" without an entry.
  [[nodiscard]] std::string Message() const;
  friend bool operator==(const AssetError&, const AssetError&) = default;
};

// A loaded value or the rule it broke; exactly one of the two is set.
template <class T>
struct AssetResult {
  AssetResult(T loaded) : value(std::move(loaded)) {}
  AssetResult(AssetError broken) : error(std::move(broken)) {}

  [[nodiscard]] explicit operator bool() const { return value.has_value(); }

  std::optional<T> value;
  std::optional<AssetError> error;
};

// Where in an asset a check is made, for the errors it reports.
struct AssetPlace {
  std::string file;
  std::string entry;  // a JSON pointer; empty is the whole document
  std::string label;  // the entry's id or name, when it has one

  // The whole document of file.
  [[nodiscard]] static AssetPlace Document(std::string file) { return {std::move(file), {}, {}}; }
  // The place of a member or element below this one (unlabelled).
  [[nodiscard]] AssetPlace Child(std::string_view key) const;
  [[nodiscard]] AssetPlace Child(std::size_t index) const;
  // The same place, named by label in errors.
  [[nodiscard]] AssetPlace Named(std::string name) const;
  // An error at this place: the pointer, then the label in brackets.
  [[nodiscard]] AssetError Error(std::string rule) const;
};

// Reads and parses the asset at path; errors name the file by path.
[[nodiscard]] AssetResult<nlohmann::json> ReadJsonAsset(const std::filesystem::path& path);
// Parses asset text; file names it in errors.
[[nodiscard]] AssetResult<nlohmann::json> ParseJsonAsset(std::string_view text,
                                                         std::string_view file);

// The kinds of value the field checks ask for.
enum class JsonType { Object, Array, Text, Boolean, WholeNumber, Number };

// True when value is of that kind (a whole number is also a Number; a Number is at most
// kMaxAssetNumber either side of 0).
[[nodiscard]] bool HasType(const nlohmann::json& value, JsonType type);
// How a rule names the kind: "an object", "a whole number", ...
[[nodiscard]] std::string_view TypeName(JsonType type);

// The checks loaders share, each naming what it checks in the rule. what is how the rule
// names the value (e.g. "\"width\""); empty for the value at the place itself.
[[nodiscard]] std::optional<AssetError> CheckType(const nlohmann::json& value, JsonType type,
                                                  const AssetPlace& at, std::string_view what = {});
// A whole number from min to max.
[[nodiscard]] std::optional<AssetError> CheckRange(const nlohmann::json& value, std::int64_t min,
                                                   std::int64_t max, const AssetPlace& at,
                                                   std::string_view what = {});
// A number from min to max.
[[nodiscard]] std::optional<AssetError> CheckNumberRange(const nlohmann::json& value, double min,
                                                         double max, const AssetPlace& at,
                                                         std::string_view what = {});
// An object (checked) naming no key outside known.
[[nodiscard]] std::optional<AssetError> CheckFields(const nlohmann::json& object,
                                                    std::initializer_list<std::string_view> known,
                                                    const AssetPlace& at);
// A name following the naming rule above.
[[nodiscard]] bool IsAssetName(std::string_view name);
[[nodiscard]] std::optional<AssetError> CheckName(std::string_view name, const AssetPlace& at);
// The field key of object, of that type; missing or of another type is an error.
[[nodiscard]] AssetResult<const nlohmann::json*> RequireField(const nlohmann::json& object,
                                                              std::string_view key, JsonType type,
                                                              const AssetPlace& at);
// The same for a field that may be left out: nullptr when it is.
[[nodiscard]] AssetResult<const nlohmann::json*> OptionalField(const nlohmann::json& object,
                                                               std::string_view key, JsonType type,
                                                               const AssetPlace& at);

}  // namespace platform
