#include "platform/store/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

FileLock FileLock::Take(const std::filesystem::path& path) {
  return Lock(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
}

FileLock FileLock::TakeFolder(const std::filesystem::path& folder) {
  return Lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Takes over fd, the result of an open (negative when it failed).
FileLock FileLock::Lock(int fd) {
  FileLock lock;
  if (fd < 0) {
    lock.failure_ = Failure::CannotOpen;
    lock.errorNumber_ = errno;
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    lock.errorNumber_ = errno;
    lock.failure_ = lock.errorNumber_ == EWOULDBLOCK ? Failure::InUse : Failure::CannotLock;
    ::close(fd);
    return lock;
  }
  lock.fd_ = fd;
  return lock;
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      failure_(other.failure_),
      errorNumber_(other.errorNumber_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    failure_ = other.failure_;
    errorNumber_ = other.errorNumber_;
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

// Closing the last descriptor of the open file is what lets the lock go.
void FileLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = -1;
}

}  // namespace platform
