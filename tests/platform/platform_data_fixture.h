// A platform data with recording engine services and the recording game
// callbacks; afterwards the settings are cleared and the shell's session
// ends (dropping whatever was posted to it).
#pragma once

#include <gtest/gtest.h>

#include "core/settings/global_settings.h"
#include "tests/platform/game_recorder.h"
#include "tests/platform/recording_services.h"

namespace TL50 {

class TPlatformDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.services = &services;
    TGameRecorder::Attach(data);
  }
  void TearDown() override {
    TShell::GetInstance().Shutdown(0);
    TGameRecorder::Reset();
    ClearGlobalSettings();
  }

  TPlatformData data;
  TRecordingServices services{&data};
};

}  // namespace TL50
