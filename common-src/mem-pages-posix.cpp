// mem-pages-posix: the large-page hint through madvise (transparent huge pages on Linux);
// nothing on systems without MADV_HUGEPAGE. The available memory from /proc (Linux) or the
// free physical pages, the address-space limit from getrlimit and the memory cgroup's limit
// from its files (Linux; a kernel that ends a process over its cgroup's limit gives it no
// message, so a request that cannot fit there is refused before it is made).
#include "mem-pages.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

void mem_pages_hint_large(void *block, size_t size) {
#if defined(MADV_HUGEPAGE)
  if (!block || size < MEM_LARGE_BLOCK) return;
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  uintptr_t first = ((uintptr_t)block + (uintptr_t)page - 1) & ~((uintptr_t)page - 1);
  uintptr_t end = ((uintptr_t)block + size) & ~((uintptr_t)page - 1);
  if (end > first) madvise((void *)first, end - first, MADV_HUGEPAGE);   // a refusal changes nothing
#else
  (void)block;
  (void)size;
#endif
}

namespace {

/* The value of a "Name:   N kB" line of a /proc file, bytes; -1 when missing. */
long long procKilobytes(const char *file, const char *name) {
  FILE *f = fopen(file, "r");
  if (!f) return -1;
  char line[256];
  long long kb = -1;
  const size_t n = strlen(name);
  while (fgets(line, sizeof line, f))
    if (strncmp(line, name, n) == 0 && line[n] == ':') {
      if (sscanf(line + n + 1, "%lld", &kb) != 1) kb = -1;
      break;
    }
  fclose(f);
  return kb < 0 ? -1 : kb * 1024;
}

/* The first line of a file, without its line end; false when it cannot be read. */
bool firstLine(const std::string &file, std::string &out) {
  FILE *f = fopen(file.c_str(), "r");
  if (!f) return false;
  char line[512];
  bool ok = fgets(line, sizeof line, f) != nullptr;
  fclose(f);
  if (!ok) return false;
  out = line;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return true;
}

/* A whole non-negative number of bytes in a cgroup file; -1 for "max", a missing file or
 * anything else. */
long long cgroupBytes(const std::string &file) {
  std::string text;
  if (!firstLine(file, text) || text.empty()) return -1;
  char *end = nullptr;
  unsigned long long v = strtoull(text.c_str(), &end, 10);
  if (end == text.c_str() || *end || text[0] == '-') return -1;
  return v > (unsigned long long)INT64_MAX ? INT64_MAX : (long long)v;
}

/* The value of a "name N" line of a cgroup's memory.stat, bytes; 0 when missing. */
long long statBytes(const std::string &file, const char *name) {
  FILE *f = fopen(file.c_str(), "r");
  if (!f) return 0;
  char line[256];
  long long v = 0;
  const size_t n = strlen(name);
  while (fgets(line, sizeof line, f))
    if (strncmp(line, name, n) == 0 && line[n] == ' ') {
      if (sscanf(line + n + 1, "%lld", &v) != 1 || v < 0) v = 0;
      break;
    }
  fclose(f);
  return v;
}

/* A limit of v1 meaning none: the largest page-aligned value the kernel shows. */
const long long NO_LIMIT = 1LL << 60;

/* The room under one group's limit, or -1 when it has none. */
long long groupRoom(const std::string &dir, bool v2) {
  long long limit = cgroupBytes(dir + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
  if (limit < 0 || limit >= NO_LIMIT) return -1;
  long long used = cgroupBytes(dir + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
  if (used < 0) used = 0;
  long long cache = statBytes(dir + "/memory.stat", v2 ? "inactive_file" : "total_inactive_file");
  if (cache > used) cache = used;
  long long room = limit - (used - cache);
  return room < 0 ? 0 : room;
}

/* One mount of a cgroup hierarchy: the group it shows at its mount point. */
struct CgroupMount {
  bool v2;
  std::string groupRoot, point;
};

/* A path field of mountinfo as the kernel wrote it, its escapes decoded: a blank, a tab, a
 * line end and a backslash stand there as "\040", "\011", "\012" and "\134" (three octal
 * digits); any other backslash stays as it is. */
std::string mountField(const std::string &field) {
  std::string out;
  for (size_t i = 0; i < field.size(); i++) {
    const char *d = field.c_str() + i + 1;
    if (field[i] == '\\' && i + 3 < field.size() && d[0] >= '0' && d[0] <= '3' && d[1] >= '0' && d[1] <= '7' &&
        d[2] >= '0' && d[2] <= '7') {
      out += (char)((d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

/* The mounts of cgroup v2 and of the v1 memory controller, from mountinfo. */
std::vector<CgroupMount> cgroupMounts(const std::string &root) {
  std::vector<CgroupMount> mounts;
  FILE *f = fopen((root + "/proc/self/mountinfo").c_str(), "r");
  if (!f) return mounts;
  char line[4096];
  while (fgets(line, sizeof line, f)) {
    // id parent major:minor root mount-point options [optional fields] - type source super-options
    std::vector<std::string> w;
    for (char *t = strtok(line, " \n"); t; t = strtok(nullptr, " \n")) w.push_back(t);
    size_t dash = 0;
    while (dash < w.size() && w[dash] != "-") dash++;
    if (dash < 5 || dash + 1 >= w.size()) continue;
    const std::string &type = w[dash + 1];
    bool v2 = type == "cgroup2";
    if (!v2) {
      if (type != "cgroup" || dash + 3 >= w.size()) continue;
      std::string opts = "," + w[dash + 3] + ",";
      if (opts.find(",memory,") == std::string::npos) continue;
    }
    mounts.push_back(CgroupMount{v2, mountField(w[3]), mountField(w[4])});
  }
  fclose(f);
  return mounts;
}

}  // namespace

long long mem_cgroup_room_bytes(const char *rootText) {
  const std::string root = rootText ? rootText : "";
  FILE *f = fopen((root + "/proc/self/cgroup").c_str(), "r");
  if (!f) return -1;
  const std::vector<CgroupMount> mounts = cgroupMounts(root);
  long long best = -1;
  char line[4096];
  while (fgets(line, sizeof line, f)) {
    // hierarchy-id:controllers:path; v2 has id 0 and no controllers
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    size_t a = text.find(':'), b = a == std::string::npos ? a : text.find(':', a + 1);
    if (b == std::string::npos) continue;
    const std::string controllers = "," + text.substr(a + 1, b - a - 1) + ",", path = text.substr(b + 1);
    const bool v2 = text.compare(0, a, "0") == 0 && controllers == ",,";
    if (!v2 && controllers.find(",memory,") == std::string::npos) continue;
    for (const CgroupMount &m : mounts) {
      if (m.v2 != v2) continue;
      // The group as seen below the mount point; a group outside what the mount shows (a
      // container's view of the host's names) is taken as the mount's own group.
      std::string rel = path;
      if (m.groupRoot != "/") {
        if (rel.compare(0, m.groupRoot.size(), m.groupRoot) == 0 &&
            (rel.size() == m.groupRoot.size() || rel[m.groupRoot.size()] == '/'))
          rel = rel.substr(m.groupRoot.size());
        else
          rel.clear();
      }
      // The group and every group above it up to the mount's: a parent's limit holds too.
      for (;;) {
        while (!rel.empty() && rel.back() == '/') rel.pop_back();
        long long room = groupRoom(root + m.point + rel, v2);
        if (room >= 0 && (best < 0 || room < best)) best = room;
        if (rel.empty()) break;
        size_t up = rel.find_last_of('/');
        rel = up == std::string::npos ? std::string() : rel.substr(0, up);
      }
    }
  }
  fclose(f);
  return best;
}

long long mem_available_bytes(void) {
  long long free = procKilobytes("/proc/meminfo", "MemAvailable");
#if defined(_SC_AVPHYS_PAGES)
  if (free < 0) {
    long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) free = (long long)pages * page;
  }
#endif
  struct rlimit lim;
  if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
    long long used = procKilobytes("/proc/self/status", "VmSize");
    long long room = (long long)lim.rlim_cur - (used > 0 ? used : 0);
    if (room < 0) room = 0;
    if (free < 0 || room < free) free = room;
  }
  long long group = mem_cgroup_room_bytes("");
  if (group >= 0 && (free < 0 || group < free)) free = group;
  return free;
}
