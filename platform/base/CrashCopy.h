#pragma once

#include <filesystem>

namespace platform {

// When the process takes a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): copies
// source into folder as report-YYYYMMDD-HHMMSS.rec (local time), writes one line to standard
// error saying where, and lets the signal end the process as it would have. Only calls that
// are safe inside a signal handler run then; the paths are set aside here. A later call
// replaces the paths.
void ArmCrashCopy(const std::filesystem::path& source, const std::filesystem::path& folder);

}  // namespace platform
