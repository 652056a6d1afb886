// Arbitrary bytes as a shipped asset: the reader and every loader built on it must answer
// with a value or one error naming the file, the entry and the rule, and never crash, hang or
// throw.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/weapons/WeaponCatalogue.h"
#include "platform/base/AssetReader.h"

namespace {

constexpr std::string_view kFile = "fuzz.json";

void CheckError(const platform::AssetError& error) {
  const std::string message = error.Message();
  if (message.empty() || message.rfind(kFile, 0) != 0 || message.find('\n') != std::string::npos)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::AssetResult<nlohmann::json> parsed = platform::ParseJsonAsset(text, kFile);
  if (!parsed) {
    CheckError(*parsed.error);
    return 0;
  }
  const platform::AssetResult<WeaponCatalogue> catalogue = WeaponCatalogue::Parse(text, kFile);
  if (!catalogue) CheckError(*catalogue.error);
  return 0;
}
