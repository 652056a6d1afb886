#pragma once

#include "platform/engine/Component.h"

namespace kit::basic {

// A component of a pooled object whose state must start afresh each time the pool hands the
// object out. BasicPool::Take calls ResetForPool on every one of them on the object and its
// children, after the object is active again.
class Poolable : public platform::Component {
 public:
  virtual void ResetForPool() = 0;
};

}  // namespace kit::basic
