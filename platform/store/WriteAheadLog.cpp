/*
 * Judges the bytes of a SQLite write-ahead log and can replay its good part over the main
 * database's bytes. ScanWal validates the header, then walks the frames with a running checksum,
 * noting the last commit it reaches; past the first bad frame it counts commits that still verify.
 * ApplyWal takes that result and copies the kept pages into place, so it must get the same log
 * bytes that were scanned. Both work purely in memory and open no file.
 */
#include "platform/store/WriteAheadLog.h"

#include <cstring>

namespace platform {

namespace {

constexpr std::uint32_t kMagicLittleEndian = 0x377f0682;  // checksum words little-endian
constexpr std::uint32_t kMagicBigEndian = 0x377f0683;     // checksum words big-endian
constexpr std::uint32_t kFormatVersion = 3007000;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::uint32_t kMinPageSize = 512;
constexpr std::uint32_t kMaxPageSize = 65536;
// In the main file's header: the page size (big-endian, 1 meaning 65536).
constexpr std::size_t kDbPageSizeOffset = 16;

// Header fields are big-endian whatever the checksum order.
std::uint32_t BigEndianWord(std::string_view bytes, std::size_t at) {
  // Read as unsigned, since a negative char would sign-extend into the higher bytes. There is no
  // bounds check: at + 4 must lie within bytes.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         std::uint32_t{b[3]};
}

std::uint32_t LittleEndianWord(std::string_view bytes, std::size_t at) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[1]} << 8) |
         std::uint32_t{b[0]};
}

struct Checksum {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  bool operator==(const Checksum&) const = default;
};

// SQLite's running checksum over pairs of 32-bit words, in the log's word order; unsigned
// arithmetic wraps as SQLite's does.
Checksum Sum(std::string_view data, bool bigEndian, Checksum seed) {
  // A tail shorter than 8 bytes is ignored; callers pass 8 bytes, 24 bytes or a page, all
  // multiples of 8. From a zero seed the words 1, 2, 3, 4 give (1, 3), then (7, 14).
  for (std::size_t at = 0; at + 8 <= data.size(); at += 8) {
    const std::uint32_t x0 = bigEndian ? BigEndianWord(data, at) : LittleEndianWord(data, at);
    const std::uint32_t x1 =
        bigEndian ? BigEndianWord(data, at + 4) : LittleEndianWord(data, at + 4);
    seed.first += x0 + seed.second;
    seed.second += x1 + seed.first;
  }
  return seed;
}

Checksum StoredChecksum(std::string_view bytes, std::size_t at) {
  return {BigEndianWord(bytes, at), BigEndianWord(bytes, at + 4)};
}

// One frame's place and fields.
struct Frame {
  std::size_t offset = 0;
  std::uint32_t page = 0;
  std::uint32_t pagesAfterCommit = 0;  // 0 unless it ends a transaction
};

class Reader {
 public:
  Reader(std::string_view wal, std::uint32_t pageSize, bool bigEndian)
      : wal_(wal), pageSize_(pageSize), bigEndian_(bigEndian) {}

  [[nodiscard]] std::size_t FrameCount() const {
    // Needs a log of at least kHeaderSize bytes, or the subtraction wraps. A partial last frame is
    // rounded away: with 4096-byte pages, 8372 bytes hold two frames of 4120 and 100 bytes that
    // are not counted.
    return (wal_.size() - kHeaderSize) / (kFrameHeaderSize + pageSize_);
  }

  [[nodiscard]] Frame At(std::size_t index) const {
    Frame frame;
    frame.offset = kHeaderSize + index * (kFrameHeaderSize + pageSize_);
    frame.page = BigEndianWord(wal_, frame.offset);
    frame.pagesAfterCommit = BigEndianWord(wal_, frame.offset + 4);
    return frame;
  }

  // Whether the frame belongs to this log (its salts) and its checksum follows from seed.
  [[nodiscard]] bool Verifies(const Frame& frame, Checksum seed) const {
    // SQLite restarts a log from its beginning under new salts, so frames left from an earlier
    // round fail here and are never counted as lost commits.
    if (frame.page == 0 || wal_.compare(frame.offset + 8, 8, wal_, 16, 8) != 0) {
      return false;
    }
    // The sum covers the first 8 header bytes and the page; the salts were compared directly, and
    // the last 8 header bytes are the stored sum itself.
    Checksum sum = Sum(wal_.substr(frame.offset, 8), bigEndian_, seed);
    sum = Sum(wal_.substr(frame.offset + kFrameHeaderSize, pageSize_), bigEndian_, sum);
    return sum == StoredChecksum(wal_, frame.offset + 16);
  }

  [[nodiscard]] Checksum StoredAt(const Frame& frame) const {
    return StoredChecksum(wal_, frame.offset + 16);
  }

 private:
  std::string_view wal_;
  std::uint32_t pageSize_;
  bool bigEndian_;
};

}  // namespace

WalScan ScanWal(std::string_view wal) {
  WalScan scan;
  if (wal.size() < kHeaderSize) {
    // Nothing a log could have committed fits in fewer bytes than its header.
    return scan;
  }
  const std::uint32_t magic = BigEndianWord(wal, 0);
  const std::uint32_t pageSize = BigEndianWord(wal, 8);
  const bool bigEndian = magic == kMagicBigEndian;
  const bool soundHeader = (magic == kMagicLittleEndian || magic == kMagicBigEndian) &&
                           BigEndianWord(wal, 4) == kFormatVersion && pageSize >= kMinPageSize &&
                           pageSize <= kMaxPageSize && (pageSize & (pageSize - 1)) == 0 &&
                           Sum(wal.substr(0, 24), bigEndian, {}) == StoredChecksum(wal, 24);
  if (!soundHeader) {
    if (wal.size() > kHeaderSize) {
      scan.damage = "its header is unreadable, so recovery ignores the " +
                    std::to_string(wal.size() - kHeaderSize) + " bytes after it";
    }
    return scan;
  }
  scan.hasHeader = true;
  scan.pageSize = pageSize;

  const Reader reader(wal, pageSize, bigEndian);
  const std::size_t frames = reader.FrameCount();
  // The header's own checksum, just verified, seeds the first frame's.
  Checksum running = StoredChecksum(wal, 24);
  std::size_t index = 0;
  for (; index < frames; ++index) {
    const Frame frame = reader.At(index);
    if (!reader.Verifies(frame, running)) {
      break;
    }
    running = reader.StoredAt(frame);
    // Only a commit frame moves the kept range: if frame 2 commits and frame 3 is good but does
    // not, keptFrames stays 2.
    if (frame.pagesAfterCommit != 0) {
      scan.keptFrames = index + 1;
      scan.keptPages = frame.pagesAfterCommit;
    }
  }
  if (index == frames) {
    return scan;
  }

  // Past the break the chain is picked up again from each frame's stored checksum, so a frame
  // that verifies there was written whole, after the bad one.
  scan.firstBadFrame = index + 1;
  // With frame 3 of 5 bad, index is 2 and this tries frames 4 and 5, frame 4 seeded by the
  // checksum stored in frame 3.
  for (std::size_t later = index + 1; later < frames; ++later) {
    const Frame frame = reader.At(later);
    if (frame.pagesAfterCommit != 0 &&
        reader.Verifies(frame, reader.StoredAt(reader.At(later - 1)))) {
      ++scan.droppedCommits;
    }
  }
  if (scan.droppedCommits > 0) {
    scan.damage = "frame " + std::to_string(scan.firstBadFrame) + " of " + std::to_string(frames) +
                  " is damaged, so recovery drops " + std::to_string(scan.droppedCommits) +
                  " later commits";
  }
  return scan;
}

bool ApplyWal(std::string& database, std::string_view wal, const WalScan& scan) {
  if (scan.keptFrames == 0) {
    return true;
  }
  // A database too short to hold the field, such as an empty one, skips the check and is built
  // from the frames alone.
  if (database.size() > kDbPageSizeOffset + 1) {
    std::uint32_t dbPageSize = (static_cast<unsigned char>(database[kDbPageSizeOffset]) << 8) |
                               static_cast<unsigned char>(database[kDbPageSizeOffset + 1]);
    if (dbPageSize == 1) {
      dbPageSize = kMaxPageSize;
    }
    if (dbPageSize != scan.pageSize) {
      return false;
    }
  }
  // The byte order matters only to Verifies, which is not called here, so false serves either kind
  // of log.
  const Reader reader(wal, scan.pageSize, false);
  for (std::size_t index = 0; index < scan.keptFrames; ++index) {
    const Frame frame = reader.At(index);
    // Pages count from 1, and Verifies refused page 0, so this cannot wrap. Page 3 of 4096 bytes
    // starts at 8192 and needs a size of 12288.
    const std::size_t at = std::size_t{frame.page - 1} * scan.pageSize;
    if (database.size() < at + scan.pageSize) {
      database.resize(at + scan.pageSize, '\0');
    }
    // Frames go in log order, so the newest copy of a page written twice wins.
    std::memcpy(database.data() + at, wal.data() + frame.offset + kFrameHeaderSize, scan.pageSize);
  }
  database.resize(std::size_t{scan.keptPages} * scan.pageSize, '\0');
  return true;
}

}  // namespace platform
