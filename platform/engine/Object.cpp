/*
 * Makes an object's Lifeline on first request and lets whichever ends last, the object or its
 * final Ref, delete it.
 */
#include "platform/engine/Object.h"

namespace platform {

Object::~Object() {
  if (!lifeline_) {
    return;
  }
  // Derived destructors ran first; during them a Ref still found the object.
  lifeline_->object = nullptr;
  if (lifeline_->refs == 0) {
    delete lifeline_;
  }
}

Lifeline* Object::GetLifeline() const {
  if (!lifeline_) {
    lifeline_ = new Lifeline{const_cast<Object*>(this), 0};
  }
  return lifeline_;
}

namespace detail {
void ReleaseLifeline(Lifeline* line) {
  if (--line->refs == 0 && line->object == nullptr) {
    delete line;
  }
}
}  // namespace detail

}  // namespace platform
