#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/System.h"

namespace platform {

enum class AdKind : std::uint8_t { Banner, Interstitial, Rewarded };

// Whether a load request is filled.
enum class AdFill : std::uint8_t { Always, Never, Probability };

// What the player does with a rewarded video once it is shown.
enum class RewardedOutcome : std::uint8_t { Watched, ClosedEarly, FailedToShow };

// How one kind of advertisement of a network behaves. Times are real seconds: loads finish
// and shown ads close while the game's time scale is 0.
struct AdPolicy {
  AdFill fill = AdFill::Always;
  float fillProbability = 1.0f;  // chance of a fill with AdFill::Probability, 0 to 1
  double loadSeconds = 1.0;      // from a load request to its loaded or failed event
  RewardedOutcome rewardedOutcome = RewardedOutcome::Watched;
  double openSeconds = 0.0;  // a shown ad stays open this long; 0 = closes on the next frame
};

// Why a load or a show failed, as an SDK reports it.
struct AdError {
  int code = 0;
  std::string message;
};

// A banner's size in density-independent pixels. kFullWidth spans the screen's width.
struct AdSize {
  static constexpr int kFullWidth = -1;
  int width = 0;
  int height = 0;
  friend bool operator==(const AdSize&, const AdSize&) = default;
};
inline constexpr AdSize kAdSizeMediumRectangle{300, 250};
inline constexpr AdSize kAdSizeBanner{320, 50};
inline constexpr AdSize kAdSizeSmartBanner{AdSize::kFullWidth, 50};

enum class AdPosition : std::uint8_t {
  Top,
  Bottom,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  Center
};

// One advertisement put on the screen.
struct AdShowRecord {
  std::string network;
  AdKind kind = AdKind::Banner;
  std::string adUnit;  // the ad unit identifier, or the placement name
  std::int64_t frame = 0;
};

// A full-screen advertisement on the screen now, as a drawn stand-in shows it.
struct OpenAd {
  std::string network;
  AdKind kind = AdKind::Interstitial;
  double secondsLeft = 0.0;  // real seconds until it closes by itself
};

// A list of handlers called in subscription order. Invoke calls the handlers subscribed when
// it began, so a handler that subscribes or unsubscribes takes effect on the next event.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Adds a handler; the returned id removes it again.
  int Subscribe(Handler handler) {
    handlers_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  void Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { handlers_.clear(); }
  [[nodiscard]] std::size_t Count() const { return handlers_.size(); }
  // Calls every handler (done by the SDK stand-ins, on the main thread).
  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      e.handler(args...);
    }
  }

 private:
  struct Entry {
    int id = 0;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int lastId_ = 0;
};

// The part shared by the ad SDK stand-ins: a policy per kind of advertisement, the record
// of what was shown, and the queue of SDK events waiting for their moment. Events are
// delivered from Frame on the main thread, never in the frame in which they were caused, and
// once the real time they wait for has passed.
class AdNetwork : public System {
 public:
  // The error codes the stand-ins report.
  static constexpr int kErrorNoFill = 3;
  static constexpr int kErrorInvalidRequest = 1;
  static constexpr int kErrorNotReady = 4;
  static constexpr int kErrorNotInitialised = 5;
  static constexpr int kErrorShowFailed = 6;

  AdNetwork(Engine& engine, std::string name);

  [[nodiscard]] const std::string& Name() const { return name_; }
  // Sets the policy of every kind, or of one kind.
  void SetPolicy(const AdPolicy& policy);
  void SetPolicy(AdKind kind, const AdPolicy& policy);
  [[nodiscard]] const AdPolicy& Policy(AdKind kind) const;

  // What was shown, oldest first.
  [[nodiscard]] const std::vector<AdShowRecord>& Shown() const { return shown_; }
  [[nodiscard]] std::size_t ShownCount(AdKind kind) const;
  void ClearShown() { shown_.clear(); }
  // SDK events not yet delivered.
  [[nodiscard]] std::size_t PendingEvents() const { return pending_.size(); }
  // The interstitial or video on the screen: from its show until its open time has passed (a
  // zero open time keeps it for the frame it was shown in); the newest when several are.
  [[nodiscard]] std::optional<OpenAd> OpenFullScreenAd() const;

  void Frame() override;

 protected:
  // Runs action from the Frame of a later frame, once delaySeconds of real time have passed.
  void After(double delaySeconds, std::function<void()> action);
  // Decides whether a load of this kind is filled (draws from the engine's generator only
  // for a probability).
  bool DrawFill(AdKind kind);
  void RecordShow(AdKind kind, std::string adUnit);
  [[nodiscard]] AdError NoFillError() const;
  void LogInfo(std::string text) const;

 private:
  struct Pending {
    double due = 0.0;
    std::int64_t madeInFrame = 0;
    std::uint64_t sequence = 0;
    std::function<void()> action;
  };

  std::string name_;
  AdPolicy policies_[3];
  std::vector<AdShowRecord> shown_;
  struct Opened {
    AdKind kind;
    std::int64_t frame;
    double until;
  };
  std::vector<Opened> opened_;
  std::vector<Pending> pending_;
  std::uint64_t nextSequence_ = 0;
};

[[nodiscard]] std::string_view AdKindName(AdKind kind);
[[nodiscard]] std::optional<AdKind> ParseAdKind(std::string_view text);
[[nodiscard]] std::string_view RewardedOutcomeName(RewardedOutcome outcome);
// "watched", "closed" (or "closed-early"), "failed" (or "failed-to-show").
[[nodiscard]] std::optional<RewardedOutcome> ParseRewardedOutcome(std::string_view text);
// Sets policy.fill from "always", "never" or a probability from 0 to 1; false when neither.
bool ParseAdFill(std::string_view text, AdPolicy& policy);
// "first interstitial ca-app/123 at frame 42".
[[nodiscard]] std::string FormatShowRecord(const AdShowRecord& record);

}  // namespace platform
