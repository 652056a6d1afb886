#pragma once

// The base layer's types, for headers that only refer to them.
namespace platform {
struct DateTime;
class Log;
class Random;
}  // namespace platform
