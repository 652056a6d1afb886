/*
 * Checks how product settings are read from JSON: a good text yields the store's details address
 * and the package, a bad one an error that names the entry and the broken rule. Load takes a path,
 * Parse a text and the name to put in front of its messages. Either result tests true and holds a
 * value, or tests false and holds an error.
 */
#include "frontend/ProductSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProductSettingsTest, TheShippedFileNamesTheStoreAndThePackage) {
  const auto loaded = ProductSettings::Load(std::string(SNIPER_ASSETS_DIR) + "/" +
                                            std::string(ProductSettings::kFile));
  // Fatal, since value may be read only after a successful load.
  ASSERT_TRUE(loaded) << loaded.error->Message();
  EXPECT_EQ(loaded.value->StoreDetailsAddress(), "https://apps.example.com/store/apps/details");
  EXPECT_EQ(loaded.value->packageId, "com.tallowfen.quietridge");
}

TEST(ProductSettingsTest, AGoodFileReadsBack) {
  struct Case {
    const char* text;
    const char* details;
  };
  // The second base address ends in a slash, yet the result has a single one before the path.
  // Plain http and a port are accepted and kept.
  const Case cases[] = {
      {R"({"storeBaseAddress": "https://store.example", "packageId": "com.a.b"})",
       "https://store.example/store/apps/details"},
      {R"({"storeBaseAddress": "http://store.example:8080/", "packageId": "org.x_1"})",
       "http://store.example:8080/store/apps/details"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ProductSettings::Parse(c.text, "product.json");
    ASSERT_TRUE(parsed) << parsed.error->Message();
    EXPECT_EQ(parsed.value->StoreDetailsAddress(), c.details);
  }
}

TEST(ProductSettingsTest, ABadFileNamesTheEntryAndTheRule) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is a part to be found in the full text, so some rows give just the entry's name.
  // An unknown entry such as x is refused too. The package sniper has one segment where two are
  // needed, and the second segment of com.1game starts with a digit.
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
    const auto parsed = ProductSettings::Parse(c.text, "product.json");
    // Fatal, because a successful parse has no error to read.
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error->Message().find(c.message), std::string::npos)
        << parsed.error->Message();
  }
}

}  // namespace
