/*
 * Reads JSON assets strictly and holds the checks that readers of such documents share.
 * ReadJsonAsset tests the file and its size and passes the text to ParseJsonAsset, which runs the
 * parser's events through StrictBuilder and takes from it either the document or the first error.
 * The Check functions, OptionalField and RequireField then test values of a document and hand back
 * a broken rule as a returned error. AssetPlace grows a JSON pointer as a caller steps down, so
 * the message can name the entry at fault.
 */
#include "platform/base/AssetReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

// One JSON pointer reference token (RFC 6901): '~' and '/' are escaped.
std::string PointerToken(std::string_view key) {
  // Escapes in one pass, so the '~' of an escape is not escaped again: "a/b~c" becomes "a~1b~0c".
  std::string token;
  token.reserve(key.size());
  for (char c : key) {
    if (c == '~') {
      token += "~0";
    } else if (c == '/') {
      token += "~1";
    } else {
      token += c;
    }
  }
  return token;
}

// Builds the document from the parser's events, stopping at the first broken rule. Pointers
// to open containers stay valid: a parent gains no member while its child is still open.
class StrictBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  explicit StrictBuilder(std::string_view file) : file_(file) {}

  // The parser's events. Their result tells sax_parse whether to go on; false stops it.
  bool null() { return Place(nullptr); }
  bool boolean(bool value) { return Place(value); }
  bool number_integer(number_integer_t value) { return Place(value); }
  bool number_unsigned(number_unsigned_t value) { return Place(value); }
  bool number_float(number_float_t value, const string_t&) { return Place(value); }
  bool string(string_t& value) { return Place(std::move(value)); }
  bool binary(binary_t& value) { return Place(json::binary(std::move(value))); }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(string_t& key) {
    // The parser reports a key inside an object, so there is an open container here.
    Frame& top = open_.back();
    // Without this test the second value would silently replace the first, as in {"a": 1, "a": 2}.
    if (top.value->contains(key)) {
      return Fail(Pointer(), "key \"" + key + "\" appears twice in one object");
    }
    // Kept until the value arrives: Add stores the value under it, and NextToken names a child
    // container by it.
    top.key = std::move(key);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." reads best
    // without the library's prefix.
    std::string_view what = e.what();
    constexpr std::string_view kPrefix = "parse error at ";
    if (const auto at = what.find(kPrefix); at != std::string_view::npos) {
      what.remove_prefix(at + kPrefix.size());
    }
    return Fail(Pointer(), "not valid JSON: " + std::string(what));
  }

  // Moves the result out, so it is to be called once, after parsing. An error goes before the
  // document, which is unfinished in that case.
  [[nodiscard]] AssetResult<json> Take() {
    if (error_) {
      return std::move(*error_);
    }
    return std::move(root_);
  }

 private:
  struct Frame {
    json* value;
    std::string token;  // how the parent names this container
    std::string key;    // the member being read, in an object
  };

  // The pointer of the innermost open container.
  [[nodiscard]] std::string Pointer() const {
    std::string pointer;
    // The root is frame 0 and its pointer is the empty string, so tokens start at frame 1: a list
    // under "hit" under "clips" gives "/clips/hit".
    for (std::size_t i = 1; i < open_.size(); ++i) {
      pointer += "/" + open_[i].token;
    }
    return pointer;
  }

  // The name the next value will have in the open container: its index in a list, which is the
  // present size, or the escaped key in an object.
  [[nodiscard]] std::string NextToken() const {
    if (open_.empty()) {
      return {};
    }
    const Frame& top = open_.back();
    return top.value->is_array() ? std::to_string(top.value->size()) : PointerToken(top.key);
  }

  // A scalar is always accepted.
  bool Place(json value) {
    Add(std::move(value));
    return true;
  }

  // Places value in the open container (or as the root); where it now lives.
  json* Add(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& top = *open_.back().value;
    if (top.is_array()) {
      // Growing the list may move its earlier elements, but those are closed already, so no frame
      // points at them.
      top.push_back(std::move(value));
      return &top.back();
    }
    return &(top[open_.back().key] = std::move(value));
  }

  bool Open(json container) {
    // The root container counts as the first level; scalars do not count.
    if (open_.size() >= kMaxAssetDepth) {
      return Fail(Pointer(), "nested deeper than " + std::to_string(kMaxAssetDepth) + " levels");
    }
    // Must come before Add, which makes a list longer: the third element is "2" before it is added
    // and would be "3" after.
    std::string token = NextToken();
    // Add runs before the new frame is pushed, so it still finds the parent at the back of open_.
    open_.push_back(Frame{Add(std::move(container)), std::move(token), {}});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  // Keeps the first error and returns false, so that an event can return the result directly and
  // stop the parser.
  bool Fail(std::string entry, std::string rule) {
    if (!error_) {
      error_ = AssetError{file_, std::move(entry), std::move(rule)};
    }
    return false;
  }

  std::string file_;
  json root_;
  std::vector<Frame> open_;
  std::optional<AssetError> error_;
};

// A bound as a rule shows it: "0.5", "200", "3.40282e+38".
std::string Decimal(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string SizeRule(std::uintmax_t size) {
  return std::to_string(size) + " bytes is larger than an asset may be (" +
         std::to_string(kMaxAssetBytes) + " bytes)";
}

}  // namespace

std::string AssetError::Message() const {
  std::string message = file + ": ";
  if (!entry.empty()) {
    message += entry + ": ";
  }
  message += rule;
  // Keys and parser excerpts come from the file: control characters are shown escaped, so the
  // message stays one line whatever the file holds.
  std::string line;
  line.reserve(message.size());
  for (const char c : message) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // as unsigned they are copied unchanged, which keeps UTF-8 text readable.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      line += "\\x";
      // The high four bits and then the low four: byte 0x1b is written as \x1b.
      line += kHex[byte >> 4];
      line += kHex[byte & 0xf];
    } else {
      line += c;
    }
  }
  return line;
}

// The label belongs to the parent's entry, so the child starts without one.
AssetPlace AssetPlace::Child(std::string_view key) const {
  return {file, entry + "/" + PointerToken(key), {}};
}

AssetPlace AssetPlace::Child(std::size_t index) const {
  return {file, entry + "/" + std::to_string(index), {}};
}

AssetPlace AssetPlace::Named(std::string name) const { return {file, entry, std::move(name)}; }

AssetError AssetPlace::Error(std::string rule) const {
  std::string named = entry;
  if (!label.empty()) {
    // With the label "door" the root reads "(door)" and entry "/items/0" reads "/items/0 (door)".
    named += (named.empty() ? "(" : " (") + label + ")";
  }
  return {file, std::move(named), std::move(rule)};
}

AssetResult<json> ReadJsonAsset(const std::filesystem::path& path) {
  const std::string file = path.string();
  std::error_code ec;
  // With an error code this returns false instead of throwing, so a missing file, a folder and a
  // failed query end in the same message.
  if (!std::filesystem::is_regular_file(path, ec)) {
    return AssetError{file, {}, "cannot be read"};
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    return AssetError{file, {}, "cannot be read"};
  }
  // Tested before the file is opened, so that an oversized one is not read into memory.
  if (size > kMaxAssetBytes) {
    return AssetError{file, {}, SizeRule(size)};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return AssetError{file, {}, "cannot be read"};
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    return AssetError{file, {}, "cannot be read"};
  }
  return ParseJsonAsset(text, file);
}

AssetResult<json> ParseJsonAsset(std::string_view text, std::string_view file) {
  // Needed here too: text can come straight from a caller, and a file can grow after its size was
  // taken.
  if (text.size() > kMaxAssetBytes) {
    return AssetError{std::string(file), {}, SizeRule(text.size())};
  }
  StrictBuilder builder(file);
  // Strict parsing refuses anything but white space after the document. The returned flag is not
  // used, because a stop goes through Fail, which leaves the error for Take.
  json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                  /*strict=*/true, /*ignore_comments=*/false);
  return builder.Take();
}

bool HasType(const json& value, JsonType type) {
  switch (type) {
    case JsonType::Object:
      return value.is_object();
    case JsonType::Array:
      return value.is_array();
    case JsonType::Text:
      return value.is_string();
    case JsonType::Boolean:
      return value.is_boolean();
    case JsonType::WholeNumber:
      // Goes by how the number was written: 2 is whole, while 2.0 was parsed as a float and is
      // not.
      return value.is_number_integer();
    case JsonType::Number:
      // The limit is tested for floats alone, as a 64-bit whole number is far inside the range of
      // a float.
      return value.is_number() &&
             (!value.is_number_float() || std::fabs(value.get<double>()) <= kMaxAssetNumber);
  }
  return false;
}

// Worded to follow "must be" in the message of CheckType.
std::string_view TypeName(JsonType type) {
  switch (type) {
    case JsonType::Object:
      return "an object";
    case JsonType::Array:
      return "a list";
    case JsonType::Text:
      return "text";
    case JsonType::Boolean:
      return "true or false";
    case JsonType::WholeNumber:
      return "a whole number";
    case JsonType::Number:
      return "a number";
  }
  return "a value";
}

std::optional<AssetError> CheckType(const json& value, JsonType type, const AssetPlace& at,
                                    std::string_view what) {
  if (HasType(value, type)) {
    return std::nullopt;
  }
  const std::string subject = what.empty() ? std::string() : std::string(what) + " ";
  // A number that fails as Number is a float beyond the limit, so "must be a number" would
  // mislead.
  if (type == JsonType::Number && value.is_number()) {
    return at.Error(subject + "must be a number a float holds (at most " +
                    Decimal(kMaxAssetNumber) + " either side of 0)");
  }
  return at.Error(subject + "must be " + std::string(TypeName(type)));
}

std::optional<AssetError> CheckRange(const json& value, std::int64_t min, std::int64_t max,
                                     const AssetPlace& at, std::string_view what) {
  if (auto wrong = CheckType(value, JsonType::WholeNumber, at, what)) {
    return wrong;
  }
  // An unsigned value above the signed range is above any max as well.
  const bool huge = value.is_number_unsigned() &&
                    value.get<std::uint64_t>() >
                        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // huge is tested first because the conversion to a signed value would wrap: 18446744073709551615
  // would read as -1 and could land in the range.
  const bool inRange =
      !huge && value.get<std::int64_t>() >= min && value.get<std::int64_t>() <= max;
  if (inRange) {
    return std::nullopt;
  }
  const std::string subject = what.empty() ? std::string() : std::string(what) + " ";
  return at.Error(subject + "must be from " + std::to_string(min) + " to " + std::to_string(max));
}

std::optional<AssetError> CheckNumberRange(const json& value, double min, double max,
                                           const AssetPlace& at, std::string_view what) {
  if (auto wrong = CheckType(value, JsonType::Number, at, what)) {
    return wrong;
  }
  const double number = value.get<double>();
  // Both bounds are allowed, and whole numbers are compared as doubles, so 1 and 1.0 are treated
  // alike.
  if (number >= min && number <= max) {
    return std::nullopt;
  }
  const std::string subject = what.empty() ? std::string() : std::string(what) + " ";
  return at.Error(subject + "must be from " + Decimal(min) + " to " + Decimal(max));
}

std::optional<AssetError> CheckFields(const json& object,
                                      std::initializer_list<std::string_view> known,
                                      const AssetPlace& at) {
  if (auto wrong = CheckType(object, JsonType::Object, at)) {
    return wrong;
  }
  for (const auto& [key, value] : object.items()) {
    // A misspelt optional field is reported here instead of quietly leaving its default in place.
    // Missing fields are not noticed; that is the work of RequireField.
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return at.Error("unknown field \"" + key + "\"");
    }
  }
  return std::nullopt;
}

bool IsAssetName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxAssetNameLength &&
         std::all_of(name.begin(), name.end(), [](char c) {
           // Spelled out as ranges so that the answer does not depend on the locale; spaces,
           // slashes and non-ASCII bytes are refused.
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
         });
}

std::optional<AssetError> CheckName(std::string_view name, const AssetPlace& at) {
  if (IsAssetName(name)) {
    return std::nullopt;
  }
  return at.Error("a name is 1 to " + std::to_string(kMaxAssetNameLength) +
                  " letters, digits, '_', '-' or '.'");
}

// Has three outcomes: an error, a null pointer for a missing field, or a pointer to the value.
// That pointer leads into object, so it holds while object lives and is not changed.
AssetResult<const json*> OptionalField(const json& object, std::string_view key, JsonType type,
                                       const AssetPlace& at) {
  if (auto wrong = CheckType(object, JsonType::Object, at)) {
    return std::move(*wrong);
  }
  const auto found = object.find(key);
  if (found == object.end()) {
    return static_cast<const json*>(nullptr);
  }
  // A field written as null is present, so it fails as the wrong type instead of counting as
  // missing.
  if (auto wrong = CheckType(*found, type, at, "field \"" + std::string(key) + "\"")) {
    return std::move(*wrong);
  }
  return &*found;
}

AssetResult<const json*> RequireField(const json& object, std::string_view key, JsonType type,
                                      const AssetPlace& at) {
  AssetResult<const json*> field = OptionalField(object, key, type, at);
  // The result is tested first and the pointer in it second: an error from OptionalField passes
  // through as it is, and a null pointer becomes an error of its own. On success the pointer is
  // therefore not null.
  if (field && !*field.value) {
    return at.Error("field \"" + std::string(key) + "\" is required");
  }
  return field;
}

}  // namespace platform
