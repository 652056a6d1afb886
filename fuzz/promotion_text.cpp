// Arbitrary bytes as a promotion text, read by the more-games and the highly-recommended
// parsers and by the promotion manager's own handling of both: whatever the bytes, every entry
// kept must follow the rules of PromotionText.h, every entry the manager lists must carry a
// picture and not be this game, no log line may hold a control character, and nothing may
// crash, hang, throw or leak.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"
#include "services/PromotionGameManager.h"
#include "services/PromotionText.h"

namespace {

constexpr std::string_view kFile = "fuzz.txt";
constexpr const char* kSelf = "com.studio.self";

[[noreturn]] void Fail(std::string_view why, std::string_view detail) {
  std::fprintf(stderr, "promotion_text: %.*s: %.*s\n", static_cast<int>(why.size()), why.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

bool IsPrintable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte != 0x7f;
  });
}

void CheckText(std::string_view text, std::size_t maxLength, bool required, std::string_view what) {
  if ((required && text.empty()) || text.size() > maxLength || !IsPrintable(text))
    Fail("kept an entry with a bad text", what);
}

void CheckPackage(std::string_view id) {
  if (!platform::AndroidBridge::IsValidPackageName(id)) Fail("kept a bad package", id);
}

void CheckPicture(std::string_view name) {
  if (!PromotionPictureNameProblem(name).empty()) Fail("kept a bad picture name", name);
}

template <class Read>
void CheckRead(const Read& read) {
  if (read.entries.size() > kMaxPromotionEntries) Fail("kept too many entries", "");
  for (const auto& problem : read.problems)
    if (problem.file != kFile) Fail("a problem names another file", problem.Message());
}

// The engine and the manager live for the whole run: each input only hands a text over.
struct Run {
  Run() {
    engine.GetApplication().identifier = kSelf;
    manager = &engine.CreateGameObject("Promotion").AddComponent<PromotionGameManager>();
    // Shipped pictures without files: enough for entries to find one.
    for (const char* name : {"a", "b", "icon7"}) {
      auto texture = std::make_shared<PromotionTexture>();
      texture->name = name;
      texture->width = texture->height = 1;
      manager->_commonLocalTexture2d.push_back(texture);
      manager->_highlyLocalTexture2d.push_back(texture);
    }
  }

  platform::Engine engine;
  PromotionGameManager* manager = nullptr;
};

Run& TheRun() {
  static Run run;
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const PromotionTextRead<MoreGameInfo> more = ReadMoreGameText(text, kFile);
  CheckRead(more);
  for (const MoreGameInfo& info : more.entries) {
    CheckPackage(info.androidGamePackageId);
    CheckPicture(info.textureName);
    CheckText(info.gameName, kMaxPromotionNameLength, true, "name");
    CheckText(info.gameDescription, kMaxPromotionDescriptionLength, false, "description");
    CheckText(info.iosGamePackageId, kMaxPromotionStoreIdLength, false, "other store id");
  }
  const PromotionTextRead<HighlyPromotionGameInfo> highly = ReadHighlyPromotionText(text, kFile);
  CheckRead(highly);
  for (const HighlyPromotionGameInfo& info : highly.entries) {
    CheckPackage(info.highlyGamePackageId);
    CheckPicture(info.textureName);
    CheckText(info.gameName, kMaxPromotionNameLength, true, "name");
    if (info.showWeight < 0) Fail("kept a negative weight", info.gameName);
  }
  if ((!more.entries.empty() || !highly.entries.empty()) && !IsUtf8Text(text))
    Fail("kept entries from a text that is not UTF-8", "");

  Run& run = TheRun();
  run.manager->DealMoreGameMessages(text);
  for (const MoreGameInfo& info : run.manager->CommonPromotionGameInfoList()) {
    if (!info.commonGameIconTexture) Fail("listed an entry without a picture", info.gameName);
    if (info.androidGamePackageId == kSelf) Fail("listed this game", info.gameName);
  }
  run.manager->DealPromotionMessages(text);
  for (const HighlyPromotionGameInfo& info : run.manager->_highlyPromotionGameList) {
    if (!info.highlyGameIconTexture) Fail("listed an entry without a picture", info.gameName);
    if (info.highlyGamePackageId == kSelf) Fail("listed this game", info.gameName);
  }
  if (run.manager->CommonPromotionGameInfoList().size() > more.entries.size() ||
      run.manager->_highlyPromotionGameList.size() > highly.entries.size())
    Fail("the manager listed more than the text kept", "");
  for (const platform::LogLine& line : run.engine.GetLog().TakeNew())
    if (!std::all_of(line.text.begin(), line.text.end(),
                     [](char c) { return c >= ' ' && c < 0x7f; }) ||
        line.text.size() > kMaxPromotionEchoLength + 32)
      Fail("a log line is unfit", line.text);
  run.engine.GetLog().Clear();
  return 0;
}
