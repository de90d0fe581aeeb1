// sim-format: record sizes and the field-by-field encoding of the SIM results file.
#include "sim-format.h"

#include "le-pack.h"

// A part whose save flag is 0 gets size 0 and so drops out of the step sum without a separate
// test. With 2 contaminants, 5 airflow and 5 concentration nodes, 6 links and all parts saved:
// time 24 + 8 = 32, link and node 16 each, conc 4 + 8 = 12.
SimStepLayout sim_step_layout(int32_t nctm, int32_t nafnd, int32_t nccnd, int32_t nafpt, int pf, int zf, int zc) {
  SimStepLayout s;
  s.time = SIM_TIME_BYTES + 4 * nctm;
  s.link = pf ? SIM_LINK_BYTES : 0;
  s.node = zf ? SIM_NODE_BYTES : 0;
  s.conc = zc ? 4 + 4 * nctm : 0;
  // Continuing that example: 32 + 6*16 + 4*16 + 4*12 = 240 bytes. The casts make the products
  // 64-bit. nafnd has to count the ambient; nccnd may be 0, and without its test would take one
  // record off.
  s.step = (int64_t)s.time + (int64_t)nafpt * s.link + (int64_t)(nafnd - 1) * s.node +
           (nccnd > 0 ? (int64_t)(nccnd - 1) * s.conc : 0);
  return s;
}

int64_t sim_data_start(int32_t nafnd, int32_t nccnd, int32_t nafpt) {
  // Each index entry is two words, kind and number, hence 8 bytes: 5 + 5 + 6 entries start the
  // data at 68 + 128 = 196.
  return SIM_HEADER_BYTES + 8 * ((int64_t)nafnd + nccnd + nafpt);
}

void sim_encode_header(unsigned char *b, const int32_t h[SIM_HEADER_WORDS]) {
  for (int k = 0; k < SIM_HEADER_WORDS; k++) le_put_i32(b + 4 * k, h[k]);
}

void sim_decode_header(const unsigned char *b, int32_t h[SIM_HEADER_WORDS]) {
  for (int k = 0; k < SIM_HEADER_WORDS; k++) h[k] = le_get_i32(b + 4 * k);
}

void sim_encode_time(unsigned char *b, int day, int dayType, int32_t time, const double v[4]) {
  LePacker pk{b};
  pk.i16(day);
  pk.i16(dayType);
  pk.i32(time);
  for (int k = 0; k < 4; k++) pk.f32(v[k]);
}

void sim_decode_time(const unsigned char *b, SimTimeFields *t) {
  // The bytes are joined unsigned and then narrowed, so a negative value comes back: FF FF gives
  // 65535, then -1.
  t->day = (int16_t)(uint16_t)(b[0] | b[1] << 8);
  t->dayType = (int16_t)(uint16_t)(b[2] | b[3] << 8);
  t->time = le_get_i32(b + 4);
  for (int k = 0; k < 4; k++) t->v[k] = le_get_f32(b + 8 + 4 * k);
}

void sim_encode_quad(unsigned char *b, int32_t nr, double a, double c, double d) {
  LePacker pk{b};
  pk.i32(nr);
  pk.f32(a);
  pk.f32(c);
  pk.f32(d);
}

void sim_decode_quad(const unsigned char *b, int32_t *nr, float v[3]) {
  *nr = le_get_i32(b);
  for (int k = 0; k < 3; k++) v[k] = le_get_f32(b + 4 + 4 * k);
}

void sim_encode_floats(unsigned char *b, const double *v, int count) {
  for (int k = 0; k < count; k++) le_put_f32(b + 4 * k, (float)v[k]);
}

void sim_decode_floats(const unsigned char *b, float *v, int count) {
  for (int k = 0; k < count; k++) v[k] = le_get_f32(b + 4 * k);
}

void sim_encode_word(unsigned char *b, int32_t v) { le_put_i32(b, v); }
int32_t sim_decode_word(const unsigned char *b) { return le_get_i32(b); }
