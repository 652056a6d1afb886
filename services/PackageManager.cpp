/*
 * Answers package queries from one stored list, which the first query of either kind fills.
 */
#include "services/PackageManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"

const std::vector<std::string>& PackageManager::InstalledBundles() {
  // Tests for a stored list, not a non-empty one, so a device that reports nothing is not asked
  // again.
  if (!installedBundles_) {
    std::vector<std::string>& bundles = installedBundles_.emplace();
    for (const std::string& name : GetEngine().Get<platform::AndroidBridge>().InstalledPackages()) {
      if (!name.empty()) {
        bundles.push_back(name);
      }
    }
  }
  return *installedBundles_;
}

bool PackageManager::IsPackageInstalled(std::string_view bundleId) {
  const std::vector<std::string>& bundles = InstalledBundles();
  return std::find(bundles.begin(), bundles.end(), bundleId) != bundles.end();
}
