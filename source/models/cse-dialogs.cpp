// cse-dialogs: the source/sink model dialogs' table and rules.
#include "cse-dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "editor-services.h"
#include "item-dialogs.h"
#include "list-fills.h"
#include "wutils.h"

namespace {

// CONC and EP are both -1 but never meet: CONC stands only in the kind column, where kindOf
// replaces it, and EP only in the f column, where valueOf does.
enum { D1 = UNIT_DIMENSIONLESS, TIME = UNIT_TIME, MASS = UNIT_MASS, AREA = UNIT_AREA, SPEED = UNIT_SPEED,
       SRC = UNIT_SOURCE_STRENGTH, DEP = UNIT_DEPOSITION_FLOW, TC = UNIT_TIME_CONSTANT, DENS = UNIT_DENSITY,
       CONC = CSE_CONC_KIND, EP = CSE_FIELD_EP };

// V is a value with a units combo; N is a dimensionless one, whose unit -1 and combo 0 make unitOf
// return null and fillCombo do nothing.
#define V(id, f, kind, unit, combo, min) {id, f, kind, unit, combo, min}
#define N(id, f, min) {id, f, D1, -1, 0, min}
const float AREA_MIN = 1.1920929e-7f;   // 2^-23 m2: the solver's smallest usable area

}  // namespace

// Rows are indexed directly by element kind, so their order must follow enum CseKind. Control ids
// are unique only within a row: 2241 is the edit of the power law's first field but the combo of
// the peak model's. The power law's first field must stay EP, since showEmissionFactor shows
// fields[0]. In redraw, 0x3 means fields 0 and 1, 0x4 only field 2.
const CseFormRule CseForms[CSE_EDITOR_KINDS] = {
    {137, "Constant Coefficient Model", 1420, "Constant Coefficient", 0x3, 2,
     {V(1242, CCF_G, SRC, CCF_UG, 1751, 0.0f), V(1243, CCF_D, DEP, CCF_UD, 1752, 0.0f)}},
    {139, "Pressure Driven Model", 1421, "Pressure Driven", 0x1, 2,
     {V(1242, PRS_G, SRC, PRS_UG, 1751, 0.0f), N(1191, PRS_N, 0.0f)}},
    {138, "Cutoff Concentration Model", 1422, "Cutoff Concentration", 0x3, 2,
     {V(1242, CUT_G, SRC, CUT_UG, 1751, 0.0f), V(1245, CUT_CCUT, CONC, CUT_UCCUT, 1752, 0.0f)}},
    {140, "Decaying Source Model", 1423, "Exponential Decay", 0x1, 2,
     {V(1247, EDS_G0, SRC, EDS_UG0, 1753, 0.0f), V(1248, EDS_K, TC, EDS_UK, 1754, 0.0f)}},
    {141, "Boundary Layer Diffusion Model", 1424, "Boundary Layer Diffusion", 0x4, 4,
     {V(1255, BLS_H, SPEED, BLS_UH, 1750, 0.0f), V(1257, BLS_D, DENS, BLS_UD, 1751, 0.0f),
      V(1251, BLS_M, MASS, BLS_UM, 1752, 0.0f), N(1252, BLS_K, 0.0f)}},
    {219, "Burst Model", 1425, "Burst Source Model", 0x1, 1, {V(1251, BRS_M, MASS, BRS_UM, 1752, 0.0f)}},
    {271, "Deposition Velocity Model", 1034, "Deposition Velocity Sink", 0x0, 2,
     {V(1978, DVS_V, SPEED, DVS_UV, 1979, 0.0f), V(1017, DVS_A, AREA, DVS_UA, 1440, 0.0f)}},
    {257, "Deposition Rate Model", 1427, "Deposition Rate Sink", 0x0, 1, {V(1490, DRS_K, TC, DRS_UK, 1977, 0.0f)}},
    {326, "Deposition and Resuspension Model", 1033, "Deposition / Resuspension", 0x0, 4,
     {V(1978, DVR_V, SPEED, DVR_UV, 1979, 0.0f), V(1981, DVR_R, TC, DVR_UR, 1980, 0.0f),
      V(2349, DVR_AD, AREA, DVR_UAD, 2350, AREA_MIN), V(1244, DVR_AR, AREA, DVR_UAR, 1753, 0.0f)}},
    {DLG_CSE_SUPER, "Super Source/Sink Element", 1428, "Super Source/Sink", 0x0, 0, {}},
    {297, "NRC Power Law Model", 1430, "NRC Power Law", 0x1, 3,
     {V(2241, EP, SRC, PLM_UE, 2240, 0.0f), N(2239, PLM_B, 0.0f), V(2236, PLM_TP, TIME, PLM_UTP, 2237, 1.0f)}},
    {298, "NRC Peak Model", 1429, "NRC Peak", 0x1, 3,
     {V(2240, PKM_A, SRC, PKM_UA, 2241, 1e-17f), N(2244, PKM_B, 1e-7f), V(2242, PKM_TP, TIME, PKM_UTP, 2243, 1.0f)}},
};
#undef V
#undef N

const CseFormRule *CseFormOfDialog(int dialog) {
  for (const CseFormRule &f : CseForms)
    if (f.dialog == dialog) return &f;
  return nullptr;
}

namespace {

// The kind is not checked here; it must already be within 0..11, as NewSourceSinkElement and
// EditSourceSinkElement ensure before a dialog runs.
const CseFormRule &formOf(const CseModelState *s) { return CseForms[s->ctx.elem->kind]; }
CseParams *dataOf(CseModelState *s) { return static_cast<CseParams *>(s->ctx.elem->data); }

// The concentration kind is looked up from the species on each call, so it follows a species
// change at once.
int kindOf(const CseModelState *s, const CseFieldRule &r) {
  return r.kind == CSE_CONC_KIND ? ConcUnitKind(s->ctx.elem->spcs) : r.kind;
}
// The emission factor has no slot in the kind data; its marker -1 must never be used as an index
// into f[].
float *valueOf(CseModelState *s, const CseFieldRule &r) { return r.f == CSE_FIELD_EP ? &s->ep : &dataOf(s)->f[r.f]; }
int16_t *unitOf(CseModelState *s, const CseFieldRule &r) { return r.unit >= 0 ? &dataOf(s)->s[r.unit] : nullptr; }

/* Every conversion is for the element's own species. */
void makeCurrent(CseModelState *s) { unitSpecies = s->ctx.elem->spcs; }

// The RealEdit points at the value itself, while the unit is a copy, 0 for a field without one.
RealEdit editOf(void *dialog, CseModelState *s, const CseFieldRule &r) {
  const int16_t *u = unitOf(s, r);
  return RealEdit{dlgItem(dialog, r.id), valueOf(s, r), u ? *u : (int16_t)0, (int16_t)kindOf(s, r)};
}

void showField(void *dialog, CseModelState *s, const CseFieldRule &r) {
  RealEdit e = editOf(dialog, s, r);
  fShowRealField(&e, e.value);
}

void fillCombo(void *dialog, CseModelState *s, const CseFieldRule &r) {
  if (!r.combo) return;
  const int kind = kindOf(s, r);
  const int16_t *u = unitOf(s, r);
  fFillUnitsCombo(dlgItem(dialog, r.combo), kind, UnitNameList(kind), UnitName(kind, ShownUnitIndex(kind, u ? *u : 0)));
}

/* ---- the power law: E = a t^-b, t in hours, E and a in "mg/h" ---- */

bool powerLaw(const CseModelState *s) { return s->ctx.elem->kind == CSE_KIND_PLM; }
// PLM_TP is stored in seconds, so 7200 gives 2 hours.
double hoursOf(CseModelState *s) { return dataOf(s)->f[PLM_TP] / 3600.0; }

void showCoefficient(void *dialog, CseModelState *s) {
  FieldHandle f = dlgItem(dialog, IDC_PLM_COEF);
  fieldSet(f, fFormatReal(s->coef, 6));
  fieldEnable(f, 0);   // derived, never read
}
/* Ep = a (tp / 1 h)^-b, into its field. */
void showEmissionFactor(void *dialog, CseModelState *s) {
  // With a = 8 mg/h, tp = 7200 s and b = 2 this is 8 * 2^-2 = 2 mg/h, then converted to SI for
  // s->ep.
  const double ep = s->coef * pow(hoursOf(s), -(double)dataOf(s)->f[PLM_B]);
  s->ep = ConvertUnits(ep, 0, UNIT_SOURCE_STRENGTH, CSE_UNIT_MG_PER_H);
  showField(dialog, s, formOf(s).fields[0]);
}
/* a = Ep (tp / 1 h)^b, shown. */
void deriveCoefficient(void *dialog, CseModelState *s) {
  const double ep = ConvertUnits(s->ep, 1, UNIT_SOURCE_STRENGTH, CSE_UNIT_MG_PER_H);
  // The inverse of showEmissionFactor: Ep = 2 mg/h, tp = 2 h and b = 2 give 2 * 2^2 = 8 mg/h.
  s->coef = ep * pow(hoursOf(s), (double)dataOf(s)->f[PLM_B]);
  s->derived = 1;
  showCoefficient(dialog, s);
}

/* The species selected in the combo becomes the element's and the current one. */
void takeSpecies(void *dialog, CseModelState *s) {
  FieldHandle combo = dlgItem(dialog, IDC_CSE_SPECIES);
  char name[TEXT_LIST_CHARS] = "";
  listText(combo, listSelection(combo), name, sizeof name);
  // The combo holds only names, so the record is found again by name in the same list that filled
  // it.
  s->ctx.elem->spcs = reinterpret_cast<Species *>(FindElement(s->ctx.species ? s->ctx.species->first : nullptr, name));
  makeCurrent(s);
}

const CseFieldRule *findRule(CseModelState *s, int id, int byCombo) {
  const CseFormRule &f = formOf(s);
  for (int i = 0; i < f.count; i++)
    if ((byCombo ? f.fields[i].combo : f.fields[i].id) == id) return &f.fields[i];
  return nullptr;
}

}  // namespace

void CseModelOpen(void *dialog, CseModelState *s) {
  SourceSinkElement *e = s->ctx.elem;
  // The name at opening is kept apart because CseModelOk passes it to the name check along with
  // the new one.
  snprintf(s->oldName, sizeof s->oldName, "%s", e->head.name);
  fieldSet(dlgItem(dialog, IDC_CSE_NAME), e->head.name);
  makeCurrent(s);
  fFillNameCombo(dlgItem(dialog, IDC_CSE_SPECIES), s->ctx.species ? s->ctx.species->first : nullptr,
                 e->spcs ? e->spcs->head.name : "", 0);
  // A new element arrives with a null species, so it is taken from the combo before anything below
  // depends on it, such as the concentration kind.
  takeSpecies(dialog, s);
  CseParams *d = dataOf(s);
  // A cutoff unit the species' concentration kind lacks (a file's) starts again at "kg/kg".
  if (e->kind == CSE_KIND_CUT) {
    const int count = UnitCount(ConcUnitKind(e->spcs));
    if (d->s[CUT_UCCUT] < 0 || d->s[CUT_UCCUT] >= count) d->s[CUT_UCCUT] = 0;
  }
  // This must precede the field loop: showEmissionFactor sets s->ep, which the loop then shows as
  // field 0.
  if (powerLaw(s)) {
    s->coef = ConvertUnits(d->f[PLM_A], 1, UNIT_SOURCE_STRENGTH, CSE_UNIT_MG_PER_H);
    s->derived = 0;
    showCoefficient(dialog, s);
    showEmissionFactor(dialog, s);
  }
  const CseFormRule &f = formOf(s);
  for (int i = 0; i < f.count; i++) {
    showField(dialog, s, f.fields[i]);
    fillCombo(dialog, s, f.fields[i]);
  }
  fieldSet(dlgItem(dialog, IDC_CSE_DESC), e->head.desc);
}

void CseModelFieldLeft(void *dialog, CseModelState *s, int id) {
  if (id == IDC_CSE_DESC) {
    TakeDescription(dialog, id, s->ctx.elem->head.desc);
    return;
  }
  // Ids that are no value field of this kind, such as the name or the derived coefficient, end
  // here.
  const CseFieldRule *r = findRule(s, id, 0);
  if (!r) return;
  makeCurrent(s);
  RealEdit e = editOf(dialog, s, *r);
  fReadRealField(&e, r->min, (float)NO_LIMIT, (float)NO_LIMIT);
  // Ep, b and tp are the inputs and a follows from them: with Ep = 2 mg/h and tp = 2 h, changing b
  // from 2 to 3 moves a from 8 to 16. Leaving any of the three sets derived, even with its value
  // unchanged.
  if (powerLaw(s)) deriveCoefficient(dialog, s);
}

void CseModelUnitChosen(void *dialog, CseModelState *s, int comboId, int index) {
  const CseFieldRule *r = findRule(s, comboId, 1);
  if (!r || index < 0) return;
  makeCurrent(s);
  UnitsCombo u = {(uint16_t)r->combo, (uint16_t)r->id, (int16_t)kindOf(s, *r), valueOf(s, *r), unitOf(s, *r)};
  fChangeUnits(dialog, &u, index);
}

void CseModelSpeciesChosen(void *dialog, CseModelState *s) {
  SourceSinkElement *e = s->ctx.elem;
  // Must be read before takeSpecies replaces the species, or the old and new kinds would always
  // compare equal.
  const int oldKind = ConcUnitKind(e->spcs);
  takeSpecies(dialog, s);
  const CseFormRule &f = formOf(s);
  if (e->kind == CSE_KIND_CUT) {
    const int newKind = ConcUnitKind(e->spcs);
    if (newKind != oldKind) {
      int16_t &u = dataOf(s)->s[CUT_UCCUT];
      // The index counts within the old kind's unit list, so it is mapped to the new kind before
      // the combos are refilled from it.
      u = (int16_t)MapConcUnit(oldKind, newKind, u);
      for (int i = 0; i < f.count; i++) fillCombo(dialog, s, f.fields[i]);
    }
  }
  for (int i = 0; i < f.count; i++) {
    if (!(f.redraw & (1u << i))) continue;
    // Here a stays fixed and Ep is computed from it, the reverse of what happens when a field is
    // left.
    if (powerLaw(s) && f.fields[i].f == CSE_FIELD_EP) showEmissionFactor(dialog, s);
    else showField(dialog, s, f.fields[i]);
  }
}

int CseModelOk(void *dialog, CseModelState *s) {
  SourceSinkElement *e = s->ctx.elem;
  char name[NAMELEN];
  // A nonzero result means the name was refused; nothing has been stored yet and the dialog stays
  // open.
  if (TakeCheckedName(dialog, IDC_CSE_NAME, s->ctx.list, s->oldName, name)) return 0;
  // Without a new derivation PLM_A is left untouched, so opening and confirming does not pass it
  // through mg/h and back with rounding.
  if (powerLaw(s) && s->derived) dataOf(s)->f[PLM_A] = ConvertUnits(s->coef, 0, UNIT_SOURCE_STRENGTH, CSE_UNIT_MG_PER_H);
  snprintf(e->head.name, NAMELEN, "%s", name);
  FlattenLines(e->head.desc);
  ProjectModified = 1;
  return 1;
}
