// Service control when WMI's scripting library cannot be loaded (switched off for this
// program by its Wine DLL overrides): no call may crash, the error is shown once, and no
// service can be reported.
#include <gtest/gtest.h>

#include "service/service.h"
#include "testsupport.h"

namespace {

TEST(ServiceControlWithoutWmi, ReportsNoServiceAndShowsTheErrorOnce) {
  testsupport::BoxRecorder boxes;
  EXPECT_FALSE(service::ISSERVICE("KDX Backup"));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "STOP");
  EXPECT_EQ(boxes.boxes()[0].title, "Program Error");
  EXPECT_NE(boxes.boxes()[0].text.find("WMI"), std::string::npos) << boxes.boxes()[0].text;

  // Later calls try again and fail as quietly as the first did loudly.
  EXPECT_FALSE(service::ISRUNNING("KDX Backup"));
  EXPECT_FALSE(service::STOPSERVICE("KDX Backup"));
  EXPECT_FALSE(service::STARTSERVICE("KDX backup"));
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

}  // namespace
