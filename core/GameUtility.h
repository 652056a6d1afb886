#pragma once

#include <string_view>

#include "platform/engine/Fwd.h"

// Small shared helpers over the scene tree.
class GameUtility {
 public:
  // The descendant of parent named name, inactive ones included, or nullptr. Direct children
  // are tried first, then each child's subtree in child order, with the same rule inside it;
  // so a direct child wins over a deeper match under an earlier sibling.
  [[nodiscard]] static platform::GameObject* FindDeepChild(const platform::GameObject& parent,
                                                           std::string_view name);
};
