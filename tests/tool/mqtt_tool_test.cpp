// Publishing with a spool on a machine shared with other users: a second
// publisher refused without harm to the first one's spool, spool
// directories others may write to, links, FIFOs and huge files in it, a
// password in the URL, and the broker password out of other programs'
// reach while the tool holds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "tests/tool/run_tool.h"
#include "tests/tool/scratch.h"

namespace velkor::test {
namespace {

using namespace std::chrono_literals;

constexpr long kMostMemoryKb = 150 * 1024;
constexpr bool kHaveMqtt = VELKOR_TOOL_HAS_MQTT;

// A watch that publishes to a broker that is not there, into `spool`.
std::string watch(const std::string &spool, const std::string &global = "--emulate",
                  const std::string &extra = "") {
  return global + " inventory --watch --mqtt mqtt://127.0.0.1:" + std::to_string(closed_port()) +
         (spool.empty() ? "" : " --spool " + spool) + " " + extra;
}

// The records in the spool's segment files.
std::size_t records_in(const std::string &spool) {
  std::size_t records = 0;
  for (const auto &f : std::filesystem::directory_iterator(spool)) {
    if (f.path().extension() != ".seg") continue;
    std::istringstream in(slurp(f.path()));
    for (std::string line; std::getline(in, line);)
      records += !line.empty() && line[0] >= '0' && line[0] <= '9';
  }
  return records;
}

TEST(ToolMqttSpool, ARefusedSecondPublisherLeavesTheFirstOnesSpoolAlone) {
  if (!kHaveMqtt) GTEST_SKIP() << "built without libmosquitto";
  Scratch s;
  const std::string spool = s.path("sp");
  RunningTool first(watch(spool));
  ASSERT_TRUE(first.wait_for("keeping messages in the spool", 20s, RunningTool::kErr));
  ASSERT_TRUE(first.wait_for("round 2:", 20s, RunningTool::kErr));
  const ToolRun second = run_tool(watch(spool, "--emulate", "--rounds 1"));
  EXPECT_EQ(second.exit_code, 2);
  EXPECT_NE(second.err.find("is in use by another"), std::string::npos) << second.err;
  // The first dies without a word; whatever it kept must wait for the next.
  first.signal(SIGKILL);
  first.finish(20s);
  const std::size_t kept = records_in(spool);
  ASSERT_GT(kept, 0u);
  RunningTool third(watch(spool));
  third.wait_for("from an earlier run", 20s, RunningTool::kErr);
  third.signal(SIGKILL);
  const ToolRun r = third.finish(20s);
  EXPECT_NE(r.err.find(std::to_string(kept) + " messages wait in the spool " + spool +
                       " from an earlier run"),
            std::string::npos)
      << r.err;
}

bool make_open_spool(const std::string &dir) {
  return ::mkdir(dir.c_str(), 0777) == 0 && ::chmod(dir.c_str(), 0777) == 0;
}

bool plant_in_open_spool(const std::string &dir) {
  if (!make_open_spool(dir)) return false;
  write_file(dir + "/000000000001.seg", "1\tcorp/doors/unlock\t{\"cmd\":\"open\"}\n");
  return true;
}

TEST(ToolMqttSpool, ASpoolOthersCanWriteToIsRefusedAndNothingInItIsFollowed) {
  if (!kHaveMqtt) GTEST_SKIP() << "built without libmosquitto";
  if (!can_play_two_users()) GTEST_SKIP() << "needs root, to play two users";
  struct Case {
    const char *what;
    uid_t planter;  // who makes the spool directory and plants in it
    bool (*plant)(const std::string &dir);
    const char *says;  // "" when the run goes ahead
  };
  const std::string precious = "precious\n";
  for (const Case &c : {
           Case{"another user's, open to all, with a message planted", kOtherUser,
                plant_in_open_spool,
                "belongs to user 4243"},
           Case{"the user's own, writable by every user", kVictim, make_open_spool,
                "may be written by every user (mode 0777)"},
           Case{"the user's own, writable by its group", kVictim,
                [](const std::string &d) { return ::mkdir(d.c_str(), 0700) == 0 && ::chmod(d.c_str(), 0770) == 0; },
                "may be written by its group"},
           Case{"a segment that is a link to another file", kVictim,
                [](const std::string &d) {
                  return ::mkdir(d.c_str(), 0700) == 0 &&
                         ::symlink((d + "/../precious").c_str(), (d + "/000000000001.seg").c_str()) == 0;
                },
                "is a symbolic link"},
           Case{"a segment that is a FIFO", kVictim,
                [](const std::string &d) {
                  return ::mkdir(d.c_str(), 0700) == 0 && ::mkfifo((d + "/000000000001.seg").c_str(), 0600) == 0;
                },
                "is a FIFO, not a regular file"},
           Case{"a segment of 600 MB", kVictim,
                [](const std::string &d) {
                  if (::mkdir(d.c_str(), 0700) != 0) return false;
                  const int fd = ::open((d + "/000000000001.seg").c_str(), O_WRONLY | O_CREAT, 0600);
                  const bool grown = fd >= 0 && ::ftruncate(fd, off_t(600) << 20) == 0;
                  ::close(fd);
                  return grown;
                },
                "is larger than"},
           Case{"a lock that is a link", kVictim,
                [](const std::string &d) {
                  return ::mkdir(d.c_str(), 0700) == 0 &&
                         ::symlink((d + "/../precious").c_str(), (d + "/lock").c_str()) == 0;
                },
                "is a symbolic link"},
           Case{"a link planted where the position was once written", kVictim,
                [](const std::string &d) {
                  return ::mkdir(d.c_str(), 0700) == 0 &&
                         ::symlink((d + "/../precious").c_str(), (d + "/position.new").c_str()) == 0;
                },
                ""},
       }) {
    SCOPED_TRACE(c.what);
    Scratch s(true);
    write_file(s.path("precious"), precious);
    ::chown(s.path("precious").c_str(), kVictim, kVictim);
    ASSERT_TRUE(as_user(c.planter, c.plant, s.path("sp")));
    // No tags: nothing waits for the broker, so a run that goes ahead ends at once.
    RunningTool tool(watch(s.path("sp"), "--emulate-tags 0", "--rounds 1"), "", kVictim);
    const ToolRun r = tool.finish(20s);
    if (*c.says) {
      EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    EXPECT_LT(r.peak_memory_kb, kMostMemoryKb);
    EXPECT_EQ(slurp(s.path("precious")), precious);
  }
}

TEST(ToolMqttPassword, APasswordInTheUrlIsRefusedWithoutShowingIt) {
  struct Case {
    const char *url;
    const char *says;
  };
  for (const Case &c : {
           Case{"mqtt://reader:s3cr3t@127.0.0.1:1883", "'mqtt://reader:***@127.0.0.1:1883' holds a password"},
           Case{"mqtts://reader:s3cr3t@broker", "holds a password, which every user"},
           Case{"mqtt://:s3cr3t@broker", "names a password but no user"},
           Case{"mqtt://reader:s3cr3t@broker:99999", "'mqtt://reader:***@broker:99999' has a port out of range"},
       }) {
    const ToolRun r = run_tool(std::string("--emulate inventory --watch --mqtt ") + c.url);
    EXPECT_EQ(r.exit_code, 2) << c.url;
    EXPECT_EQ((r.out + r.err).find("s3cr3t"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

bool can_open(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

TEST(ToolMqttPassword, NoOtherProgramOfTheUserReadsTheToolWhileItHoldsThePassword) {
  if (!kHaveMqtt) GTEST_SKIP() << "built without libmosquitto";
  if (!can_play_two_users()) GTEST_SKIP() << "needs root, to run the tool as a user";
  RunningTool tool(watch("", "--emulate", "--mqtt-user reader"), "VELKOR_MQTT_PASSWORD=s3cr3t",
                   kVictim);
  RunningTool without(watch(""), "", kVictim);
  ASSERT_TRUE(tool.wait_for("keeping messages in memory", 20s, RunningTool::kErr));
  ASSERT_TRUE(without.wait_for("keeping messages in memory", 20s, RunningTool::kErr));
  // What a core dump, a debugger or /proc would show another program of
  // the same user is closed to it while the password is in memory, and
  // only then.
  for (const RunningTool *t : {&tool, &without}) {
    const std::string proc = "/proc/" + std::to_string(t->pid());
    const bool holds_password = t == &tool;
    EXPECT_NE(as_user(kVictim, can_open, proc + "/environ"), holds_password);
    EXPECT_NE(as_user(kVictim, can_open, proc + "/mem"), holds_password);
  }
}

}  // namespace
}  // namespace velkor::test
