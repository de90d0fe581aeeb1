// The room under a memory cgroup's limit, read from a folder laid out as the system's: the
// process's cgroup list and mounts under proc/self, the groups' files under the mount points.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "mem-pages.h"
#include "test-support.h"

namespace {

const long long GiB = 1LL << 30, MiB = 1LL << 20;

void makePath(const std::string &dir) {
  for (size_t at = 1; at != std::string::npos; at = dir.find('/', at + 1)) mkdir(dir.substr(0, at).c_str(), 0755);
  mkdir(dir.c_str(), 0755);
}

void put(const std::string &path, const std::string &text) {
  makePath(path.substr(0, path.find_last_of('/')));
  FILE *f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  fputs(text.c_str(), f);
  fclose(f);
}

/* A fake root with the given cgroup list and mountinfo lines. */
std::string fakeRoot(const std::string &name, const std::string &cgroups, const std::string &mounts) {
  std::string root = makeScratchFolder(name);
  put(root + "/proc/self/cgroup", cgroups);
  put(root + "/proc/self/mountinfo", mounts);
  return root;
}

const char *const V2_MOUNT = "30 22 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
const char *const V1_MOUNTS =
    "31 22 0:28 / /sys/fs/cgroup rw - tmpfs tmpfs rw,mode=755\n"
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

}  // namespace

TEST(MemCgroup, V2LimitLessUsageAndTheCacheItCanDrop) {
  std::string root = fakeRoot("cg-v2", "0::/runner/job\n", V2_MOUNT);
  const std::string job = root + "/sys/fs/cgroup/runner/job";
  put(job + "/memory.max", "2147483648\n");   // the 2 GB group
  put(job + "/memory.current", std::to_string(GiB + 300 * MiB) + "\n");
  put(job + "/memory.stat", "anon 1000\nfile 400\ninactive_file " + std::to_string(100 * MiB) + "\nactive_file 3\n");
  put(root + "/sys/fs/cgroup/runner/memory.max", "max\n");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), 2 * GiB - (GiB + 200 * MiB));
}

TEST(MemCgroup, AParentsLimitHoldsAndTheSmallestRoomWins) {
  std::string root = fakeRoot("cg-parent", "0::/a/b\n", V2_MOUNT);
  put(root + "/sys/fs/cgroup/a/b/memory.max", "max\n");
  put(root + "/sys/fs/cgroup/a/b/memory.current", "5000\n");
  put(root + "/sys/fs/cgroup/a/memory.max", std::to_string(GiB) + "\n");
  put(root + "/sys/fs/cgroup/a/memory.current", std::to_string(GiB - 64 * MiB) + "\n");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), 64 * MiB);
  // used beyond the limit (the kernel lets it pass a little): no room, never negative
  put(root + "/sys/fs/cgroup/a/memory.current", std::to_string(GiB + 1) + "\n");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), 0);
}

TEST(MemCgroup, V1MemoryControllerAndItsNoLimitValue) {
  std::string root = fakeRoot("cg-v1", "9:name=systemd:/\n4:memory:/box/one\n1:cpu:/\n0::/\n", V1_MOUNTS);
  const std::string one = root + "/sys/fs/cgroup/memory/box/one";
  put(one + "/memory.limit_in_bytes", std::to_string(3 * GiB) + "\n");
  put(one + "/memory.usage_in_bytes", std::to_string(GiB) + "\n");
  put(one + "/memory.stat", "cache 10\ntotal_inactive_file " + std::to_string(GiB / 2) + "\n");
  put(root + "/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");
  put(root + "/sys/fs/cgroup/memory/memory.usage_in_bytes", "7808978944\n");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), 3 * GiB - GiB / 2);
  // the cpu controller's group is not looked at; unlimited everywhere: no room to report
  put(one + "/memory.limit_in_bytes", "9223372036854771712\n");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), -1);
}

TEST(MemCgroup, AGroupTheMountDoesNotShowFallsBackToTheMountsOwn) {
  // A container sees the host's name of its group, but the mount shows its group at the top.
  std::string root = fakeRoot("cg-ns", "4:memory:/process_api/7c9e\n",
                              "35 31 0:32 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n");
  put(root + "/sys/fs/cgroup/memory/memory.limit_in_bytes", std::to_string(2 * GiB) + "\n");
  put(root + "/sys/fs/cgroup/memory/memory.usage_in_bytes", std::to_string(GiB) + "\n");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), GiB);
  // a mount of a group below the top: the path is taken relative to it
  root = fakeRoot("cg-sub", "0::/docker/abc/inner\n", "30 22 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n");
  put(root + "/sys/fs/cgroup/inner/memory.max", std::to_string(GiB) + "\n");
  put(root + "/sys/fs/cgroup/inner/memory.current", std::to_string(GiB / 4) + "\n");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), 3 * GiB / 4);
}

/* mountinfo writes a blank, a tab, a line end and a backslash of a path as "\040", "\011",
 * "\012" and "\134": each mount below is found only when they are decoded. */
TEST(MemCgroup, EscapedBlanksAndTabsInTheMountsPaths) {
  struct Case {
    const char *name, *mountinfo, *cgroups, *group;   // group: the folder holding the limit
  } cases[] = {
      {"cg-blank", "30 22 0:26 / /sys/fs/my\\040cgroup rw - cgroup2 cgroup2 rw\n", "0::/job\n",
       "/sys/fs/my cgroup/job"},
      {"cg-tab", "35 31 0:32 / /sys/fs/mem\\011ory rw - cgroup cgroup rw,memory\n", "4:memory:/job\n",
       "/sys/fs/mem\tory/job"},
      {"cg-back", "30 22 0:26 / /sys/fs/a\\134b\\012c rw - cgroup2 cgroup2 rw\n", "0::/job\n",
       "/sys/fs/a\\b\nc/job"},
      // a group root of the mount with a blank: the process's path is taken below it
      {"cg-root", "30 22 0:26 /host\\040jobs /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", "0::/host jobs/job\n",
       "/sys/fs/cgroup/job"},
      // a backslash without three octal digits is no escape
      {"cg-plain", "30 22 0:26 / /sys/fs/x\\9y rw - cgroup2 cgroup2 rw\n", "0::/job\n", "/sys/fs/x\\9y/job"},
  };
  for (const Case &c : cases) {
    std::string root = fakeRoot(c.name, c.cgroups, c.mountinfo);
    const bool v1 = strstr(c.mountinfo, "memory") != nullptr;
    put(root + c.group + (v1 ? "/memory.limit_in_bytes" : "/memory.max"), std::to_string(GiB) + "\n");
    put(root + c.group + (v1 ? "/memory.usage_in_bytes" : "/memory.current"), std::to_string(GiB / 4) + "\n");
    EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), 3 * GiB / 4) << c.name;
  }
}

TEST(MemCgroup, NothingToReadOrNoLimit) {
  std::string root = makeScratchFolder("cg-none");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), -1);
  root = fakeRoot("cg-max", "0::/\n", V2_MOUNT);
  put(root + "/sys/fs/cgroup/memory.max", "max\n");
  put(root + "/sys/fs/cgroup/memory.current", "123\n");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), -1);
  put(root + "/sys/fs/cgroup/memory.max", "garbage\n");
  EXPECT_EQ(mem_cgroup_room_bytes(root.c_str()), -1);
}

TEST(MemCgroup, TheAvailableMemoryTakesTheSystemsGroup) {
  // Whatever the machine, the estimate is never above the room its own cgroup leaves.
  long long group = mem_cgroup_room_bytes(""), have = mem_available_bytes();
  if (group >= 0) EXPECT_LE(have, group);
}
#endif
