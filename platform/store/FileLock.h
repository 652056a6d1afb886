#pragma once

#include <filesystem>

namespace platform {

// An exclusive lock on a file or a folder (flock), held from Take until the lock is destroyed
// or moved over. flock() conflicts between two opens of the file even within one process, so
// two holders in one process exclude each other as two processes do. The file stays in place.
class FileLock {
 public:
  // Why Take came back without the lock.
  enum class Failure {
    None,        // the lock is held
    CannotOpen,  // the file could not be opened or created
    InUse,       // someone else holds it
    CannotLock,  // flock failed for another reason
  };

  FileLock() = default;  // holds nothing
  // Opens (creating) path and locks it without waiting.
  [[nodiscard]] static FileLock Take(const std::filesystem::path& path);
  // Locks the folder itself, opened read-only: removing or replacing a file inside cannot undo
  // it, and a read-only folder can still be locked.
  [[nodiscard]] static FileLock TakeFolder(const std::filesystem::path& folder);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  [[nodiscard]] bool IsHeld() const { return fd_ >= 0; }
  [[nodiscard]] Failure GetFailure() const { return failure_; }
  // The errno of the call that failed; 0 when held.
  [[nodiscard]] int ErrorNumber() const { return errorNumber_; }

 private:
  [[nodiscard]] static FileLock Lock(int fd);
  void Release();

  int fd_ = -1;
  Failure failure_ = Failure::None;
  int errorNumber_ = 0;
};

}  // namespace platform
