// prj-afe: reads the airflow element (10) and duct element (11) sections into FlowElement
// records, with the values derived while reading, and computes power-law laminar
// coefficients. The editor and engine builds differ only in the blocks marked below.
#include "prj-afe.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-read-util.h"
#include "string-util.h"
#if defined(NORVEL_ENGINE)
#include "csf-spline.h"
#endif

// Each record in a section becomes a pooled FlowElement whose kind is its keyword's position in
// this table, and that kind picks both the reader and the struct behind the untyped data pointer.
// readFlowElements drives it: it reads the common head, hands over to readFan, readCurve,
// readSuper or the table-driven readPed, then enters the element in AfeIdx or DfeIdx and in the
// caller's list. Super elements are resolved last, as they may name elements that come later. The
// order here must match the kind constants and the rows of AfePedTable; the empty string ends the
// table.
const char *const AfeKindKeywords[] = {
    "plr_orfc", "plr_leak1", "plr_leak2", "plr_leak3", "plr_conn", "plr_qcn", "plr_fcn",
    "plr_test1", "plr_test2", "plr_crack", "plr_stair", "plr_shaft", "plr_bdq", "plr_bdf",
    "srv_tkb", "qfr_qab", "qfr_fab", "qfr_crack", "qfr_test2", "dor_door", "dor_pl2",
    "fan_cmf", "fan_cvf", "fan_fan", "csf_fsp", "csf_qsp", "csf_psf", "csf_psq", "sup_afe",
    "dct_dwc", "dct_plr", "dct_fcn", "dct_qcn", "dct_fan", "dct_cmf", "dct_cvf", "dct_bdq",
    "dct_bdf", "dct_fsp", "dct_qsp", "dct_psf", "dct_psq",
#if defined(NORVEL_ENGINE)
    // made by network preparation only; a file naming them is refused as above 41
    "ahs_sr", "ahs_xor", "d_leak", "d_term",
#endif
    ""};

int afeKindCount(void) {
#if defined(NORVEL_ENGINE)
  return AFE_ENGINE_KINDS;
#else
  return AFE_FILE_KINDS;
#endif
}

// Both indexes are 1-based by element number and point at records owned by the caller's BlockPool.
IdxVec<FlowElement *> AfeIdx;
IdxVec<FlowElement *> DfeIdx;
// Nonzero makes the engine read one extra line after the four kinds tested in readFlowElements.
int afeTilvarFile = 0;

static const char *const LOG_NAME = "Airflow Element";

// A row gives the number of floats, the number of shorts, the slot of the first float and whether
// a duct trailer follows. For dct_dwc, {2, 1, 3, 1} puts two floats in v[3] and v[4], leaving
// lower slots for derived values, then reads one short and the trailer. Fan, curve and super
// element rows hold no counts because those kinds have readers of their own, which also read any
// trailer themselves.
const AfePedLayout AfePedTable[AFE_FILE_KINDS] = {
    {7, 2, 0, 0}, {8, 4, 0, 0}, {8, 4, 0, 0}, {8, 4, 0, 0},  // 0 plr_orfc, 1-3 plr_leak
    {5, 1, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0},                // 4 plr_conn, 5 qcn, 6 fcn
    {5, 2, 0, 0}, {7, 4, 0, 0}, {5, 2, 0, 0},                // 7 test1, 8 test2, 9 crack
    {6, 3, 0, 0}, {7, 4, 0, 0},                              // 10 stair, 11 shaft
    {5, 0, 0, 0}, {5, 0, 0, 0}, {3, 2, 0, 0},                // 12 bdq, 13 bdf, 14 srv_tkb
    {2, 0, 0, 0}, {2, 0, 0, 0}, {5, 4, 0, 0}, {6, 4, 0, 0},  // 15-18 qfr
    {7, 3, 0, 0}, {7, 2, 0, 0},                              // 19 dor_door, 20 dor_pl2
    {1, 1, 0, 0}, {1, 1, 0, 0},                              // 21 fan_cmf, 22 fan_cvf
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},  // 23 fan, 24-27 csf
    {0, 0, 0, 0},                                            // 28 sup_afe
    {2, 1, 3, 1}, {6, 2, 0, 1}, {3, 0, 0, 1}, {3, 0, 0, 1},  // 29 dwc, 30 plr, 31 fcn, 32 qcn
    {0, 0, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 1},                // 33 fan, 34 cmf, 35 cvf
    {5, 0, 0, 1}, {5, 0, 0, 1},                              // 36 bdq, 37 bdf
    {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},  // 38-41 curve fits
};

bool afeIsCurveKind(int kind) {
  return (kind >= AFE_CSF_FSP && kind <= AFE_CSF_PSQ) || (kind >= AFE_DCT_FSP && kind <= AFE_DCT_PSQ);
}
bool afeIsFanKind(int kind) { return kind == AFE_FAN_FAN || kind == AFE_DCT_FAN; }

// The trailer sits in a different struct for fans, curve fits and the other duct kinds, so the
// kind must be tested before data is cast. Airflow kinds, super elements and elements without data
// give null.
DuctTrailer *afeDuctTrailer(const FlowElement *e) {
  if (!e || !e->data || e->kind < AFE_DCT_DWC || e->kind > AFE_DCT_PSQ) return nullptr;
  if (afeIsFanKind(e->kind)) return &afeFan(e)->duct;
  if (afeIsCurveKind(e->kind)) return &afeCsf(e)->duct;
  return &afeData(e)->duct;
}

// Finds the coefficient with which a linear law gives the same flow as the power law at Reynolds
// number Re. type sets the density factor of the power law; an unknown type gives 0. For example,
// type 1 with Ct 0.0084853, x 0.5, A 0.01, D 0.112838 and Re 30 gives F of about 4.83e-5, g of
// about 2.69e-5 and a result of about 2.71e-5.
float CalcLaminarCoef(float Ct, float x, float A, float D, float Re, int type) {
  const float mu0 = 1.81625e-5f, rho0 = 1.2041f;
  float rho;
  switch (type) {
    case 0: rho = rho0; break;
    case 1: rho = 1.097315f; break;
    case 2: rho = 1.0f; break;
    default: return 0.0f;
  }
  // Without a positive coefficient, exponent and diameter there is no turbulent law to
  // match; 0 keeps the element on its turbulent law instead of a NaN coefficient.
  if (!(Ct > 0.0f) || !(x > 0.0f) || !(D > 0.0f)) return 0.0f;
  float F = Re * mu0 * A / D;                      // flow at Re (kg/s)
  float g = powf(F / (rho * Ct), 1.0f / x);        // pressure drop giving it (Pa)
  // A tiny or zero flow can bring g down to 0, and the floor keeps the division below finite; with
  // A zero the result is then 0.
  if (g < 1e-10f) g = 1e-10f;
  return F * mu0 / (g * rho0);
}

// The trailer is eight floats followed by eight shorts, and only the first read of each group
// passes 1.
void readDuctElemData(DuctTrailer *t) {
  t->Dh = readFloat(1);
  t->perimeter = readFloat(0);
  t->area = readFloat(0);
  t->major = readFloat(0);
  t->minor = readFloat(0);
  t->reserved = readFloat(0);
  t->leakRate = readFloat(0);
  t->leakDp = readFloat(0);
  // The pointers stand in file order, so reordering them would store units in the wrong fields.
  int16_t *u[8] = {&t->shape, &t->diaUnit, &t->perimUnit, &t->areaUnit, &t->majorUnit, &t->minorUnit,
                   &t->leakSystem, &t->leakDpUnit};
  for (int i = 0; i < 8; i++) *u[i] = readShort(i == 0 ? 1 : 0);
}

// Only for kinds whose AfePedTable row describes the whole record. Floats, shorts and trailer must
// be read in that order, before the derived values that use them.
static void *readPed(FlowElement *e, BlockPool **pool) {
  const AfePedLayout &L = AfePedTable[e->kind];
  AfeData *d = static_cast<AfeData *>(blk_alc(pool, sizeof(AfeData), "ped"));
  e->dataSize = (int32_t)sizeof(AfeData);
  for (int i = 0; i < L.nf; i++) d->v[L.v0 + i] = readFloat(i == 0 ? 1 : 0);
  for (int i = 0; i < L.ns; i++) d->s[i] = readShort(0);
  if (L.duct) readDuctElemData(&d->duct);

  switch (e->kind) {
#if defined(NORVEL_EDITOR)
    // The editor recomputes what its dialogs would have stored; the engine takes the
    // file's values as they are.
    case AFE_PLR_ORFC:
      // Diameter of the circle with the same area: 0.01 gives about 0.1128. It must be set before
      // the call below, which takes it as D.
      d->v[AFE_ORF_DIA] = sqrtf(1.27324f * d->v[AFE_ORF_AREA]);
      d->v[AFE_LAM] = CalcLaminarCoef(d->v[AFE_TURB], d->v[AFE_EXPT], d->v[AFE_ORF_AREA],
                                      d->v[AFE_ORF_DIA], d->v[AFE_ORF_RE], 1);
      break;
    case AFE_DCT_PLR:
      d->v[AFE_DPLR_DIA] = sqrtf(1.27324f * d->v[AFE_DPLR_AREA]);
      d->v[AFE_LAM] = CalcLaminarCoef(d->v[AFE_TURB], d->v[AFE_EXPT], d->v[AFE_DPLR_AREA],
                                      d->v[AFE_DPLR_DIA], 30.0f, 1);
      break;
#endif
    case AFE_DCT_DWC:
      // These copies come from the trailer, so they depend on readDuctElemData having run above.
      d->v[AFE_DWC_DH] = d->duct.Dh;
      d->v[AFE_DWC_AREA] = d->duct.area;
      // A zero diameter is refused when the network is prepared; keep the value finite.
      d->v[AFE_DWC_RELRGH] = d->duct.Dh > 0.0f ? d->v[AFE_DWC_RGH] / d->duct.Dh : 0.0f;
      break;
    default:
      break;
  }
  return d;
}

static void *readFan(FlowElement *e, BlockPool **pool) {
  AfeFanData *f = static_cast<AfeFanData *>(blk_alc(pool, sizeof(AfeFanData), "ped"));
  e->dataSize = (int32_t)sizeof(AfeFanData);
  f->lam = readFloat(1);
  f->turb = readFloat(0);
  f->expt = readFloat(0);
  f->rdens = readFloat(0);
  f->fdf = readFloat(0);
  f->sop = readFloat(0);
  f->off = readFloat(0);
  f->a[0] = readFloat(1);
  for (int i = 1; i < 4; i++) f->a[i] = readFloat(0);
  f->npts = readShort(0);
  f->eqArea = readFloat(0);
  f->eqAreaUnit = readShort(0);
  if (f->npts < 0 || f->npts > AFE_FAN_MAXPTS) {
    // The record holds 10 points; reading more would write past it.
    prjError("Invalid fan point count: ", f->npts);
    // A zero count keeps later code from using points that were not read.
    f->npts = 0;
    return f;
  }
  // Each point is three value and unit pairs; the arrays are indexed by quantity first, then by
  // point.
  for (int i = 0; i < f->npts; i++) {
    for (int j = 0; j < 3; j++) {
      f->pts[j][i] = readFloat(j == 0 ? 1 : 0);
      f->ptu[j][i] = readShort(0);
    }
  }
  if (e->kind == AFE_DCT_FAN) readDuctElemData(&f->duct);
#if defined(NORVEL_ENGINE)
  // The curve must fall steadily: its slope a1 + 2 a2 x + 3 a3 x^2 may never vanish.
  double c1 = f->a[1], c2 = f->a[2], c3 = f->a[3];
  // This is a quarter of the slope's discriminant, and a negative value means no real root. With
  // a1 -2, a2 0, a3 -1 it is -6 and passes; with a2 3 it is 3 and is reported.
  if (c2 * c2 - 3.0 * c1 * c3 >= 0.0)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "fan ", e->head.name, " has contraflecture", "");
#endif
  return f;
}

// The editor keeps the points as separate float arrays, the engine as CsfPoint doubles that it
// fits at once. fitStatus is 1 for a refused count, too few points or a failed fit; otherwise the
// engine stores what CSFchk returns.
static void *readCurve(FlowElement *e, BlockPool **pool) {
  AfeCsfData *c = static_cast<AfeCsfData *>(blk_alc(pool, sizeof(AfeCsfData), "csf"));
  e->dataSize = (int32_t)sizeof(AfeCsfData);
  c->npts = readShort(1);
  c->u[0] = readShort(0);
  c->u[1] = readShort(0);
  int n = c->npts;
  if (!prjCountOk(n, "curve point")) {
    c->npts = 0;
    c->fitStatus = 1;
    return c;
  }
#if defined(NORVEL_EDITOR)
  if (n > 0) {
    c->X = static_cast<float *>(prjAlloc(pool, sizeof(float) * (size_t)n, "X"));
    c->Y = static_cast<float *>(prjAlloc(pool, sizeof(float) * (size_t)n, "Y"));
    // Both n and npts drop to 0, so neither the loop below nor a later user follows a null array.
    if (!c->X || !c->Y) n = c->npts = 0;
  }
  for (int i = 0; i < n; i++) {
    c->X[i] = readFloat(1);
    c->Y[i] = readFloat(0);
  }
#else
  if (n > 0) {
    c->pts = static_cast<CsfPoint *>(prjAlloc(pool, sizeof(CsfPoint) * (size_t)n, "csfd"));
    if (!c->pts) n = c->npts = 0;
  }
  for (int i = 0; i < n; i++) {
    c->pts[i].x = readDouble(1);
    c->pts[i].y = readDouble(0);
  }
#endif
  // Only curve kinds get here, so this one comparison picks out the duct ones.
  if (e->kind >= AFE_DCT_FSP) readDuctElemData(&c->duct);
#if defined(NORVEL_ENGINE)
  if (n < 4) {
    // The fit needs two straight end segments and a cubic between them.
    prjErrorText("Curve fit needs at least 4 points: ", e->head.name);
    c->fitStatus = 1;
  } else if (CSFfit(n, c->pts)) {
    c->fitStatus = 1;
  } else {
    c->fitStatus = CSFchk(e->head.name, n, c->pts, 1, nullptr, nullptr);
  }
#endif
  return c;
}

static void *readSuper(FlowElement *e, BlockPool **pool) {
  AfeSupData *s = static_cast<AfeSupData *>(blk_alc(pool, sizeof(AfeSupData), "safe"));
  e->dataSize = (int32_t)sizeof(AfeSupData);
  s->count = readShort(0);
  s->flaggedNr = readInt(0);
  s->s = readShort(0);
  // Appending through the address of the last link keeps the sub-elements in file order. Nothing
  // here ends the list explicitly, so walking it relies on blk_alc returning zeroed blocks.
  AfeSubElement **tail = &s->first;
  for (int i = 0; i < s->count; i++) {
    AfeSubElement *n = static_cast<AfeSubElement *>(blk_alc(pool, sizeof(AfeSubElement), "afe_sll"));
    n->nr = readInt(0);
    n->value = readFloat(0);
    n->s = readShort(0);
    n->flagged = (n->nr == s->flaggedNr);
    *tail = n;
    tail = &n->next;
  }
  return s;
}

/* Sub-element numbers become references once the whole section is known. */
static void resolveSuperElements(void) {
  int count = AfeIdx ? AfeIdx.count() : 0;
  for (int i = 1; i <= count; i++) {
    FlowElement *e = AfeIdx[i];
    if (!e || e->kind != AFE_SUP_AFE || !e->data) continue;
    for (AfeSubElement *n = afeSup(e)->first; n; n = n->next) {
      // A number outside 1 to count would index past AfeIdx; it is reported, its elem stays unset
      // and the remaining sub-elements are still resolved.
      if (n->nr < 1 || n->nr > count) {
        prjErrorText("Invalid sub-element number in super element ", e->head.name);
        continue;
      }
      n->elem = AfeIdx[n->nr];
    }
  }
}

// Frees the index arrays only; the elements stay in their pool.
void freeFlowElementIndex(void) {
  AfeIdx = free_v(AfeIdx, "AfeLst");
  DfeIdx = free_v(DfeIdx, "DfeLst");
}

// flag 0 reads airflow elements, anything else duct elements. The result is the count the file
// declares, even when reading stopped early, so a caller must look at prjErrors before relying on
// every entry.
int readFlowElements(NamedList *list, BlockPool **pool, int flag) {
  IdxVec<FlowElement *> &idx = flag ? DfeIdx : AfeIdx;
  idx = free_v(idx, flag ? "DfeLst" : "AfeLst");
  int count = rdCount(flag ? "duct element" : "flow element");
  if (count > 0) idx = alc_v<FlowElement *>(1, count, flag ? "DfeLst" : "AfeLst");
  // Errors are compared with this starting value, so those from earlier sections do not stop this
  // one.
  int errors0 = prjErrors();

  char desc[DESCLEN];
  for (int i = 1; i <= count; i++) {
    FlowElement *e = static_cast<FlowElement *>(blk_alc(pool, sizeof(FlowElement), "afe"));
    e->head.nr = readInt(RD_LINE_START);
    rdNumber(e->head.nr, i, "Element number mis-match: ");
    // The position wins over the number in the file, so head.nr agrees with the index slot even
    // after a mismatch.
    e->head.nr = i;
#if defined(NORVEL_EDITOR)
    e->icon = readUChar(RD_NEXT);
#else
    e->icon = (uint8_t)readUShort(RD_NEXT);
#endif
    e->kind = (int16_t)rdKeyword(AfeKindKeywords, RD_NEXT);
    rdName(e->head.name, NAMELEN, RD_NEXT, "element name");
    // Read in both builds because the line must be consumed; the engine then drops the text.
    rdLine(desc, DESCLEN, "element description");
#if defined(NORVEL_EDITOR)
    memcpy(e->head.desc, desc, DESCLEN);
#endif
    idx[i] = e;

    bool stop = false;
    // The engine's keyword table also accepts its four internal names; "ahs_sr" gives 42, which
    // has no AfePedTable row and no reader.
    if (e->kind >= AFE_FILE_KINDS) {
      prjError("Invalid element type ", e->kind);
      stop = true;
    } else {
      if (afeIsFanKind(e->kind))
        e->data = readFan(e, pool);
      else if (afeIsCurveKind(e->kind))
        e->data = readCurve(e, pool);
      else if (e->kind == AFE_SUP_AFE)
        e->data = readSuper(e, pool);
      else
        e->data = readPed(e, pool);
#if defined(NORVEL_ENGINE)
      prjBindFlowElement(e);
      if (afeTilvarFile && (e->kind == AFE_PLR_ORFC || e->kind == AFE_PLR_QCN ||
                            e->kind == AFE_SRV_TKB || e->kind == AFE_DCT_DWC)) {
        // End the record's last line; the next record's first read skips the extra line.
        char rest[4];
        nxtLine(rest, 0);
      }
#endif
    }
    prjLinkSorted(list, &e->head);
    // After an error the read position may no longer match the record layout, so going on would
    // misread the following elements.
    if (stop || prjErrors() != errors0) break;
  }
  rdEndTest(LOG_NAME, errors0);
  // Sub-element numbers refer to AfeIdx, so only an airflow section read without errors is
  // resolved.
  if (flag == 0 && prjErrors() == errors0) resolveSuperElements();
  return count;
}
