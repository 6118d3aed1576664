// The fixed hosts taken from the test variables of the environment.
#include <gtest/gtest.h>

#include "mail/mail.h"

TEST(Hosts, EnvironmentPointsThemElsewhere) {
  mail::Endpoint probe = mail::ProbeHost();
  EXPECT_EQ(probe.host, "127.0.0.1");
  EXPECT_EQ(probe.port, 4567);
  mail::Endpoint update = mail::UpdateHost();
  EXPECT_EQ(update.host, "peer.test");
  EXPECT_EQ(update.port, 80);
}
