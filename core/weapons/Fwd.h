#pragma once

// The weapon catalogue's types, for headers that only refer to them.
struct WeaponItem;
