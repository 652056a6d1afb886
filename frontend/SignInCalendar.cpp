/*
 * Reads the sign-in rewards from JSON into a fixed array of days. Load and Parse supply the
 * document and Check validates it entry by entry, filling a local calendar. The first error ends
 * the check and is returned instead, so a caller never gets a partly filled calendar.
 */
#include "frontend/SignInCalendar.h"

#include <optional>
#include <string>
#include <utility>

namespace {

using platform::AssetError;
using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

// The match is exact, including case. Character is a gift type too but is not in the table, so a
// day naming it is refused like an unknown word.
std::optional<SignInGiftType> KindNamed(std::string_view name) {
  constexpr std::pair<std::string_view, SignInGiftType> kKinds[] = {
      {"Gold", SignInGiftType::Gold},
      {"Grenade", SignInGiftType::Grenade},
      {"MedicalBag", SignInGiftType::MedicalBag},
      {"Gun", SignInGiftType::Gun},
      {"Energy", SignInGiftType::Energy},
      {"Cash", SignInGiftType::Cash},
  };
  for (const auto& [text, kind] : kKinds) {
    if (text == name) {
      return kind;
    }
  }
  return std::nullopt;
}

AssetResult<SignInCalendar> Check(const nlohmann::json& document, std::string_view source) {
  const AssetPlace root = AssetPlace::Document(std::string(source));
  if (auto error = platform::CheckFields(document, {"days"}, root)) {
    return *error;
  }
  auto days = platform::RequireField(document, "days", JsonType::Array, root);
  if (!days) {
    return *days.error;
  }
  const nlohmann::json& list = **days.value;
  // This test also keeps calendar.days[i] in bounds in the loop below, since the array has exactly
  // kDays places.
  if (list.size() != SignInCalendar::kDays) {
    return root.Child("days").Error("must hold exactly " + std::to_string(SignInCalendar::kDays) +
                                    " days");
  }
  SignInCalendar calendar;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The place keeps the zero-based index, while the name shown to people counts from one: i = 0
    // is "day 1".
    const AssetPlace at = root.Child("days").Child(i).Named("day " + std::to_string(i + 1));
    const nlohmann::json& entry = list[i];
    if (auto error = platform::CheckFields(entry, {"kind", "amount", "weapon"}, at)) {
      return *error;
    }
    auto kindField = platform::RequireField(entry, "kind", JsonType::Text, at);
    if (!kindField) {
      return *kindField.error;
    }
    const std::optional<SignInGiftType> kind =
        KindNamed((*kindField.value)->get_ref<const std::string&>());
    if (!kind) {
      return at.Error("\"kind\" must be one of Gold, Grenade, MedicalBag, Gun, Energy, Cash");
    }
    auto amount = platform::RequireField(entry, "amount", JsonType::WholeNumber, at);
    if (!amount) {
      return *amount.error;
    }
    // The range is checked before the value is read as an int below, so a number too large for an
    // int is refused and not narrowed.
    if (auto error =
            platform::CheckRange(**amount.value, 1, SignInCalendar::kMaxAmount, at, "\"amount\"")) {
      return *error;
    }
    // Two levels to test: the result itself fails on a bad field, while an absent field succeeds
    // and leaves *weapon.value null.
    auto weapon = platform::OptionalField(entry, "weapon", JsonType::WholeNumber, at);
    if (!weapon) {
      return *weapon.error;
    }
    SignInCalendar::Day& day = calendar.days[i];
    day.kind = *kind;
    day.amount = (*amount.value)->get<int>();
    // Kind and weapon must agree. Gun with "weapon": 13 stores 13; Gun without it fails, and so
    // does Cash with it. On other days weapon stays 0.
    if (*kind == SignInGiftType::Gun) {
      if (!*weapon.value) {
        return at.Error("a Gun day needs \"weapon\"");
      }
      if (auto error = platform::CheckRange(**weapon.value, 1, SignInCalendar::kMaxWeaponId, at,
                                            "\"weapon\"")) {
        return *error;
      }
      day.weapon = (*weapon.value)->get<int>();
    } else if (*weapon.value) {
      return at.Error("only a Gun day names \"weapon\"");
    }
  }
  return calendar;
}

}  // namespace

AssetResult<SignInCalendar> SignInCalendar::Load(const std::filesystem::path& file) {
  auto document = platform::ReadJsonAsset(file);
  if (!document) {
    return *document.error;
  }
  // The file's path serves as the source name in errors.
  return Check(*document.value, file.string());
}

AssetResult<SignInCalendar> SignInCalendar::Parse(std::string_view text, std::string_view source) {
  auto document = platform::ParseJsonAsset(text, source);
  if (!document) {
    return *document.error;
  }
  return Check(*document.value, source);
}
