#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// What a SQLite write-ahead log holds, read from its bytes before SQLite opens it, in SQLite's
// documented WAL format: a 32-byte header (magic, version, page size, salts, checksum), then
// frames of a 24-byte header and one page, each checksum chained from the one before.
//
// SQLite's recovery keeps the frames up to the last commit before the first frame whose salts
// or checksum do not match, and drops everything after it without a word. A torn last frame
// or an unfinished transaction is what a crash leaves and costs nothing committed; a whole
// commit that verifies after the bad frame is damage: recovery loses work that was written.
struct WalScan {
  bool hasHeader = false;      // the header is sound
  std::uint32_t pageSize = 0;  // from a sound header
  // The frames recovery keeps, and the database's size in pages after the last of them (0 when
  // none are kept).
  std::size_t keptFrames = 0;
  std::uint32_t keptPages = 0;
  // Whole commits after the first bad frame, which recovery drops.
  std::size_t droppedCommits = 0;
  std::size_t firstBadFrame = 0;  // 1-based; meaningful when damage is not empty
  // What recovery would lose, in words; empty when it loses nothing committed.
  std::string damage;

  [[nodiscard]] bool Damaged() const { return !damage.empty(); }
};

// Reads a log's bytes (empty for no log) as SQLite's recovery would.
[[nodiscard]] WalScan ScanWal(std::string_view wal);

// Writes the kept frames of wal over database, the main file's bytes, as a checkpoint would,
// and cuts it to the size of the last kept commit. False when the two do not belong together
// (their page sizes differ); database is then unchanged.
[[nodiscard]] bool ApplyWal(std::string& database, std::string_view wal, const WalScan& scan);

}  // namespace platform
