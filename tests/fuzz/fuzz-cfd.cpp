// fuzz-cfd: any bytes as a standalone CFD case (".CFD"), read and set up on its grid with the
// openings, blocks and walls placed, without and with two contaminants. Bytes after a line
// "@UCD" are the case's schedule file (".UCD"), so that the schedules are read too. A grid of
// more than 20,000 nodes is parsed but not set up (the fuzzer's memory limit, not the
// model's).
#include "fuzz-input.h"

#include <cstring>
#include <string>

#include "cfd-input.h"
#include "cfd-place.h"
#include "cfd-state.h"
#include "cfd-store.h"
#include "cfd-ucd.h"

namespace {

void writeFile(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return;
  if (size) fwrite(data, 1, size, f);
  fclose(f);
}

void readCase(const char *path, int species) {
  cfd_state_reset();
  cfdRun.cfd_first_run = 1;
  cpl.cpl_nctm = species;
  cpl.cpl_ctm_exchange = species > 0;
  for (int k = 0; k < species; k++) cpl.cpl_species_on[k] = 1;
  FILE *f = fopen(path, "rb");
  if (!f) return;
  try {
    cfd_ucd_begin((std::string(path) + ".UCD").c_str());
    CfdCase c = cfd_case_defaults();
    cfd_parse(0, f, path, c);
    const double nodes = ((double)c.set.NCELLX + 2) * ((double)c.set.NCELLY + 2) * ((double)c.set.NCELLZ + 2);
    if (nodes <= 20000) {
      cfd_setup(c);
      cfd_locations(f);
    }
  } catch (const FuzzFatal &) {
  }
  fclose(f);
  cfd_free();
  cfd_state_reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const char marker[] = "\n@UCD\n";
  const uint8_t *split = nullptr;
  for (size_t n = 0; n + sizeof marker - 1 <= size && !split; n++)
    if (!memcmp(data + n, marker, sizeof marker - 1)) split = data + n;
  const size_t caseSize = split ? (size_t)(split - data) + 1 : size;
  char path[512];
  if (!fuzzWriteInput(data, caseSize, path, sizeof path)) return 0;
  const std::string ucd = std::string(path) + ".UCD";
  if (split) writeFile(ucd, split + sizeof marker - 1, size - caseSize - (sizeof marker - 2));
  for (int species : {0, 2}) readCase(path, species);
  unlink(ucd.c_str());
  unlink(path);
  return 0;
}
