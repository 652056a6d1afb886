/*
 * Switches vertical sync off once, then restores the target frame rate whenever Update finds it
 * changed.
 */
#include "mission/TargetFrame.h"

#include "platform/engine/Engine.h"

void TargetFrame::Start() { GetEngine().GetApplication().vSyncCount = 0; }

void TargetFrame::Update() {
  platform::Application& application = GetEngine().GetApplication();
  if (application.targetFrameRate != rate) {
    application.targetFrameRate = rate;
  }
}
