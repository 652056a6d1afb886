/*
 * Simulates the Android side of the engine by checking each request and keeping a list of calls
 * instead of acting on them. Requests pass through a validator that returns an empty text or a
 * problem; Refuse logs and records the problem, while accepted calls go straight to Record. The
 * installed packages are loaded on the first query and then kept, with an empty optional meaning
 * not loaded yet. Texts that may hold arbitrary bytes go through Printable before a refusal is
 * logged.
 */
#include "platform/standins/AndroidBridge.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"

namespace platform {

namespace {

// Refused texts reach the log and the record cut short and with anything unprintable
// replaced, so a hostile text cannot forge log lines.
constexpr std::size_t kMaxEchoLength = 200;
constexpr int kMaxPort = 65535;

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kMaxEchoLength)) {
    // The test works per byte, so each byte of a multi-byte UTF-8 character becomes its own '?'. A
    // text of 250 bytes comes out as 200 characters plus "...", 203 in all.
    out += (c >= ' ' && c < 0x7f) ? c : '?';
  }
  if (text.size() > kMaxEchoLength) {
    out += "...";
  }
  return out;
}

// Plain range tests do not depend on the locale and accept negative char values, which the
// <cctype> functions do not.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The characters an address may carry: unreserved, reserved and percent escapes.
bool IsUrlCharacter(char c) {
  // Spaces, double quotes, backslashes, control characters and non-ASCII bytes are absent, so an
  // address that passes can be logged as it is.
  static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=%";
  return IsAsciiLetter(c) || IsAsciiDigit(c) || kAllowed.find(c) != std::string_view::npos;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

// A plain host name, with an optional port: no user part, nothing but names and dots.
bool IsPlainHost(std::string_view authority) {
  // Only the first colon splits off a port. A second colon, or a user part with a password, lands
  // in the port text and fails the digit test; a lone '@' fails the host test at the end.
  if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    // The order matters: at most five digits reach std::stoi, so it can neither throw nor
    // overflow. 65535 passes and 70000 is refused.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), IsAsciiDigit) ||
        std::stoi(std::string(port)) > kMaxPort) {
      return false;
    }
    authority = authority.substr(0, colon);
  }
  // This runs after the port is cut off, so ":80" is caught here as an empty host.
  if (authority.empty() || authority.front() == '.' || authority.front() == '-') {
    return false;
  }
  return std::all_of(authority.begin(), authority.end(), [](char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '-';
  });
}

// The permitted characters need no percent escape, which lets StorePageLink append a tag to its
// query unchanged.
bool IsValidSourceTag(std::string_view tag) {
  return !tag.empty() && tag.size() <= AndroidBridge::kMaxSourceTagLength &&
         std::all_of(tag.begin(), tag.end(), [](char c) {
           return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-' || c == '.';
         });
}

// NotReachable and ViaLocalArea each appear twice so that both of their spellings can be parsed.
constexpr EnumName<NetworkReachability> kReachabilityNames[] = {
    {NetworkReachability::NotReachable, "none"},
    {NetworkReachability::ViaCarrier, "carrier"},
    {NetworkReachability::ViaLocalArea, "local"},
    {NetworkReachability::NotReachable, "not-reachable"},
    {NetworkReachability::ViaLocalArea, "wifi"},
};

}  // namespace

std::string_view ReachabilityName(NetworkReachability reachability) {
  return NameOf(kReachabilityNames, reachability);
}

std::optional<NetworkReachability> ParseReachability(std::string_view text) {
  return ValueOf(kReachabilityNames, text);
}

AndroidBridge::Intent& AndroidBridge::Intent::SetAction(std::string_view action) {
  action_ = action;
  return *this;
}

AndroidBridge::Intent& AndroidBridge::Intent::SetType(std::string_view type) {
  type_ = type;
  return *this;
}

AndroidBridge::Intent& AndroidBridge::Intent::PutExtra(std::string_view name,
                                                       std::string_view text) {
  // Extras stay in the order they were first added; setting a name again changes its text but not
  // its place. The linear search also keeps names unique, which GetStringExtra relies on when it
  // returns the first match.
  for (auto& [key, value] : extras_) {
    if (key == name) {
      value = text;
      return *this;
    }
  }
  extras_.emplace_back(name, text);
  return *this;
}

std::optional<std::string> AndroidBridge::Intent::GetStringExtra(std::string_view name) const {
  for (const auto& [key, value] : extras_) {
    if (key == name) {
      return value;
    }
  }
  return std::nullopt;
}

AndroidBridge::Intent AndroidBridge::Intent::CreateChooser(const Intent& target,
                                                           std::string_view title) {
  Intent chooser;
  chooser.SetAction(ACTION_CHOOSER).PutExtra(EXTRA_TITLE, title);
  // The target is copied to the heap, since an Intent cannot hold another by value. Later changes
  // to the caller's target do not reach the chooser, and copies of the chooser share the one const
  // target.
  chooser.target_ = std::make_shared<const Intent>(target);
  return chooser;
}

std::string AndroidBridge::Intent::Describe() const {
  std::string text = action_.empty() ? "(no action)" : action_;
  if (!type_.empty()) {
    text += " type=" + type_;
  }
  for (const auto& [key, value] : extras_) {
    // A shared text may contain line breaks, so it goes through Printable to keep the description
    // on one line.
    text += " " + key + "=\"" + Printable(value) + "\"";
  }
  if (target_) {
    // The recursion follows the chain of targets, so a chooser prints its own action and extras,
    // then " -> " and the intent it offers.
    text += " -> " + target_->Describe();
  }
  return text;
}

AndroidBridge::AndroidBridge(Engine& engine) : System(engine) {}

void AndroidBridge::Record(CallKind kind, std::string text, std::string reason,
                           std::optional<Intent> intent) {
  // A call counts as refused exactly when it has a reason, so Refuse must be given a non-empty
  // one. Braced initialisers are evaluated left to right, which means reason is tested before it
  // is moved from.
  calls_.push_back({kind, !reason.empty(), std::move(text), std::move(reason), std::move(intent),
                    GetEngine().GetTime().frameCount});
}

void AndroidBridge::Refuse(CallKind kind, std::string_view text, std::string reason) {
  const std::string shown = Printable(text);
  GetEngine().GetLog().Warning("Android bridge refused '" + shown + "': " + reason);
  Record(kind, shown, std::move(reason));
}

void AndroidBridge::StartActivity(const Intent& intent) {
  if (intent.Action().empty()) {
    // The description starts with "(no action)" here. The refused record keeps only that text and
    // the reason, not the intent itself.
    Refuse(CallKind::StartActivity, intent.Describe(), "intent has no action");
    return;
  }
  GetEngine().GetLog().Info("Android bridge: start activity " + intent.Describe());
  Record(CallKind::StartActivity, intent.Describe(), {}, intent);
}

bool AndroidBridge::OpenURL(std::string_view address) {
  // Validation comes first because the lines for an accepted address log and record it in full,
  // without Printable.
  std::string problem = AddressProblem(address);
  if (!problem.empty()) {
    Refuse(CallKind::OpenURL, address, std::move(problem));
    return false;
  }
  GetEngine().GetLog().Info("Android bridge: open " + std::string(address));
  Record(CallKind::OpenURL, std::string(address));
  return true;
}

bool AndroidBridge::IsSourceTag(std::string_view tag) { return IsValidSourceTag(tag); }

std::optional<std::string> AndroidBridge::StorePageLink(std::string_view storeAddress,
                                                        std::string_view packageId,
                                                        std::string_view sourceTag) {
  // The checks run in turn and the first problem wins, so a bad identifier hides a bad tag or
  // store address. A refusal records the package identifier whichever part was wrong.
  std::string problem = PackageNameProblem(packageId);
  if (problem.empty() && !sourceTag.empty() && !IsValidSourceTag(sourceTag)) {
    problem = "source tag is not letters, digits, '_', '-' or '.' (at most " +
              std::to_string(kMaxSourceTagLength) + ")";
  }
  if (problem.empty()) {
    problem = AddressProblem(storeAddress);
    // The link is made by appending "?id=", so the base must not contain a '?' already, nor a '#',
    // behind which the query would become part of the fragment.
    if (problem.empty() && storeAddress.find_first_of("?#") != std::string_view::npos) {
      problem = "store address already has a query";
    }
    if (!problem.empty()) {
      problem = "store address: " + problem;
    }
  }
  if (!problem.empty()) {
    Refuse(CallKind::StorePageLink, packageId, std::move(problem));
    return std::nullopt;
  }
  std::string link = std::string(storeAddress) + "?id=" + std::string(packageId);
  if (!sourceTag.empty()) {
    // %3D is an escaped '=', which keeps the whole tag inside the referrer parameter: the tag
    // "news" gives referrer the decoded value "utm_source=news".
    link += "&referrer=utm_source%3D" + std::string(sourceTag);
  }
  Record(CallKind::StorePageLink, std::string(packageId));
  return link;
}

const std::vector<std::string>& AndroidBridge::InstalledPackages() {
  if (!installed_) {
    LoadInstalledPackages();
  }
  Record(CallKind::PackageQuery, "installed packages");
  // The reference points into installed_ and ends when SetInstalledPackages or
  // ReloadInstalledPackages replaces or drops the list.
  return *installed_;
}

bool AndroidBridge::IsPackageInstalled(std::string_view packageId) {
  if (!installed_) {
    LoadInstalledPackages();
  }
  Record(CallKind::PackageQuery, Printable(packageId));
  // The comparison is exact and case-sensitive. An invalid identifier is not refused; it is simply
  // not found, because the list holds valid ones only.
  return std::find(installed_->begin(), installed_->end(), packageId) != installed_->end();
}

void AndroidBridge::SetInstalledPackages(const std::vector<std::string>& packageIds) {
  // The optional is filled before the loop, so even an empty list counts as known and later
  // queries do not read the file.
  installed_.emplace();
  for (const std::string& id : packageIds) {
    if (std::string problem = PackageNameProblem(id); !problem.empty()) {
      GetEngine().GetLog().Warning("Android bridge: skipped installed package '" + Printable(id) +
                                   "': " + problem);
      continue;
    }
    // A repeated identifier keeps its first position and is dropped without a log line.
    if (std::find(installed_->begin(), installed_->end(), id) == installed_->end()) {
      installed_->push_back(id);
    }
  }
}

void AndroidBridge::LoadInstalledPackages() {
  // Setting an empty list before the early returns means a missing or bad file is tried once, not
  // on every query. ReloadInstalledPackages makes the next query try again.
  installed_.emplace();
  const std::filesystem::path& folder = GetEngine().GetApplication().persistentDataPath;
  if (folder.empty()) {
    return;
  }
  const std::filesystem::path path = folder / kInstalledPackagesFile;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    return;
  }
  Log& log = GetEngine().GetLog();
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // The size is checked before reading to bound the memory used: 1u << 20 is 1048576 bytes. The
  // error_code overloads report failure through ec instead of throwing.
  if (ec || size > kMaxFileBytes) {
    log.Error(path.string() + ": not a readable file of at most " + std::to_string(kMaxFileBytes) +
              " bytes");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last argument turns parse exceptions off; malformed text then yields a discarded value,
  // tested below.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_array()) {
    log.Error(path.string() + ": not a JSON array of package identifiers");
    return;
  }
  std::vector<std::string> ids;
  for (const nlohmann::json& entry : json) {
    if (entry.is_string()) {
      ids.push_back(entry.get<std::string>());
    } else {
      log.Warning(path.string() + ": skipped an entry that is not a text");
    }
  }
  // Passing through the setter applies the same identifier check and duplicate removal as for a
  // list set by code.
  SetInstalledPackages(ids);
}

std::vector<AndroidBridge::Call> AndroidBridge::CallsOf(CallKind kind) const {
  // Copies are returned, so the result stays valid after ClearCalls or further calls.
  std::vector<Call> found;
  for (const Call& call : calls_) {
    if (call.kind == kind) {
      found.push_back(call);
    }
  }
  return found;
}

std::string AndroidBridge::PackageNameProblem(std::string_view packageId) {
  if (packageId.empty()) {
    return "package identifier is empty";
  }
  if (packageId.size() > kMaxPackageNameLength) {
    return "package identifier is longer than " + std::to_string(kMaxPackageNameLength);
  }
  std::size_t segments = 0;
  std::size_t start = 0;
  // The "<=" lets a trailing dot be seen. For "com." the first segment ends at 3 and start becomes
  // 4, equal to the size, so one more pass finds an empty segment. For "app" start becomes 4, past
  // the size of 3, and the loop ends with one segment, which is too few.
  while (start <= packageId.size()) {
    const std::size_t dot = std::min(packageId.find('.', start), packageId.size());
    const std::string_view segment = packageId.substr(start, dot - start);
    if (segment.empty()) {
      return "package identifier has an empty segment";
    }
    // front() needs a non-empty segment, which the check above ensures.
    if (!IsAsciiLetter(segment.front())) {
      return "package identifier segment does not start with a letter";
    }
    if (!std::all_of(segment.begin(), segment.end(),
                     [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; })) {
      return "package identifier segment has a character other than letters, digits and '_'";
    }
    ++segments;
    start = dot + 1;
  }
  if (segments < 2) {
    return "package identifier has fewer than two segments";
  }
  return {};
}

std::string AndroidBridge::AddressProblem(std::string_view address) {
  if (address.empty()) {
    return "address is empty";
  }
  if (address.size() > kMaxAddressLength) {
    return "address is longer than " + std::to_string(kMaxAddressLength);
  }
  if (!std::all_of(address.begin(), address.end(), IsUrlCharacter)) {
    return "address has a character not allowed in an address";
  }
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) {
    return "address has no scheme";
  }
  // Lowering the scheme makes "HTTPS" and "https" equal. An address that begins with ':' has an
  // empty scheme and fails the comparison below.
  const std::string scheme = Lower(address.substr(0, colon));
  if (scheme != "http" && scheme != "https" && scheme != "market") {
    return "scheme '" + Printable(scheme) + "' is not http, https or market";
  }
  const std::string_view rest = address.substr(colon + 1);
  if (!rest.starts_with("//")) {
    return "address does not continue with '//'";
  }
  const std::string_view afterSlashes = rest.substr(2);
  // A market address has no host to check, so anything of at least one character after the slashes
  // is accepted, within the character and length limits above.
  if (scheme == "market") {
    if (afterSlashes.empty()) {
      return "market address is empty";
    }
    return {};
  }
  // The authority ends at the first '/', '?' or '#': "host:8080/a?b" gives "host:8080". With none
  // of them find_first_of returns npos and substr takes the whole rest.
  const std::string_view authority = afterSlashes.substr(0, afterSlashes.find_first_of("/?#"));
  if (!IsPlainHost(authority)) {
    return "address has no plain host name";
  }
  return {};
}

}  // namespace platform
