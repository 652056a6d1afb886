#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The settings store's dealings with the names in its folder, none of which follows a link:
// what is at a name, reading a regular file without blocking, and free names to keep bad
// files aside under.

enum class EntryKind { Missing, Regular, Directory, Link, Fifo, Socket, Device, Unknown };

// What is at path itself (lstat); Unknown, with errorNumber set, when it cannot be told.
[[nodiscard]] EntryKind KindAt(const std::filesystem::path& path, int& errorNumber);
// "a directory", "a symbolic link", ... for messages.
[[nodiscard]] std::string_view Describe(EntryKind kind);

// Reads the regular file at path whole. False, with error set, when it is not a regular file
// (a link is not followed, a FIFO not waited on) or cannot be read.
[[nodiscard]] bool ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                                   std::string& error);
// Writes bytes to a new file at path; never over an existing name or through a link.
[[nodiscard]] bool WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                                std::string& error);

// Whether this process may make, rename and remove names in folder.
[[nodiscard]] bool CanChange(const std::filesystem::path& folder);
// Whether this process may write the file at path.
[[nodiscard]] bool CanWrite(const std::filesystem::path& path);

// A name beside the save, prefix followed by the UTC time and, when taken, a count, such that
// neither it nor it with any of suffixes names anything yet. Empty when there is none.
[[nodiscard]] std::filesystem::path FreeAsideName(const std::filesystem::path& folder,
                                                  std::string_view prefix,
                                                  const std::string_view* suffixes,
                                                  std::size_t suffixCount);

}  // namespace platform
