/*
 * Turns a recorded session into a compact byte string and back, and appends such bytes to a
 * growing file. RecordingEncoder writes a magic, a format number and a JSON header, then one
 * length-prefixed run of items per frame, leaving out a step equal to the last one.
 * DecodeRecording undoes this through Reader and DecodeFrame, so both sides must keep the same
 * running state: the name table, the last step and the last clock. Frames therefore decode only in
 * order from the first. BuildIdentity ties a recording to the program that made it.
 */
#include "app/lib/Recording.h"

#include <elf.h>
#include <link.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

namespace app {

namespace {

// What each item of a frame is: its first byte.
enum class Item : std::uint8_t {
  // These numbers are stored in recordings, so renumbering one changes the format. They must stay
  // below 0x80, the bit that marks a check item.
  Step = 1,
  Screen = 2,
  Clock = 3,
  // Defines a name and gives it the next free number, from 0; later items refer to the name by
  // that number.
  Name = 4,
  Press = 5,
  Release = 6,
  Axis = 7,
  PointerMove = 8,
  PointerDown = 9,
  PointerUp = 10,
  Click = 11,
  Drag = 12,
  Digest = 13,
  Command = 14,
  Paused = 15,
};

// A frame's end check: this bit set in its byte, the changed parts' bits in the others.
constexpr std::uint8_t kCheckItem = 0x80;

// The 64-bit FNV-1a starting value and multiplier, for hashing the executable in BuildIdentity.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
constexpr std::size_t kHashChunk = std::size_t{1} << 16;

// Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes 0xAC 0x02.
// Values below 128 take one byte.
void PutVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Zigzag coding: the sign moves to the lowest bit so that small negative numbers stay short. 0,
// -1, 1, -2 become 0, 1, 2, 3; without it -1 would take ten bytes.
void PutSigned(std::string& out, std::int64_t value) {
  PutVarint(out,
            (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

// The bit pattern, lowest byte first whatever the machine's byte order, so a replay gets exactly
// the recorded float: 1.0f is 00 00 80 3F.
void PutFloat(std::string& out, float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
  }
}

// The length in bytes goes first, so the text may hold any byte, a zero or a line break included.
void PutText(std::string& out, std::string_view text) {
  PutVarint(out, text.size());
  out.append(text);
}

void PutItem(std::string& out, Item item) { out.push_back(static_cast<char>(item)); }

// Reads what PutVarint and the others wrote; every read fails once the bytes run out.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  [[nodiscard]] bool AtEnd() const { return at_ >= bytes_.size(); }
  [[nodiscard]] std::size_t Offset() const { return at_; }
  std::optional<std::uint64_t> Varint() {
    std::uint64_t value = 0;
    // At most ten bytes, shifts 0 to 63, are taken; the bound also keeps the shift below the width
    // of the value.
    for (int shift = 0; shift < 64; shift += 7) {
      if (AtEnd()) {
        return std::nullopt;
      }
      const auto byte = static_cast<std::uint8_t>(bytes_[at_++]);
      value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) {
        return value;
      }
    }
    // Ten bytes that all ask for another are not a number PutVarint can write.
    return std::nullopt;
  }
  std::optional<std::int64_t> Signed() {
    const std::optional<std::uint64_t> raw = Varint();
    if (!raw) {
      return std::nullopt;
    }
    // Undoes the zigzag: raw 5 gives 2 ^ -1 = -3, raw 4 gives 2 ^ 0 = 2.
    return static_cast<std::int64_t>(*raw >> 1) ^ -static_cast<std::int64_t>(*raw & 1);
  }
  std::optional<float> Float() {
    // at_ never passes the end, so the subtraction cannot wrap below zero.
    if (bytes_.size() - at_ < 4 || AtEnd()) {
      return std::nullopt;
    }
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[at_++])) << (8 * i);
    }
    return std::bit_cast<float>(bits);
  }
  // Answers a view into the bytes the Reader was given, valid only as long as they are. On failure
  // the position does not move.
  std::optional<std::string_view> Bytes(std::uint64_t count) {
    // Compares with what is left rather than adding count to at_: a huge count from a damaged file
    // could overflow the sum and pass.
    if (count > bytes_.size() - at_) {
      return std::nullopt;
    }
    std::string_view out = bytes_.substr(at_, count);
    at_ += count;
    return out;
  }
  std::optional<std::string> Text() {
    const std::optional<std::uint64_t> size = Varint();
    if (!size) {
      return std::nullopt;
    }
    const std::optional<std::string_view> text = Bytes(*size);
    // Copied out, so the result outlives the recording's bytes.
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// One [key, type, value] array for each setting, in the save's order. The type tag lets
// ParseHeader restore the same variant member, which a bare JSON number would not tell.
nlohmann::json SaveJson(const RecordingHeader& header) {
  nlohmann::json save = nlohmann::json::array();
  for (const auto& [key, value] : header.save) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      save.push_back({key, "int", *i});
    } else if (const auto* f = std::get_if<float>(&value)) {
      // The bits, so that every float (even one JSON has no number for) comes back the same.
      save.push_back({key, "float", std::bit_cast<std::uint32_t>(*f)});
    } else {
      save.push_back({key, "text", std::get<std::string>(value)});
    }
  }
  return save;
}

std::string HeaderText(const RecordingHeader& header) {
  nlohmann::json json = {
      {"build", header.build},
      {"seed", std::to_string(header.seed)},
      {"clock", header.startClock},
      {"fps", header.frameRate},
      {"window", {header.windowWidth, header.windowHeight}},
      {"bot", {{"level", header.botLevel}, {"skill", header.botSkill}}},
      {"save", SaveJson(header)},
  };
  // One line without indentation. Bytes that are not valid UTF-8 are replaced by U+FFFD; with the
  // default handler dump would throw on them.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Reads what HeaderText wrote. The order of the keys does not matter, but each one must be there
// with a fitting type.
std::optional<RecordingHeader> ParseHeader(std::string_view text) {
  // With exceptions off, bad JSON gives a discarded value, which is not an object and so fails the
  // next test.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    return std::nullopt;
  }
  try {
    RecordingHeader header;
    header.build = json.at("build").get<std::string>();
    header.seed = std::stoull(json.at("seed").get<std::string>());
    header.startClock = json.at("clock").get<std::string>();
    header.frameRate = json.at("fps").get<float>();
    header.windowWidth = json.at("window").at(0).get<int>();
    header.windowHeight = json.at("window").at(1).get<int>();
    header.botLevel = json.at("bot").at("level").get<int>();
    header.botSkill = json.at("bot").at("skill").get<std::string>();
    for (const nlohmann::json& entry : json.at("save")) {
      const std::string key = entry.at(0).get<std::string>();
      const std::string type = entry.at(1).get<std::string>();
      if (type == "int") {
        header.save.emplace_back(key, entry.at(2).get<std::int32_t>());
      } else if (type == "float") {
        // The number holds the float's bits, not its value: 1065353216 comes back as 1.0f.
        header.save.emplace_back(key, std::bit_cast<float>(entry.at(2).get<std::uint32_t>()));
      } else {
        header.save.emplace_back(key, entry.at(2).get<std::string>());
      }
    }
    return header;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// One frame's items; false when they break the format (a frame cut short is found before).
bool DecodeFrame(std::string_view bytes, std::vector<std::string>& names, float& step,
                 std::int64_t& clock, RecordedFrame& frame) {
  // names, step and clock belong to the whole recording and are carried from frame to frame by the
  // caller; frame starts empty and receives only this frame's items.
  Reader in(bytes);
  const auto named = [&]() -> std::optional<std::string> {
    const std::optional<std::uint64_t> id = in.Varint();
    // A number is valid only once its Name item has been read, in this frame or an earlier one.
    if (!id || *id >= names.size()) {
      return std::nullopt;
    }
    return names[*id];
  };
  while (!in.AtEnd()) {
    // Cannot fail: the loop's condition has just found at least one byte.
    const std::optional<std::string_view> kindByte = in.Bytes(1);
    const auto itemByte = static_cast<std::uint8_t>((*kindByte)[0]);
    // Tested before the switch, because the low seven bits are data here and not an item's number.
    if ((itemByte & kCheckItem) != 0) {
      const std::optional<std::string_view> hash = in.Bytes(2);
      // A check that names no changed part is refused: when nothing changed the encoder writes no
      // check at all.
      if (!hash || itemByte == kCheckItem) {
        return false;
      }
      // Byte 0x85 names parts 0 and 2 (0x05). The hash follows, low byte first: 0x34 0x12 is
      // 0x1234.
      frame.changedParts = itemByte & ~kCheckItem;
      frame.changedHash = static_cast<std::uint16_t>(static_cast<std::uint8_t>((*hash)[0]) |
                                                     (static_cast<std::uint8_t>((*hash)[1]) << 8));
      continue;
    }
    const auto item = static_cast<Item>(itemByte);
    RecordedInput input;
    switch (item) {
      case Item::Step: {
        const std::optional<float> value = in.Float();
        if (!value) {
          return false;
        }
        step = *value;
        continue;
      }
      case Item::Screen: {
        const std::optional<std::uint64_t> w = in.Varint();
        const std::optional<std::uint64_t> h = in.Varint();
        if (!w || !h) {
          return false;
        }
        frame.screen = glm::ivec2(static_cast<int>(*w), static_cast<int>(*h));
        continue;
      }
      case Item::Clock: {
        const std::optional<std::int64_t> delta = in.Signed();
        if (!delta) {
          return false;
        }
        // Added to the last clock known, even if that came many frames ago. The first difference
        // counts from 0 and so is the full time.
        clock += *delta;
        frame.clock = clock;
        continue;
      }
      case Item::Paused: {
        const std::optional<std::string_view> flag = in.Bytes(1);
        if (!flag) {
          return false;
        }
        frame.paused = (*flag)[0] != 0;
        continue;
      }
      case Item::Name: {
        std::optional<std::string> name = in.Text();
        if (!name) {
          return false;
        }
        // Its place in the list is its number, matching the order in which RecordingEncoder::Id
        // hands numbers out.
        names.push_back(std::move(*name));
        continue;
      }
      case Item::Press:
      case Item::Release:
      case Item::Axis:
      case Item::Click:
      case Item::Drag: {
        std::optional<std::string> name = named();
        if (!name) {
          return false;
        }
        input.name = std::move(*name);
        // These five kinds share one layout, the name's number first; an axis then adds one float
        // and a drag two.
        input.kind = item == Item::Press     ? RecordedInput::Kind::Press
                     : item == Item::Release ? RecordedInput::Kind::Release
                     : item == Item::Axis    ? RecordedInput::Kind::Axis
                     : item == Item::Click   ? RecordedInput::Kind::Click
                                             : RecordedInput::Kind::Drag;
        if (item == Item::Axis) {
          const std::optional<float> value = in.Float();
          if (!value) {
            return false;
          }
          input.value = *value;
        }
        if (item == Item::Drag) {
          const std::optional<float> x = in.Float();
          const std::optional<float> y = in.Float();
          if (!x || !y) {
            return false;
          }
          input.point = {*x, *y};
        }
        frame.inputs.push_back(std::move(input));
        continue;
      }
      case Item::PointerMove:
      case Item::PointerDown:
      case Item::PointerUp: {
        const std::optional<float> x = in.Float();
        const std::optional<float> y = in.Float();
        if (!x || !y) {
          return false;
        }
        input.kind = item == Item::PointerMove   ? RecordedInput::Kind::PointerMove
                     : item == Item::PointerDown ? RecordedInput::Kind::PointerDown
                                                 : RecordedInput::Kind::PointerUp;
        input.point = {*x, *y};
        frame.inputs.push_back(std::move(input));
        continue;
      }
      case Item::Command: {
        // A command's line is stored in full each time and takes no number in the name table.
        std::optional<std::string> line = in.Text();
        if (!line) {
          return false;
        }
        input.kind = RecordedInput::Kind::Command;
        input.name = std::move(*line);
        frame.inputs.push_back(std::move(input));
        continue;
      }
      case Item::Digest: {
        const std::optional<std::uint64_t> count = in.Varint();
        // Each entry takes at least two bytes, so a count above the frame's size is certainly
        // wrong and is refused before the loop.
        if (!count || *count > bytes.size()) {
          return false;
        }
        StateDigest digest;
        for (std::uint64_t i = 0; i < *count; ++i) {
          std::optional<std::string> name = named();
          std::optional<std::string> value = in.Text();
          if (!name || !value) {
            return false;
          }
          digest.emplace_back(std::move(*name), std::move(*value));
        }
        frame.digest = std::move(digest);
        continue;
      }
    }
    // Every item handled above continues the loop, so only a byte that is no known item gets here.
    // An unknown item has no known length and cannot be skipped.
    return false;
  }
  // A frame without a Step item lasts as long as the one before it.
  frame.step = step;
  return true;
}

}  // namespace

// The linker's build ID of the running program (its GNU note), as hex; empty without one.
std::string LinkerBuildId() {
  std::string id;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) -> int {
        // The first object listed is the program itself.
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& header = info->dlpi_phdr[i];
          if (header.p_type != PT_NOTE) {
            continue;
          }
          // NOLINTNEXTLINE(performance-no-int-to-ptr): the loader gives addresses as numbers
          const auto* at = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + header.p_vaddr);
          const std::uint8_t* end = at + header.p_memsz;
          // Walks the notes of the segment: a fixed header, then the name and the description,
          // each padded to four bytes. The bound keeps the header's copy inside the segment.
          while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            // Copied rather than read in place, so nothing depends on how the note is aligned.
            std::memcpy(&note, at, sizeof note);
            const std::uint8_t* name = at + sizeof note;
            // Rounds the name's size up to a multiple of four: 4 stays 4, 5 becomes 8.
            const std::uint8_t* desc = name + ((note.n_namesz + 3) & ~3u);
            // The name's four bytes include its closing zero, and the description must end within
            // the segment before it is read.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0 && desc + note.n_descsz <= end) {
              auto& text = *static_cast<std::string*>(out);
              for (std::uint32_t k = 0; k < note.n_descsz; ++k) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", desc[k]);
                text += hex;
              }
              // A nonzero answer stops dl_iterate_phdr.
              return 1;
            }
            at = desc + ((note.n_descsz + 3) & ~3u);
          }
        }
        // Stops after the first object even when it has no build ID; otherwise a shared library's
        // ID could be taken for the program's.
        return 1;
      },
      &id);
  return id;
}

const std::string& BuildIdentity() {
  // The linker's build ID names the program's exact bytes; without one, a hash of them.
  static const std::string identity = [] {
    if (std::string id = LinkerBuildId(); !id.empty()) {
      return "sniper-" + id;
    }
    std::uint64_t hash = kFnvOffset;
    std::ifstream exe("/proc/self/exe", std::ios::binary);
    std::vector<char> chunk(kHashChunk);
    while (exe) {
      exe.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      // The last read usually comes up short and fails the stream, but gcount still tells how many
      // bytes arrived, so the tail is hashed too.
      for (std::streamsize i = 0; i < exe.gcount(); ++i) {
        hash = (hash ^ static_cast<std::uint8_t>(chunk[static_cast<std::size_t>(i)])) * kFnvPrime;
      }
    }
    // Sixteen hex digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("sniper-") + text;
  }();
  return identity;
}

RecordingEncoder::RecordingEncoder(const RecordingHeader& header) {
  // The magic has a fixed length and no size before it; DecodeRecording compares it byte for byte
  // before it reads any number.
  bytes_.append(kRecordingMagic);
  PutVarint(bytes_, kRecordingFormat);
  PutText(bytes_, HeaderText(header));
}

// Numbers count up from 0 in order of first use and last for the whole recording. A new name's
// definition goes into out at once, so out must be written ahead of whatever uses the number.
std::uint64_t RecordingEncoder::Id(std::string& out, const std::string& name) {
  auto it = names_.find(name);
  if (it == names_.end()) {
    PutItem(out, Item::Name);
    PutText(out, name);
    it = names_.emplace(name, names_.size()).first;
  }
  return it->second;
}

// The view points into bytes_ and holds only until the next Add, which may move the buffer. Copy
// or write it out before then.
std::string_view RecordingEncoder::Add(const RecordedFrame& frame) {
  std::string items;
  // A name's first use defines it just before the item that needs it.
  const auto named = [&](Item item, const std::string& name) {
    const std::uint64_t id = Id(items, name);
    PutItem(items, item);
    PutVarint(items, id);
  };
  // step_ starts at -1, which no real step equals, so the first frame states its step. At a steady
  // rate later frames omit it.
  if (frame.step != step_) {
    PutItem(items, Item::Step);
    PutFloat(items, frame.step);
    step_ = frame.step;
  }
  if (frame.screen) {
    PutItem(items, Item::Screen);
    // The varint is unsigned: a negative size would wrap to a huge number, so it is raised to 0.
    PutVarint(items, static_cast<std::uint64_t>(std::max(frame.screen->x, 0)));
    PutVarint(items, static_cast<std::uint64_t>(std::max(frame.screen->y, 0)));
  }
  if (frame.clock) {
    PutItem(items, Item::Clock);
    // Only the difference is stored: 1000 and then 1005 writes 5, a single byte after zigzag.
    PutSigned(items, *frame.clock - clock_);
    clock_ = *frame.clock;
  }
  if (frame.paused) {
    PutItem(items, Item::Paused);
    items.push_back(*frame.paused ? '\1' : '\0');
  }
  for (const RecordedInput& input : frame.inputs) {
    switch (input.kind) {
      case RecordedInput::Kind::Press:
        named(Item::Press, input.name);
        break;
      case RecordedInput::Kind::Release:
        named(Item::Release, input.name);
        break;
      case RecordedInput::Kind::Axis:
        named(Item::Axis, input.name);
        PutFloat(items, input.value);
        break;
      case RecordedInput::Kind::Click:
        named(Item::Click, input.name);
        break;
      case RecordedInput::Kind::Drag:
        named(Item::Drag, input.name);
        PutFloat(items, input.point.x);
        PutFloat(items, input.point.y);
        break;
      case RecordedInput::Kind::Command:
        PutItem(items, Item::Command);
        PutText(items, input.name);
        break;
      case RecordedInput::Kind::PointerMove:
      case RecordedInput::Kind::PointerDown:
      case RecordedInput::Kind::PointerUp:
        PutItem(items, input.kind == RecordedInput::Kind::PointerMove   ? Item::PointerMove
                       : input.kind == RecordedInput::Kind::PointerDown ? Item::PointerDown
                                                                        : Item::PointerUp);
        PutFloat(items, input.point.x);
        PutFloat(items, input.point.y);
        break;
    }
  }
  if (frame.digest) {
    // Names first, so the digest's own item reads straight through.
    std::string body;
    for (const auto& [name, value] : *frame.digest) {
      PutVarint(body, Id(items, name));
      PutText(body, value);
    }
    PutItem(items, Item::Digest);
    PutVarint(items, frame.digest->size());
    items += body;
  }
  // The top bit marks the check, leaving seven for the parts, which is what kFrameCheckParts
  // allows.
  if (frame.changedParts != 0) {
    items.push_back(static_cast<char>(kCheckItem | (frame.changedParts & ~kCheckItem)));
    items.push_back(static_cast<char>(frame.changedHash & 0xff));
    items.push_back(static_cast<char>(frame.changedHash >> 8));
  }
  const std::size_t start = bytes_.size();
  // The size comes first so that a reader can tell a frame cut short from a whole one. A frame
  // with no items is the single byte 0.
  PutVarint(bytes_, items.size());
  bytes_ += items;
  ++frames_;
  return std::string_view(bytes_).substr(start);
}

std::optional<Recording> DecodeRecording(std::string_view bytes, std::string& error,
                                         bool anyBuild) {
  if (bytes.substr(0, kRecordingMagic.size()) != kRecordingMagic) {
    error = "not a recording of this game";
    return std::nullopt;
  }
  Reader in(bytes.substr(kRecordingMagic.size()));
  const std::optional<std::uint64_t> format = in.Varint();
  if (!format) {
    error = "the recording ends inside its header";
    return std::nullopt;
  }
  // Read before the format is judged, since the message about another format names the build from
  // this text.
  const std::optional<std::string> headerText = in.Text();
  if (*format != kRecordingFormat) {
    // Every format so far opens with the same header, which names the build that made it.
    const nlohmann::json json =
        headerText ? nlohmann::json::parse(*headerText, nullptr, false) : nlohmann::json();
    // contains must come before the lookup: on a const JSON object, operator[] with a missing key
    // is undefined behaviour.
    const bool named = json.is_object() && json.contains("build") && json["build"].is_string();
    error = "the recording is of format " + std::to_string(*format) +
            (named ? " (build " + json["build"].get<std::string>() + ")" : std::string()) +
            "; this build " + BuildIdentity() + " reads format " + std::to_string(kRecordingFormat);
    return std::nullopt;
  }
  std::optional<RecordingHeader> header =
      headerText ? ParseHeader(*headerText) : std::optional<RecordingHeader>();
  if (!header) {
    error = "the recording's header cannot be read";
    return std::nullopt;
  }
  // Tested after the header has parsed, as the build's name is in it. anyBuild lifts this test but
  // not the one on the format.
  if (!anyBuild && header->build != BuildIdentity()) {
    error = "the recording was made by build " + header->build + ", not by this build " +
            BuildIdentity();
    return std::nullopt;
  }
  Recording recording{std::move(*header), {}};
  // The name table and the clock start as RecordingEncoder starts them, empty and 0; a different
  // start would shift every name's number or clock that follows.
  std::vector<std::string> names;
  float step = 0.0f;
  std::int64_t clock = 0;
  while (!in.AtEnd()) {
    const std::size_t at = in.Offset();
    // A size that is itself cut off, or larger than the bytes left, ends the reading, and the
    // frames before it are kept.
    const std::optional<std::uint64_t> size = in.Varint();
    const std::optional<std::string_view> body = size ? in.Bytes(*size) : std::nullopt;
    if (!body) {
      break;  // the last frame, cut short while it was written
    }
    RecordedFrame frame;
    // The frame is whole by its size, so a failure here means wrong contents and the entire
    // recording is refused, not just its tail.
    if (!DecodeFrame(*body, names, step, clock, frame)) {
      error = "frame " + std::to_string(recording.frames.size() + 1) + " (byte " +
              std::to_string(kRecordingMagic.size() + at) + ") breaks the recording's format";
      return std::nullopt;
    }
    recording.frames.push_back(std::move(frame));
  }
  return recording;
}

std::optional<Recording> ReadRecording(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the recording " + file.string();
    return std::nullopt;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // anyBuild keeps its default, so a recording from another build is refused on this path.
  std::optional<Recording> recording = DecodeRecording(bytes, error);
  if (!recording) {
    error = file.string() + ": " + error;
  }
  return recording;
}

bool RecordingFile::Open(const std::filesystem::path& file, std::string_view bytes,
                         std::string& error) {
  // Ends the file of an earlier recording first, so its handle is not lost.
  Close();
  // Mode "wb" empties an existing file. If opening fails, file_ stays null, Append does nothing
  // and path_ keeps its former value.
  file_ = std::fopen(file.c_str(), "wb");
  if (!file_) {
    error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  path_ = file;
  Append(bytes);
  return true;
}

// Without an open file this does nothing, so a caller need not ask IsOpen first.
void RecordingFile::Append(std::string_view bytes) {
  if (!file_) {
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  // Hands the bytes to the system after each call; left in the C library's buffer, they would be
  // lost if the process crashed.
  std::fflush(file_);
}

void RecordingFile::Close() {
  if (file_) {
    std::fclose(file_);
    // Set to null so that a second Close, or the destructor after one, does not close the same
    // handle twice.
    file_ = nullptr;
  }
}

}  // namespace app
