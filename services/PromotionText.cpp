/*
 * Turns the JSON text of a promotion list into checked entries and a list of problems. Both public
 * readers hand ReadList a lambda: ReadList checks the text as a whole and walks the array, while
 * the lambda pulls out the fields with RequireTexts, fills an info and lets KeepUnless decide
 * whether it joins the entries. Failures come in two grades: a broken form returns false and ends
 * the read, an unfit value costs just its own entry. Both are noted in the one PromotionTextRead
 * that is passed along, so entries kept before a stop are still returned.
 */
#include "services/PromotionText.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/standins/AndroidBridge.h"

namespace {

using nlohmann::json;
using platform::AssetError;
using platform::AssetPlace;
using platform::JsonType;

constexpr std::string_view kListKey = "AdContent";
constexpr std::size_t kMaxWeightDigits = 9;  // so every weight fits an int32

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would compare below 0x20, so
    // without the cast accented letters would count as control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::string Field(std::string_view key) { return "field \"" + std::string(key) + "\""; }

// Why a text field of an entry is unfit to keep, or empty.
std::string TextProblem(std::string_view key, std::string_view text, std::size_t maxLength,
                        bool required) {
  if (required && text.empty()) {
    return Field(key) + " is empty";
  }
  // size() counts bytes, not letters: under a limit of 64, 33 two-byte letters make 66 bytes and
  // are refused.
  if (text.size() > maxLength) {
    return Field(key) + " is longer than " + std::to_string(maxLength) + " bytes";
  }
  if (HasControlCharacter(text)) {
    return Field(key) + " holds a control character";
  }
  return {};
}

std::string PackageProblem(std::string_view key, std::string_view id) {
  const std::string problem = platform::AndroidBridge::PackageNameProblem(id);
  // No problem must stay an empty string, without the field prefix, because KeepUnless takes a
  // non-empty text as a refusal.
  return problem.empty() ? problem : Field(key) + ": " + problem;
}

std::string PictureProblem(std::string_view key, std::string_view name) {
  const std::string problem = PromotionPictureNameProblem(name);
  return problem.empty() ? problem : Field(key) + ": " + problem;
}

// Reads the entries of "AdContent" in order with readEntry(element, place, read), which
// returns false when the element breaks the form (the read stops there).
template <class Info, class ReadEntry>
PromotionTextRead<Info> ReadList(std::string_view text, std::string_view file,
                                 ReadEntry readEntry) {
  PromotionTextRead<Info> read;
  // Returns a copy of the read as it stands, so the error that ends it travels with the entries
  // kept so far.
  const auto stop = [&read](AssetError error) {
    read.problems.push_back(std::move(error));
    read.stopped = true;
    return read;
  };
  const AssetPlace root = AssetPlace::Document(std::string(file));
  // Comes first so that an oversized text is neither scanned nor parsed; a text of exactly the
  // limit passes.
  if (text.size() > kMaxPromotionTextBytes) {
    return stop(root.Error(std::to_string(text.size()) + " bytes is larger than a promotion " +
                           "text may be (" + std::to_string(kMaxPromotionTextBytes) + " bytes)"));
  }
  // A list is kept only from a text that is UTF-8 throughout, as the cache keeps it; the JSON
  // reader alone does not promise that of every text it accepts.
  if (!IsUtf8Text(text)) {
    return stop(root.Error("is not UTF-8 text"));
  }
  platform::AssetResult<json> parsed = platform::ParseJsonAsset(text, file);
  if (!parsed) {
    return stop(std::move(*parsed.error));
  }
  platform::AssetResult<const json*> list =
      platform::RequireField(*parsed.value, kListKey, JsonType::Array, root);
  if (!list) {
    return stop(std::move(*list.error));
  }
  // The first star unwraps the result, the second follows the json pointer it holds.
  const json& elements = **list.value;
  const AssetPlace listPlace = root.Child(kListKey);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // Tested before the element is read: of 33 elements, 0 to 31 are read and i == 32 stops with
    // an error, while a list of exactly 32 ends normally.
    if (i == kMaxPromotionEntries) {
      return stop(listPlace.Error("more than " + std::to_string(kMaxPromotionEntries) +
                                  " entries; the rest are left out"));
    }
    // readEntry has noted its own problem before it returns false, so only the flag is set here;
    // calling stop would add a second error.
    if (!readEntry(elements[i], listPlace.Child(i), read)) {
      read.stopped = true;
      break;
    }
  }
  return read;
}

// The required text fields of one entry, in the order given; the first missing or mistyped
// one is noted and ends the read.
template <std::size_t N, class Info>
std::optional<std::array<std::string, N>> RequireTexts(const json& entry,
                                                       const std::array<std::string_view, N>& keys,
                                                       const AssetPlace& at,
                                                       PromotionTextRead<Info>& read) {
  std::array<std::string, N> texts;
  for (std::size_t k = 0; k < N; ++k) {
    platform::AssetResult<const json*> field =
        platform::RequireField(entry, keys[k], JsonType::Text, at);
    if (!field) {
      read.problems.push_back(std::move(*field.error));
      return std::nullopt;
    }
    // get copies the string out of the document, so callers can move the array's elements away.
    texts[k] = (*field.value)->template get<std::string>();
  }
  return texts;
}

// Keeps info unless one of problems is set; the first set one is noted.
template <class Info>
void KeepUnless(Info info, std::initializer_list<std::string> problems, const AssetPlace& at,
                PromotionTextRead<Info>& read) {
  // The caller's order decides which problem is told: an entry with a bad package and a bad name
  // gives one line, about whichever stands first. Leaving an entry out does not set stopped.
  for (const std::string& problem : problems) {
    if (problem.empty()) {
      continue;
    }
    read.problems.push_back(at.Error(problem + "; the entry is left out"));
    return;
  }
  read.entries.push_back(std::move(info));
}

}  // namespace

PromotionTextRead<MoreGameInfo> ReadMoreGameText(std::string_view text, std::string_view file) {
  // The lambda picks texts and names fields in problems by position in this array, so reordering
  // the keys means changing both sets of indices. Being static, the array needs no capture.
  static constexpr std::array<std::string_view, 5> kKeys = {"IconUrl", "AndroidPackageName",
                                                            "IOSAppStoreId", "Name", "Description"};
  return ReadList<MoreGameInfo>(
      text, file,
      [](const json& entry, const AssetPlace& at, PromotionTextRead<MoreGameInfo>& read) {
        auto texts = RequireTexts(entry, kKeys, at, read);
        if (!texts) {
          return false;
        }
        MoreGameInfo info;
        info.textureName = std::move((*texts)[0]);
        info.androidGamePackageId = std::move((*texts)[1]);
        info.iosGamePackageId = std::move((*texts)[2]);
        info.gameName = std::move((*texts)[3]);
        info.gameDescription = std::move((*texts)[4]);
        // The checks read info because the strings in texts have been moved from, and they must
        // finish before info itself is moved into KeepUnless.
        const std::string package = PackageProblem(kKeys[1], info.androidGamePackageId);
        const std::string picture = PictureProblem(kKeys[0], info.textureName);
        const std::string name =
            TextProblem(kKeys[3], info.gameName, kMaxPromotionNameLength, true);
        const std::string description =
            TextProblem(kKeys[4], info.gameDescription, kMaxPromotionDescriptionLength, false);
        const std::string storeId =
            TextProblem(kKeys[2], info.iosGamePackageId, kMaxPromotionStoreIdLength, false);
        KeepUnless(std::move(info), {package, picture, name, description, storeId}, at, read);
        return true;
      });
}

PromotionTextRead<HighlyPromotionGameInfo> ReadHighlyPromotionText(std::string_view text,
                                                                   std::string_view file) {
  static constexpr std::array<std::string_view, 4> kKeys = {"GameName", "GameTextureName",
                                                            "GamePackageId", "DisplayWeight"};
  return ReadList<HighlyPromotionGameInfo>(
      text, file,
      [](const json& entry, const AssetPlace& at,
         PromotionTextRead<HighlyPromotionGameInfo>& read) {
        auto texts = RequireTexts(entry, kKeys, at, read);
        if (!texts) {
          return false;
        }
        // Element 3 is not moved below, so this reference still holds the digits when std::stoi
        // reads them.
        const std::string& weight = (*texts)[3];
        // A bad weight breaks the form and ends the whole read, unlike a bad name. "-1", "1.5" and
        // ten digits fail; "007" passes and reads as 7.
        if (weight.empty() || weight.size() > kMaxWeightDigits ||
            !std::all_of(weight.begin(), weight.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
          read.problems.push_back(at.Error(Field(kKeys[3]) + " must be 1 to " +
                                           std::to_string(kMaxWeightDigits) + " decimal digits"));
          return false;
        }
        HighlyPromotionGameInfo info;
        info.gameName = std::move((*texts)[0]);
        info.textureName = std::move((*texts)[1]);
        info.highlyGamePackageId = std::move((*texts)[2]);
        // Cannot throw: the text is 1 to 9 digits, at most 999999999.
        info.showWeight = std::stoi(weight);
        const std::string package = PackageProblem(kKeys[2], info.highlyGamePackageId);
        const std::string picture = PictureProblem(kKeys[1], info.textureName);
        const std::string name =
            TextProblem(kKeys[0], info.gameName, kMaxPromotionNameLength, true);
        KeepUnless(std::move(info), {package, picture, name}, at, read);
        return true;
      });
}

bool IsUtf8Text(std::string_view text) {
  // The header has no step: each pass moves i on by the length of the sequence it has just
  // checked.
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. They,
    // stray continuation bytes and leads above 0xF4 end in the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 9F would encode a value below U+0800 in three bytes, and ED A0 would begin the
      // surrogates at U+D800.
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    // Must come before the loop, which reads up to text[i + length - 1]; a sequence that ends
    // exactly at the end of the text passes.
    if (i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      // The narrowed range holds for the second byte alone. For E2 82 AC, 82 and AC both lie in 80
      // to BF, and i moves on by 3.
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

std::string PromotionEcho(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kMaxPromotionEchoLength)) {
    out += (c >= ' ' && c < 0x7f) ? c : '?';
  }
  // The dots come on top of the limit: a text of 301 bytes gives 300 characters and "...", 303 in
  // all.
  if (text.size() > kMaxPromotionEchoLength) {
    out += "...";
  }
  return out;
}
