/*
 * Turns the wheel's JSON file into a list of tiles, checking everything on the way. Load stops at
 * the first problem and returns an error carrying its place in the document, so a caller gets
 * either a complete ring or none. Tiles are appended in file order, which the itemIndex check ties
 * to their ring positions.
 */
#include "economy/WheelPrizes.h"

#include <string>
#include <string_view>
#include <utility>

namespace {

struct KindName {
  std::string_view name;
  SignInGiftType kind;
};

// The kinds a wheel tile may hand over.
constexpr KindName kKinds[] = {
    {"Gold", SignInGiftType::Gold},
    {"Grenade", SignInGiftType::Grenade},
    {"MedicalBag", SignInGiftType::MedicalBag},
    {"Gun", SignInGiftType::Gun},
    {"Energy", SignInGiftType::Energy},
    {"Cash", SignInGiftType::Cash},
};

// Upper bound for both rewardNum and drawWeight; it fits an int, which the narrowing reads in Load
// rely on.
constexpr std::int64_t kMaxCount = 1000000;

}  // namespace

platform::AssetResult<WheelPrizes> WheelPrizes::Load(const std::filesystem::path& file,
                                                     std::size_t weaponCount) {
  platform::AssetResult<nlohmann::json> document = platform::ReadJsonAsset(file);
  if (!document) {
    return *document.error;
  }
  const platform::AssetPlace root = platform::AssetPlace::Document(file.string());
  if (auto error = platform::CheckFields(*document.value, {"tiles"}, root)) {
    return *error;
  }
  auto list = platform::RequireField(*document.value, "tiles", platform::JsonType::Array, root);
  if (!list) {
    return *list.error;
  }
  const nlohmann::json& entries = **list.value;
  // An empty array has the right type and would pass the field check, so it is refused separately.
  if (entries.empty()) {
    return root.Child("tiles").Error("the ring needs at least one tile");
  }
  WheelPrizes prizes;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const nlohmann::json& entry = entries[i];
    const platform::AssetPlace at = root.Child("tiles").Child(i);
    if (auto error = platform::CheckFields(
            entry, {"itemIndex", "giftType", "rewardNum", "drawWeight", "weapon"}, at)) {
      return *error;
    }
    Tile tile;
    auto index = platform::RequireField(entry, "itemIndex", platform::JsonType::WholeNumber, at);
    if (!index) {
      return *index.error;
    }
    // The third entry must say 2. A duplicate, a gap or two swapped tiles therefore fails at the
    // first entry out of place.
    if (index.value.value()->get<std::int64_t>() != static_cast<std::int64_t>(i)) {
      return at.Error("\"itemIndex\" must be the tile's ring position " + std::to_string(i));
    }
    tile.itemIndex = static_cast<int>(i);
    auto kind = platform::RequireField(entry, "giftType", platform::JsonType::Text, at);
    if (!kind) {
      return *kind.error;
    }
    const std::string kindName = kind.value.value()->get<std::string>();
    bool known = false;
    for (const KindName& k : kKinds) {
      if (k.name == kindName) {
        tile.giftType = k.kind;
        known = true;
      }
    }
    if (!known) {
      return at.Error("\"giftType\" must be Gold, Grenade, MedicalBag, Gun, Energy or Cash");
    }
    auto num = platform::RequireField(entry, "rewardNum", platform::JsonType::WholeNumber, at);
    if (!num) {
      return *num.error;
    }
    // The range is checked before the value is read as int, so a number too large for int is
    // reported and not cut down.
    if (auto error = platform::CheckRange(**num.value, 1, kMaxCount, at, "\"rewardNum\"")) {
      return *error;
    }
    tile.rewardNum = num.value.value()->get<int>();
    auto weight = platform::RequireField(entry, "drawWeight", platform::JsonType::WholeNumber, at);
    if (!weight) {
      return *weight.error;
    }
    // Unlike rewardNum, a weight may be 0.
    if (auto error = platform::CheckRange(**weight.value, 0, kMaxCount, at, "\"drawWeight\"")) {
      return *error;
    }
    tile.drawWeight = weight.value.value()->get<int>();
    auto weapon = platform::OptionalField(entry, "weapon", platform::JsonType::WholeNumber, at);
    if (!weapon) {
      return *weapon.error;
    }
    const bool isGun = tile.giftType == SignInGiftType::Gun;
    // Both sides must agree: a Gun without a weapon and a Gold tile with one are both refused.
    // After this check isGun alone tells that the weapon value is present.
    if (isGun != (*weapon.value != nullptr)) {
      return at.Error("a Gun tile names a \"weapon\" and no other tile does");
    }
    if (isGun) {
      // Ids run from 1 to weaponCount, so with an empty catalogue no Gun tile can pass.
      if (auto error = platform::CheckRange(
              **weapon.value, 1, static_cast<std::int64_t>(weaponCount), at, "\"weapon\"")) {
        return *error;
      }
      tile.weapon = weapon.value.value()->get<int>();
    }
    prizes.tiles.push_back(tile);
  }
  return prizes;
}
