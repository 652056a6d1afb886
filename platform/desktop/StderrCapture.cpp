#include "platform/desktop/StderrCapture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform::desktop {

StderrCapture::StderrCapture() {
#ifdef __EMSCRIPTEN__
  // The browser's file descriptors share one stream between duplicates, so restoring would
  // close standard error for good; nothing there prints to it unasked anyway.
  return;
#endif
  std::fflush(stderr);
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    return;
  }
  capture_ = dup(fileno(file));
  std::fclose(file);
  if (capture_ < 0) {
    return;
  }
  saved_ = dup(STDERR_FILENO);
  if (saved_ < 0 || dup2(capture_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) {
      close(saved_);
      saved_ = -1;
    }
    close(capture_);
    capture_ = -1;
  }
}

StderrCapture::~StderrCapture() { Finish(); }

std::string StderrCapture::Finish() {
  std::string text;
  if (saved_ < 0) {
    return text;
  }
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  saved_ = -1;
  const off_t size = lseek(capture_, 0, SEEK_END);
  if (size > 0 && lseek(capture_, 0, SEEK_SET) == 0) {
    text.resize(static_cast<std::size_t>(size < kMaxBytes ? size : kMaxBytes));
    const ssize_t got = read(capture_, text.data(), text.size());
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  close(capture_);
  capture_ = -1;
  return text;
}

}  // namespace platform::desktop
