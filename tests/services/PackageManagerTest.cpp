/*
 * Checks that PackageManager asks the Android bridge for the installed packages on first use and
 * answers from that one result afterwards. The engine hands out both objects, so each engine has
 * its own cached list.
 */
#include "services/PackageManager.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"

namespace {

using Lines = std::vector<std::string>;

TEST(PackageManagerTest, TheDeviceIsAskedOnceAndLaterChangesAreNotSeen) {
  platform::Engine engine;
  auto& bridge = engine.Get<platform::AndroidBridge>();
  bridge.SetInstalledPackages({"com.studio.a", "com.studio.b"});
  PackageManager& packages = engine.Get<PackageManager>();
  EXPECT_FALSE(packages.HasAsked());
  // Creating the manager alone must not query the device.
  EXPECT_TRUE(bridge.CallsOf(platform::AndroidBridge::CallKind::PackageQuery).empty());

  EXPECT_EQ(packages.InstalledBundles(), (Lines{"com.studio.a", "com.studio.b"}));
  EXPECT_TRUE(packages.HasAsked());
  // Changing the device after the first query shows whether later answers come from the cache.
  bridge.SetInstalledPackages({"com.studio.c"});
  EXPECT_EQ(packages.InstalledBundles(), (Lines{"com.studio.a", "com.studio.b"}));
  EXPECT_TRUE(packages.IsPackageInstalled("com.studio.b"));
  EXPECT_FALSE(packages.IsPackageInstalled("com.studio.c"));
  EXPECT_FALSE(packages.IsPackageInstalled(""));
  // Two list reads and three lookups have cost a single query.
  EXPECT_EQ(bridge.CallsOf(platform::AndroidBridge::CallKind::PackageQuery).size(), 1u);
}

TEST(PackageManagerTest, EachRunAsksItsOwnDevice) {
  platform::Engine first;
  first.Get<platform::AndroidBridge>().SetInstalledPackages({"com.studio.a"});
  EXPECT_TRUE(first.Get<PackageManager>().IsPackageInstalled("com.studio.a"));
  platform::Engine second;
  EXPECT_TRUE(second.Get<PackageManager>().InstalledBundles().empty());
  EXPECT_NE(&first.Get<PackageManager>(), &second.Get<PackageManager>());
}

}  // namespace
