// cfd-input: the positional reader of the ".CFD" file and the set-up of a case. Lines are
// read whole and refused when too long (a split line would shift every later record); a
// number that does not convert is refused with its record, never left at an old value.
#include "cfd-input.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cfd-log.h"
#include "cfd-openings.h"
#include "cfd-store.h"
#include "cfd-text.h"
#include "cfd-ucd.h"
#include "error-trap.h"
#include "mem-pages.h"

// Turns the positional text of a case into a CfdCase, checks it and builds the model's global
// state from it. input() drives the chain: defaults, then cfd_parse in record order, then the
// values a coupled run takes from the engine, then cfd_setup, which fills cfdInp, cfdRun, cfdf and
// cfdObj. A case made in memory enters at cfd_setup. The schedule file has to be begun before
// cfd_setup, because setupObjects reads scheduled items from it and then ends it. Object and slice
// arrays stay allocated between runs and are remade when their size changes, until cfd_input_free
// releases them.
CfdInput cfdInp;
CfdObjects cfdObj;
CfdCouplingHooks cfdHooks;

namespace {

int areaTablesWritten = 0;   // the run log shows the face areas once per process

/* One value line of numbers into out, in order, comma-separated; the line number of the
 * value line goes to *line when given. */
double readOne(CfdValues &v, double *) { return v.real(); }
// The pointer is not used; its type alone selects the overload, so numbers<T> converts each field
// as a real or an integer according to T.
int readOne(CfdValues &v, int *) { return v.integer(); }
template <class T>
void numbers(CfdText &r, const char *rec, int freeLines, std::initializer_list<T *> out, int *line = nullptr) {
  CfdValues v(r, r.value(rec, freeLines));
  // Building v has already read the value line, so r.line is now the number of that line;
  // checkCase later cites it in its messages.
  if (line) *line = r.line;
  size_t n = 0;
  for (T *p : out) {
    *p = readOne(v, p);
    // A comma is required between values but not after the last one: three targets take two
    // commas, and whatever follows the third number is not looked at here.
    if (++n < out.size()) v.comma();
  }
}

/* A list of n reals separated by blanks, tabs or line ends, possibly over several lines;
 * the rest of the line holding the last number is dropped. */
void readList(CfdText &r, const char *rec, int freeLines, int n, std::vector<double> &out) {
  r.record = rec;
  r.skip(freeLines);
  out.clear();
  r.need();
  const char *p = r.buf;
  // Counts numbers, not lines. With n = 3, the lines "0.5 0.5" and "1.0 9" give {0.5, 0.5, 1.0},
  // and the 9 is dropped with the rest of its line.
  while ((int)out.size() < n) {
    while (*p == ' ' || *p == '\t') p++;
    if (*p == '\0') {
      r.need();
      p = r.buf;
      continue;
    }
    char *end;
    double v = strtod(p, &end);
    // strtod leaves end at p when nothing converts, but it accepts "inf" and "nan" and turns an
    // overflowing number into infinity, so finiteness needs its own test.
    if (end == p || !std::isfinite(v)) r.fatal("cannot read a cell width from \"%s\"", p);
    out.push_back(v);
    p = end;
  }
}

/* A switch: the first of the deciding characters met from the value line on. */
char readSwitch(CfdText &r, const char *rec, int freeLines, const char *deciding) {
  r.record = rec;
  r.skip(freeLines);
  for (;;) {
    // Lines without a deciding character are passed over. With "TtFf", the text ".false." is
    // decided at its second character and returns 'f'.
    if (!r.next(CFD_TITLE_MAX)) r.fatal("the file ends before the switch of this record%s");
    for (const char *p = r.buf; *p; p++)
      if (strchr(deciding, *p)) return *p;
  }
}

/* Values of the record just read that no run can use: each would stall the iteration or fill
 * the fields with NaN (a false time step of 0 divides by 0, a relaxation factor of 0 never
 * moves a field, one above 1 amplifies every change). */
void relaxationFactor(CfdText &r, const char *name, double v) {
  // The negated form also refuses NaN, for which both comparisons are false; testing v <= 0 || v >
  // 1 would let it through.
  if (!(v > 0.0 && v <= 1.0)) r.fatal("the under-relaxation factor %s of %g is outside (0, 1]", name, v);
}
void falseTimeSteps(CfdText &r, const double *dt, const char *const *names) {
  // A null name marks a slot that is not checked; the callers use it for DTF_5 and DTF_6, which
  // they have just set to 1e30 themselves.
  for (int n = 0; n < CFD_FALSE_STEPS; n++)
    if (names[n] && !(dt[n] > 0.0)) r.fatal("the false time step %s of %g s is not above 0", names[n], dt[n]);
}
/* A temperature read in degC, held in K. */
void aboveAbsoluteZero(CfdText &r, const char *name, double kelvin) {
  if (!(kelvin > 0.0)) r.fatal("the %s of %g C is not above absolute zero (-273 C)", name, kelvin - CFD_KELVIN);
}

// Reads three value lines, one per direction: the first after freeBefore free lines, the other two
// after one each. The record name is taken from r.record, so the caller must set it first. Signs
// are kept, because a negative pair has a meaning for openings and walls; the ranges are checked
// later by checkCase.
void readRange(CfdText &r, CfdRange &g, int freeBefore) {
  CfdValues v(r, r.value(r.record, freeBefore));
  g.i1 = v.intThenComma();
  g.i2 = v.integer();
  CfdValues w(r, r.value(r.record, 1));
  g.j1 = w.intThenComma();
  g.j2 = w.integer();
  CfdValues z(r, r.value(r.record, 1));
  g.k1 = z.intThenComma();
  g.k2 = z.integer();
}

// Reads a count that sits alone on its value line. Zero is valid and leaves the list of that item
// empty.
int readCount(CfdText &r, const char *rec, int freeLines) {
  CfdValues v(r, r.value(rec, freeLines));
  int n = v.integer();
  if (n < 0) r.fatal("a count of %s%g is below 0", "", n);
  return n;
}

// Reads the opening counts, then either leaves the openings to the coupling hook (mode 1) or reads
// them here. Inlets come first: with nin = 2 and nout = 1, entries 0 and 1 are inlets and entry 2
// is an outlet.
void readOpenings(CfdText &r, int mode, CfdCase &c) {
  CfdValues v(r, r.value("11", 2));
  int nin = v.intThenComma();
  int nout = v.integer();
  if (nin < 0 || nout < 0) r.fatal("a count of openings is below 0%s");
  // Tested by subtraction because nin + nout could overflow an int, which is undefined; the
  // message forms the sum in double.
  if (nin > INT_MAX - nout) r.fatal("%s%g openings in all are more than a case can hold", "", (double)nin + nout);
  if (mode == 1) {
    // The hook receives the open stream and the address of the line counter, so lines it reads can
    // be counted and later messages still name the right line. A hook that is not set, or one
    // returning 0, ends the run.
    if (!cfdHooks.incfd || !cfdHooks.incfd(r.f, r.path, &r.line, c)) {
      errorReport(FATAL, __FILE__, __LINE__, "Error when getting boundary conditions from NORVEL", "");
      exit(2);
    }
    return;
  }
  for (int n = 0; n < nin + nout; n++) {
    CfdOpeningSpec o;
    o.inlet = n < nin;
    r.record = "12";
    r.skip(1);
    r.need();
    o.name = r.buf;
    o.at = CfdSource{r.path, r.line};
    readRange(r, o.range, 1);
    CfdValues last(r, r.value("12", 1));
    o.kind = last.intThenComma();
    o.value = last.realThenComma();
    o.temperature = last.real() + CFD_KELVIN;
    // Checked after the shift to K, so a value at or below absolute zero stops at its own opening
    // instead of entering the case.
    aboveAbsoluteZero(r, "opening temperature", o.temperature);
    // a standalone case with contaminants: the mass fractions of the air brought in follow
    o.fractions.clear();
    while ((int)o.fractions.size() < cpl.cpl_nctm && last.optionalComma()) o.fractions.push_back(last.real());
    if (o.kind != CFD_OPEN_MASS && o.kind != CFD_OPEN_PRESSURE)
      r.fatal("opening kind %s%g is neither 1 (mass flow) nor 2 (pressure)", "", o.kind);
    o.coef = 0.0;   // pressure openings: linear law, coefficient 0, exponent 1
    o.expo = 1.0;
    o.mtype = 1;
    c.openings.push_back(o);
  }
}

// Reads the block count, then for each block a name line, three range lines and a line with its
// kind and heat.
void readBlocks(CfdText &r, CfdCase &c) {
  c.set.NBL = readCount(r, "13", 2);
  for (int b = 0; b < c.set.NBL; b++) {
    CfdBlockSpec k;
    r.record = "14";
    r.skip(1);
    r.need(CFD_TITLE_MAX);
    k.name = r.buf;
    k.at = CfdSource{r.path, r.line};
    readRange(r, k.range, 1);
    CfdValues v(r, r.value("14", 1));
    k.kind = v.integer();
    // A block of negative kind has no heat on its line; setupObjects gets its data from the
    // schedule file instead.
    if (k.kind >= 0) {
      v.comma();
      k.heat = v.real();
    }
    c.blocks.push_back(k);
  }
}

// Reads either wall list, since both share one layout: records 15 and 16 for walls of given
// temperature, 17 and 18 for walls of given flux. Only flux walls can carry contaminant sources.
void readWalls(CfdText &r, CfdCase &c, bool flux) {
  const char *countRec = flux ? "17" : "15", *rec = flux ? "18" : "16";
  int n = readCount(r, countRec, 2);
  (flux ? c.set.NWQ : c.set.NWT) = n;
  for (int w = 0; w < n; w++) {
    CfdWallSpec wall;
    r.record = rec;
    readRange(r, wall.range, 3);
    wall.at = CfdSource{r.path, r.line - 4};
    CfdValues v(r, r.value(rec, 1));
    double value = v.real();
    // A value equal to the mark, within 1e-10, is no temperature or flux but says that the wall
    // follows a schedule, which setupObjects reads.
    wall.scheduled = std::fabs(value - CFD_UCD_MARK) <= 1e-10;
    if (!flux) {
      // A scheduled wall holds 0 as a placeholder, which is why the absolute zero check below has
      // to leave it out.
      wall.value = wall.scheduled ? 0.0 : value + CFD_KELVIN;
      if (!wall.scheduled) aboveAbsoluteZero(r, "wall temperature", wall.value);
    } else {
      wall.value = value;
      int count = 0;
      // The species count is optional: a line with the flux alone leaves count at 0 and no species
      // lines are read.
      if (!wall.scheduled && v.optionalComma()) count = v.integer();
      if (!wall.scheduled) {
        if (count < 0) r.fatal("Wall contamniant source must be set%s");
        if (count > CFD_MAX_SPECIES) r.fatal("Total number of contamniants at wall must less than 5%s");
        if (count > cpl.cpl_nctm) r.fatal("Total number of contamniants at wall must be less than %s%g", "", cpl.cpl_nctm);
        // Species lines follow one another directly, with no free line between them, so each is
        // fetched with need() and not with value().
        for (int s = 0; s < count; s++) {
          r.need();
          CfdValues sv(r, r.buf);
          CfdWallSpec::Species sp;
          sp.s = sv.intThenComma();
          sp.source = sv.realThenComma();
          sp.cutoff = sv.real();
          // The number is later used as a column index of CNAW and CNAWCUT, whose columns run from
          // 1 to CFD_MAX_SPECIES.
          if (sp.s < 1 || sp.s > CFD_MAX_SPECIES) r.fatal("species number %s%g outside 1..5", "", sp.s);
          wall.species.push_back(sp);
        }
      }
    }
    (flux ? c.fluxWalls : c.tempWalls).push_back(wall);
  }
}

// The count and the indices share one line: "3,4,8,12" gives count 3 and the list {4, 8, 12}. The
// slot is the record number, under which checkCase looks up the line for its message.
void readSlices(CfdText &r, const char *rec, int &count, std::vector<int> &list, int lineOfSlot[], int slot) {
  CfdValues v(r, r.value(rec, 2));
  lineOfSlot[slot] = r.line;
  count = v.integer();
  if (count < 0) r.fatal("a slice count of %s%g is below 0", "", count);
  list.clear();
  for (int n = 0; n < count; n++) {
    v.comma();
    list.push_back(v.integer());
  }
}

}  // namespace

// Gives a case usable starting values, so that one built in memory only has to set what differs.
// Temperatures and their limits are in K here, as they are after cfd_parse.
CfdCase cfd_case_defaults(void) {
  CfdCase c;
  CfdInput &s = c.set;
  s.CTMTOL = 1e-3;
  s.CTMMAXIT = 100;
  s.OUTSTEPS = 1;
  s.FLOWTOL = 1e-3;
  s.FLOWMAXIT = 1000;
  s.LAMINAR = 1;
  s.SCHEMEU = s.SCHEMEV = s.SCHEMEW = s.SCHEMET = s.SCHEMEC = 2;
  s.TINIT = s.TREF = 20.0 + CFD_KELVIN;
  s.UMIN = s.VMIN = s.WMIN = -100.0;
  s.UMAX = s.VMAX = s.WMAX = 100.0;
  s.TMIN = -50.0 + CFD_KELVIN;
  s.TMAX = 150.0 + CFD_KELVIN;
  s.RELAXU = s.RELAXV = s.RELAXW = s.RELAXT = s.RELAXC = 0.5;
  s.RELAXP = 0.3;
  s.RELAX6 = s.RELAX7 = 1.0;
  for (double &d : s.VDTF) d = 1e30;
  s.RESPRINT = 10;
  // Node 1 is a boundary node and 2 the first interior one, so this reference cell passes
  // checkCase even in a direction of a single cell.
  s.PREFI = s.PREFJ = s.PREFK = 2;
  s.RETI1 = s.RETJ1 = 2;
  s.RETI2 = s.RETJ2 = 2;
  s.RETISTEP = s.RETJSTEP = 1;
  s.RHO = 1.2;
  s.VISLAM = 1.5e-5;
  s.CP = 1006.0;
  s.PRANDTL = 0.9;
  // Set-up messages name a file; a case that never came from one shows this text instead, and
  // cfd_parse replaces it with the path.
  c.at.file = "(case in memory)";
  return c;
}

// Makes a uniform grid whose lengths agree with the widths: nx = 10 and dx = 0.5 give XLEN = 5 and
// ten widths of 0.5. The agreement matters because coordinates() puts the last node at the length,
// not at the sum of the widths.
CfdCase cfd_case_box(int nx, int ny, int nz, double dx, double dy, double dz) {
  CfdCase c = cfd_case_defaults();
  c.set.NCELLX = nx, c.set.NCELLY = ny, c.set.NCELLZ = nz;
  c.set.XLEN = nx * dx, c.set.YLEN = ny * dy, c.set.ZLEN = nz * dz;
  c.dx.assign((size_t)nx, dx);
  c.dy.assign((size_t)ny, dy);
  c.dz.assign((size_t)nz, dz);
  return c;
}

// Removes both kinds of quotes in place; out never runs ahead of p, so no character is overwritten
// before it is read. The title "Room 'A'" becomes Room A.
void cfd_check_title(char *title) {
  char *out = title;
  for (const char *p = title; *p; p++)
    if (*p != '"' && *p != '\'') *out++ = *p;
  *out = '\0';
  size_t n = strlen(title);
  // One newline at the end is dropped. A newline still left after that lies inside the title and
  // ends the run below.
  if (n > 0 && title[n - 1] == '\n') title[n - 1] = '\0';
  if (strpbrk(title, "\n\"'")) {
    errorReport(FATAL, __FILE__, __LINE__,
                "Please remove ' and \" in your case title manually for the reason of Tecplot output, exit", "");
    exit(2);
  }
}

// Reads the records strictly in file order. Each call states how many free lines precede its value
// line, so a record that is not needed must still be read, or everything after it shifts. Values
// are stored as given apart from unit changes and node numbering; checks against the grid are left
// to checkCase.
void cfd_parse(int mode, FILE *f, const char *path, CfdCase &c) {
  CfdText r(f, path);
  CfdInput &s = c.set;
  c.at.file = path;
  r.record = "1";
  r.need(CFD_TITLE_MAX);
  strncpy(s.title, r.buf, sizeof s.title - 1);
  // strncpy writes no terminator when the title fills the buffer, so the last byte is set
  // explicitly.
  s.title[sizeof s.title - 1] = '\0';
  cfd_check_title(s.title);
  {
    CfdValues v(r, r.value("2", 10));
    s.CFDDT = v.realThenComma();
    s.CTMENDT = v.realThenComma();
    s.CTMTOL = v.realThenComma();
    s.CTMMAXIT = v.intThenComma();
    s.OUTSTEPS = v.intThenComma();
    // The last two integers of this record are read and dropped, but they must be present and
    // convert.
    v.intThenComma();
    v.integer();
  }
  s.ENERGY = CfdValues(r, r.value("3", 2)).integer();
  {
    CfdValues v(r, r.value("4", 5));
    s.FLOWTOL = v.realThenComma();
    s.FLOWMAXIT = v.integer();
    if (!(s.FLOWTOL > 0.0)) r.fatal("the airflow tolerance FLOWTOL of %s%g is not above 0", "", s.FLOWTOL);
  }
  char sw = readSwitch(r, "5", 2, "TtFf");
  s.LAMINAR = sw == 'T' || sw == 't';
  // Record 5a is in the file only when the flow is not laminar; asking for it in a laminar case
  // would swallow lines of record 6.
  if (!s.LAMINAR) {
    s.TURBMODEL = CfdValues(r, r.value("5a", 2)).integer();
    // Only the zero-equation model has its equations here: k-epsilon needs transport
    // equations and storage this model does not have.
    if (s.TURBMODEL != 0) r.fatal("turbulence model %s%g is not available (only 0, the zero-equation model)", "", s.TURBMODEL);
  }
  numbers<double>(r, "6", 7, {&s.XLEN, &s.YLEN, &s.ZLEN}, &c.lineOf[6]);
  numbers<int>(r, "7", 3, {&s.NCELLX, &s.NCELLY, &s.NCELLZ}, &c.lineOf[7]);
  {
    if (s.NCELLX < 1 || s.NCELLY < 1 || s.NCELLZ < 1) r.fatal("every cell count must be at least 1%s");
    // NI = NCELLX + 2 nodes, and every node number must stay an int
    if (s.NCELLX > INT_MAX - 2 || s.NCELLY > INT_MAX - 2 || s.NCELLZ > INT_MAX - 2)
      r.fatal("a cell count above %s%g cannot be held", "", INT_MAX - 2);
  }
  // The width lists carry no count of their own, so the cell counts of record 7 have to be known
  // and checked before this point.
  readList(r, "8", 3, s.NCELLX, c.dx);
  c.lineOf[8] = r.line;
  readList(r, "9", 1, s.NCELLY, c.dy);
  c.lineOf[9] = r.line;
  readList(r, "10", 1, s.NCELLZ, c.dz);
  c.lineOf[10] = r.line;
  readOpenings(r, mode, c);
  readBlocks(r, c);
  readWalls(r, c, false);
  readWalls(r, c, true);
  numbers<int>(r, "19", 6, {&s.SCHEMEU, &s.SCHEMEV, &s.SCHEMEW, &s.SCHEMET, &s.SCHEMEC});
  if (mode == 0) {
    CfdValues v(r, r.value("20", 2));
    s.TINIT = v.realThenComma() + CFD_KELVIN;
    s.TREF = v.real() + CFD_KELVIN;
    aboveAbsoluteZero(r, "initial temperature TINIT", s.TINIT);
    aboveAbsoluteZero(r, "reference temperature TREF", s.TREF);
  } else {
    // A coupled run ignores these temperatures, but the record is still consumed to keep the
    // position; input() supplies the values afterwards.
    r.value("20", 2);
  }
  r.value("21", 2);
  numbers<double>(r, "22", 2, {&s.UMIN, &s.UMAX, &s.VMIN, &s.VMAX, &s.WMIN, &s.WMAX, &s.TMIN, &s.TMAX});
  // The limits are given in degC like the other temperatures and held in K, the unit of the field
  // they bound.
  s.TMIN += CFD_KELVIN;
  s.TMAX += CFD_KELVIN;
  numbers<double>(r, "23", 2, {&s.RELAXU, &s.RELAXV, &s.RELAXW, &s.RELAXP, &s.RELAXT, &s.RELAX6, &s.RELAX7, &s.RELAXC});
  {
    // Whatever the file gives for these two is replaced by 1, so they are not in the list of
    // factors checked below.
    s.RELAX6 = s.RELAX7 = 1.0;
    if (s.RELAXC == 0) r.fatal("CFD input file error under relaxation for contaminant needed%s");
    const struct {
      const char *name;
      double v;
    } relax[] = {{"RELAXU", s.RELAXU}, {"RELAXV", s.RELAXV}, {"RELAXW", s.RELAXW},
                 {"RELAXP", s.RELAXP}, {"RELAXT", s.RELAXT}, {"RELAXC", s.RELAXC}};
    for (const auto &x : relax) relaxationFactor(r, x.name, x.v);
  }
  {
    // The line is read before the test for a first run, so a later run, which keeps the steps held
    // in cfdRun, still moves past this record.
    CfdValues v(r, r.value("24", 2));
    if (cfdRun.cfd_first_run) {
      // The last value is read with real() because no comma follows it; realThenComma() would
      // refuse the line.
      for (int n = 0; n < CFD_FALSE_STEPS; n++) c.falseDt[n] = n < CFD_FALSE_STEPS - 1 ? v.realThenComma() : v.real();
      c.falseDt[DTF_5] = c.falseDt[DTF_6] = 1e30;
      if (c.falseDt[DTF_C] == 0) r.fatal("CFD input file error false time step for contaminant needed%s");
      static const char *const names[CFD_FALSE_STEPS] = {"DTFU", "DTFV", "DTFW", "DTFT", nullptr, nullptr, "DTFC"};
      falseTimeSteps(r, c.falseDt, names);
    } else {
      for (int n = 0; n < CFD_FALSE_STEPS; n++) c.falseDt[n] = cfdRun.falseDt[n];   // a later run keeps them
    }
  }
  sw = readSwitch(r, "25", 2, "Tt12Ff0");
  // 'T', 't' and '1' give 1, '2' gives 2, and 'F', 'f' and '0' give 0. Any value but 0 means that
  // record 25a follows.
  s.VARDTF = (sw == 'T' || sw == 't' || sw == '1') ? 1 : sw == '2' ? 2 : 0;
  if (s.VARDTF) {
    CfdValues v(r, r.value("25a", 2));
    s.VARDTFN = v.intThenComma();
    for (int n = 0; n < CFD_FALSE_STEPS; n++) s.VDTF[n] = n < CFD_FALSE_STEPS - 1 ? v.realThenComma() : v.real();
    s.VDTF[DTF_5] = s.VDTF[DTF_6] = 1e30;
    if (s.VDTF[DTF_C] == 0) r.fatal("CFD input file error variable false time step for contaminant needed%s");
    static const char *const names[CFD_FALSE_STEPS] = {"VDTFU", "VDTFV", "VDTFW", "VDTFT", nullptr, nullptr, "VDTFC"};
    falseTimeSteps(r, s.VDTF, names);
  }
  s.RESPRINT = CfdValues(r, r.value("26", 2)).real();
  numbers<int>(r, "27", 2, {&c.MONI, &c.MONJ, &c.MONK}, &c.lineOf[27]);
  numbers<int>(r, "28", 2, {&s.PREFI, &s.PREFJ, &s.PREFK}, &c.lineOf[28]);
  {
    CfdValues v(r, r.value("29", 2));
    c.lineOf[29] = r.line;
    s.RETI1 = v.intThenComma();
    s.RETI2 = v.intThenComma();
    s.RETISTEP = v.integer();
    s.RETJ1 = v.intThenComma();
    s.RETJ2 = v.intThenComma();
    s.RETJSTEP = v.integer();
    // the grid checks come with the case's; only the step to node numbers must not overflow
    for (int given : {s.RETI1, s.RETI2, s.RETJ1, s.RETJ2})
      if (given == INT_MAX) r.fatal("the report column %s%g is outside the grid", "", given);
    s.RETI1++, s.RETI2++, s.RETJ1++, s.RETJ2++;   // node numbering
  }
  readSlices(r, "30", s.NXSLICE, c.xslices, c.lineOf, 30);
  readSlices(r, "31", s.NYSLICE, c.yslices, c.lineOf, 31);
  readSlices(r, "32", s.NZSLICE, c.zslices, c.lineOf, 32);
  {
    CfdValues v(r, r.value("33", 2));
    s.VARREAD = v.intThenComma();
    s.EWCOUT = v.intThenComma();
    v.integer();
  }
  s.EWCREF = CfdValues(r, r.value("34", 6)).real();
  r.value("35", 1, CFD_TITLE_MAX);
  if (mode == 0) {
    s.RHO = CfdValues(r, r.value("36", 1)).real();
    c.lineOf[36] = r.line;
  } else {
    // The density of a coupled run comes from the engine; the line is only passed over, with the
    // longer limit allowed for its length.
    r.value("36", 1, CFD_TITLE_MAX);
  }
  s.VISLAM = CfdValues(r, r.value("37", 1)).real();
  c.lineOf[37] = r.line;
  r.value("38", 1);
  s.CP = CfdValues(r, r.value("39", 1)).real();
  c.lineOf[39] = r.line;
  s.PRANDTL = CfdValues(r, r.value("40", 1)).real();
  c.lineOf[40] = r.line;
}

namespace {

CfdSource lineAt(const CfdCase &c, int record) { return CfdSource{c.at.file, c.lineOf[record]}; }
[[noreturn]] void setupFatalText(const CfdSource &at, const char *what);

/* Messages of set-up checks name the item's file and line. */
[[noreturn]] void setupFatal(const CfdSource &at, const char *format, double a = 0, double b = 0, double c = 0) {
  char what[400];
  // The text is completed here and handed on as an argument, never as a format, so a percent sign
  // in it would print as it is.
  snprintf(what, sizeof what, format, a, b, c);
  setupFatalText(at, what);
}
// Stops the set-up unless v is above 0; the negated test also catches NaN. The record number leads
// to the file line that the message cites.
void positive(const CfdCase &c, int record, const char *name, double v) {
  char what[200];
  snprintf(what, sizeof what, "%s must be above 0 (%g)", name, v);
  if (!(v > 0.0)) setupFatalText(lineAt(c, record), what);
}
[[noreturn]] void setupFatalText(const CfdSource &at, const char *what) {
  errorReportf(FATAL, __FILE__, __LINE__, "CFD input file %s, line %d: %s", at.file.c_str(), at.line, what);
  exit(2);
}


/* Each index of one direction of an opening or wall in 1..n; the flat direction may be
 * given negative (both ends) to face the high side. */
void checkAxis(const CfdSource &at, const char *what, int a1, int a2, int n, bool flatAllowed) {
  // Only an equal negative pair is accepted. In 4 cells, -4..-4 is checked as 4..4 and passes,
  // while -4..-3 keeps its signs and is refused as below 1.
  bool negative = flatAllowed && a1 < 0 && a1 == a2;
  int b1 = negative ? -a1 : a1, b2 = negative ? -a2 : a2;
  if (b1 < 1 || b2 > n || b1 > b2) setupFatal(at, what, a1, a2, n);
}

void checkItemRange(const CfdSource &at, const CfdRange &g, const CfdInput &s, const char *kind) {
  char msg[200];
  // The doubled percent signs leave "%g" in msg after this call; setupFatal fills them with the
  // range and the cell count.
  snprintf(msg, sizeof msg, "%s range %%g..%%g outside the %%g cells", kind);
  checkAxis(at, msg, g.i1, g.i2, s.NCELLX, true);
  checkAxis(at, msg, g.j1, g.j2, s.NCELLY, true);
  checkAxis(at, msg, g.k1, g.k2, s.NCELLZ, true);
  // A direction of a single cell does not count, as everything is flat there. On a 10 x 8 x 1
  // grid, 1..10, 3..3, 1..1 is flat in Y, but 1..10, 1..8, 1..1 is refused.
  bool flat = (g.i1 == g.i2 && s.NCELLX > 1) || (g.j1 == g.j2 && s.NCELLY > 1) || (g.k1 == g.k2 && s.NCELLZ > 1);
  snprintf(msg, sizeof msg, "the %s is not flat in a direction of more than one cell", kind);
  if (!flat) setupFatalText(at, msg);
}

// Tests the whole case before cfd_setup changes any global or allocates, so the later loops can
// index without checks of their own. Cases built in memory pass the same tests as those from a
// file.
void checkCase(const CfdCase &c) {
  const CfdInput &s = c.set;
  positive(c, 6, "XLEN", s.XLEN);
  positive(c, 6, "YLEN", s.YLEN);
  positive(c, 6, "ZLEN", s.ZLEN);
  const std::vector<double> *widths[3] = {&c.dx, &c.dy, &c.dz};
  const int counts[3] = {s.NCELLX, s.NCELLY, s.NCELLZ};
  for (int a = 0; a < 3; a++) {
    // The parser always delivers matching lists, but a case put together in memory may not, and
    // cfd_setup indexes the widths by cell count.
    if ((int)widths[a]->size() != counts[a])
      setupFatal(lineAt(c, 8 + a), "%g cell widths for %g cells", (double)widths[a]->size(), counts[a]);
    // The width of a single cell is not checked, because cfd_setup replaces it with 1.
    if (counts[a] > 1)
      for (double w : *widths[a])
        if (!(w > 0.0)) setupFatal(lineAt(c, 8 + a), "a cell width must be above 0 (%g)", w);
  }
  positive(c, 37, "VISLAM", s.VISLAM);
  positive(c, 36, "RHO", s.RHO);
  positive(c, 39, "CP", s.CP);
  positive(c, 40, "PRANDTL", s.PRANDTL);
  int NI = s.NCELLX + 2, NJ = s.NCELLY + 2, NK = s.NCELLZ + 2;
  auto interior = [&](int record, const char *what, int i, int j, int k) {
    // Nodes 1 and NI are boundary nodes: 10 cells give NI = 12 and interior nodes 2..11.
    if (i < 2 || i > NI - 1 || j < 2 || j > NJ - 1 || k < 2 || k > NK - 1)
      setupFatal(lineAt(c, record), what, i, j, k);
  };
  interior(27, "monitoring cell (%g, %g, %g) is not an interior cell", c.MONI, c.MONJ, c.MONK);
  interior(28, "reference pressure cell (%g, %g, %g) is not an interior cell", s.PREFI, s.PREFJ, s.PREFK);
  // The columns are node numbers by now; the message takes 1 off again to show them as the file
  // gives them.
  if (s.RETI1 < 1 || s.RETI2 > NI || s.RETJ1 < 1 || s.RETJ2 > NJ || s.RETISTEP < 1 || s.RETJSTEP < 1)
    setupFatal(lineAt(c, 29), "report columns %g..%g, %g.. outside the grid or with a step below 1", s.RETI1 - 1,
               s.RETI2 - 1, s.RETJ1 - 1);
  const std::vector<int> *slices[3] = {&c.xslices, &c.yslices, &c.zslices};
  const int nodes[3] = {NI, NJ, NK};
  for (int a = 0; a < 3; a++)
    for (int x : *slices[a])
      if (x < 1 || x > nodes[a]) setupFatal(lineAt(c, 30 + a), "slice index %g outside 1..%g", x, nodes[a]);
  for (const CfdOpeningSpec &o : c.openings) checkItemRange(o.at, o.range, s, "opening");
  for (const CfdWallSpec &w : c.tempWalls) checkItemRange(w.at, w.range, s, "wall");
  for (const CfdWallSpec &w : c.fluxWalls) checkItemRange(w.at, w.range, s, "wall");
  for (const CfdBlockSpec &b : c.blocks) {
    // Blocks fill a volume, so they need not be flat, and a negative range has no meaning for them
    // and is refused.
    checkAxis(b.at, "block range %g..%g outside the %g cells", b.range.i1, b.range.i2, s.NCELLX, false);
    checkAxis(b.at, "block range %g..%g outside the %g cells", b.range.j1, b.range.j2, s.NCELLY, false);
    checkAxis(b.at, "block range %g..%g outside the %g cells", b.range.k1, b.range.k2, s.NCELLZ, false);
  }
}

/* A grid larger than the memory left would be allocated zero-filled and touched page by page
 * until the system ends the process without a word: it is refused before any allocation. */
void checkGridMemory(const CfdCase &c) {
  // Uses the node counts in cfdf, which cfd_setup must have set before the call. The size is held
  // in double, so that a huge grid compares correctly instead of wrapping round.
  const double need = cfd_alloc_bytes(cfdf.NI, cfdf.NJ, cfdf.NK);
  const long long have = mem_available_bytes();
  const bool countable = need < (double)SIZE_MAX / 2;
  // A negative amount available does not block the run. A size beyond half the address range is
  // refused whatever is available.
  if (countable && (have < 0 || need <= (double)have)) return;
  char what[300];
  snprintf(what, sizeof what, "the grid of %d x %d x %d cells needs %.0f bytes of memory, %s %lld are available",
           c.set.NCELLX, c.set.NCELLY, c.set.NCELLZ, need, countable ? "only" : "more than this program can address;",
           have);
  setupFatalText(lineAt(c, 7), what);
}

/* Coordinates of one direction: centres, faces, node distances (half a cell at both ends). */
void coordinates(int N, double len, const IdxVec<double> &D, const IdxVec<double> &C, const IdxVec<double> &F,
                 const IdxVec<double> &DC) {
  // Widths 1 and 2 with len = 3 (N = 4) give centres 0, 0.5, 2, 3, faces 0, 1, 3, 3 and distances
  // 0.5, 1.5, 1, 1. Nodes 1 and N have no width; they lie on the two ends.
  C[1] = F[1] = 0.0;
  double s = 0.0;
  for (int i = 2; i <= N - 1; i++) {
    C[i] = s + 0.5 * D[i];
    F[i] = s + D[i];
    s += D[i];
  }
  C[N] = F[N] = len;
  DC[1] = 0.5 * D[2];
  DC[N - 1] = DC[N] = 0.5 * D[N - 1];
  for (int i = 2; i <= N - 2; i++) DC[i] = C[i + 1] - C[i];
}

// Writes the three face area tables to the log. The first index runs fastest, so neighbouring
// numbers are neighbours in j for AREX and in i for the other two. The areas must be computed
// before the call.
void logAreas(void) {
  cfd_note("AREX = dYdZ\n");
  for (int k = 2; k <= cfdf.NK - 1; k++)
    for (int j = 2; j <= cfdf.NJ - 1; j++) cfd_note("%g\t", cfdf.AREX(j, k));
  cfd_note("\nAREY = dXdZ\n");
  for (int k = 2; k <= cfdf.NK - 1; k++)
    for (int i = 2; i <= cfdf.NI - 1; i++) cfd_note("%g\t", cfdf.AREY(i, k));
  cfd_note("\nAREZ = dXdY\n");
  for (int j = 2; j <= cfdf.NJ - 1; j++)
    for (int i = 2; i <= cfdf.NI - 1; i++) cfd_note("%g\t", cfdf.AREZ(i, j));
  cfd_note("\n\n");
  cfd_note_flush();
}

// Brings a vector to the range 1..n. One of the right size is kept with its old contents, so the
// caller has to refill it; with n = 0 it is freed and nothing is allocated.
template <class T> void remakeVec(IdxVec<T> &v, int n, const char *name) {
  if (v && v.hi == n) return;
  v = free_v(v, name);
  if (n > 0) v = alc_v<T>(1, n, name);
}
// Works like remakeVec for matrices, but compares only the row count: a given matrix must be asked
// for with the same column bounds each time.
template <class T> void remakeMat(IdxMat<T> &m, int n, int c0, int c1, const char *name) {
  if (m && m.r1 == n) return;
  m = free_m(m, name);
  if (n > 0) m = alc_m<T>(1, n, c0, c1, name);
}

// Stores a range in row n, columns 1 to 6, as i1, i2, j1, j2, k1, k2 with signs kept, so a
// negative pair still marks the high side.
void setRange(const IdxMat<int> &m, int n, const CfdRange &g) {
  const int r[6] = {g.i1, g.i2, g.j1, g.j2, g.k1, g.k2};
  for (int a = 0; a < 6; a++) m(n, a + 1) = r[a];
}

// Copies blocks and walls from the 0-based lists of the case into the 1-based arrays of cfdObj.
// The contaminant arrays are made and filled only when the run has contaminants. Scheduled items
// are read last for each item, so nothing here overwrites what the schedule sets.
void setupObjects(const CfdCase &c) {
  CfdObjects &o = cfdObj;
  int nb = (int)c.blocks.size(), nt = (int)c.tempWalls.size(), nq = (int)c.fluxWalls.size();
  bool species = cpl.cpl_nctm > 0;
  remakeMat(o.IBL, nb, 1, 6, "IBL");
  remakeVec(o.HSOU, nb, "HSOU");
  remakeVec(o.TSOUU, nb, "TSOUU");
  remakeVec(o.FSBLOC, nb, "FSBLOC");
  remakeMat(o.NMBL, nb, 0, 4096, "NMBL");
  if (species) {
    remakeMat(o.CSOU, nb, 1, CFD_MAX_SPECIES, "CSOU");
    remakeMat(o.CSOUU, nb, 1, CFD_MAX_SPECIES, "CSOUU");
    remakeMat(o.CSOUCUT, nb, 1, CFD_MAX_SPECIES, "CSOUCUT");
  }
  remakeMat(o.LNAW, nt, 1, 6, "LNAW");
  remakeVec(o.TNAW, nt, "TNAW");
  remakeVec(o.ITTY, nt, "ITTY");
  remakeMat(o.LNAWQ, nq, 1, 6, "LNAWQ");
  remakeVec(o.QNAW, nq, "QNAW");
  remakeVec(o.IQTY, nq, "IQTY");
  remakeVec(o.AWQ, nq, "AWQ");
  if (species) {
    remakeMat(o.CNAW, nq, 1, CFD_MAX_SPECIES, "CNAW");
    remakeMat(o.CNAWCUT, nq, 1, CFD_MAX_SPECIES, "CNAWCUT");
  }
  o.nbl = nb, o.nwt = nt, o.nwq = nq;
  // These lists grow by push_back below; without clearing, a second run would find the positions
  // of the previous case at the front.
  o.blockAt.clear(), o.tempWallAt.clear(), o.fluxWallAt.clear();
  for (int b = 1; b <= nb; b++) {
    const CfdBlockSpec &k = c.blocks[(size_t)b - 1];
    setRange(o.IBL, b, k.range);
    o.FSBLOC[b] = k.kind;
    o.HSOU[b] = k.heat;
    o.TSOUU[b] = 0.0;
    // Row columns 0..4096 hold 4097 characters, so a longer name is cut and still ends with a
    // terminator.
    snprintf(o.NMBL.row(b), 4097, "%s", k.name.c_str());
    o.blockAt.push_back(k.at);
    if (species)
      for (int s = 1; s <= CFD_MAX_SPECIES; s++) {
        o.CSOU(b, s) = 0.0;
        o.CSOUU(b, s) = 0.0;
        o.CSOUCUT(b, s) = 1e10;
      }
    if (k.kind < 0) {
      cfd_read_ucd(3, b);
    } else if (species && cfdHooks.blockSource && !k.name.empty()) {
      int sp = 0;
      double rate = 0.0;
      // The hook looks up a source by the block's name; it is taken only if the hook reports
      // success and the species fits the columns of CSOU.
      if (cfdHooks.blockSource(k.name.c_str(), &sp, &rate) && sp >= 1 && sp <= CFD_MAX_SPECIES) o.CSOU(b, sp) = rate;
    }
  }
  for (int w = 1; w <= nt; w++) {
    const CfdWallSpec &t = c.tempWalls[(size_t)w - 1];
    setRange(o.LNAW, w, t.range);
    o.TNAW[w] = t.value;
    o.tempWallAt.push_back(t.at);
    if (t.scheduled) cfd_read_ucd(4, w);
  }
  for (int w = 1; w <= nq; w++) {
    const CfdWallSpec &q = c.fluxWalls[(size_t)w - 1];
    setRange(o.LNAWQ, w, q.range);
    o.QNAW[w] = q.value;
    o.fluxWallAt.push_back(q.at);
    // Cleared first because the arrays may be kept from an earlier run, and the next loop sets
    // only the species listed for this wall. A species listed twice ends with its later values.
    if (species)
      for (int s = 1; s <= CFD_MAX_SPECIES; s++) o.CNAW(w, s) = o.CNAWCUT(w, s) = 0.0;
    for (const CfdWallSpec::Species &sp : q.species)
      if (species) {
        o.CNAW(w, sp.s) = sp.source;
        o.CNAWCUT(w, sp.s) = sp.cutoff;
      }
    if (q.scheduled) cfd_read_ucd(5, w);
  }
  cfd_ucd_end();
}

}  // namespace

// Makes a case the current one. The order matters: checks first, then settings, grid size and
// allocation, then widths, from which coordinates, areas and volumes follow, and last the
// openings, blocks and walls.
void cfd_setup(const CfdCase &c) {
  checkCase(c);
  // Saves the slice arrays of the last run, because the assignment below overwrites their handles
  // in cfdInp and they could then be neither reused nor freed.
  IdxVec<int> lists[3] = {cfdInp.XSLCF, cfdInp.YSLCF, cfdInp.ZSLCF};
  cfdInp = c.set;
  CfdInput &s = cfdInp;
  const std::vector<int> *slices[3] = {&c.xslices, &c.yslices, &c.zslices};
  const char *sliceNames[3] = {"XSLCF", "YSLCF", "ZSLCF"};
  IdxVec<int> *kept[3] = {&s.XSLCF, &s.YSLCF, &s.ZSLCF};
  int *sliceCounts[3] = {&s.NXSLICE, &s.NYSLICE, &s.NZSLICE};
  for (int a = 0; a < 3; a++) {
    int n = (int)slices[a]->size();
    *sliceCounts[a] = n;
    // Slice arrays run from 0 to n - 1, so an array with another upper bound has the wrong size;
    // with n = 0 it is freed and not replaced.
    if (lists[a] && lists[a].hi != n - 1) lists[a] = free_v(lists[a], sliceNames[a]);
    if (!lists[a] && n > 0) lists[a] = alc_v<int>(0, n - 1, sliceNames[a]);
    for (int m = 0; m < n; m++) lists[a][m] = (*slices[a])[(size_t)m];
    *kept[a] = lists[a];
  }
  s.GRAV = 9.8055;
  s.PBCMIN = 1e10;
  // Contaminants cannot be solved as steady on an airflow that changes in time, so unsteady
  // airflow switches that mode off.
  if (!cpl.cfd_af_steady) cpl.cfd_ctm_steady = 0;
  s.ONECELLX = s.NCELLX == 1;
  s.ONECELLY = s.NCELLY == 1;
  s.ONECELLZ = s.NCELLZ == 1;
  // A direction of one cell gets unit length, matching the width of 1 set below, so areas and
  // volumes hold per unit of depth: cells of 0.5 by 0.2 get a volume of 0.1.
  if (s.ONECELLX) s.XLEN = 1.0;
  if (s.ONECELLY) s.YLEN = 1.0;
  if (s.ONECELLZ) s.ZLEN = 1.0;
  for (int n = 0; n < CFD_FALSE_STEPS; n++) cfdRun.falseDt[n] = c.falseDt[n];
  cfdRun.MONI = c.MONI, cfdRun.MONJ = c.MONJ, cfdRun.MONK = c.MONK;
  cfdRun.cfd_maxit = cfdRun.cfd_maxit_saved = s.FLOWMAXIT;
  cfdCtmEndTime = s.CTMENDT;
  // Must come before NI, NJ and NK take their new values, or the change of grid size would go
  // unnoticed and the old fields would stay in use.
  if (cfdf.U && (cfdf.NI != s.NCELLX + 2 || cfdf.NJ != s.NCELLY + 2 || cfdf.NK != s.NCELLZ + 2)) cfd_free();
  cfdf.NI = s.NCELLX + 2;
  cfdf.NJ = s.NCELLY + 2;
  cfdf.NK = s.NCELLZ + 2;
  // Fields already allocated for this grid size need no new memory, so the check runs only when
  // they are absent.
  if (!cfdf.U) checkGridMemory(c);
  if (cfdRun.cfd_first_run || !cfdf.U) cfd_alloc();
  const int NI = cfdf.NI, NJ = cfdf.NJ, NK = cfdf.NK;
  // Marks the outermost layer of nodes with 1 and the interior with 0.
  for (int i = 1; i <= NI; i++)
    for (int j = 1; j <= NJ; j++)
      for (int k = 1; k <= NK; k++)
        cfdf.ICELL(i, j, k) = (i == 1 || i == NI || j == 1 || j == NJ || k == 1 || k == NK) ? 1 : 0;
  const std::vector<double> *widths[3] = {&c.dx, &c.dy, &c.dz};
  const IdxVec<double> *D[3] = {&cfdf.DELX, &cfdf.DELY, &cfdf.DELZ};
  const int one[3] = {s.ONECELLX, s.ONECELLY, s.ONECELLZ}, N[3] = {NI, NJ, NK};
  // The first cell is node 2 but entry 0 of the list, hence i - 2; 10 cells fill nodes 2..11 from
  // entries 0..9.
  for (int a = 0; a < 3; a++)
    for (int i = 2; i <= N[a] - 1; i++) (*D[a])[i] = one[a] ? 1.0 : (*widths[a])[(size_t)i - 2];
  coordinates(NI, s.XLEN, cfdf.DELX, cfdf.X, cfdf.XF, cfdf.DELXC);
  coordinates(NJ, s.YLEN, cfdf.DELY, cfdf.Y, cfdf.YF, cfdf.DELYC);
  coordinates(NK, s.ZLEN, cfdf.DELZ, cfdf.Z, cfdf.ZF, cfdf.DELZC);
  for (int j = 2; j <= NJ - 1; j++)
    for (int k = 2; k <= NK - 1; k++) cfdf.AREX(j, k) = cfdf.DELY[j] * cfdf.DELZ[k];
  for (int i = 2; i <= NI - 1; i++)
    for (int k = 2; k <= NK - 1; k++) cfdf.AREY(i, k) = cfdf.DELX[i] * cfdf.DELZ[k];
  for (int i = 2; i <= NI - 1; i++)
    for (int j = 2; j <= NJ - 1; j++) cfdf.AREZ(i, j) = cfdf.DELX[i] * cfdf.DELY[j];
  if (!areaTablesWritten) logAreas();
  areaTablesWritten = 1;
  for (int i = 2; i <= NI - 1; i++)
    for (int j = 2; j <= NJ - 1; j++)
      for (int k = 2; k <= NK - 1; k++) cfdf.VOL(i, j, k) = cfdf.DELX[i] * cfdf.DELY[j] * cfdf.DELZ[k];
  cfd_set_openings(c.openings);
  setupObjects(c);
}

// Reads one case from the open file and makes it current. It returns 1; bad input ends the run on
// the way instead of giving another result.
int input(int mode, FILE *f, const char *path) {
  cfd_note("===== input() =====\n");
  std::string schedules(path);   // the UCD file: same name, extension ".UCD"
  size_t dot = schedules.find_last_of('.'), sep = schedules.find_last_of("/\\");
  // The last dot starts an extension only if no path separator follows it: "room.CFD" gives
  // "room.UCD", while "runs.v2/case" keeps its dot and gives "runs.v2/case.UCD".
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) schedules.erase(dot);
  cfd_ucd_begin((schedules + ".UCD").c_str());
  CfdCase c = cfd_case_defaults();
  cfd_parse(mode, f, path, c);
  if (mode == 1 && cfdHooks.timeStep > 0) {
    c.set.CFDDT = cfdHooks.timeStep;
    // The ratio is truncated: a listing step of 3600 with a time step of 300 gives 12, and 1000
    // with 300 gives 3.
    c.set.OUTSTEPS = (int)((float)cfdHooks.listStep / (float)cfdHooks.timeStep);
    c.set.CTMENDT = cfdHooks.endTime;
  }
  // A coupled run takes its clock and its air from the engine.
  if (mode == 1) {
    // cfd_parse skipped these values in a coupled run, so the case still holds the defaults. They
    // must be carried over now, since cfd_setup replaces the whole of cfdInp with c.set.
    c.set.TINIT = cfdInp.TINIT, c.set.TREF = cfdInp.TREF, c.set.RHO = cfdInp.RHO;
  }
  cfd_setup(c);
  return 1;
}

// Releases what cfd_setup and setupObjects allocated outside the fields, along with the openings
// and the schedule data. Each handle takes the result of its free call, which is what the remake
// functions test before they allocate anew.
void cfd_input_free(void) {
  CfdObjects &o = cfdObj;
  o.IBL = free_m(o.IBL, "IBL");
  o.HSOU = free_v(o.HSOU, "HSOU");
  o.TSOUU = free_v(o.TSOUU, "TSOUU");
  o.FSBLOC = free_v(o.FSBLOC, "FSBLOC");
  o.NMBL = free_m(o.NMBL, "NMBL");
  o.CSOU = free_m(o.CSOU, "CSOU");
  o.CSOUU = free_m(o.CSOUU, "CSOUU");
  o.CSOUCUT = free_m(o.CSOUCUT, "CSOUCUT");
  o.LNAW = free_m(o.LNAW, "LNAW");
  o.TNAW = free_v(o.TNAW, "TNAW");
  o.ITTY = free_v(o.ITTY, "ITTY");
  o.LNAWQ = free_m(o.LNAWQ, "LNAWQ");
  o.QNAW = free_v(o.QNAW, "QNAW");
  o.IQTY = free_v(o.IQTY, "IQTY");
  o.AWQ = free_v(o.AWQ, "AWQ");
  o.CNAW = free_m(o.CNAW, "CNAW");
  o.CNAWCUT = free_m(o.CNAWCUT, "CNAWCUT");
  // With the counts at 0, loops over blocks and walls do not touch the freed rows.
  o.nbl = o.nwt = o.nwq = 0;
  cfdInp.XSLCF = free_v(cfdInp.XSLCF, "XSLCF");
  cfdInp.YSLCF = free_v(cfdInp.YSLCF, "YSLCF");
  cfdInp.ZSLCF = free_v(cfdInp.ZSLCF, "ZSLCF");
  cfd_openings_free();
  cfd_ucd_free();
}
