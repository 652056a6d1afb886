#pragma once

#include <filesystem>

#include "frontend/Fwd.h"
#include "platform/engine/Fwd.h"

// Builds the weapons economy's three menu panels under canvas (all inactive) and hands them to
// the menu: "WeaponShopPanel" with its tabs, tiles, stats, buttons and 3D models,
// "WeaponUpgradePanel" with its four attributes and buy buttons, and "SpinWheelPanel" with the
// prize ring read from assetsFolder (an unreadable ring leaves the wheel empty; start-up has
// already checked the shipped one).
void BuildEconomyPanels(platform::Engine& engine, MainMenuManager& menu,
                        platform::GameObject& canvas, ReceiveRewardPlane& dialog,
                        const std::filesystem::path& assetsFolder);
