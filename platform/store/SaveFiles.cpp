/*
 * Looks at, reads and creates files by name for the settings store, and picks unused names for
 * copies of bad saves. KindAt asks about the name itself and Describe turns the answer into words
 * for messages. A name can change between such a look and a later open, so ReadRegularFile and
 * WriteNewFile repeat the check through their open flags and the opened descriptor. FreeAsideName
 * builds on KindAt and reserves nothing: the caller still has to create or rename to the name it
 * gets. No state is kept between calls.
 */
#include "platform/store/SaveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

constexpr int kMaxAsideAttempts = 100;
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;

// The fields run from year to second at fixed width, so names with the same prefix sort by time.
// The text is 8 + 1 + 6 = 15 characters, well within the buffer.
std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  // A copy would close the same descriptor number twice, perhaps after it had been reused for
  // another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int Get() const { return fd_; }

 private:
  int fd_;
};

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) {
    return EntryKind::Regular;
  }
  if (S_ISDIR(mode)) {
    return EntryKind::Directory;
  }
  if (S_ISLNK(mode)) {
    return EntryKind::Link;
  }
  if (S_ISFIFO(mode)) {
    return EntryKind::Fifo;
  }
  if (S_ISSOCK(mode)) {
    return EntryKind::Socket;
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return EntryKind::Device;
  }
  return EntryKind::Unknown;
}

}  // namespace

EntryKind KindAt(const std::filesystem::path& path, int& errorNumber) {
  errorNumber = 0;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    errorNumber = errno;
    // Only ENOENT counts as Missing. A refused lookup, for instance, is Unknown, so callers never
    // take a name they could not examine for a free one.
    return errorNumber == ENOENT ? EntryKind::Missing : EntryKind::Unknown;
  }
  return KindOfMode(info.st_mode);
}

std::string_view Describe(EntryKind kind) {
  switch (kind) {
    case EntryKind::Missing:
      return "nothing";
    case EntryKind::Regular:
      return "a regular file";
    case EntryKind::Directory:
      return "a directory";
    case EntryKind::Link:
      return "a symbolic link";
    case EntryKind::Fifo:
      return "a named pipe";
    case EntryKind::Socket:
      return "a socket";
    case EntryKind::Device:
      return "a device";
    case EntryKind::Unknown:
      break;
  }
  return "something of unknown type";
}

bool ReadRegularFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
  bytes.clear();
  // Non-blocking, so a FIFO that slipped in after the check is not waited on.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Asks the open descriptor rather than the path, so the file checked is the very one read below.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = path.string() + " is " + std::string(Describe(KindOfMode(info.st_mode)));
    return false;
  }
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
    // A short read is not the end of the file; only 0 is.
    if (got == 0) {
      return true;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = "cannot read " + path.string() + ": " + std::strerror(errno);
      return false;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

bool WriteNewFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  // O_EXCL makes the check for an existing name and the creation one step, so a name taken since
  // FreeAsideName looked gives an error, not an overwrite.
  const Descriptor fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.Get() < 0) {
    error = "cannot make " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.Get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = "cannot write " + path.string() + ": " + std::strerror(errno);
      return false;
    }
    // A write may take only part: if 4 of 10 bytes went out, the next round starts at the fifth
    // with 6 left.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// access() answers for this process's effective ids, root included, and says so for a
// read-only mount or an immutable folder too.
bool CanChange(const std::filesystem::path& folder) {
  // Changing names in a folder needs search permission as well as write permission.
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool CanWrite(const std::filesystem::path& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& folder, std::string_view prefix,
                                    const std::string_view* suffixes, std::size_t suffixCount) {
  const std::string stem = std::string(prefix) + UtcStamp();
  int errorNumber = 0;
  const auto taken = [&errorNumber](const std::filesystem::path& path) {
    // Unknown counts as taken too, so a name that cannot be examined is passed over.
    return KindAt(path, errorNumber) != EntryKind::Missing;
  };
  for (int attempt = 0; attempt < kMaxAsideAttempts; ++attempt) {
    // The tries are stem, stem-1, up to stem-99.
    std::filesystem::path candidate =
        folder / (attempt == 0 ? stem : stem + "-" + std::to_string(attempt));
    bool free = !taken(candidate);
    for (std::size_t i = 0; free && i < suffixCount; ++i) {
      std::filesystem::path withSuffix = candidate;
      withSuffix += std::string(suffixes[i]);
      free = !taken(withSuffix);
    }
    if (free) {
      return candidate;
    }
  }
  return {};
}

}  // namespace platform
