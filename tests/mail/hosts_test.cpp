// "host" or "host:port" as the registry value and the test build's switches write it.
#include <gtest/gtest.h>

#include "mail/mail.h"

TEST(Hosts, EndpointTexts) {
  struct Case {
    const char* text;
    const char* host;  // nullptr: no endpoint
    int port;
  };
  const Case cases[] = {
      {"peer.test", "peer.test", 80},         {"127.0.0.1:4567", "127.0.0.1", 4567},
      {"host:65535", "host", 65535},          {"host:65536", "host", 80},
      {"host:0", "host", 80},                 {"host:http", "host", 80},
      {"host:", "host", 80},                  {":8080", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<mail::Endpoint> e = mail::ParseEndpoint(c.text);
    ASSERT_EQ(e.has_value(), c.host != nullptr);
    if (!e) continue;
    EXPECT_EQ(e->host, c.host);
    EXPECT_EQ(e->port, c.port);
  }
}
