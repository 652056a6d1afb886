/*
 * Keeps the shared state of an ad network: a policy per kind, a list of shows, a list of opened
 * full-screen ads and a queue of delayed actions. After puts an action in the queue, and Frame,
 * which has to run regularly for anything to be delivered, takes out the ones that are due and
 * runs them in order of due time. RecordShow feeds both lists, and OpenFullScreenAd reads the
 * second against the engine's real time. The parsers and name functions at the end translate
 * between text and the enums through the tables below.
 */
#include "platform/standins/AdNetwork.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"

namespace platform {

namespace {

// Real time accumulates frame steps given as floats; without a little slack a delay of
// exactly n steps could land one frame late.
constexpr double kDueSlackSeconds = 1e-6;

// The enum's values 0 to 2 index policies_, which has three slots, so a further AdKind needs a
// larger array.
std::size_t KindIndex(AdKind kind) { return static_cast<std::size_t>(kind); }

constexpr EnumName<AdKind> kAdKindNames[] = {
    {AdKind::Banner, "banner"},
    {AdKind::Interstitial, "interstitial"},
    {AdKind::Rewarded, "rewarded"},
};

constexpr EnumName<RewardedOutcome> kRewardedOutcomeNames[] = {
    {RewardedOutcome::Watched, "watched"},
    {RewardedOutcome::ClosedEarly, "closed"},
    {RewardedOutcome::FailedToShow, "failed"},
    {RewardedOutcome::ClosedEarly, "closed-early"},
    {RewardedOutcome::FailedToShow, "failed-to-show"},
};

// The fills a word names; a probability is written as a number instead.
constexpr EnumName<AdFill> kAdFillWords[] = {
    {AdFill::Always, "always"},
    {AdFill::Never, "never"},
};

}  // namespace

AdNetwork::AdNetwork(Engine& engine, std::string name) : System(engine), name_(std::move(name)) {}

void AdNetwork::SetPolicy(const AdPolicy& policy) {
  for (AdPolicy& p : policies_) {
    p = policy;
  }
}

void AdNetwork::SetPolicy(AdKind kind, const AdPolicy& policy) {
  policies_[KindIndex(kind)] = policy;
}

const AdPolicy& AdNetwork::Policy(AdKind kind) const { return policies_[KindIndex(kind)]; }

std::size_t AdNetwork::ShownCount(AdKind kind) const {
  return static_cast<std::size_t>(std::count_if(
      shown_.begin(), shown_.end(), [kind](const AdShowRecord& r) { return r.kind == kind; }));
}

void AdNetwork::After(double delaySeconds, std::function<void()> action) {
  const Time& time = GetEngine().GetTime();
  // A negative, infinite or NaN delay counts as zero; NaN in particular would make the due time
  // compare false forever and leave the action queued.
  const double delay = std::isfinite(delaySeconds) ? std::max(0.0, delaySeconds) : 0.0;
  pending_.push_back(
      {time.realtimeSinceStartup + delay, time.frameCount, nextSequence_++, std::move(action)});
}

void AdNetwork::Frame() {
  const Time& time = GetEngine().GetTime();
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The frame test holds back even a zero delay: an action queued in frame 10 runs in frame 11
    // at the earliest.
    if (it->madeInFrame < time.frameCount &&
        it->due <= time.realtimeSinceStartup + kDueSlackSeconds) {
      // Due entries leave pending_ before any action runs, since an action may call After, and
      // that push_back could invalidate the iterators of this loop.
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Equal due times fall back to the sequence number, because std::sort alone does not keep the
  // order in which they were queued.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  // Events raised by these actions wait for a later frame.
  for (Pending& p : due) {
    p.action();
  }
}

bool AdNetwork::DrawFill(AdKind kind) {
  const AdPolicy& policy = Policy(kind);
  switch (policy.fill) {
    case AdFill::Always:
      return true;
    case AdFill::Never:
      return false;
    case AdFill::Probability: {
      const float draw = GetEngine().GetRandom().value();
      // A probability of 1 fills whatever the draw; the draw is still taken, so the generator
      // advances the same way for every probability.
      return policy.fillProbability >= 1.0f || draw < policy.fillProbability;
    }
  }
  return false;
}

void AdNetwork::RecordShow(AdKind kind, std::string adUnit) {
  const Time& time = GetEngine().GetTime();
  AdShowRecord record{name_, kind, std::move(adUnit), time.frameCount};
  LogInfo("Ad shown: " + FormatShowRecord(record));
  shown_.push_back(std::move(record));
  if (kind != AdKind::Banner) {
    // Drops only ads that OpenFullScreenAd would no longer report, which keeps the list from
    // growing with every show.
    std::erase_if(opened_, [&](const Opened& o) {
      return o.until < time.realtimeSinceStartup && o.frame < time.frameCount;
    });
    opened_.push_back(
        {kind, time.frameCount, time.realtimeSinceStartup + Policy(kind).openSeconds});
  }
}

std::optional<OpenAd> AdNetwork::OpenFullScreenAd() const {
  const Time& time = GetEngine().GetTime();
  // Shows are appended, so walking backwards finds the newest one still open.
  for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) {
    const double left = it->until - time.realtimeSinceStartup;
    if (left > 0.0 || it->frame == time.frameCount) {
      return OpenAd{name_, it->kind, std::max(left, 0.0)};
    }
  }
  return std::nullopt;
}

AdError AdNetwork::NoFillError() const { return {kErrorNoFill, "No fill"}; }

void AdNetwork::LogInfo(std::string text) const { GetEngine().GetLog().Info(std::move(text)); }

std::string_view AdKindName(AdKind kind) { return NameOf(kAdKindNames, kind); }

std::optional<AdKind> ParseAdKind(std::string_view text) { return ValueOf(kAdKindNames, text); }

std::string_view RewardedOutcomeName(RewardedOutcome outcome) {
  return NameOf(kRewardedOutcomeNames, outcome);
}

std::optional<RewardedOutcome> ParseRewardedOutcome(std::string_view text) {
  return ValueOf(kRewardedOutcomeNames, text);
}

bool ParseAdFill(std::string_view text, AdPolicy& policy) {
  if (const std::optional<AdFill> fill = ValueOf(kAdFillWords, text)) {
    policy.fill = *fill;
    return true;
  }
  float probability = 0.0f;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, probability);
  // Trailing characters fail ("0.5x"), and the negated range test also rejects NaN. On failure
  // policy is left untouched.
  if (ec != std::errc() || ptr != end || !(probability >= 0.0f && probability <= 1.0f)) {
    return false;
  }
  policy.fill = AdFill::Probability;
  policy.fillProbability = probability;
  return true;
}

std::string FormatShowRecord(const AdShowRecord& record) {
  return record.network + " " + std::string(AdKindName(record.kind)) + " " + record.adUnit +
         " at frame " + std::to_string(record.frame);
}

}  // namespace platform
