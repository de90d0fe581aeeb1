// wpc-test-converter: a stand-in for the outside EWC-to-WPC converter, for the tests. It
// takes the path location file as its one argument and, steered by the environment:
//   NV_CONVERTER_ECHO  a file that receives the argument count and each argument on a line
//   NV_CONVERTER_SLEEP_MS  milliseconds to wait before anything else
//   NV_CONVERTER_EXIT  the exit code (default 0)
// With exit code 0 or 1 it writes the WPC file the location file names: every location
// mapped (flag 0), one pressure record at the start of the location file's first day and
// one at the end of its last day.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

/* The name before the line's " ! " comment (names may hold blanks). */
static std::string nameBeforeComment(const std::string &line) {
  std::string s = line.substr(0, line.find(" ! "));
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

int main(int argc, char **argv) {
  if (const char *echo = getenv("NV_CONVERTER_ECHO")) {
    if (FILE *f = fopen(echo, "w")) {
      fprintf(f, "%d\n", argc - 1);
      for (int i = 1; i < argc; i++) fprintf(f, "%s\n", argv[i]);
      fclose(f);
    }
  }
  if (const char *ms = getenv("NV_CONVERTER_SLEEP_MS")) std::this_thread::sleep_for(std::chrono::milliseconds(atoi(ms)));
  const int code = getenv("NV_CONVERTER_EXIT") ? atoi(getenv("NV_CONVERTER_EXIT")) : 0;
  if (code > 1 || argc != 2) return code ? code : 2;
  FILE *in = fopen(argv[1], "r");
  if (!in) return 2;
  char line[1024];
  std::vector<std::string> lines;
  while (fgets(line, sizeof line, in)) lines.push_back(line);
  fclose(in);
  if (lines.size() < 3) return 2;
  const std::string wpc = nameBeforeComment(lines[1]);
  std::vector<std::string> places;
  for (size_t i = 0; i < lines.size(); i++) {
    if (lines[i].find("! number of flow paths") == std::string::npos) continue;
    int n = atoi(lines[i].c_str());
    for (int k = 0; k < n && i + 2 + k < lines.size(); k++) {
      std::string p = lines[i + 2 + k];
      while (!p.empty() && (p.back() == '\n' || p.back() == '\r')) p.pop_back();
      places.push_back(p);
    }
  }
  // "!step  shift   start  end" and then "    0 hh:mm:ss  m/d  m/d".
  std::string start = "1/1", end = "1/1";
  for (size_t i = 0; i + 1 < lines.size(); i++)
    if (lines[i].rfind("!step", 0) == 0) {
      char a[32] = "", b[32] = "";
      if (sscanf(lines[i + 1].c_str(), "%*d %*s %31s %31s", a, b) == 2) start = a, end = b;
    }
  FILE *out = fopen(wpc.c_str(), "w");
  if (!out) return 2;
  std::string desc = lines[2];
  while (!desc.empty() && (desc.back() == '\n' || desc.back() == '\r')) desc.pop_back();
  fprintf(out, "WPCfile NorvelW 2.4\n%s\n%zu 0 1 0\n%s %s\n", desc.c_str(), places.size(), start.c_str(), end.c_str());
  for (const std::string &p : places) fprintf(out, "%s 0\n", p.c_str());
  for (int r = 0; r < 2; r++) {
    fprintf(out, "%s %s 101325 1.2\n", r ? end.c_str() : start.c_str(), r ? "24:00:00" : "00:00:00");
    for (size_t k = 0; k < places.size(); k++) fprintf(out, "%s%g", k ? " " : "", 1.5 + (double)k);
    fprintf(out, "\n");
  }
  return fclose(out) == 0 ? code : 2;
}
