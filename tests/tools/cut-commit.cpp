// cut-commit: a commit of a project's results cut short, as a kill of the engine in its
// commit leaves it, for the editor's tests. Beside the project stand its earlier run's
// results and, under their work names "<result>.tmp", a later run's. The commit record is
// written by the core's own functions, as the engine writes it (so that under wine the
// identities in it are the ones the Windows programs see), then the first MOVES pairs are
// made, in the record's order: the earlier file moved aside ("<result>.old"), the work file
// to its name.
//   cut-commit BASE MOVES EXT...
// BASE: the project's path without ".prj"; EXT: the results' extensions (".sim" ...), the
// record's order; an EXT without a work file is an earlier result the cut run does not
// write (it goes with the earlier set). Exit status 0 when made, 1 when a step failed, 2 on
// misuse; messages on stderr.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "output-batch.h"
#include "prj-file-util.h"

static std::string lastPart(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int main(int argc, char **argv) {
  if (argc < 4 || !argv[1][0]) {
    fprintf(stderr, "usage: cut-commit BASE MOVES EXT...\n");
    return 2;
  }
  const std::string base = argv[1];
  const int moves = atoi(argv[2]);
  std::vector<CommitRecordPair> pairs;
  for (int i = 3; i < argc; i++) {
    const std::string target = base + argv[i], temp = target + ".tmp";
    CommitRecordPair p;
    p.target = lastPart(target);
    p.aside = lastPart(outputAsideName(target));
    p.earlierKind = entryIdentity(target.c_str(), &p.earlier);
    if (entryIdentity(temp.c_str(), &p.work) == ENTRY_FILE) p.temp = lastPart(temp);
    else if (p.earlierKind == ENTRY_NONE) {
      fprintf(stderr, "cut-commit: neither %s nor its work file is there\n", target.c_str());
      return 1;
    }
    pairs.push_back(p);
  }
  const std::string record = outputRecordName(base);
  FileIdentity folder;
  if (folderIdentity(record.c_str(), &folder) != 0 ||
      commitRecordWrite(record.c_str(), commitRecordText(lastPart(record), folder, pairs), 0) != 0) {
    fprintf(stderr, "cut-commit: the record %s was not written: %s\n", record.c_str(), strerror(errno));
    return 1;
  }
  const std::string dir = base.substr(0, base.size() - lastPart(base).size());
  for (int k = 0; k < moves && k < (int)pairs.size(); k++) {
    const CommitRecordPair &p = pairs[(size_t)k];
    if (p.earlierKind != ENTRY_NONE && rename((dir + p.target).c_str(), (dir + p.aside).c_str()) != 0) {
      fprintf(stderr, "cut-commit: %s not moved aside: %s\n", p.target.c_str(), strerror(errno));
      return 1;
    }
    if (!p.temp.empty() && rename((dir + p.temp).c_str(), (dir + p.target).c_str()) != 0) {
      fprintf(stderr, "cut-commit: %s not put in place: %s\n", p.temp.c_str(), strerror(errno));
      return 1;
    }
  }
  printf("cut-commit: %s written, %d of %d pairs moved\n", record.c_str(), moves, (int)pairs.size());
  return 0;
}
