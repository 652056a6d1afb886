/*
 * Finds a descendant by name in two passes over the children: names first, then recursion.
 */
#include "core/GameUtility.h"

#include "platform/engine/GameObject.h"

platform::GameObject* GameUtility::FindDeepChild(const platform::GameObject& parent,
                                                 std::string_view name) {
  for (platform::GameObject* child : parent.Children()) {
    if (child->Name() == name) {
      return child;
    }
  }
  for (platform::GameObject* child : parent.Children()) {
    if (platform::GameObject* found = FindDeepChild(*child, name)) {
      return found;
    }
  }
  // Also the result for a parent without children, which ends the recursion.
  return nullptr;
}
