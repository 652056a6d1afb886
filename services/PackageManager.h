#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Fwd.h"
#include "platform/engine/System.h"

// Which packages are installed on the device. The list is asked of the Android package
// manager once, on first use, and kept for the rest of the run (it lives with the engine, as
// a run of the game), so packages installed or removed while the game runs are not seen.
// Reached as engine.Get<PackageManager>().
class PackageManager : public platform::System {
 public:
  explicit PackageManager(platform::Engine& engine) : System(engine) {}

  // The installed package identifiers (each non-empty), in the device's order.
  [[nodiscard]] const std::vector<std::string>& InstalledBundles();
  [[nodiscard]] bool IsPackageInstalled(std::string_view bundleId);
  // Whether the device has been asked yet.
  [[nodiscard]] bool HasAsked() const { return installedBundles_.has_value(); }

 private:
  std::optional<std::vector<std::string>> installedBundles_;
};
