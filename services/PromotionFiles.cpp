#include "services/PromotionFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// True when path lies below folder; both resolved.
bool IsInside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

PromotionFileRead Refused(std::string problem) {
  PromotionFileRead read;
  read.problem = std::move(problem);
  return read;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

PromotionFileRead ReadPromotionFile(const fs::path& folder, std::string_view fileName,
                                    std::uintmax_t maxBytes) {
  std::error_code ec;
  const fs::path candidate = folder / fs::path(std::string(fileName));
  // The entry itself (lstat): a link is followed below only to check where it leads.
  const fs::file_status own = fs::symlink_status(candidate, ec);
  if (own.type() == fs::file_type::not_found) {
    PromotionFileRead read;
    read.problem = "is missing";
    read.absent = true;
    return read;
  }
  if (ec) {
    return Refused("cannot be examined");
  }
  const fs::path base = fs::weakly_canonical(folder, ec);
  if (ec) {
    return Refused("has a folder that cannot be resolved");
  }
  const fs::path resolved = fs::weakly_canonical(candidate, ec);
  if (ec || !IsInside(resolved, base)) {
    return Refused("leads outside its folder");
  }
  if (!fs::is_regular_file(resolved, ec)) {
    return Refused("is not a regular file");
  }
  const std::uintmax_t size = fs::file_size(resolved, ec);
  if (ec) {
    return Refused("cannot be read");
  }
  if (size > maxBytes) {
    return Refused("is larger than " + std::to_string(maxBytes) + " bytes");
  }
  std::ifstream in(resolved, std::ios::binary);
  if (!in) {
    return Refused("cannot be read");
  }
  // Room for the size taken and one byte more, so a file that grew since is noticed; only
  // then is the rest up to one byte over the limit asked for, so it is still refused without
  // being read whole (and a small file does not pay for a buffer of the limit's size).
  const std::size_t limit = static_cast<std::size_t>(maxBytes) + 1;
  const std::size_t room = static_cast<std::size_t>(size) + 1;
  std::string bytes(room, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(room));
  auto got = static_cast<std::size_t>(in.gcount());
  if (!in.bad() && got == room && room < limit) {
    bytes.resize(limit);
    in.read(bytes.data() + got, static_cast<std::streamsize>(limit - got));
    got += static_cast<std::size_t>(in.gcount());
  }
  if (in.bad()) {
    return Refused("cannot be read");
  }
  bytes.resize(got);
  if (bytes.size() > maxBytes) {
    return Refused("is larger than " + std::to_string(maxBytes) + " bytes");
  }
  PromotionFileRead read;
  read.bytes = std::move(bytes);
  read.resolved = resolved;
  return read;
}

std::string WritePromotionText(const fs::path& path, std::string_view text) {
  const fs::path temporary = path.string() + ".tmp";
  std::error_code ec;
  fs::remove(temporary, ec);  // a leftover, or a link put there: the entry goes, not its target
  // A new file only, never through a link, so nothing outside the folder is written.
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    return "cannot be written";
  }
  const bool written = WriteAll(fd, text);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    fs::remove(temporary, ec);
    return "cannot be written";
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return "cannot be replaced";
  }
  return {};
}
