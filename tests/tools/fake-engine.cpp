// fake-engine: stands in for the engine where a test starts it as the editor does. It
// writes its argument vector, one argument a line, to "<itself without extension>.args"
// and exits with the status read from "<itself without extension>.status" ("STATUS [MS]":
// MS milliseconds waited first; no file: 0). Its own path is argv[0], which the editor
// always passes as the engine's full path.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char **argv) {
  if (argc < 1) return 3;
  std::string base = argv[0];
  size_t slash = base.find_last_of("/\\");
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
  if (FILE *f = fopen((base + ".args").c_str(), "wb")) {
    for (int i = 0; i < argc; i++) fprintf(f, "%s\n", argv[i]);
    fclose(f);
  }
  int status = 0, ms = 0;
  if (FILE *f = fopen((base + ".status").c_str(), "rb")) {
    if (fscanf(f, "%d %d", &status, &ms) < 1) status = 0;
    fclose(f);
  }
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return status;
}
