// rst-format: the restart file's header words, record size and field-by-field encoding.
#include "rst-format.h"

#include <cstring>
#include <memory>
#include <vector>

#include "le-pack.h"

// Each word is placed by its RstHeaderWord index, so the member order of RstHeader has no effect
// on the file. SizeData is passed on as the caller set it, not worked out from a layout here.
void rst_header_words(const RstHeader &h, int32_t w[RST_HEADER_WORDS]) {
  w[RSTH_NZONE] = h.nzone;
  w[RSTH_NPATH] = h.npath;
  w[RSTH_NCTM] = h.nctm;
  w[RSTH_NJCT] = h.njct;
  w[RSTH_NDCT] = h.ndct;
  w[RSTH_NSRC] = h.nsrc;
  w[RSTH_NCTRL] = h.nctrl;
  w[RSTH_DATE0] = h.date0;
  w[RSTH_DATE1] = h.date1;
  w[RSTH_SIZE] = h.SizeData;
}

void rst_encode_header(unsigned char *b, const RstHeader &h) {
  int32_t w[RST_HEADER_WORDS];
  rst_header_words(h, w);
  for (int k = 0; k < RST_HEADER_WORDS; k++) le_put_i32(b + 4 * k, w[k]);
}

int rst_decode_header(const unsigned char *b, size_t n, RstHeader *h) {
  // Checked before h is written, so a buffer of 39 bytes returns 1 and leaves the caller's header
  // as it was.
  if (!b || n < (size_t)RST_HEADER_BYTES) return 1;
  int32_t w[RST_HEADER_WORDS];
  for (int k = 0; k < RST_HEADER_WORDS; k++) w[k] = le_get_i32(b + 4 * k);
  h->nzone = w[RSTH_NZONE];
  h->npath = w[RSTH_NPATH];
  h->nctm = w[RSTH_NCTM];
  h->njct = w[RSTH_NJCT];
  h->ndct = w[RSTH_NDCT];
  h->nsrc = w[RSTH_NSRC];
  h->nctrl = w[RSTH_NCTRL];
  h->date0 = w[RSTH_DATE0];
  h->date1 = w[RSTH_DATE1];
  h->SizeData = w[RSTH_SIZE];
  return 0;
}

// The sum is kept in 64 bits, while SizeData in the header has only 32. A layout of 3 values in
// all gives 8 + 8 * 3 = 32 bytes.
int64_t rst_record_bytes(const RstLayout &l) {
  int64_t values = 0;
  for (int b = 0; b < RST_BLOCKS; b++) values += l.doubles[b];
  return RST_STAMP_BYTES + RST_VALUE_BYTES * values;
}

int rst_block_at(const RstLayout &l, int64_t at) {
  int64_t end = 0;
  int b = 0;
  for (; b < RST_BLOCKS; b++) {
    end += (int64_t)l.doubles[b] * RST_VALUE_BYTES;
    // The strict comparison passes over empty blocks. With 2, 0 and 3 values in the first three
    // blocks the ends are 16, 16 and 40, so offset 16 lies in the third block, RST_MF.
    if (at < end) break;
  }
  return b;
}

void rst_encode_stamp(unsigned char *b, int32_t day, int32_t time) {
  le_put_i32(b, day);
  le_put_i32(b + 4, time);
}

void rst_decode_stamp(const unsigned char *b, int32_t *day, int32_t *time) {
  *day = le_get_i32(b);
  *time = le_get_i32(b + 4);
}

void rst_encode_values(unsigned char *b, const double *v, int count) {
  // The cast makes the offset a size_t product, so a large k does not overflow int.
  for (int k = 0; k < count; k++) le_put_f64(b + (size_t)RST_VALUE_BYTES * k, v[k]);
}

void rst_decode_values(const unsigned char *b, double *v, int count) {
  for (int k = 0; k < count; k++) v[k] = le_get_f64(b + (size_t)RST_VALUE_BYTES * k);
}

// Each part starts where the one before it ends, so a new part must be added to this chain and to
// the divisor in rst_run_parts_of. For 2 control nodes and 3 airflow nodes: kinds 3, storage 5,
// rho 8, source 11, speciesMass 14, doubles 17.
RstRunParts rst_run_parts(int32_t nctrl, int32_t nodes) {
  RstRunParts r;
  r.nctrl = nctrl > 0 ? nctrl : 0;
  r.nodes = nodes > 0 ? nodes : 0;
  r.kinds = RSTR_FIXED;
  r.storage = r.kinds + r.nctrl;
  r.rho = r.storage + r.nodes;
  r.source = r.rho + r.nodes;
  r.speciesMass = r.source + r.nodes;
  r.doubles = r.speciesMass + r.nodes;
  return r;
}

RstRunParts rst_run_parts_of(int32_t n, int32_t nctrl) {
  // The inverse of rst_run_parts: 17 values with 2 control nodes leave 12, so 3 nodes. The
  // division drops a remainder: 19 values also give 3 nodes, and the returned doubles is then 17,
  // not n.
  int32_t after = n - RSTR_FIXED - (nctrl > 0 ? nctrl : 0);
  return rst_run_parts(nctrl, after > 0 ? after / 4 : 0);
}

int32_t rst_run_doubles(int32_t nctrl, int32_t nodes) { return rst_run_parts(nctrl, nodes).doubles; }

// The tag's 4 bytes count even without contaminants; 3 names give 4 + 16 * 3 = 52.
int64_t rst_species_bytes(int32_t nctm) { return 4 + (int64_t)RST_NAME_BYTES * (nctm > 0 ? nctm : 0); }

int64_t rst_records_offset(const RstHeader &h) { return RST_HEADER_BYTES + rst_species_bytes(h.nctm); }

void rst_encode_species(unsigned char *b, const char *const *names, int32_t n) {
  le_put_i32(b, RST_SPECIES_TAG);
  for (int32_t k = 0; k < n; k++) {
    unsigned char *f = b + 4 + (size_t)RST_NAME_BYTES * k;
    // Clearing the whole field first supplies both the padding and the ending zero, since at most
    // 15 characters are copied over it.
    memset(f, 0, RST_NAME_BYTES);
    const char *name = names ? names[k] : nullptr;
    size_t len = name ? strnlen(name, RST_NAME_BYTES - 1) : 0;
    memcpy(f, name ? name : "", len);
  }
}

int rst_decode_species(const unsigned char *b, size_t size, int32_t n, char (*names)[RST_NAME_BYTES], int32_t *tag) {
  if (!b || size < 4) return 1;
  int32_t t = le_get_i32(b);
  // The tag is judged before the full size, so a file without the part gives 2 even when too few
  // bytes follow for the names. rst_species_fit relies on that to tell the two cases apart.
  if (t != RST_SPECIES_TAG && t != RST_SPECIES_TAG_RUN && t != RST_SPECIES_TAG_LINE && t != RST_SPECIES_TAG_HELD)
    return 2;
  if (n < 0 || (int64_t)size < rst_species_bytes(n)) return 1;
  for (int32_t k = 0; k < n; k++) {
    memcpy(names[k], b + 4 + (size_t)RST_NAME_BYTES * k, RST_NAME_BYTES);
    // The bytes come from a file and may fill all 16 places, so the end is forced before the name
    // is used as a string.
    names[k][RST_NAME_BYTES - 1] = '\0';
  }
  if (tag) *tag = t;
  return 0;
}

/* A name as the species part holds it: cut at RST_NAME_BYTES - 1 characters. */
static void partName(char *to, const char *name) {
  // Cut as rst_encode_species cuts, so a 20-character project name still equals its stored 15
  // characters.
  size_t len = name ? strnlen(name, RST_NAME_BYTES - 1) : 0;
  memcpy(to, name ? name : "", len);
  to[len] = '\0';
}

int rst_species_fit(const unsigned char *b, size_t size, int32_t nctm, const char *const *names, const int *nonTrace,
                    RstSpeciesFit *fit, int32_t *column) {
  *fit = RstSpeciesFit{};
  if (nctm < 0 || !b) return RST_SPECIES_SHORT;
  std::unique_ptr<char[][RST_NAME_BYTES]> theirs(new char[(size_t)nctm + 1][RST_NAME_BYTES]);
  int32_t tag = 0;
  int r = rst_decode_species(b, size, nctm, theirs.get(), &tag);
  if (r == 2) {
    // No part: the first record's day stands where the tag would. Records without species
    // values are those of a project without contaminants.
    if (nctm > 0) return RST_SPECIES_UNNAMED;
    // Only nctm 0 reaches this point; runBlock and flowState keep the zeros set at the start, and
    // column has no entries to fill.
    fit->recordsOffset = RST_HEADER_BYTES;
    return RST_SPECIES_FIT;
  }
  if (r != 0) return RST_SPECIES_SHORT;
  // The line's columns in the order the file's form holds them: the line's own, or an earlier
  // engine's (the file's first species, when a non-trace one of the line, carried the
  // remainder; then the other non-trace ones and the trace ones, each in the line's order).
  std::vector<int32_t> order;
  if (tag == RST_SPECIES_TAG || tag == RST_SPECIES_TAG_RUN || tag == RST_SPECIES_TAG_LINE) {
    for (int32_t c = 0; c < nctm; c++) order.push_back(c);
  } else {
    // If no non-trace name matches the file's first, this stays -1 and the loops below still place
    // every column. That is the normal case for a line of trace species only.
    int32_t carrier = -1;
    for (int32_t c = 0; c < nctm && carrier < 0; c++) {
      char mine[RST_NAME_BYTES];
      partName(mine, names ? names[c] : nullptr);
      if (nonTrace && nonTrace[c] && strcmp(mine, theirs[0]) == 0) carrier = c;
    }
    if (carrier >= 0) order.push_back(carrier);
    // Non-trace columns go first, then trace ones, each column entering once. For a line A
    // (trace), B, C (both non-trace) and a file starting with C, the order becomes 2, 1, 0.
    for (int wantNonTrace = 1; wantNonTrace >= 0; wantNonTrace--)
      for (int32_t c = 0; c < nctm; c++)
        if (c != carrier && ((nonTrace && nonTrace[c]) ? 1 : 0) == wantNonTrace) order.push_back(c);
  }
  for (int32_t k = 0; k < nctm; k++) {
    char mine[RST_NAME_BYTES];
    partName(mine, names ? names[order[(size_t)k]] : nullptr);
    if (strcmp(mine, theirs[(size_t)k]) != 0) {
      fit->differs = order[(size_t)k];   // by the line's numbering, whatever the file's order
      memcpy(fit->inFile, theirs[(size_t)k], RST_NAME_BYTES);
      memcpy(fit->inProject, mine, RST_NAME_BYTES);
      return RST_SPECIES_OTHER;
    }
  }
  fit->recordsOffset = RST_HEADER_BYTES + rst_species_bytes(nctm);
  fit->runBlock = tag == RST_SPECIES_TAG || tag == RST_SPECIES_TAG_RUN ? 1 : 0;
  fit->flowState = tag == RST_SPECIES_TAG ? 1 : 0;
  // Filled only once every name has matched, so other verdicts leave the caller's array alone.
  // With order 2, 1, 0 the first species value of a record belongs to the line's column 2.
  if (column)
    for (int32_t k = 0; k < nctm; k++) column[k] = order[(size_t)k];
  return RST_SPECIES_FIT;
}
