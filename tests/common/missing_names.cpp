// The missing-name hook every suite runs with: a lookup of a name the kit does not know
// fails the running test.
#include <gtest/gtest.h>

#include "testsupport.h"

namespace testsupport {

namespace {

void FailOnMissingName(const std::string& window, const std::string& name) {
  if (name.empty()) ADD_FAILURE() << "no window named \"" << window << "\"";
  else ADD_FAILURE() << "no control or timer \"" << name << "\" in window \"" << window << "\"";
}

class MissingNamesFail : public ::testing::Environment {
 public:
  void SetUp() override { kit::SetMissingNameHook(FailOnMissingName); }
  void TearDown() override { kit::SetMissingNameHook(nullptr); }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MissingNamesFail);

}  // namespace

AllowMissingNames::AllowMissingNames() {
  kit::SetMissingNameHook([this](const std::string&, const std::string&) { ++seen_; });
}

AllowMissingNames::~AllowMissingNames() { kit::SetMissingNameHook(FailOnMissingName); }

}  // namespace testsupport
