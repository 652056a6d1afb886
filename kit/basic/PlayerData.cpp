/*
 * Turns a JSON document into a filled PlayerData or the first error met. The top level is checked
 * first, then a SectionReader for each section checks its field names and copies the accepted
 * values into the result. A reader keeps its first error and ignores later reads, so a section's
 * reads run in a row and Error() is tested once after them, before the next section starts. Rules
 * that compare two fields come last, when the mover values are known to be in range.
 */
#include "kit/basic/PlayerData.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace kit::basic {

namespace {

using nlohmann::json;
using platform::AssetError;
using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

// One end of a number's range; an open end excludes the value itself.
struct Bound {
  double value = 0.0;
  // Closed unless set, so {60.0} takes in 60 itself while {1.0, true} stops short of 1.
  bool open = false;
};

// A stream with default settings drops trailing zeros, so 10.0 reads as "10" in an error, where
// std::to_string would give "10.000000".
std::string FormatNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// "from 0 to 60", "above 0 and at most 5", "above 0 and below 1".
std::string RangeText(Bound low, Bound high) {
  std::string text = (low.open ? "above " : "from ") + FormatNumber(low.value);
  if (high.open) {
    text += " and below ";
  } else {
    // "to" pairs only with "from"; after "above 0" the text says "and at most 5" to make clear
    // that 5 itself is accepted.
    text += low.open ? " and at most " : " to ";
  }
  return text + FormatNumber(high.value);
}

// Reads the fields of one section, keeping the first broken rule; later reads do nothing.
class SectionReader {
 public:
  // When the section cannot be had, section_ stays null and error_ is set, which is why Field
  // tests error_ before it follows section_. The list of fields is used only during construction
  // and is not kept.
  SectionReader(const json& document, std::string_view name,
                std::initializer_list<std::string_view> fields, const AssetPlace& root)
      : at_(root.Child(name)) {
    AssetResult<const json*> section =
        platform::RequireField(document, name, JsonType::Object, root);
    if (!section) {
      error_ = std::move(*section.error);
      return;
    }
    section_ = *section.value;
    if (auto wrong = platform::CheckFields(*section_, fields, at_)) {
      error_ = std::move(*wrong);
    }
  }

  // Writes out only when the value passes, so a failed read leaves what was there. With an open
  // low of 0 and a closed high of 5, 0 is refused and 5 is taken. The error quotes the same two
  // bounds that were tested, so text and rule cannot drift apart.
  void Number(std::string_view key, Bound low, Bound high, float& out) {
    const json* value = Field(key, JsonType::Number);
    if (!value) {
      return;
    }
    const double number = value->get<double>();
    const bool aboveLow = low.open ? number > low.value : number >= low.value;
    const bool belowHigh = high.open ? number < high.value : number <= high.value;
    if (!std::isfinite(number) || !aboveLow || !belowHigh) {
      Fail(key, "must be " + RangeText(low, high));
      return;
    }
    out = static_cast<float>(number);
  }

  // min must not be negative: the cast at the end is to an unsigned type, where -1 would turn into
  // a huge count. The callers here pass 1.
  void Whole(std::string_view key, std::int64_t min, std::int64_t max, std::size_t& out) {
    const json* value = Field(key, JsonType::WholeNumber);
    if (!value) {
      return;
    }
    if (auto wrong = platform::CheckRange(*value, min, max, at_, Subject(key))) {
      error_ = std::move(*wrong);
      return;
    }
    out = static_cast<std::size_t>(value->get<std::int64_t>());
  }

  // Checks the type but not whether a clip of that name exists.
  void Text(std::string_view key, std::string& out) {
    if (const json* value = Field(key, JsonType::Text)) {
      out = value->get<std::string>();
    }
  }

  void Flag(std::string_view key, bool& out) {
    if (const json* value = Field(key, JsonType::Boolean)) {
      out = value->get<bool>();
    }
  }

  // Gives a reference that can be changed, so that the caller can move the error out as it
  // returns; the reader is not used after that.
  [[nodiscard]] std::optional<AssetError>& Error() { return error_; }

 private:
  static std::string Subject(std::string_view key) { return "field \"" + std::string(key) + "\""; }

  // The one gate that Number, Whole, Text and Flag go through. Once an error is set it returns
  // null, which protects the first error from being overwritten and keeps a null section_ from
  // being followed.
  const json* Field(std::string_view key, JsonType type) {
    if (error_) {
      return nullptr;
    }
    AssetResult<const json*> field = platform::RequireField(*section_, key, type, at_);
    if (!field) {
      error_ = std::move(*field.error);
      return nullptr;
    }
    return *field.value;
  }

  // The rule reads on from the subject, as in: field "gravity" must be above 0 and at most 100.
  void Fail(std::string_view key, std::string rule) {
    error_ = at_.Error(Subject(key) + " " + std::move(rule));
  }

  AssetPlace at_;
  // Not owned: it points at JSON that belongs to the document, which has to outlive the reader.
  const json* section_ = nullptr;
  std::optional<AssetError> error_;
};

// Serves at either end of a range: minimumPitch has it as its upper limit, maximumPitch as its
// lower one.
constexpr Bound kZero{0.0};
constexpr Bound kAboveZero{0.0, true};

}  // namespace

AssetResult<PlayerData> LoadPlayerData(const std::filesystem::path& file) {
  AssetResult<json> document = platform::ReadJsonAsset(file);
  if (!document) {
    return std::move(*document.error);
  }
  // The path is passed on as the document's name, so that errors in the content can say which file
  // they come from.
  return ParsePlayerData(*document.value, file.string());
}

AssetResult<PlayerData> ParsePlayerData(const json& document, std::string_view file) {
  const AssetPlace root = AssetPlace::Document(std::string(file));
  // A fault in the top-level fields is reported ahead of a bad value inside a section.
  if (auto wrong =
          platform::CheckFields(document, {"player", "look", "effects", "pool", "mover"}, root)) {
    return std::move(*wrong);
  }
  PlayerData data;

  SectionReader player(document, "player",
                       {"maximumHitPoints", "restartSeconds", "invulnerableSeconds",
                        "slowMotionScale", "hitMarkerSeconds", "damageIndicatorSeconds"},
                       root);
  // p refers into data, so accepted values land straight in the result; on an error the partly
  // filled data is dropped, and the caller gets only the error.
  PlayerValues& p = data.player;
  // The game draws its health bar as hit points / 100.
  player.Number("maximumHitPoints", kAboveZero, {100.0}, p.maximumHitPoints);
  // Zero is a valid delay here, while the two display times further down must be longer than zero.
  player.Number("restartSeconds", kZero, {10.0}, p.restartSeconds);
  player.Number("invulnerableSeconds", kZero, {60.0}, p.invulnerableSeconds);
  // At 1 or more the effect would not slow anything; at 0 it would stop the game.
  player.Number("slowMotionScale", kAboveZero, {1.0, true}, p.slowMotionScale);
  player.Number("hitMarkerSeconds", kAboveZero, {5.0}, p.hitMarkerSeconds);
  player.Number("damageIndicatorSeconds", kAboveZero, {10.0}, p.damageIndicatorSeconds);
  // Returning before the next reader is built makes errors come out in section order: a bad player
  // value hides a bad look value until it is corrected.
  if (player.Error()) {
    return std::move(*player.Error());
  }

  SectionReader look(document, "look",
                     {"minimumPitch", "maximumPitch", "defaultFieldOfView", "fieldOfViewSeconds",
                      "recoilKickSeconds", "recoilRecoverySeconds", "scaleLookWithFieldOfView"},
                     root);
  LookValues& l = data.look;
  // Short of straight up or down, where yaw and pitch stop being apart.
  look.Number("minimumPitch", {-89.0}, kZero, l.minimumPitch);
  // The two pitch ranges meet at 0, so the minimum cannot exceed the maximum and a level view is
  // within the limits. No comparison between the two is needed.
  look.Number("maximumPitch", kZero, {89.0}, l.maximumPitch);
  look.Number("defaultFieldOfView", {10.0}, {120.0}, l.defaultFieldOfView);
  look.Number("fieldOfViewSeconds", kZero, {2.0}, l.fieldOfViewSeconds);
  look.Number("recoilKickSeconds", kAboveZero, {1.0}, l.recoilKickSeconds);
  look.Number("recoilRecoverySeconds", kAboveZero, {5.0}, l.recoilRecoverySeconds);
  look.Flag("scaleLookWithFieldOfView", l.scaleLookWithFieldOfView);
  if (look.Error()) {
    return std::move(*look.Error());
  }

  SectionReader effects(document, "effects",
                        {"recentCapacity", "impactClip", "whizClip", "explosionClip",
                         "fleshImpactClip", "groundImpactClip", "metalImpactClip", "woodImpactClip",
                         "impactVolume", "whizVolume", "explosionVolume"},
                        root);
  EffectsValues& e = data.effects;
  effects.Whole("recentCapacity", 1, 4096, e.recentCapacity);
  effects.Text("impactClip", e.impactClip);
  effects.Text("whizClip", e.whizClip);
  effects.Text("explosionClip", e.explosionClip);
  effects.Text("fleshImpactClip", e.fleshImpactClip);
  effects.Text("groundImpactClip", e.groundImpactClip);
  effects.Text("metalImpactClip", e.metalImpactClip);
  effects.Text("woodImpactClip", e.woodImpactClip);
  effects.Number("impactVolume", kZero, {1.0}, e.impactVolume);
  effects.Number("whizVolume", kZero, {1.0}, e.whizVolume);
  effects.Number("explosionVolume", kZero, {1.0}, e.explosionVolume);
  if (effects.Error()) {
    return std::move(*effects.Error());
  }

  SectionReader pool(document, "pool", {"maximumPerSlot"}, root);
  pool.Whole("maximumPerSlot", 1, 1024, data.pool.maximumPerSlot);
  if (pool.Error()) {
    return std::move(*pool.Error());
  }

  SectionReader mover(document, "mover",
                      {"walkSpeed",          "sprintSpeed",        "crouchSpeed",     "proneSpeed",
                       "groundAcceleration", "airAcceleration",    "gravity",         "jumpHeight",
                       "maximumFallSpeed",   "standingHeight",     "crouchingHeight", "proneHeight",
                       "standingEyeHeight",  "crouchingEyeHeight", "proneEyeHeight",  "eyeSpeed",
                       "stepHeight",         "slopeLimit",         "leanDistance",    "leanAngle",
                       "leanSeconds",        "leanColliderRadius", "footstepClip",    "stepLength",
                       "footstepVolume"},
                      root);
  MoverValues& m = data.mover;
  // Ceiling shared by the four speeds, with 50 itself accepted.
  constexpr Bound kTopSpeed{50.0};
  mover.Number("walkSpeed", kAboveZero, kTopSpeed, m.walkSpeed);
  mover.Number("sprintSpeed", kAboveZero, kTopSpeed, m.sprintSpeed);
  mover.Number("crouchSpeed", kAboveZero, kTopSpeed, m.crouchSpeed);
  mover.Number("proneSpeed", kAboveZero, kTopSpeed, m.proneSpeed);
  mover.Number("groundAcceleration", kAboveZero, {1000.0}, m.groundAcceleration);
  mover.Number("airAcceleration", kZero, {1000.0}, m.airAcceleration);
  mover.Number("gravity", kAboveZero, {100.0}, m.gravity);
  mover.Number("jumpHeight", kZero, {5.0}, m.jumpHeight);
  mover.Number("maximumFallSpeed", kAboveZero, {200.0}, m.maximumFallSpeed);
  // Each height is tested here only against its own range; how the heights relate to one another
  // is tested after the whole section has been read.
  mover.Number("standingHeight", kAboveZero, {4.0}, m.standingHeight);
  mover.Number("crouchingHeight", kAboveZero, {4.0}, m.crouchingHeight);
  mover.Number("proneHeight", kAboveZero, {4.0}, m.proneHeight);
  mover.Number("standingEyeHeight", kAboveZero, {4.0}, m.standingEyeHeight);
  mover.Number("crouchingEyeHeight", kAboveZero, {4.0}, m.crouchingEyeHeight);
  mover.Number("proneEyeHeight", kAboveZero, {4.0}, m.proneEyeHeight);
  mover.Number("eyeSpeed", kAboveZero, {100.0}, m.eyeSpeed);
  mover.Number("stepHeight", kZero, {1.0}, m.stepHeight);
  // At 90 a wall would count as ground.
  mover.Number("slopeLimit", kZero, {89.0}, m.slopeLimit);
  mover.Number("leanDistance", kZero, {1.0}, m.leanDistance);
  mover.Number("leanAngle", kZero, {45.0}, m.leanAngle);
  mover.Number("leanSeconds", kAboveZero, {2.0}, m.leanSeconds);
  mover.Number("leanColliderRadius", kAboveZero, {1.0}, m.leanColliderRadius);
  mover.Text("footstepClip", m.footstepClip);
  mover.Number("stepLength", kAboveZero, {10.0}, m.stepLength);
  mover.Number("footstepVolume", kZero, {1.0}, m.footstepVolume);
  // Has to come before the comparisons below, since after a failed read some values in m would
  // still be defaults rather than what the document says.
  if (mover.Error()) {
    return std::move(*mover.Error());
  }
  // Each lower stance is no taller than the one above it, and the eye stays inside the body.
  const AssetPlace moverPlace = root.Child("mover");
  // Equal values pass: a crouchingHeight of 1.2 under a standingHeight of 1.2 is accepted, 1.3 is
  // not. The error names both fields, because either could be the one to change.
  const auto noMoreThan = [&](std::string_view field, float value, std::string_view limit,
                              float bound) -> std::optional<AssetError> {
    if (value <= bound) {
      return std::nullopt;
    }
    return moverPlace.Error("field \"" + std::string(field) + "\" must be at most \"" +
                            std::string(limit) + "\"");
  };
  // The five results are computed while the list is built, and the loop then returns the first
  // error in list order. Prone against standing needs no entry, as it follows from the first two.
  for (const auto& wrong :
       {noMoreThan("crouchingHeight", m.crouchingHeight, "standingHeight", m.standingHeight),
        noMoreThan("proneHeight", m.proneHeight, "crouchingHeight", m.crouchingHeight),
        noMoreThan("standingEyeHeight", m.standingEyeHeight, "standingHeight", m.standingHeight),
        noMoreThan("crouchingEyeHeight", m.crouchingEyeHeight, "crouchingHeight",
                   m.crouchingHeight),
        noMoreThan("proneEyeHeight", m.proneEyeHeight, "proneHeight", m.proneHeight)}) {
    if (wrong) {
      // Elements of an initializer list are const, so this error is copied, not moved like the
      // ones above.
      return *wrong;
    }
  }

  return data;
}

}  // namespace kit::basic
