/*
 * Records a run frame by frame, or checks a replayed run against such a recording. BeginFrame
 * notes the step, the input and whatever changed at the frame's start; LateFrame adds which parts
 * of the state digest changed by its end, and only then is the frame encoded. UI events and
 * console lines wait in one queue until the next frame takes them. Checking computes its digests
 * at the same two moments and stops at the first difference, kept as a finished line. The encoded
 * bytes stay in memory, are appended to two files, and supply the report written when the game
 * logs an error.
 */
#include "app/lib/SessionRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <tuple>

#include "app/lib/Console.h"
#include "app/lib/StateDigest.h"
#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"

namespace app {

namespace {

constexpr const char* kReportPrefix = "report-";
constexpr const char* kReportSuffix = ".rec";

// "20260101-090000": the clock's time, for a report's name.
std::string CompactTime(const platform::DateTime& t) {
  char text[32];
  // An ordinary time takes 15 characters and the terminator; if a field were wider, snprintf would
  // cut the text, not overrun it.
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// The switch has no default, so a kind it does not name comes out as PointerMove.
RecordedInput::Kind PointerKind(platform::UiInputEvent::Kind kind) {
  switch (kind) {
    case platform::UiInputEvent::Kind::Move:
      return RecordedInput::Kind::PointerMove;
    case platform::UiInputEvent::Kind::Down:
      return RecordedInput::Kind::PointerDown;
    case platform::UiInputEvent::Kind::Up:
      return RecordedInput::Kind::PointerUp;
    case platform::UiInputEvent::Kind::Click:
      return RecordedInput::Kind::Click;
    case platform::UiInputEvent::Kind::Drag:
      return RecordedInput::Kind::Drag;
  }
  return RecordedInput::Kind::PointerMove;
}

// Lines whose effect a replay must not repeat (files, the end of the run) or that are already
// in the frames (the touch controls' feeds, the window's queued events).
bool IsReplayedLine(const std::string& name) {
  for (const char* skipped : {"record", "screenshot", "quit", "help", "touch", "window"}) {
    const std::string_view prefix(skipped);
    // Matches whole words only: "record" and "record on" are skipped, while a name such as
    // "recorder" would be kept. The length test comes first, so the character after the prefix is
    // read only when there is one.
    if (name.compare(0, prefix.size(), prefix) == 0 &&
        (name.size() == prefix.size() || name[prefix.size()] == ' ')) {
      return false;
    }
  }
  return true;
}

// The words as one console line that splits back into them.
std::string QuotedLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    // Each word is quoted, even a plain one, so that spaces and empty words survive. The words say
    // and a "b" become "say" "a \"b\"". An empty first word leaves two quotes behind, so line is
    // no longer empty and the next word still gets its space.
    line += line.empty() ? "\"" : " \"";
    for (const char c : word) {
      switch (c) {
        case '"':
          line += "\\\"";
          break;
        case '\\':
          // Without this a word that ends in a backslash would escape its own closing quote.
          line += "\\\\";
          break;
        case '\n':
          line += "\\n";
          break;
        case '\t':
          line += "\\t";
          break;
        default:
          line += c;
      }
    }
    line += '"';
  }
  return line;
}

}  // namespace

void SessionRecorder::StartRecording(const RecordingHeader& header, Console& console,
                                     bool followSystemClock) {
  // The first call wins: a second one would throw away the frames already encoded.
  if (encoder_) {
    return;
  }
  console_ = &console;
  encoder_.emplace(header);
  // Remembered here because the recorder sets the engine's clock by hand from now on, below and
  // again at the end of each frame.
  followSystemClock_ = followSystemClock;
  if (followSystemClock_) {
    GetEngine().GetClock().Set(platform::Clock::System().Now());
  }
  // Both observers capture this, so neither may be called once the recorder is gone. The console
  // is kept by pointer and has to outlive the recording too.
  GetEngine().Get<platform::UiInput>().SetObserver(
      [this](const platform::UiInputEvent& event) { Observe(event); });
  console.SetLineObserver([this](const std::string& name, const std::vector<std::string>& words,
                                 bool ranFrames) { ObserveCommand(name, words, ranFrames); });
}

void SessionRecorder::ObserveCommand(const std::string& name, const std::vector<std::string>& words,
                                     bool ranFrames) {
  // Cleared for each line observed, also for one that is then dropped, so UI events count against
  // one line at most.
  const bool gaveInput = uiSinceCommand_;
  uiSinceCommand_ = false;
  // Lines run while a digest is computed are the recorder's own doing, and a line that ran frames
  // has had those frames recorded one by one. Storing either would make the replay do the work
  // twice.
  if (digesting_ || ranFrames || gaveInput || !IsReplayedLine(name)) {
    return;
  }
  RecordedInput input;
  input.kind = RecordedInput::Kind::Command;
  input.name = QuotedLine(words);
  // Lines share the queue with the pointer events, which keeps the order between the two.
  pointer_.push_back(std::move(input));
}

const std::string& SessionRecorder::Bytes() const {
  // Lets the method return a reference even when nothing is recorded.
  static const std::string kNone;
  return encoder_ ? encoder_->Bytes() : kNone;
}

std::int64_t SessionRecorder::FrameCount() const { return encoder_ ? encoder_->FrameCount() : 0; }

bool SessionRecorder::RecordTo(const std::filesystem::path& file, std::string& error) {
  if (!encoder_) {
    error = "this run is not being recorded";
    return false;
  }
  // The file begins with the whole session so far, and FinishRecord appends each later frame, so
  // it makes no difference how late it is opened.
  return output_.Open(file, encoder_->Bytes(), error);
}

bool SessionRecorder::KeepSessionIn(const std::filesystem::path& file, std::string& error) {
  if (!encoder_) {
    error = "this run is not being recorded";
    return false;
  }
  // A file apart from output_, so that the session can be kept while another file is also being
  // written.
  return session_.Open(file, encoder_->Bytes(), error);
}

void SessionRecorder::ReportErrorsTo(const std::filesystem::path& folder, std::ostream& notices) {
  reportFolder_ = folder;
  notices_ = &notices;
  // Errors logged before this call are not to trigger a report, so their count is the mark to
  // exceed. notices is kept by pointer and must live as long as the recorder may write to it.
  errorsSeen_ = GetEngine().GetLog().ErrorCount();
}

std::filesystem::path SessionRecorder::WriteReport(std::string& error) {
  if (!encoder_ || reportFolder_.empty()) {
    error = "no folder for reports";
    return {};
  }
  // The name takes the system's time and not the engine's clock, which a run can set to another
  // date.
  const std::string stamp = CompactTime(platform::Clock::System().Now());
  std::filesystem::path file = reportFolder_ / (kReportPrefix + stamp + kReportSuffix);
  // A second report within the same second gets a number of its own.
  for (int n = 2; std::filesystem::exists(file); ++n) {
    // With report-20260101-090000.rec already there, the next is report-20260101-090000-2.rec,
    // then -3, until a name is free.
    file = reportFolder_ / (kReportPrefix + stamp + "-" + std::to_string(n) + kReportSuffix);
  }
  // A file of its own that gets the bytes once; frames recorded later are not added to it.
  RecordingFile out;
  if (!out.Open(file, encoder_->Bytes(), error)) {
    return {};
  }
  return file;
}

void SessionRecorder::Observe(const platform::UiInputEvent& event) {
  RecordedInput input;
  input.kind = PointerKind(event.kind);
  input.point = event.point;
  if (event.object) {
    // The object is stored by its path, since a pointer means nothing in another run; Apply looks
    // it up again by that name.
    input.name = event.object->Path();
  }
  pointer_.push_back(std::move(input));
  uiSinceCommand_ = true;
}

// Keeps pointers to recording and console, so both must outlive the check. With lastParts_ empty,
// the first frame counts each part as changed, just as it did when the recording began.
void SessionRecorder::StartChecking(const Recording& recording, Console& console) {
  console_ = &console;
  replaying_ = &recording;
  replayFrame_ = 0;
  checkedFrame_ = 0;
  lastParts_.clear();
}

void SessionRecorder::BeginFrame() {
  // A system made during the frame start (the digest reads the kit) moves the later ones up a
  // place, so the loop may reach this one twice.
  const std::int64_t frame = GetEngine().GetTime().frameCount;
  if (frame == lastFrame_) {
    return;
  }
  lastFrame_ = frame;
  if (encoder_) {
    Record();
  }
  if (replaying_) {
    Check();
  }
}

// Builds the first half of a frame. Only what differs from the last noted value is stored, and the
// replay leaves the rest as it was. The inputs go in as queued events first, then buttons, then
// axes.
void SessionRecorder::Record() {
  platform::Engine& engine = GetEngine();
  RecordedFrame frame;
  frame.step = engine.GetTime().unscaledDeltaTime;
  const platform::Screen& screen = engine.Get<platform::Screen>();
  const glm::ivec2 size(screen.Width(), screen.Height());
  if (screen_ != size) {
    frame.screen = size;
    screen_ = size;
  }
  const std::int64_t now = engine.GetClock().Now().ToSeconds();
  if (clock_ != now) {
    frame.clock = now;
    clock_ = now;
  }
  const bool paused = engine.GetApplication().IsPaused();
  if (paused != paused_) {
    frame.paused = paused;
    paused_ = paused;
  }
  frame.inputs = std::move(pointer_);
  // A moved-from vector is valid but its content is unspecified, so it is emptied before new
  // events are queued.
  pointer_.clear();
  engine.Get<platform::TouchControls>().VisitLatched(
      [&](std::string_view name, bool held) {
        auto it = buttons_.find(name);
        // A button not seen before counts as released, an axis as 0. One held in frames 10 to 12
        // gives a Press in frame 10, a Release in frame 13 and nothing in between.
        const bool was = it != buttons_.end() && it->second;
        if (held != was) {
          RecordedInput input;
          input.kind = held ? RecordedInput::Kind::Press : RecordedInput::Kind::Release;
          input.name = std::string(name);
          frame.inputs.push_back(input);
          buttons_[std::string(name)] = held;
        }
      },
      [&](std::string_view name, float raw) {
        auto it = axes_.find(name);
        const float was = it == axes_.end() ? 0.0f : it->second;
        // Bits, not values: -0 and 0 differ to an axis's sign test.
        if (std::signbit(raw) != std::signbit(was) || raw != was) {
          RecordedInput input;
          input.kind = RecordedInput::Kind::Axis;
          input.name = std::string(name);
          input.value = raw;
          frame.inputs.push_back(input);
          axes_[std::string(name)] = raw;
        }
      });
  const auto second = static_cast<std::int64_t>(std::floor(engine.GetTime().time));
  // One full digest for each new whole second of game time: going from 1.98 to 2.01 takes one. A
  // step from 2.9 to 5.1 also takes just one, for second 5.
  if (second > digestSecond_) {
    digestSecond_ = second;
    digesting_ = true;
    frame.digest = ComputeDigest(*console_);
    digesting_ = false;
  }
  // Held back until FinishRecord, because which parts the frame changes is known only at its end.
  pending_ = std::move(frame);
}

namespace {

// Which of the digest's parts differ from last (all, when there is no last), and a 16-bit hash
// of their values.
std::pair<std::uint8_t, std::uint16_t> ChangedParts(const StateDigest& now,
                                                    const std::vector<std::string>& last) {
  // Bit i stands for part i, so kFrameCheckParts may not exceed the mask's eight bits, and the
  // digest must list its parts in the same order each frame. If only the second of three values
  // went from b to x, the mask is 2 and the hash is taken of x and a newline.
  std::uint8_t mask = 0;
  std::string values;
  for (std::size_t i = 0; i < now.size() && i < kFrameCheckParts; ++i) {
    if (i >= last.size() || last[i] != now[i].second) {
      mask |= static_cast<std::uint8_t>(1u << i);
      values += now[i].second;
      // The newline keeps the values apart: ab, c and a, bc would otherwise hash alike.
      values += '\n';
    }
  }
  return {mask, mask == 0 ? std::uint16_t{0} : ShortHash(values)};
}

std::vector<std::string> PartValues(const StateDigest& digest) {
  std::vector<std::string> values;
  values.reserve(digest.size());
  for (const auto& part : digest) {
    values.push_back(part.second);
  }
  return values;
}

// "player and mission", "input, store or player": the parts named by mask.
std::string PartNames(const StateDigest& digest, std::uint8_t mask, const char* last = " and ") {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < digest.size() && i < kFrameCheckParts; ++i) {
    if ((mask & (1u << i)) != 0) {
      names.push_back(digest[i].first);
    }
  }
  if (names.empty()) {
    return "nothing";
  }
  std::string text = names.front();
  for (std::size_t i = 1; i < names.size(); ++i) {
    // last joins the final two names and a comma the others: three names read as "a, b and c".
    text += (i + 1 == names.size() ? last : ", ") + names[i];
  }
  return text;
}

}  // namespace

void SessionRecorder::FinishRecord() {
  // Nothing is pending if the frame's late step is reached a second time, so the frame is encoded
  // once.
  if (!pending_) {
    return;
  }
  digesting_ = true;
  const StateDigest now = ComputeDigest(*console_, nullptr, &digestCache_);
  digesting_ = false;
  // Compared with the parts of the frame before, so lastParts_ may be replaced only after this
  // line.
  std::tie(pending_->changedParts, pending_->changedHash) = ChangedParts(now, lastParts_);
  lastParts_ = PartValues(now);
  const std::string_view bytes = encoder_->Add(*pending_);
  pending_.reset();
  output_.Append(bytes);
  session_.Append(bytes);
}

void SessionRecorder::CheckFrameEnd() {
  // A late frame reached twice (a system made during the walk) checks once.
  if (difference_ || replayFrame_ == 0 || replayFrame_ > replaying_->frames.size() ||
      checkedFrame_ == replayFrame_) {
    return;
  }
  checkedFrame_ = replayFrame_;
  const RecordedFrame& frame = replaying_->frames[replayFrame_ - 1];
  const StateDigest now = ComputeDigest(*console_, nullptr, &digestCache_);
  const auto [mask, hash] = ChangedParts(now, lastParts_);
  if (mask == frame.changedParts && hash == frame.changedHash) {
    lastParts_ = PartValues(now);
    return;
  }
  // Until this frame the runs agreed, so a part that changed in one and not in the other is
  // what differs; with the same parts changed, one of them changed to another value.
  const std::uint8_t differing = mask != frame.changedParts ? mask ^ frame.changedParts : mask;
  std::string line = "the replay differs from the recording at the end of frame " +
                     std::to_string(replayFrame_) + " (game time " +
                     FormatDouble(GetEngine().GetTime().time) + " s): ";
  line += mask != frame.changedParts
              ? "the recording changed " + PartNames(now, frame.changedParts) + ", the replay " +
                    PartNames(now, mask)
              : PartNames(now, mask, " or ") + " changed otherwise";
  char hashes[40];
  std::snprintf(hashes, sizeof hashes, " (hash was %04x, is %04x)", frame.changedHash, hash);
  line += hashes;
  // The first differing part as the replay has it.
  std::map<std::string, std::string> full;
  (void)ComputeDigest(*console_, &full);
  for (std::size_t i = 0; i < now.size() && i < kFrameCheckParts; ++i) {
    if ((differing & (1u << i)) != 0) {
      std::string shown = full[now[i].first];
      std::replace(shown.begin(), shown.end(), '\n', ' ');
      line += "; " + now[i].first + " is " + shown;
      break;
    }
  }
  difference_ = std::move(line);
}

void SessionRecorder::Check() {
  if (difference_ || replayFrame_ >= replaying_->frames.size()) {
    // Still counted, so that CheckFrameEnd can tell that the recording is over.
    ++replayFrame_;
    return;
  }
  const RecordedFrame& frame = replaying_->frames[replayFrame_++];
  if (!frame.digest) {
    return;
  }
  std::map<std::string, std::string> full;
  const StateDigest now = ComputeDigest(*console_, &full);
  for (std::size_t i = 0; i < frame.digest->size(); ++i) {
    const auto& [name, recorded] = (*frame.digest)[i];
    // A part the replay does not have is compared as empty text, which keeps the index within now.
    const std::string replayed = i < now.size() ? now[i].second : "";
    if (replayed == recorded) {
      continue;
    }
    std::string shown = full[name];
    for (char& c : shown) {
      if (c == '\n') {
        c = ' ';
      }
    }
    std::string line = "the replay differs from the recording at frame ";
    // The index was raised above, so the message counts frames from 1.
    line += std::to_string(replayFrame_);
    line += " (game time ";
    line += FormatDouble(GetEngine().GetTime().time);
    line += " s): ";
    line += name;
    line += " was ";
    line += recorded;
    line += ", is ";
    line += replayed;
    // The full text is added only where it says more than the digest's own value.
    if (shown != replayed) {
      line += " (";
      line += shown;
      line += ")";
    }
    difference_ = std::move(line);
    return;
  }
}

void SessionRecorder::LateFrame() {
  if (replaying_) {
    CheckFrameEnd();
  }
  if (!encoder_) {
    return;
  }
  // Comes before the report below, so that the frame in which the error was logged is part of it.
  FinishRecord();
  if (followSystemClock_) {
    // Set after the frame's digest is taken, so the new time belongs to the next frame, whose
    // Record notes it if the second has changed.
    GetEngine().GetClock().Set(platform::Clock::System().Now());
  }
  if (notices_ && GetEngine().GetLog().ErrorCount() > errorsSeen_) {
    // One report a session: a fault that logs every frame must not fill the disk.
    std::ostream& notices = *notices_;
    // Cleared before the report is written, so a failed attempt is not repeated either; the
    // reference above keeps the stream at hand for the notice.
    notices_ = nullptr;
    std::string error;
    const std::filesystem::path report = WriteReport(error);
    if (report.empty()) {
      notices << "sniper: an error was logged; its report could not be written: " << error << "\n";
    } else {
      notices << "sniper: an error was logged; a recording of this session is in "
              << report.string() << "\n";
    }
  }
}

}  // namespace app
