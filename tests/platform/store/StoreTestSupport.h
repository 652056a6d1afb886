#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Helpers for the settings store's tests: bytes of files, raw SQLite files, child processes,
// and folders that are full or read-only for real.
namespace storetest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs sql on the database at path with SQLite itself; the error, empty when it ran.
inline std::string RunSql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* error = nullptr;
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string text = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  return text;
}

// The first column of every row of a query, as text; "error: ..." when it fails.
inline std::vector<std::string> QuerySql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
  }
  while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    rows.emplace_back(text != nullptr ? text : "NULL");
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// The store's tables as its file format writes them, for crafting files by hand.
inline constexpr const char* kValuesTableSql =
    "CREATE TABLE kv(key BLOB PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN 0 AND 2), value NOT NULL) WITHOUT ROWID";
inline constexpr const char* kLogTableSql =
    "CREATE TABLE changes(seq INTEGER PRIMARY KEY, key BLOB NOT NULL,"
    " type INTEGER NOT NULL CHECK(type BETWEEN -1 AND 2), value,"
    " CHECK((type = -1) = (value IS NULL)))";
inline constexpr const char* kStoreMarks = "PRAGMA application_id=1397641298;";

// Runs body in a child process and answers its exit code (-signal when killed).
template <typename Body>
int InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

enum class Mount {
  SmallDisk,  // a tmpfs of kSmallDiskBytes over the folder
  ReadOnly,   // the folder bound over itself, read-only
};
inline constexpr std::size_t kSmallDiskBytes = std::size_t{512} * 1024;

namespace detail {

inline bool WriteFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// Gives this process mounts of its own: a new mount namespace, inside a new user namespace
// when not root, with nothing propagating back.
inline bool OwnMounts() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return false;
    }
    WriteFile("/proc/self/setgroups", "deny");
    if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return false;
    }
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

inline bool MountOver(const fs::path& folder, Mount mount) {
  if (mount == Mount::SmallDisk) {
    const std::string size = "size=" + std::to_string(kSmallDiskBytes);
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
  }
  return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

}  // namespace detail

// Runs body in a child process in which folder is mounted as asked, and answers what body
// reported; nothing when this machine gives no process mounts of its own (the caller skips).
inline std::optional<std::string> WithMount(const fs::path& folder, Mount mount,
                                            const std::function<std::string()>& body) {
  constexpr int kNoMounts = 77;
  int fds[2];
  if (pipe(fds) != 0) {
    return std::string("no pipe");
  }
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (!detail::OwnMounts() || !detail::MountOver(folder, mount)) {
      _exit(kNoMounts);
    }
    const std::string report = body();
    const bool written =
        ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  std::string report;
  char chunk[4096];
  for (ssize_t got; (got = ::read(fds[0], chunk, sizeof chunk)) > 0;) {
    report.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoMounts) {
    return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    report += "\n(the child failed)";
  }
  return report;
}

}  // namespace storetest
