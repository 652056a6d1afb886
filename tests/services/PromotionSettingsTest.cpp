/*
 * Runs product.json texts through PromotionSettings::Parse and compares each result with the
 * loaded values or with one exact message. No file is read; the second argument only names the
 * source at the start of a message.
 */
#include "services/PromotionSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(PromotionSettingsTest, TheProductSettingsAreCheckedAtLoad) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: loads
  };
  // A value that breaks a rule is reported by its path, such as "/storeAddress", while a missing,
  // mistyped or unknown field is reported by name. Plain http has a message of its own, because
  // the scheme is known but not accepted for a store address.
  const Case cases[] = {
      {"valid",
       R"({"packageId": "com.studio.game", "storeAddress": "https://store.test/apps/details"})",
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto settings = PromotionSettings::Parse(c.text, "product.json");
    if (c.error.empty()) {
      // Stops before the value is read, since a failed parse has none to compare.
      ASSERT_TRUE(settings) << settings.error->Message();
      // These values belong to the one valid row; another valid row would need its expected values
      // in Case.
      EXPECT_EQ(settings.value->packageId, "com.studio.game");
      EXPECT_EQ(settings.value->storeAddress, "https://store.test/apps/details");
    } else {
      ASSERT_FALSE(settings);
      // The whole message is compared, so a change of wording has to be made here too.
      EXPECT_EQ(settings.error->Message(), c.error);
    }
  }
}

}  // namespace
