#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The files of the promotion (texts and pictures) are named by outside input, so each is
// opened only as a regular file that, once links are resolved, lies inside its own folder,
// and read only up to a limit.

// A file read, or why not; absent tells a file that is simply not there from a refused one.
struct PromotionFileRead {
  std::optional<std::string> bytes;
  std::filesystem::path resolved;  // the file read, links resolved
  std::string problem;
  bool absent = false;
};

// Reads folder/fileName whole when it is a regular file inside folder of at most maxBytes.
// fileName is a single name, not a path (the callers check it first).
[[nodiscard]] PromotionFileRead ReadPromotionFile(const std::filesystem::path& folder,
                                                  std::string_view fileName,
                                                  std::uintmax_t maxBytes);

// Writes text to path byte for byte through a new temporary file beside it, then
// renames it over path, so a reader never sees half a text and a link at path is replaced,
// not followed. Empty on success, else why not.
[[nodiscard]] std::string WritePromotionText(const std::filesystem::path& path,
                                             std::string_view text);
