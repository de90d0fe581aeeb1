// rst-format: the restart file's header words, record size and field-by-field encoding.
#include "rst-format.h"

#include <cstring>

#include "le-pack.h"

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
  for (int k = 0; k < count; k++) le_put_f64(b + (size_t)RST_VALUE_BYTES * k, v[k]);
}

void rst_decode_values(const unsigned char *b, double *v, int count) {
  for (int k = 0; k < count; k++) v[k] = le_get_f64(b + (size_t)RST_VALUE_BYTES * k);
}

int64_t rst_species_bytes(int32_t nctm) { return 4 + (int64_t)RST_NAME_BYTES * (nctm > 0 ? nctm : 0); }

int64_t rst_records_offset(const RstHeader &h) { return RST_HEADER_BYTES + rst_species_bytes(h.nctm); }

void rst_encode_species(unsigned char *b, const char *const *names, int32_t n) {
  le_put_i32(b, RST_SPECIES_TAG);
  for (int32_t k = 0; k < n; k++) {
    unsigned char *f = b + 4 + (size_t)RST_NAME_BYTES * k;
    memset(f, 0, RST_NAME_BYTES);
    const char *name = names ? names[k] : nullptr;
    size_t len = name ? strnlen(name, RST_NAME_BYTES - 1) : 0;
    memcpy(f, name ? name : "", len);
  }
}

int rst_decode_species(const unsigned char *b, size_t size, int32_t n, char (*names)[RST_NAME_BYTES]) {
  if (!b || size < 4) return 1;
  if (le_get_i32(b) != RST_SPECIES_TAG) return 2;
  if (n < 0 || (int64_t)size < rst_species_bytes(n)) return 1;
  for (int32_t k = 0; k < n; k++) {
    memcpy(names[k], b + 4 + (size_t)RST_NAME_BYTES * k, RST_NAME_BYTES);
    names[k][RST_NAME_BYTES - 1] = '\0';
  }
  return 0;
}
