#include <gtest/gtest.h>

#include "app/mqtt/broker_url.h"

namespace velkor::app::mqtt {
namespace {

TEST(BrokerUrl, ParsesWhatPeopleWriteAndRefusesTheRest) {
  struct Case {
    const char *url;
    const char *host;  // null: refused
    int port;
    bool tls;
    const char *user = "";
    const char *password = nullptr;  // null: none
  };
  const Case cases[] = {
      {"mqtt://broker.local", "broker.local", 1883, false},
      {"mqtt://10.0.0.5:1884", "10.0.0.5", 1884, false},
      {"mqtts://broker.local", "broker.local", 8883, true},
      {"mqtts://broker.local:443/", "broker.local", 443, true},
      {"mqtt://[::1]:1885", "::1", 1885, false},
      {"mqtt://[::1]", "::1", 1883, false},
      {"mqtt://user@host", "host", 1883, false, "user"},
      {"mqtt://user:s3cr3t@host:1884", "host", 1884, false, "user", "s3cr3t"},
      {"mqtts://a%40b:p%3Aw%40d@[::1]", "::1", 8883, true, "a@b", "p:w@d"},
      {"mqtt://user:@host", "host", 1883, false, "user", ""},
      {"http://broker", nullptr, 0, false},
      {"mqtt://", nullptr, 0, false},
      {"mqtt://host:", nullptr, 0, false},
      {"mqtt://host:0", nullptr, 0, false},
      {"mqtt://host:65536", nullptr, 0, false},
      {"mqtt://host:12a", nullptr, 0, false},
      {"mqtt://host/path", nullptr, 0, false},
      {"mqtt://[::1", nullptr, 0, false},
      {"mqtt://:s3cr3t@host", nullptr, 0, false},
      {"mqtt://user:s3cr3t@host:99999", nullptr, 0, false},
      {"mqtt://user:s3cr3t%4@host", nullptr, 0, false},
      {"mqtt://user:s3cr3t@", nullptr, 0, false},
  };
  for (const Case &c : cases) {
    std::string error;
    const auto url = parse_broker_url(c.url, &error);
    ASSERT_EQ(url.has_value(), c.host != nullptr) << c.url << ": " << error;
    if (!url) {
      // Named in the refusal, but never with its password.
      EXPECT_NE(error.find(shown_url(c.url)), std::string::npos) << error;
      EXPECT_EQ(error.find("s3cr3t"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(url->host, c.host) << c.url;
    EXPECT_EQ(url->port, c.port) << c.url;
    EXPECT_EQ(url->tls, c.tls) << c.url;
    EXPECT_EQ(url->user, c.user) << c.url;
    EXPECT_EQ(url->has_password, c.password != nullptr) << c.url;
    EXPECT_EQ(url->password, c.password ? c.password : "") << c.url;
  }
}

}  // namespace
}  // namespace velkor::app::mqtt
