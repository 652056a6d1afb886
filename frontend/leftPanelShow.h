#pragma once

#include "platform/engine/Component.h"

// Shows banners while the panel that carries it is shown: the first network's only when the
// panel's object is tagged kLoadingTag, the second network's always. Hides both when hidden.
class leftPanelShow : public platform::Component {
 public:
  static constexpr const char* kLoadingTag = "loading";

  void OnEnable() override;
  void OnDisable() override;
};
