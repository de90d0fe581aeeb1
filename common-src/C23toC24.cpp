// C23toC24: the upgrade step from project version 2.3 (plain or lettered) to 2.4. The run
// control gains the building test pressure and the valZ line, level icons of kind 7 lose
// their item, gaseous filter species gain bthru, filters a sub-filter count, zones, junctions
// and duct segments a colour (-1), and 1-D zone data its six coordinates. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <cstring>

#include "prj-read-util.h"

/* The colour every record this step extends gets: none. */
static const int NoColour = -1;

// The flags travel through f: cnvRunControl24 gets it first, and the flag lines are written from
// it afterwards. The valZ line, new in 2.4, comes after them with three zeros, just before the
// section ends.
static int cnv24RunControl(FILE *out) {
  RunFlags24 f;
  cnvRunControl24(out, 1, &f);
  cnvFlagLines24(out, &f);
  fprintf(out, "!valZ valD valC\n%4d %4d %4d\n", 0, 0, 0);
  cnvEnd(out);
  return 0;
}

// Copies each level with its icons. The level number, icon count and icon item are read as int,
// while the icon's kind, column and row are 16-bit values.
static int cnv24Levels(FILE *out) {
  int32_t count = cnvCount("level");
  fprintf(out, "%d ! levels plus icon data:\n! #  refHt   delHt  ni  u  name\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Level number mis-match: ");
    float refHt = readFloat(RD_NEXT), delHt = readFloat(RD_NEXT);
    int32_t ni = readInt(RD_NEXT);
    int16_t u1 = readShort(RD_NEXT), u2 = readShort(RD_NEXT);
    char name[NAMELEN];
    cnvName(name, sizeof name, "level name");
    // Only a positive count needs the limit check, since zero or less already makes the icon loop
    // run no times.
    if (ni > 0 && !prjCountOk(ni, "icon")) ni = 0;
    fprintf(out, "%3d %7.3f %7.3f %d %d %d %s\n!icn col row  #\n", nr, refHt, delHt, ni, u1, u2, name);
    for (int32_t k = 0; k < ni; k++) {
      // The item is read even when it will be replaced, so that the line is consumed in full: "7 4
      // 9 12" is written with the same kind, column and row and the item -1.
      int16_t kind = readShort(RD_LINE_START), col = readShort(RD_NEXT), row = readShort(RD_NEXT);
      int32_t item = readInt(RD_NEXT);
      if (kind == 7) item = -1;   // kind 7 icons name no item from 2.4 on
      fprintf(out, " %3d %3d %3d %3d\n", kind, col, row, item);
    }
  }
  cnvEnd(out);
  return 0;
}

/* Species lines of a filter element: a name (first token of a line) and its values. */
static void speciesName(char *name) { rdName(name, NAMELEN, RD_LINE_START, "species name"); }

// Rewrites each filter element according to its kind: "cef" holds species with one value each,
// "pf0" a single list of points, and "gf0" species that each have their own list of points. Only
// "gf0" changes its layout.
static int cnv24FilterElements(FILE *out) {
  int32_t count = cnvCount16("filter element");
  fprintf(out, "%d ! filter elements:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    cnvNumber(nr, i, "Filter element number mis-match: ");
    char kind[RD_BUFLEN], name[NAMELEN], desc[DESCLEN];
    rdName(kind, sizeof kind, RD_NEXT, "filter element kind");
    float a = readFloat(RD_NEXT), b = readFloat(RD_NEXT), c = readFloat(RD_NEXT);
    int16_t s1 = readShort(RD_NEXT), s2 = readShort(RD_NEXT);
    cnvName(name, sizeof name, "filter element name");
    cnvDesc(desc, "filter element description");
    // The kind is checked before the header is written, because it alone tells how the lines after
    // the description are laid out.
    if (strcmp(kind, "cef") && strcmp(kind, "pf0") && strcmp(kind, "gf0")) {
      prjErrorText("Invalid filter element type ", kind);
      continue;
    }
    fprintf(out, "%d %s %g %g %g %d %d %s\n%s\n", nr, kind, a, b, c, s1, s2, name, desc);
    if (strcmp(kind, "cef") == 0) {
      int32_t n = cnvCount16("filter species");
      fprintf(out, "%3d\n", n);
      for (int32_t k = 0; k < n; k++) {
        char sp[NAMELEN];
        speciesName(sp);
        fprintf(out, "  %s %g\n", sp, readFloat(RD_NEXT));
      }
    } else if (strcmp(kind, "pf0") == 0) {
      int32_t n = cnvCount16("filter point");
      // The count line of this kind carries a second integer, which must be read before the points
      // begin.
      int16_t v = readShort(RD_NEXT);
      fprintf(out, " %d %d\n", n, v);
      for (int32_t k = 0; k < n; k++) {
        float x = readFloat(RD_LINE_START), y = readFloat(RD_NEXT);
        fprintf(out, "  %g %g\n", x, y);
      }
    } else {
      int32_t n = cnvCount16("filter species");
      fprintf(out, " %d\n", n);
      for (int32_t k = 0; k < n; k++) {
        char sp[NAMELEN];
        speciesName(sp);
        // The new value goes between the species name and its point count, so a species line "A 5"
        // becomes "A 0 5". A refused point count becomes 0 and no points are read for that
        // species.
        int32_t npts = readShort(RD_NEXT);
        if (!prjCountOk(npts, "filter point")) npts = 0;
        fprintf(out, "  %s %g %d\n", sp, 0.0, npts);   // bthru 0
        for (int32_t j = 0; j < npts; j++) {
          float x = readFloat(RD_LINE_START), y = readFloat(RD_NEXT);
          fprintf(out, "  %g %g\n", x, y);
        }
      }
    }
  }
  cnvEnd(out);
  return 0;
}

// In 2.3 a filter has one element; in 2.4 it has a list of sub-filters, so the single element is
// followed by a count of 1 and its load and species move to the next lines. A filter "1 4 0 0"
// from the 2.2 step becomes "1 4 1" and then "0 0".
static int cnv24Filters(FILE *out) {
  int32_t count = cnvCount16("filter");
  fprintf(out, "%d ! filters:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    cnvNumber(nr, i, "Filter number mis-match: ");
    int16_t element = readShort(RD_NEXT);
    fprintf(out, "%3d %3d %3d\n", nr, element, 1);   // one sub-filter
    // The 2.2 step writes the load on the filter's own line; older files had a line of its own.
    float load = readFloat(RD_NEXT);
    int32_t n = readShort(RD_NEXT);
    if (!prjCountOk(n, "filter species")) n = 0;
    fprintf(out, "   %g %d\n", load, n);
    for (int32_t k = 0; k < n; k++) {
      char sp[NAMELEN];
      speciesName(sp);
      fprintf(out, "   %s %g\n", sp, readFloat(RD_NEXT));
    }
  }
  cnvEnd(out);
  return 0;
}

// Inserts the colour after the zone name and, for zones with an axis, rewrites the 1-D data with
// both end points in full. Zones without an axis end after the axis value.
static int cnv24Zones(FILE *out) {
  int32_t count = cnvCount16("zone");
  fprintf(out, "%d ! zones:\n", count);
  if (count > 0)
    fprintf(out, "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0  P0  name  clr u..  axs  1-D data:\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    cnvNumber(nr, i, "Zone number mis-match: ");
    // The mask drops higher bits: a stored 35 (binary 100011) is written as 3.
    unsigned flags = (uint16_t)readShort(RD_NEXT) & 0x1Fu;   // five flag bits in 2.4
    int16_t n[4];
    for (int16_t &x : n) x = readShort(RD_NEXT);
    float f[4];
    for (float &x : f) x = readFloat(RD_NEXT);
    char name[ZONE_NAMELEN];
    cnvName(name, sizeof name, "zone name");
    int16_t u[4];
    for (int16_t &x : u) x = readShort(RD_NEXT);
    int16_t axs = readShort(RD_NEXT);
    // An axis outside 1 to 3 counts as none. This also protects the indexing of c below, which is
    // derived from the axis.
    if (axs < 1 || axs > 3) axs = 0;
    fprintf(out, "%4d %2u %3d %3d %3d %3d %7.3f %5g %6g %g %s %d %d %d %d %d %d", nr, flags, n[0], n[1],
            n[2], n[3], f[0], f[1], f[2], f[3], name, NoColour, u[0], u[1], u[2], u[3], axs);
    if (axs) {
      // The marker is read only to move past it; the output gets a fixed "1D:".
      char marker[RD_BUFLEN];
      rdName(marker, sizeof marker, RD_NEXT, "1-D data marker");
      float c[6] = {0, 0, 0, 0, 0, 0};   // X0 Y0 Z0 X1 Y1 Z1 (m)
      if (PrjVersionLetter >= 'a') {
        for (float &x : c) x = readFloat(RD_NEXT);
      } else {
        // A plain 2.3 file held only the two coordinates along the zone's axis.
        c[axs - 1] = readFloat(RD_NEXT);
        // The end point is stored three places after the start point. For axis 2, Y0 goes to c[1]
        // and Y1 to c[4], and the other four coordinates stay 0.
        c[axs + 2] = readFloat(RD_NEXT);
      }
      // These four values follow the coordinates in both the plain and the lettered layout.
      float g = readFloat(RD_NEXT), h = readFloat(RD_NEXT);
      int16_t s1 = readShort(RD_NEXT), s2 = readShort(RD_NEXT);
      fprintf(out, " 1D: %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %g %g %d %d", c[0], c[1], c[2], c[3], c[4],
              c[5], g, h, s1, s2);
    }
    fprintf(out, "\n");
  }
  cnvEnd(out);
  return 0;
}

// Copies each junction while reading it and inserts the colour between the icon and the units.
// Nothing has to be held back here, since no value depends on another section.
static int cnv24Junctions(FILE *out) {
  int32_t count = cnvCount16("duct junction");
  fprintf(out, "%d ! duct junctions:\n", count);
  if (count > 0)
    fprintf(out, "! J#  f t  z#  dct  k#  s#  c#  l#    X       Y     relHt  T0    P0 icon clr u.. "
                 "Terminal:\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    cnvNumber(nr, i, "Junction number mis-match: ");
    unsigned flags = (uint16_t)readShort(RD_NEXT);
    int16_t t = readShort(RD_NEXT);
    fprintf(out, "%4d %2u %1u", nr, flags, (unsigned)(uint16_t)t);
    // One read per call keeps the columns in order. Several reads as arguments of one fprintf
    // could run in any order, because C++ does not fix the order in which arguments are evaluated.
    for (int k = 0; k < 6; k++) fprintf(out, " %3d", readShort(RD_NEXT));
    float f[5];
    for (float &x : f) x = readFloat(RD_NEXT);
    fprintf(out, " %7.3f %7.3f %7.3f %g %g", f[0], f[1], f[2], f[3], f[4]);
    int16_t icon = readShort(RD_NEXT);
    fprintf(out, " %d %d", icon, NoColour);
    for (int k = 0; k < 4; k++) fprintf(out, " %d", readShort(RD_NEXT));
    // Terminal data exists only for a type above 0, the same test that cnv23JunctionsAndDucts uses
    // when it writes it. The block is read completely before it is written, in the same order.
    if (t > 0) {
      char marker[RD_BUFLEN];
      rdName(marker, sizeof marker, RD_NEXT, "terminal data marker");
      int16_t a = readShort(RD_NEXT), b = readShort(RD_NEXT);
      float g[3];
      for (float &x : g) x = readFloat(RD_NEXT);
      int16_t s = readShort(RD_NEXT);
      float h[6];
      for (float &x : h) x = readFloat(RD_NEXT);
      int16_t e[4];
      for (int16_t &x : e) x = readShort(RD_NEXT);
      fprintf(out, " T: %d %d %g %g %g %d %g %g %g", a, b, g[0], g[1], g[2], s, h[0], h[1], h[2]);
      fprintf(out, " %g %g %g %d %d %d %d", h[3], h[4], h[5], e[0], e[1], e[2], e[3]);
    }
    fprintf(out, "\n");
  }
  cnvEnd(out);
  return 0;
}

// Inserts the colour between sllc and the two unit values. The columns before it are passed
// through one at a time: the flags, seven integers from n# to dir, then four floats from len to
// sllc.
static int cnv24DuctSegments(FILE *out) {
  int32_t count = cnvCount16("duct segment");
  fprintf(out, "%d ! duct segments:\n", count);
  if (count > 0)
    fprintf(out, "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc clr u..\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    cnvNumber(nr, i, "Duct number mis-match: ");
    fprintf(out, "%4d %2u", nr, (unsigned)(uint16_t)readShort(RD_NEXT));
    for (int k = 0; k < 7; k++) fprintf(out, " %3d", readShort(RD_NEXT));
    for (int k = 0; k < 4; k++) fprintf(out, " %g", readFloat(RD_NEXT));
    int16_t u1 = readShort(RD_NEXT), u2 = readShort(RD_NEXT);
    fprintf(out, " %d %d %d\n", NoColour, u1, u2);
  }
  cnvEnd(out);
  return 0;
}

static int body24(FILE *out) {
  // Converted; every other section is copied.
  static const CnvConverter converters[] = {
      {CNV_RUN, cnv24RunControl},
      {CNV_LEVELS, cnv24Levels},
      {CNV_FILTER_ELEMENTS, cnv24FilterElements},
      {CNV_FILTERS, cnv24Filters},
      {CNV_ZONES, cnv24Zones},
      {CNV_JUNCTIONS, cnv24Junctions},
      {CNV_DUCTS, cnv24DuctSegments}};
  // Junctions and duct segments have separate converters here, so the concentrations between them
  // are simply copied, unlike in the 2.3 step.
  return cnvStepSections(out, converters, (int)(sizeof converters / sizeof converters[0]));
}

int convertC23toC24(const char *in, const char *out) {
  return cnvRun(in, out, "NorvelW 2.4 0", body24);
}

#endif
