// sim-format: the layout of the SIM results file, the one description that the engine's
// writer (sim-out) and the editor's reader (sim-file) both use: the header's words and their
// order, the sizes of every record, the size of one step and the encoding of each record.
// It opens, reads and writes no file and checks no value: what a header may hold for a
// project is the reader's business, what may be written the writer's.
//
// The file: a header of SIM_HEADER_WORDS little-endian 32-bit words; the index tables (node
// kinds and numbers, again for the concentration nodes when concentrations are saved, then
// link kinds and numbers), each a 32-bit word an entry; then per simulated day its step
// records and one day summary of the same shape. A step record is a time record (followed by
// the ambient's mass fractions), one 16-byte record a link, one 16-byte record a node and one
// concentration record a node (the ambient, the last node, has neither), each part present
// only when the header's save flag for it is set. Day summaries put the day's extremes in
// the same fields. The file ends with a trailer of solver counters.
#ifndef NORVEL_SIM_FORMAT_H
#define NORVEL_SIM_FORMAT_H

#include <cstdint>

enum {
  SIM_VERSION = 24,
  SIM_HEADER_BYTES = 68,
  SIM_TIME_BYTES = 24,     // the time record without its ambient mass fractions
  SIM_LINK_BYTES = 16,     // {number, dP Pa, F0 kg/s, F1 kg/s}
  SIM_NODE_BYTES = 16,     // {number, T K, gage pressure Pa, density kg/m3}
  SIM_TRAILER_WORDS = 16   // solver counters, then the factorisation histogram's bins
};

/* The header's words, in file order. */
enum SimHeaderWord {
  SIMH_VERSION,   // SIM_VERSION
  SIMH_ZONES,     // zones of the network
  SIMH_PATHS,     // airflow paths
  SIMH_NCTM,      // contaminants (the ambient's and each concentration record's values)
  SIMH_JCTS,      // junctions and terminals
  SIMH_DUCTS,     // duct segments
  SIMH_DT,        // listing step [s]
  SIMH_DATE0,     // first day of the year 1..365
  SIMH_TIME0,     // its first time of the day [s]
  SIMH_DATE1,     // last day
  SIMH_TIME1,     // its last time [s]
  SIMH_PF,        // link records saved (0/1)
  SIMH_ZF,        // node records saved (0/1)
  SIMH_ZC,        // concentration records saved (0/1)
  SIMH_NAFND,     // airflow nodes, the ambient included (last)
  SIMH_NCCND,     // nodes of the concentration index (NAFND or 0)
  SIMH_NAFPT,     // airflow links
  SIM_HEADER_WORDS
};
static_assert(SIM_HEADER_BYTES == 4 * SIM_HEADER_WORDS, "the header is its words");

/* The record parts of one step, in bytes; 0 for a part not saved. */
struct SimStepLayout {
  int32_t time;      // time record with the ambient's mass fractions
  int32_t link;      // one link record
  int32_t node;      // one node record
  int32_t conc;      // one concentration record
  int64_t step;      // the whole step: time, every link, every node and concentration but the ambient's
};
SimStepLayout sim_step_layout(int32_t nctm, int32_t nafnd, int32_t nccnd, int32_t nafpt, int pf, int zf, int zc);
/* Bytes of the header and the index tables: where the first day's records start. */
int64_t sim_data_start(int32_t nafnd, int32_t nccnd, int32_t nafpt);

/* The header's words to and from their bytes (SIM_HEADER_BYTES). */
void sim_encode_header(unsigned char *b, const int32_t h[SIM_HEADER_WORDS]);
void sim_decode_header(const unsigned char *b, int32_t h[SIM_HEADER_WORDS]);

/* A time record (SIM_TIME_BYTES): the day, its day type, the time of day and four ambient
 * values: temperature K, barometric pressure Pa, wind speed m/s and direction deg at a step;
 * the day's highest and lowest temperature and wind speed in a day summary. */
struct SimTimeFields {
  int16_t day, dayType;
  int32_t time;
  float v[4];
};
void sim_encode_time(unsigned char *b, int day, int dayType, int32_t time, const double v[4]);
void sim_decode_time(const unsigned char *b, SimTimeFields *t);

/* A link or node record (16 bytes): a number and three values (narrowed to float). */
void sim_encode_quad(unsigned char *b, int32_t nr, double a, double c, double d);
void sim_decode_quad(const unsigned char *b, int32_t *nr, float v[3]);

/* A row of count single-precision values (mass fractions) at b. */
void sim_encode_floats(unsigned char *b, const double *v, int count);
void sim_decode_floats(const unsigned char *b, float *v, int count);

/* A 32-bit word (index tables, record numbers, trailer). */
void sim_encode_word(unsigned char *b, int32_t v);
int32_t sim_decode_word(const unsigned char *b);

#endif
