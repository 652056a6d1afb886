/*
 * Checks how product settings are read from JSON: which texts are accepted, what the parsed values
 * are, and which entry and rule a refusal names. Most tests start from a valid document, spoil one
 * part and pass the text to Parse. Load is used with real folders, because it also looks for the
 * picture files that the lists name. The wording of the messages is part of what is tested, so
 * changing a message means changing the cases here.
 */
#include "services/ProductSettings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "support/PromotionFixture.h"

namespace {

using nlohmann::json;

// head with the keys named added where it has none, valid; a head that is no object as it is.
std::string Completed(std::string_view head, std::initializer_list<const char*> keys) {
  // Only absent keys are filled in, so a value that is wrong on purpose survives:
  // {"storeBaseAddress": 3} keeps its 3 and gains the other keys. Without the filling, a case
  // could be refused for a missing key before the rule it is meant to test.
  json document = json::parse(head);
  if (!document.is_object()) {
    return std::string(head);
  }
  const json valid =
      promotiontest::ProductDocument("com.studio.game", "https://store.test/apps/details");
  for (const char* key : keys) {
    if (!document.contains(key)) {
      document[key] = valid[key];
    }
  }
  return document.dump();
}

TEST(ProductSettingsTest, TheProductSettingsAreCheckedAtLoad) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: loads
  };
  // The failing texts are not completed, and this pins the order of the checks. A bad packageId, a
  // bad storeAddress and an unknown key are each reported although crossPromotion and
  // storeBaseAddress are missing too, and a missing crossPromotion is reported ahead of a missing
  // storeBaseAddress.
  const Case cases[] = {
      {"valid",
       Completed(
           R"({"packageId": "com.studio.game", "storeAddress": "https://store.test/apps/details"})",
           {"storeBaseAddress", "crossPromotion"}),
       ""},
      {"bad package", R"({"packageId": "com.studio.", "storeAddress": "https://store.test/a"})",
       "product.json: /packageId: package identifier has an empty segment"},
      {"plain http", R"({"packageId": "com.a.b", "storeAddress": "http://store.test/a"})",
       "product.json: /storeAddress: store address must start with https://"},
      {"another scheme", R"({"packageId": "com.a.b", "storeAddress": "javascript://x"})",
       "product.json: /storeAddress: scheme 'javascript' is not http, https or market"},
      {"query", R"({"packageId": "com.a.b", "storeAddress": "https://store.test/a?id=x"})",
       "product.json: /storeAddress: store address must have no query or fragment"},
      {"user in host", R"({"packageId": "com.a.b", "storeAddress": "https://me@evil.test/a"})",
       "product.json: /storeAddress: address has no plain host name"},
      {"missing", R"({"packageId": "com.a.b"})",
       "product.json: field \"storeAddress\" is required"},
      {"wrong type", R"({"packageId": 5, "storeAddress": "https://store.test/a"})",
       "product.json: field \"packageId\" must be text"},
      {"unknown key",
       R"({"packageId": "com.a.b", "storeAddress": "https://store.test/a", "extra": 1})",
       "product.json: unknown field \"extra\""},
      {"no cross-promotion", R"({"packageId": "com.a.b", "storeAddress": "https://store.test/a"})",
       "product.json: field \"crossPromotion\" is required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto settings = ProductSettings::Parse(c.text, "product.json");
    if (c.error.empty()) {
      ASSERT_TRUE(settings) << settings.error->Message();
      EXPECT_EQ(settings.value->packageId, "com.studio.game");
      EXPECT_EQ(settings.value->storeAddress, "https://store.test/apps/details");
    } else {
      // Fatal, since the next line reads an error that exists only when parsing failed.
      ASSERT_FALSE(settings);
      EXPECT_EQ(settings.error->Message(), c.error);
    }
  }
}

// Each case changes one thing of a valid block; what the displays link to must be a store page
// of another game, tagged in the form the bridge takes.
TEST(ProductSettingsTest, TheDisplaysStorePagesAndTagsAreCheckedAtLoad) {
  struct Case {
    const char* name;
    json::json_pointer at;
    json value;
    std::string error;  // after "product.json: "; empty: loads
  };
  // Errors that end in a colon and a space fix only the entry at fault and leave the reason open;
  // the others fix the rule as well. An unknown key is reported at the page that holds it,
  // /crossPromotion/banner/0, with the key named in the text.
  const Case cases[] = {
      {"valid", json::json_pointer("/crossPromotion/defaultGame"), "com.studio.default", ""},
      {"tag with a query", json::json_pointer("/crossPromotion/sourceTags/banner"), "a&b=c",
       "/crossPromotion/sourceTags/banner: a source tag is 1 to 64 letters, digits, '_', '-' or "
       "'.'"},
      {"empty tag", json::json_pointer("/crossPromotion/sourceTags/moreGames"), "",
       "/crossPromotion/sourceTags/moreGames: a source tag is 1 to 64 letters, digits, '_', '-' "
       "or '.'"},
      {"default is this game", json::json_pointer("/crossPromotion/defaultGame"), "com.studio.game",
       "/crossPromotion/defaultGame: is this game's own package identifier"},
      {"bad package in the list", json::json_pointer("/crossPromotion/fixedList/2/package"),
       "javascript:alert(1)", "/crossPromotion/fixedList/2/package: "},
      {"picture with a path", json::json_pointer("/crossPromotion/banner/1/picture"),
       "../../product.json", "/crossPromotion/banner/1/picture: "},
      {"four fixed pages", json::json_pointer("/crossPromotion/fixedList"),
       json::array({{{"package", "com.a.b"}, {"picture", "a.png"}}}),
       "/crossPromotion/fixedList: must list exactly 5 store pages"},
      {"page with another key", json::json_pointer("/crossPromotion/banner/0/url"), "https://x",
       "/crossPromotion/banner/0: unknown field \"url\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so changes do not pile up.
    json document =
        promotiontest::ProductDocument("com.studio.game", "https://store.test/apps/details");
    // Indexing by pointer replaces the value there, or creates the key if the object lacks it,
    // which is how the unknown "url" gets into a page.
    document[c.at] = c.value;
    const auto settings = ProductSettings::Parse(document.dump(), "product.json");
    if (c.error.empty()) {
      ASSERT_TRUE(settings) << settings.error->Message();
      const ProductSettings& s = *settings.value;
      EXPECT_EQ(s.defaultGamePackageId, "com.studio.default");
      EXPECT_EQ(s.moreGamesSourceTag, "more_tag");
      EXPECT_EQ(s.fixedListSourceTag, "fixed_tag");
      EXPECT_EQ(s.bannerSourceTag, "banner_tag");
      // The last of the five pages, so the whole list must have been read in order.
      EXPECT_EQ(s.fixedList[4].packageId, "com.studio.fixed4");
      EXPECT_EQ(s.fixedList[4].picture, "fixed4.png");
      EXPECT_EQ(s.banner[3].packageId, "com.studio.banner3");
    } else {
      ASSERT_FALSE(settings);
      // rfind from position 0 can match only at the start, so this tests that the message begins
      // with the expected text.
      EXPECT_EQ(settings.error->Message().rfind("product.json: " + c.error, 0), 0u)
          << settings.error->Message();
    }
  }
}

// Load also finds every picture the fixed lists name among the shipped ones.
TEST(ProductSettingsTest, AFixedPagesPictureMustBeShipped) {
  testsupport::TestFolder assets("sniper-product-settings");
  promotiontest::WriteFile(
      assets / "product.json",
      promotiontest::ProductText("com.studio.game", "https://store.test/apps/details"));
  promotiontest::ShipCrossPromotionPictures(assets.path());
  // The complete folder has to load first; the failure below can then come only from the one
  // picture that is removed.
  ASSERT_TRUE(ProductSettings::Load(assets.path()));

  std::filesystem::remove(assets / "promotion" / "HighlyPromotionIcon" / "banner2.png");
  const auto missing = ProductSettings::Load(assets.path());
  ASSERT_FALSE(missing);
  // The error points at the list entry that names the picture, here the third banner page with
  // index 2, and not at the picture's path on disk.
  EXPECT_EQ(missing.error->entry, "/crossPromotion/banner/2");
  EXPECT_EQ(missing.error->rule,
            "field \"picture\" names \"banner2.png\", which is not shipped in "
            "HighlyPromotionIcon/");
}

// The menu's store links start from the store's base address; the promotion's keys are
// completed so that each case reaches it.
constexpr std::initializer_list<const char*> kPromotionKeys = {"storeAddress", "crossPromotion"};

// Fixes the values in the shipped product.json, so a change of store address or package identifier
// there has to be made here too.
TEST(ProductSettingsTest, TheShippedFileNamesTheStoreAndThePackage) {
  const auto loaded = ProductSettings::Load(SNIPER_ASSETS_DIR);
  ASSERT_TRUE(loaded) << loaded.error->Message();
  EXPECT_EQ(loaded.value->StoreDetailsAddress(), "https://apps.example.com/store/apps/details");
  EXPECT_EQ(loaded.value->packageId, "com.tallowfen.quietridge");
}

TEST(ProductSettingsTest, AGoodFileReadsBack) {
  struct Case {
    const char* text;
    const char* details;
  };
  const Case cases[] = {
      {R"({"storeBaseAddress": "https://store.example", "packageId": "com.a.b"})",
       "https://store.example/store/apps/details"},
      {R"({"storeBaseAddress": "http://store.example:8080/", "packageId": "org.x_1"})",
       "http://store.example:8080/store/apps/details"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ProductSettings::Parse(Completed(c.text, kPromotionKeys), "product.json");
    ASSERT_TRUE(parsed) << parsed.error->Message();
    EXPECT_EQ(parsed.value->StoreDetailsAddress(), c.details);
  }
}

TEST(ProductSettingsTest, ABadFileNamesTheEntryAndTheRule) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is a fragment to look for, from just a field name to the full text. The array in
  // the first case passes through Completed unchanged, so Parse sees a document that is not an
  // object. The base address must end at its host name or port: a path and a query are both
  // refused.
  const Case cases[] = {
      {R"([])", "product.json: must be an object"},
      {R"({"packageId": "com.a.b"})", "storeBaseAddress"},
      {R"({"storeBaseAddress": "https://s.example"})", "packageId"},
      {R"({"storeBaseAddress": 3, "packageId": "com.a.b"})", "storeBaseAddress"},
      {R"({"storeBaseAddress": "https://s.example", "packageId": "com.a.b", "x": 1})", "\"x\""},
      {R"({"storeBaseAddress": "market://details", "packageId": "com.a.b"})",
       "product.json: /storeBaseAddress: the store's address is not http or https"},
      {R"({"storeBaseAddress": "https://s.example/store", "packageId": "com.a.b"})",
       "product.json: /storeBaseAddress: the store's address has something after its host name"},
      {R"({"storeBaseAddress": "https://s.example?id=1", "packageId": "com.a.b"})",
       "something after its host name"},
      {R"({"storeBaseAddress": "https://user@s.example", "packageId": "com.a.b"})",
       "/storeBaseAddress: address has no plain host name"},
      {R"({"storeBaseAddress": "https://s.example", "packageId": "sniper"})",
       "product.json: /packageId: package identifier has fewer than two segments"},
      {R"({"storeBaseAddress": "https://s.example", "packageId": "com.1game"})",
       "/packageId: package identifier segment does not start with a letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ProductSettings::Parse(Completed(c.text, kPromotionKeys), "product.json");
    ASSERT_FALSE(parsed);
    // A search anywhere in the message, so the short fragments prove which field is at fault but
    // not how the refusal is worded.
    EXPECT_NE(parsed.error->Message().find(c.message), std::string::npos)
        << parsed.error->Message();
  }
}

}  // namespace
