#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AssetReader.h"
#include "services/PromotionGameInfo.h"

// The two promotion texts, read with the asset reader (size and depth capped, a key given
// twice refused, nothing thrown). Both are an object whose "AdContent" is a list of entry
// objects; keys other than an entry's own are ignored.
//
//   more games:  "IconUrl", "AndroidPackageName", "IOSAppStoreId", "Name", "Description"
//   highly:      "GameName", "GameTextureName", "GamePackageId", "DisplayWeight"
//
// Every key is required and is text; "DisplayWeight" is 1 to 9 decimal digits. A text that
// breaks this form stops at that point: the entries before it are kept. The texts can come
// from outside the game, so each entry is also checked on its own, and one that fails is left
// out while the rest read on: a package identifier must be valid for the Android bridge, a
// picture name a plain file name (PromotionPictureNameProblem), a name 1 to
// kMaxPromotionNameLength printable characters, a description at most
// kMaxPromotionDescriptionLength, the other platform's identifier at most
// kMaxPromotionStoreIdLength. At most kMaxPromotionEntries entries are read.
//
// Pictures are not looked up here: the entries come back without textures.
inline constexpr std::size_t kMaxPromotionTextBytes = 256u << 10;
inline constexpr std::size_t kMaxPromotionEntries = 32;
inline constexpr std::size_t kMaxPromotionNameLength = 64;
inline constexpr std::size_t kMaxPromotionDescriptionLength = 200;
inline constexpr std::size_t kMaxPromotionStoreIdLength = 64;

// The entries kept, in text order, and one error per rule broken (the place names the entry).
template <class Info>
struct PromotionTextRead {
  std::vector<Info> entries;
  std::vector<platform::AssetError> problems;
  bool stopped = false;  // the form was broken: entries after problems.back() were not read
};

// file names the text in problems.
[[nodiscard]] PromotionTextRead<MoreGameInfo> ReadMoreGameText(std::string_view text,
                                                               std::string_view file);
[[nodiscard]] PromotionTextRead<HighlyPromotionGameInfo> ReadHighlyPromotionText(
    std::string_view text, std::string_view file);

// Whether text is well-formed UTF-8 (no stray, cut-short, overlong or surrogate sequence and
// nothing past U+10FFFF), the only form the cache keeps.
[[nodiscard]] bool IsUtf8Text(std::string_view text);

// A text from outside made fit for one log line: at most kMaxPromotionEchoLength characters
// (then "..."), anything but printable ASCII as '?', so no text can forge a line.
inline constexpr std::size_t kMaxPromotionEchoLength = 300;
[[nodiscard]] std::string PromotionEcho(std::string_view text);
