// The real Win1 (defined once per test program, as an AUTOSTART start does) in a program
// folder of the test's own, with boxes answered by a recorder.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "fake_burner.h"
#include "kit/kit.h"
#include "media/media.h"
#include "settings/settings.h"
#include "testsupport.h"

namespace mediatest {

constexpr const char* W = "Win1";

class MediaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (kit::IsDefined(W)) return;
    testsupport::BoxRecorder quiet;
    ASSERT_TRUE(app::DefineWin1("AUTOSTART"));
    kit::Show(W);
  }
  void SetUp() override {
    settings::UseProgramFolder(dir.path());
    settings::Settings() = settings::BackupSettings{};
    settings::State().lBurnerReady = false;
    settings::State().nBurnerDevice = 0;
    media::UseBurner(nullptr);
    settings::State().lUnattended = false;
  }
  void TearDown() override {
    media::UseBurner(nullptr);
    settings::State().lBurnerReady = false;
    settings::UseProgramFolder("");
  }
  // The fake as the loaded control.
  FakeBurner& Loaded() {
    auto fake = std::make_shared<FakeBurner>();
    media::UseBurner(fake);
    settings::State().lBurnerReady = true;
    return *fake;
  }
  std::string Log(const char* name) { return testsupport::ReadFile(dir / name); }

  testsupport::TempDir dir;
  testsupport::BoxRecorder boxes;
};

}  // namespace mediatest

namespace mediatest {

// Path of a picture in bin\screenshots, the folder made when missing.
inline std::string ShotPath(const std::string& name) {
  std::string folder = testsupport::ProgramFolder() + "\\screenshots";
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  return folder + "\\" + name;
}

}  // namespace mediatest
