// cfd-ret: the RET report. The file is cut by reopening it for every report, so a shorter
// report never leaves the tail of a longer one behind.
#include "cfd-ret.h"

#include <cstdarg>
#include <ctime>

#include "cfd-ctm.h"
#include "cfd-input.h"
#include "cfd-log.h"
#include "cfd-openings.h"
#include "cfd-outfile.h"
#include "cfd-store.h"

namespace {

const char *const WHAT = "CFD result (RET) file";
FILE *retFile = nullptr;
std::string retPath;
std::string runBalances;   // the contaminant balances of the current run

double processClockMs(void) { return (double)clock() * 1000.0 / CLOCKS_PER_SEC; }

void put(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void put(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(retFile, format, args);
  va_end(args);
}

void openings(CfdOpeningSet &s, const char *head, const char *logHead) {
  for (int n = 1; n <= s.count; n++) {
    if (retFile) {
      put(head, (long)n, s.NM.row(n));
      put("\n         %-12.6lf%-17.6lf%-8.6lf", s.A[n], s.AMASS[n], s.TB[n] - CFD_KELVIN);
      if (s.PTYPE[n] == CFD_OPEN_PRESSURE) put("  %-16.6lf", s.PB[n]);
      put("\n\n");
    }
    cfd_note(logHead, s.NM.row(n), s.A[n]);
  }
}

/* One block of a slice: for every I of the range, its column k = 2..NK-1. */
void column(int j, const char *label, const Idx3d<double> &field, const char *wrap) {
  const CfdInput &s = cfdInp;
  // wide enough that a step of any size cannot overflow past the last column
  for (long long i = s.RETI1; i <= s.RETI2 && s.RETISTEP > 0; i += s.RETISTEP) {
    put(" I=%-3ld\n", (long)(i - 1));
    put("%s", label);
    for (int k = 2; k <= cfdf.NK - 1; k++) {
      int m = k - 1;   // values counted from 1
      if (m > 1 && (m - 1) % 6 == 0) put("%s", wrap);
      put("%13.5le  ", field((int)i, j, k));
    }
    put("\n");
  }
}

}  // namespace

double (*cfdRetClockMs)(void) = processClockMs;

void cfd_ret_open(const char *path) {
  cfd_ret_close();
  retFile = cfd_out_create(path, "w", WHAT);
  retPath = path;
}

void cfd_ret_close(int drop) {
  if (drop)
    cfd_out_drop(retFile, retPath.c_str());
  else if (retFile)
    cfd_out_close(retFile, retPath.c_str(), WHAT);
  runBalances.clear();
}

FILE *cfd_ret_file(void) { return retFile; }

const std::string &cfd_ret_balances(void) { return runBalances; }

void cfd_ret_balance(const std::string &text) {
  runBalances += text;
  if (!retFile) return;
  fputs(text.c_str(), retFile);
  cfd_out_check(retFile, retPath.c_str(), WHAT);
}

void cfd_write_ret(void) {
  CfdInput &s = cfdInp;
  cfd_print("Writing Result file(RET) at iteration %d...\n", cfdRun.cfd_niter);
  if (s.ONECELLX) s.RETI1 = 2, s.RETI2 = 2, s.RETISTEP = 1;
  if (s.ONECELLY) s.RETJ1 = 2, s.RETJ2 = 2, s.RETJSTEP = 1;
  if (retFile) {
    // reopened to cut the file: the report and this run's balances, nothing older; the
    // stream is forgotten at its close, so a report that cannot be made again leaves none
    // for the run's end to close twice
    cfd_out_close(retFile, retPath.c_str(), WHAT);
    retFile = cfd_out_create(retPath.c_str(), "w", WHAT);
    put("\n\n\t\tNUMERICAL VALUES OF FLOW PARAMETERS\n\n");
    put("Iterations:%d, Time:%lf(minutes)\n\n", cfdRun.cfd_niter, cfdRetClockMs() / 1000.0 / 60.0);
    put("\nNames    Area(m**2)  Mass Flow(kg/s)  T(C)       POUT(pa)       Pcoexp(pa)       Pmean(pa)\n");
  }
  openings(cfdInlets, "Inlet#%-2ld: %s", "CFD Inlet %s %g\n");
  openings(cfdOutlets, "Outlet#%-2ld: %s", "CFD Outlet %s %g\n");
  cfd_note("\n");
  cfd_note_flush();
  if (retFile) {
    put("\n\n");
    for (long long n = s.RETJ1; n <= s.RETJ2 && s.RETJSTEP > 0; n += s.RETJSTEP) {
      const int j = (int)n;
      put("\t\t\t\tJ=%-2ld\n\n", (long)(j - 1));
      column(j, " U=", cfdf.UP, "\n   ");
      put("\n");
      column(j, " V=", cfdf.VP, "\n   ");
      put("\n");
      column(j, " W=", cfdf.WP, "\n   ");
      put("\n");
      column(j, " T=", cfdf.T, "\n   ");
      static const char *const labels[CFD_MAX_SPECIES + 1] = {"", " C1=", " C2=", " C3=", " C4=", " C5="};
      for (int n = 1; n <= CFD_MAX_SPECIES; n++)
        if (cfd_ctm_slot(n)) {
          put("\n");
          column(j, labels[n], cfdf.C[n], "\n   ");
        }
      put("\n");
      column(j, " VTT=", cfdf.VTT, "\n     ");
      put("\n");
    }
    fputs(runBalances.c_str(), retFile);
    cfd_out_check(retFile, retPath.c_str(), WHAT);
  }
  runBalances.clear();
}
