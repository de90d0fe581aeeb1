// rst-format: the layout of the restart file ".rst", the one description that the engine's
// writer and reader (restart) and the editor's look at its header (run-checks) both use: the
// header's words and their order, the blocks of a day record and the encoding of each field.
// It opens, reads and writes no file and checks no value but one: whose species a file holds
// (rst_species_fit), so that the engine and the editor give one verdict on it. Whether the
// header's counts fit a project is each reader's business, what a block holds the engine's.
//
// The file: a header of RST_HEADER_WORDS little-endian 32-bit words, then the species part
// (the tag RST_SPECIES_TAG, then the name of each of the nctm contaminants in the order of the
// contaminants line, which is the order of their values in every record, RST_NAME_BYTES each,
// padded with zero bytes), then one day record per
// simulated day (and one at the end of the run), each of RstHeader.SizeData bytes: a stamp of
// two 32-bit words (the day of the year and the time of day in seconds), then the blocks of
// RstBlock in that order, every value an IEEE double. A block that holds nothing takes no
// bytes. The last block, the run block (RstRunValue), says how the record was made, the flow
// state block before it what the links' flow models carry from one step to the next; files
// written before the flow state block existed (tag "NVSR") hold every block but it, files
// written before the run block existed (tags "NVSL", "NVSP", no part) every block but these
// two.
#ifndef NORVEL_RST_FORMAT_H
#define NORVEL_RST_FORMAT_H

#include <cstddef>
#include <cstdint>

/* The header's words, in file order. */
enum RstHeaderWord {
  RSTH_NZONE,   // zones of the project
  RSTH_NPATH,   // airflow paths
  RSTH_NCTM,    // contaminants
  RSTH_NJCT,    // junctions, terminals included
  RSTH_NDCT,    // duct segments
  RSTH_NSRC,    // source/sinks plus boundary-layer sinks plus deposition sinks
  RSTH_NCTRL,   // control nodes
  RSTH_DATE0,   // first day of the run 1..365
  RSTH_DATE1,   // last day of the run: the last record's day
  RSTH_SIZE,    // bytes of one day record
  RST_HEADER_WORDS
};
enum {
  RST_COUNT_WORDS = RSTH_DATE0,   // the leading words: the project's counts a file must match
  RST_HEADER_BYTES = 40,
  RST_STAMP_BYTES = 8,            // a record's day and time
  RST_VALUE_BYTES = 8             // one value of a block
};
static_assert(RST_HEADER_BYTES == 4 * RST_HEADER_WORDS, "the header is its words");

/* The header: the project's counts, the run's first and last day and the record size. */
struct RstHeader {
  int32_t nzone, npath, nctm, njct, ndct;
  int32_t nsrc;       // source/sinks plus boundary-layer sinks plus deposition sinks
  int32_t nctrl;
  int32_t date0, date1;
  int32_t SizeData;   // bytes of one day record: the stamp and 8 bytes a value of the blocks
};

/* The header as its words, in file order (RstHeaderWord). */
void rst_header_words(const RstHeader &h, int32_t w[RST_HEADER_WORDS]);

/* The header to its RST_HEADER_BYTES bytes, and back from the n bytes at b: 0 decoded, 1 when
 * n is short of a whole header (h then untouched). */
void rst_encode_header(unsigned char *b, const RstHeader &h);
int rst_decode_header(const unsigned char *b, size_t n, RstHeader *h);

/* The species part: a file whose mass fractions and filter loadings are read back must hold
 * them for the same species in the same order, which counts alone cannot tell (a reordered
 * contaminants line, one species removed and another added). Its tag says in which order the
 * names (and the values of every record) stand:
 *  - "NVSF": the contaminants line's order, the order of every other stored result (and
 *    every record ends with the flow state block and the run block);
 *  - "NVSR": the same, written before the flow state block existed (records end with the run
 *    block alone);
 *  - "NVSL": the same order, written before the run block existed;
 *  - "NVSP": the order an earlier engine held them in, the species that carried the air's
 *    remainder first, then the other non-trace and the trace ones each in the line's order.
 * Where a file without the part (written before it existed) has its first record's day,
 * 1..365, so such a file is told apart. */
enum {
  RST_SPECIES_TAG = 0x4653564E,        // "NVSF": the line's order; the records end with the flow state and run blocks
  RST_SPECIES_TAG_RUN = 0x5253564E,    // "NVSR": the line's order; the records end with the run block
  RST_SPECIES_TAG_LINE = 0x4C53564E,   // "NVSL": the line's order, records without the run block
  RST_SPECIES_TAG_HELD = 0x5053564E,   // "NVSP"
  RST_NAME_BYTES = 16                  // a species name of at most 15 characters and its zero byte
};
/* Bytes of the species part of nctm names (a negative count: none). */
int64_t rst_species_bytes(int32_t nctm);
/* Offset of the first day record of a file written today: the header and the species part
 * of its nctm names (a file of another form: RstSpeciesFit.recordsOffset). */
int64_t rst_records_offset(const RstHeader &h);
/* The species part of the n names, in the contaminants line's order, to rst_species_bytes(n)
 * bytes at b (a longer name is cut at RST_NAME_BYTES - 1 characters; a null name is written
 * empty). */
void rst_encode_species(unsigned char *b, const char *const *names, int32_t n);
/* The n names of the species part at the size bytes at b, each into names[k] (zero-ended):
 * 0 decoded, 1 when size is short of the part, 2 when the part's tag is neither form's (a
 * file written before it existed). *tag (when given) gets the tag. names untouched unless 0. */
int rst_decode_species(const unsigned char *b, size_t size, int32_t n, char (*names)[RST_NAME_BYTES],
                       int32_t *tag = nullptr);

/* The one verdict on a file's species part, the engine's before it reads a record and the
 * editor's before it offers the file's days. The project's nctm simulated species are given
 * in the contaminants line's order: names and nonTrace (1 for a non-trace species). The file
 * fits when
 *  - its part is "NVSF", "NVSR" or "NVSL" and names the line's species in the line's order;
 *  - its part is "NVSP" and names them in the order an earlier engine held that same line in,
 *    whichever non-trace species carried the remainder (it may carry another today);
 *  - it has no part and the project no contaminants (its records hold no species values).
 * A file without the part for a project with contaminants cannot say whose values it holds. */
enum RstSpeciesVerdict {
  RST_SPECIES_FIT = 0,
  RST_SPECIES_SHORT = 1,     // the file ends inside the part
  RST_SPECIES_UNNAMED = 2,   // no part, and the project has contaminants
  RST_SPECIES_OTHER = 3      // other species, or the same ones in another order
};
struct RstSpeciesFit {
  int64_t recordsOffset;   // FIT: the first day record's offset
  int32_t runBlock;        // FIT: 1 when its records hold the run block ("NVSF", "NVSR")
  int32_t flowState;       // FIT: 1 when they hold the flow state block too ("NVSF")
  int32_t differs;         // OTHER: the line's column (0-based) of the first species that differs
  char inFile[RST_NAME_BYTES], inProject[RST_NAME_BYTES];   // OTHER: the names there
};
/* The verdict (RstSpeciesVerdict) on the size bytes at b that follow the header of a file of
 * nctm contaminants (at most rst_species_bytes(nctm) are read; fewer when the file is
 * shorter). On FIT, column (nctm entries, when given) gets the line's column of each value
 * of a record's species, in the order the file holds them. */
int rst_species_fit(const unsigned char *b, size_t size, int32_t nctm, const char *const *names, const int *nonTrace,
                    RstSpeciesFit *fit, int32_t *column);

/* The blocks of a day record, in record order, and the values each holds. */
enum RstBlock {
  RST_NODES, RST_LINKS, RST_MF, RST_FILTERS, RST_SOURCES, RST_BLS, RST_DVR, RST_CTRL, RST_FLOW_STATE, RST_RUN,
  RST_BLOCKS
};
/* The run block: how the record's state was made, so that a run started from it can judge and
 * continue it whatever its own settings: the airflow tolerances its solves converged to
 * (afrcnvg, afacnvg), the length of the step that ended at it (s: the time since the
 * controls' last evaluation, which their next one integrates over), then the kind of each
 * control node (its keyword's number; nctrl values), the air mass change of each node in
 * that step as the airflow solve counted it (kg/s, 0 where air storage does not count; one
 * value a node, in list order), each node's air density (kg/m3, one a node: with steady
 * airflow the run keeps the initialisation's densities, which no state value gives back) and
 * each node's net air source as that solve counted it (kg/s, one a node: the sources' air its
 * link flows carry, which the sources of a later moment need not add) and each node's air
 * mass as the last non-trace species step counted it (kg, one a node: the species masses the
 * next step starts from; the node's own air mass has moved on with the step's gas constant). */
enum RstRunValue { RSTR_AFRCNVG, RSTR_AFACNVG, RSTR_STEP, RSTR_FIXED };
/* Where the parts of a run block stand, as offsets in values from its first one: the
 * RstRunValue values, then kinds (nctrl values), then storage, rho, source and speciesMass
 * (nodes values each, in list order). The one place that knows the block's order. */
struct RstRunParts {
  int32_t nctrl, nodes;   // control nodes, airflow nodes
  int32_t kinds;          // each control node's kind
  int32_t storage, rho, source, speciesMass;
  int32_t doubles;        // the block's values
};
/* The run block of nctrl control nodes and nodes airflow nodes (a negative count: none). */
RstRunParts rst_run_parts(int32_t nctrl, int32_t nodes);
/* The run block of n values of a run of nctrl control nodes: its nodes are the whole fours of
 * values after the kinds (none when n holds no more than the fixed values and the kinds). */
RstRunParts rst_run_parts_of(int32_t n, int32_t nctrl);
/* Values of the run block of nctrl control nodes and nodes airflow nodes. */
int32_t rst_run_doubles(int32_t nctrl, int32_t nodes);
/* The flow state block: what the links' flow models carry from one step to the next and
 * start their next solve from, which no other value of the record gives back (a start that
 * differs in the last digits moves the next step's flows within the airflow tolerance, and
 * the run from there on away from the uninterrupted one). For each link, in list order, its
 * RstFlowStateValue values: its stack pressure (Pa; a steady-airflow run keeps its
 * initialisation's whatever the gas constants do since), the last fan-curve or
 * curve-inversion solution, and for a duct link the last turbulent 1/sqrt(f) and the last
 * transitional Reynolds number of its friction model (0 for other links). */
enum RstFlowStateValue { RSTF_STACK, RSTF_SOLVER, RSTF_DUCT_G, RSTF_DUCT_RE, RSTF_PER_LINK };
struct RstLayout {
  int32_t doubles[RST_BLOCKS];
};
/* Bytes of one day record of the layout (the header's SizeData). */
int64_t rst_record_bytes(const RstLayout &l);
/* The block that byte offset at of a record's blocks (0: the first value after the stamp)
 * lies in; RST_BLOCKS at or past their end. */
int rst_block_at(const RstLayout &l, int64_t at);

/* A record's stamp (RST_STAMP_BYTES): the day of the year and the time of day [s]. */
void rst_encode_stamp(unsigned char *b, int32_t day, int32_t time);
void rst_decode_stamp(const unsigned char *b, int32_t *day, int32_t *time);

/* A block's count values (count x RST_VALUE_BYTES bytes at b). */
void rst_encode_values(unsigned char *b, const double *v, int count);
void rst_decode_values(const unsigned char *b, double *v, int count);

#endif
