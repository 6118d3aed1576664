// COM on the test thread (an apartment, as the program's UI thread has) and the control
// registered from bin/ before any test creates it.
#include <gtest/gtest.h>

#include "burner_client.h"

namespace {

class ComEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_NE(burner::Ocx(), nullptr) << "bin\\mcdbx.ocx missing";
    auto reg = burner::Proc<HRESULT(WINAPI*)()>(burner::Ocx(), "DllRegisterServer");
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
  }
  void TearDown() override { CoUninitialize(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

}  // namespace
