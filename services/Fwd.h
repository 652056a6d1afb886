#pragma once

// The services' types, for headers that only refer to them.
struct PromotionTexture;
