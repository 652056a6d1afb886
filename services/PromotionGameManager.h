#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/AssetReader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "services/ProductSettings.h"
#include "services/PromotionGameInfo.h"
#include "services/PromotionTexture.h"

// The data behind the cross-promotion displays: the more-games list and the highly-recommended
// list, read from two JSON texts (PromotionText.h has their form and rules) that ship with the
// game and are copied once into a cache folder under the data folder, with the pictures that
// go with them. The first manager awake becomes instance and keeps its object across scenes;
// a later one removes itself.
//
// Where things are (assets = the application's assets folder, data = its data folder):
//   shipped texts     assets/promotion/<text name without ".txt">.json
//   shipped pictures  assets/promotion/CommonPromotionIcon/*.png, .../HighlyPromotionIcon/*.png
//   cached texts      data/Cache/JsonDataHarbor1/<text name>
//   cached pictures   data/Cache/Texture/Common/<IconUrl>, data/Cache/Texture/Highly/<name>
//   product settings  assets/product.json (ProductSettings), read when awake unless given
// Without a data folder nothing is cached: the shipped texts are read each time.
//
// An entry's picture is the shipped one whose name is the entry's file name without its last
// four characters (icon7.png and icon7.jpg both find icon7), else the cached file of that name
// (decoded as 24-bit RGB); an entry with neither is dropped with the log line
// "Image Not Load". Neither list ever holds this game's own entry (the application's
// identifier).
class PromotionGameManager : public platform::Component {
 public:
  // The live manager, or empty.
  static inline platform::Ref<PromotionGameManager> instance;

  static constexpr std::string_view kHighlyJsonTxtName = "HighlyPromotionLocalJson.txt";
  static constexpr std::string_view kCommonJsonTxtName = "CommmonPromotionLocalJson.txt";
  static constexpr std::string_view kPromotionFolder = "promotion";
  static constexpr std::string_view kCommonIconFolder = "CommonPromotionIcon";
  static constexpr std::string_view kHighlyIconFolder = "HighlyPromotionIcon";
  static constexpr std::string_view kShippedTextExtension = ".json";
  // Below the data folder.
  static constexpr std::string_view kCacheFolder = "Cache";
  static constexpr std::string_view kJsonFolder = "JsonDataHarbor1";
  static constexpr std::string_view kTextureFolder = "Texture";
  static constexpr std::string_view kCommonTextureFolder = "Common";
  static constexpr std::string_view kHighlyTextureFolder = "Highly";

  static constexpr float kLoadDelay = 0.02f;  // from enabling to reading the lists
  static constexpr float kApplyDelay = 0.2f;  // from replacing a text to reading it again

  // Where the last read of a list took its text from.
  enum class TextSource : std::uint8_t { None, Shipped, Cache, Recreated };

  // The pictures shipped in "CommonPromotionIcon/" and "HighlyPromotionIcon/".
  PromotionTextureList _commonLocalTexture2d;
  PromotionTextureList _highlyLocalTexture2d;
  // The two lists; neither holds this game.
  std::vector<MoreGameInfo> _commonPromotionGameList;
  std::vector<HighlyPromotionGameInfo> _highlyPromotionGameList;
  std::string _highlyJsonTxtName{kHighlyJsonTxtName};
  std::string _commonJsonTxtName{kCommonJsonTxtName};
  // The cache folder of the texts; empty without a data folder.
  std::filesystem::path targetFilePath;
  // Where the rotating icon is in the more-games list.
  std::int32_t adsIconIndex = 0;
  // The store page settings; read from assets/product.json when awake unless set before.
  ProductSettings settings;
  // The shipped pictures start-up decoded; without them (a test's bare manager) every reload
  // decodes the shipped folders itself.
  std::shared_ptr<const ShippedPromotionPictures> shippedPictures;

  PromotionGameManager() = default;
  // With settings already read, as start-up hands them on.
  explicit PromotionGameManager(ProductSettings product) : settings(std::move(product)) {}

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // The more-games list.
  [[nodiscard]] const std::vector<MoreGameInfo>& CommonPromotionGameInfoList() const {
    return _commonPromotionGameList;
  }
  // A new list of the highly-recommended entries whose package is not installed, in order.
  [[nodiscard]] std::vector<HighlyPromotionGameInfo> HighlyPromotionGameInfoList() const;
  // A new list of the more-games entries that are not this game.
  [[nodiscard]] std::vector<MoreGameInfo> GetHighlyPromotionIconListWithOutSelf() const;
  // The next entry for the rotating icon, cycling through the entries that are not this game;
  // raises "ON_Promotion_Ads_On" with whether there was one.
  std::optional<MoreGameInfo> GetIconAdsMessageItem();
  // The entry GetIconAdsMessageItem would give next, without moving on or raising anything.
  [[nodiscard]] std::optional<MoreGameInfo> PeekIconAdsMessageItem() const;

  // Reads both lists again: the more-games list, then the highly-recommended list.
  void LoadFromLocalJsonData();
  // Reads one list again from its cached text, making the cache from the shipped text first
  // when it is missing or cannot be read.
  void LoadAndCheckLocalJsonTxt(bool isHighlyPromotion);
  // Replaces the cached text of one list with contentMessage, byte for byte, and reads that
  // list again kApplyDelay seconds later. A text over kMaxPromotionTextBytes or not UTF-8 is
  // refused (logged).
  void ApplyJsonData(bool isHighlyPromotion, const std::string& contentMessage);
  // Replace a list with the entries of a highly-recommended or more-games text; source names
  // the text in log lines.
  void DealPromotionMessages(std::string_view contentMessage, std::string_view source = {});
  void DealMoreGameMessages(std::string_view contentMessage, std::string_view source = {});

  // The position in list of the texture named textureName without its last four characters,
  // or -1.
  [[nodiscard]] static int LocalTextureIndex(const PromotionTextureList& list,
                                             std::string_view textureName);

  // The store page link of a package: the store address of settings with the package and the
  // source tag; none (logged) when the identifier, the tag or the address is refused.
  [[nodiscard]] std::optional<std::string> StorePageLink(std::string_view packageId,
                                                         std::string_view sourceTag) const;
  // Opens the store page link of a package; false when it is refused.
  bool OpenStorePage(std::string_view packageId, std::string_view sourceTag) const;

  // Where the last read of each list took its text from.
  [[nodiscard]] TextSource CommonTextSource() const { return commonSource_; }
  [[nodiscard]] TextSource HighlyTextSource() const { return highlySource_; }
  // The cache folders of the pictures; empty without a data folder.
  [[nodiscard]] std::filesystem::path CachedTextureFolder(bool isHighlyPromotion) const;
  // The file of a list's shipped text.
  [[nodiscard]] std::filesystem::path ShippedTextPath(bool isHighlyPromotion) const;

  // Checks the shipped promotion content of an assets folder as start-up does: both texts
  // follow every rule, every entry's picture is shipped and decodes. The first broken rule;
  // when there is none and decoded is given, the pictures as decoded go there.
  [[nodiscard]] static std::optional<platform::AssetError> CheckShippedContent(
      const std::filesystem::path& assetsFolder, ShippedPromotionPictures* decoded = nullptr);

 private:
  void ReloadShippedTextures();
  // The text of a list from the cache folder, reading the shipped one in when needed.
  [[nodiscard]] std::string ReadListText(bool isHighlyPromotion, TextSource& source);
  [[nodiscard]] std::string ReadShippedText(bool isHighlyPromotion);
  // The picture of an entry: shipped, else cached (logged when refused); null when neither.
  [[nodiscard]] std::shared_ptr<const PromotionTexture> FindPicture(bool isHighlyPromotion,
                                                                    const std::string& name);
  [[nodiscard]] bool IsSelf(std::string_view packageId) const;
  void LogProblems(const std::vector<platform::AssetError>& problems);

  TextSource commonSource_ = TextSource::None;
  TextSource highlySource_ = TextSource::None;
};

// "none", "shipped", "cache" or "recreated".
[[nodiscard]] std::string_view PromotionTextSourceName(PromotionGameManager::TextSource source);
