// prj-afe: airflow and duct flow element records (project sections 10 and 11): the kind
// keyword table, the kind data blocks, both section readers and the laminar coefficient of
// power-law elements. The flow models that use the data belong to the engine (afe-sim, afe-csf).
#ifndef NORVEL_PRJ_AFE_H
#define NORVEL_PRJ_AFE_H

#include <cstdint>

#include "heap.h"
#include "named-record.h"

struct AfLink;
struct FlowElement;

/* Flow function of an element kind: reads the link's dP, writes F0, F1 and dF/dP into the
 * link and returns the number of flows (1 or 2). */
typedef int (*AfeFlowFunc)(AfLink *link);

/* Kind numbers: the index of the keyword in AfeKindKeywords. */
enum AfeKind {
  AFE_PLR_ORFC = 0, AFE_PLR_LEAK1, AFE_PLR_LEAK2, AFE_PLR_LEAK3, AFE_PLR_CONN, AFE_PLR_QCN,
  AFE_PLR_FCN, AFE_PLR_TEST1, AFE_PLR_TEST2, AFE_PLR_CRACK, AFE_PLR_STAIR, AFE_PLR_SHAFT,
  AFE_PLR_BDQ, AFE_PLR_BDF, AFE_SRV_TKB, AFE_QFR_QAB, AFE_QFR_FAB, AFE_QFR_CRACK,
  AFE_QFR_TEST2, AFE_DOR_DOOR, AFE_DOR_PL2, AFE_FAN_CMF, AFE_FAN_CVF, AFE_FAN_FAN,
  AFE_CSF_FSP, AFE_CSF_QSP, AFE_CSF_PSF, AFE_CSF_PSQ, AFE_SUP_AFE,
  AFE_DCT_DWC = 29, AFE_DCT_PLR, AFE_DCT_FCN, AFE_DCT_QCN, AFE_DCT_FAN, AFE_DCT_CMF,
  AFE_DCT_CVF, AFE_DCT_BDQ, AFE_DCT_BDF, AFE_DCT_FSP, AFE_DCT_QSP, AFE_DCT_PSF, AFE_DCT_PSQ,
  AFE_FILE_KINDS = 42,                 // kinds a project file may hold: 0..41
  /* kinds the engine's network preparation makes; never read from a file */
  AFE_AHS_SR = 42, AFE_AHS_XOR = 43, AFE_D_LEAK = 44, AFE_D_TERM = 45,
  AFE_ENGINE_KINDS = 46
};

/* "plr_orfc" ... "dct_psq" (editor), plus "ahs_sr", "ahs_xor", "d_leak", "d_term" in the
 * engine build; ended by "". A word not in the table looks up as the table length. */
extern const char *const AfeKindKeywords[];
/* Number of keywords in this build's table (42 editor, 46 engine). */
int afeKindCount(void);

/* Shape, size and leakage of every duct kind (29..41), the two lines that end its data.
 * The leakage class and its reference pressure are derived when shown, not kept. */
struct DuctShape {
  float Dh;          // hydraulic diameter (m)
  float perimeter;   // (m)
  float area;        // cross-sectional area (m2)
  float major;       // rectangle width, oval major dimension (m)
  float minor;       // rectangle height, oval minor dimension (m)
  float reserved;    // kept with the element, unused by the editor
  float leakRate;    // leakage per duct surface at leakDp (L/s per m2)
  float leakDp;      // pressure difference at which leakRate is given (Pa)
  int16_t shape;     // 0 circle, 1 rectangle, 2 oval, 3 other
  int16_t diaUnit, perimUnit, areaUnit, majorUnit, minorUnit;  // unit indices shown
  int16_t leakSystem;  // 0 SI, 1 IP: also the unit index of leakRate
  int16_t leakDpUnit;  // unit index of leakDp (pressure difference)
};
typedef DuctShape DuctTrailer;

/* Kind data of every kind except fans, curve fits and super elements (tag "ped"): the values
 * of the data line(s) in file order, floats in v, 16-bit values in s. */
enum { AFE_MAXV = 10, AFE_MAXS = 4 };
struct AfeData {
  float v[AFE_MAXV];
  int16_t s[AFE_MAXS];
  DuctTrailer duct;   // duct kinds only
};
/* Where the models find their values in AfeData.v. */
enum {
  AFE_LAM = 0, AFE_TURB = 1, AFE_EXPT = 2,                     // power laws (0-11, 20, 30, 31, 32)
  AFE_ORF_AREA = 3, AFE_ORF_DIA = 4, AFE_ORF_COEF = 5, AFE_ORF_RE = 6,  // plr_orfc
  AFE_DPLR_AREA = 3, AFE_DPLR_DIA = 4,                         // dct_plr: values 4 and 5
  AFE_BD_TURBP = 1, AFE_BD_EXPTP = 2, AFE_BD_TURBM = 3, AFE_BD_EXPTM = 4,  // dampers (lam at 0)
  AFE_SRV_QMAX = 0, AFE_SRV_P0 = 1, AFE_SRV_RFRAC = 2,         // srv_tkb
  AFE_QFR_A = 0, AFE_QFR_B = 1,                                // qfr_*
  AFE_DOOR_HT = 4, AFE_DOOR_WD = 5, AFE_DOOR_CD = 6,           // dor_door (values 5..7)
  AFE_PL2_DH = 3,                                              // dor_pl2: dH is value 4
  AFE_FAN_FLOW = 0,                                            // fan_cmf/cvf, dct_cmf/cvf
  /* dct_dwc: three derived values ahead of the file's (roughness, loss value) */
  AFE_DWC_DH = 0, AFE_DWC_AREA = 1, AFE_DWC_RELRGH = 2, AFE_DWC_RGH = 3, AFE_DWC_V2 = 4,
  /* the editor's description values of the other kinds, in file order */
  AFE_LEAK_CD = 3, AFE_LEAK_DP = 4, AFE_LEAK_ITEM = 5, AFE_LEAK_LEN = 6, AFE_LEAK_AREA = 7,  // plr_leak1-3
  AFE_CONN_AREA = 3, AFE_CONN_COEF = 4,                        // plr_conn
  AFE_T1_DP = 3, AFE_T1_F = 4,                                 // plr_test1
  AFE_T2_DP1 = 3, AFE_T2_F1 = 4, AFE_T2_DP2 = 5, AFE_T2_F2 = 6, // plr_test2
  AFE_CRK_LEN = 3, AFE_CRK_WID = 4,                            // plr_crack
  AFE_STAIR_DIST = 3, AFE_STAIR_AREA = 4, AFE_STAIR_PEOPLE = 5, // plr_stair
  AFE_SHAFT_DIST = 3, AFE_SHAFT_AREA = 4, AFE_SHAFT_PERIM = 5, AFE_SHAFT_RGH = 6,  // plr_shaft
  AFE_QCRK_LEN = 2, AFE_QCRK_WID = 3, AFE_QCRK_DEPTH = 4,      // qfr_crack
  AFE_QT2_DP1 = 2, AFE_QT2_F1 = 3, AFE_QT2_DP2 = 4, AFE_QT2_F2 = 5,  // qfr_test2
  AFE_DOOR_RES = 3                                             // dor_door: a value no dialog edits
};
/* Where the kinds keep their 16-bit values (unit indices and switches) in AfeData.s. */
enum {
  AFE_ORF_UAREA = 0, AFE_ORF_UDIA = 1,
  AFE_LEAK_UITEM = 0, AFE_LEAK_ULEN = 1, AFE_LEAK_UAREA = 2, AFE_LEAK_UDP = 3,
  AFE_CONN_UAREA = 0,
  AFE_T1_UDP = 0, AFE_T1_UF = 1,
  AFE_T2_UDP1 = 0, AFE_T2_UF1 = 1, AFE_T2_UDP2 = 2, AFE_T2_UF2 = 3,  // plr_test2 and qfr_test2
  AFE_CRK_ULEN = 0, AFE_CRK_UWID = 1,
  AFE_STAIR_TREADS = 0, AFE_STAIR_UAREA = 1, AFE_STAIR_UDIST = 2,  // treads: 1 open, 0 closed
  AFE_SHAFT_UAREA = 0, AFE_SHAFT_UDIST = 1, AFE_SHAFT_UPERIM = 2, AFE_SHAFT_URGH = 3,
  AFE_SRV_UQ = 0, AFE_SRV_UP = 1,
  AFE_QCRK_BENDS = 0, AFE_QCRK_ULEN = 1, AFE_QCRK_UWID = 2, AFE_QCRK_UDEPTH = 3,
  AFE_DOOR_URES = 0, AFE_DOOR_UHT = 1, AFE_DOOR_UWD = 2,
  AFE_PL2_UHT = 0, AFE_PL2_UWD = 1,
  AFE_FAN_UFLOW = 0
};

/* Layout of the AfeData kinds, one row per kind, driving both the reader and the writer:
 * nf floats then ns 16-bit values on the data line, the first float going to v[v0], and
 * duct 1 when the duct trailer's two lines follow. Fans, curve fits and the super element
 * have rows of zeros (their own layouts). */
struct AfePedLayout {
  int8_t nf, ns, v0, duct;
};
extern const AfePedLayout AfePedTable[AFE_FILE_KINDS];

/* Fan block of kinds 23 fan_fan and 33 dct_fan (tag "ped"). */
enum { AFE_FAN_MAXPTS = 10 };
struct AfeFanData {
  float lam, turb, expt;   // fan-off orifice
  float rdens;             // reference density of the curve (kg/m3)
  float fdf;               // free delivery flow: the curve's flow at zero pressure rise (kg/s)
  float sop;               // shut-off pressure: the curve's pressure rise at zero flow (Pa)
  float off;               // cut-off speed ratio
  float a[4];              // cubic a0..a3: pressure rise against mass flow
  int16_t npts;            // measured points, at most 10
  float eqArea;            // equivalent orifice area of the fan when off (m2)
  int16_t eqAreaUnit;      // its unit index
  float pts[3][AFE_FAN_MAXPTS];     // three values per point
  int16_t ptu[3][AFE_FAN_MAXPTS];   // their unit indices
  DuctTrailer duct;                 // dct_fan only
};
typedef AfeFanData FanData;

/* One point of a fitted cubic spline (tag "csfd"): y(x) = y + b t + c t^2 + d t^3 with
 * t = x - x_point on the segment that starts here; the last point uses only x and y. */
struct CsfPoint {
  double x, y, b, c, d;
};

/* Curve-fit kinds 24-27 and 38-41 (tag "csf"). */
struct AfeCsfData {
  int16_t npts;
  int16_t u[2];       // unit indices of x and y
  int fitStatus;      // engine: 0 good, 1 the fit or its check failed
  float *X, *Y;       // editor: the points as read, vectors "X" and "Y" (0..npts-1)
  CsfPoint *pts;      // engine: the fitted points (0..npts-1)
  DuctTrailer duct;   // duct kinds only
};
typedef AfeCsfData SplineData;

/* Super airflow element (kind 28, tag "safe"): its sub-elements in file order. */
struct AfeSubElement {   // tag "afe_sll"
  AfeSubElement *next;
  FlowElement *elem;     // resolved after the section; null until then
  int32_t nr;            // sub-element number as read
  float value;
  int16_t s;
  bool flagged;          // the sub-element named as flagged by the super element
};
struct AfeSupData {
  int16_t count;
  int32_t flaggedNr;     // number of the flagged sub-element, 0 for none
  int16_t s;
  AfeSubElement *first;
};

/* Airflow or duct element (tag "afe"). */
struct FlowElement {
  NamedRecord head;      // name, number, use count, description (engine: description dropped)
  void *data;            // the kind's block: AfeData, AfeFanData, AfeCsfData, AfeSupData,
                         // or an engine built-in element's own data
  int32_t dataSize;      // bytes of the block (the editor copies it)
  int16_t kind;          // index in AfeKindKeywords
  uint8_t icon;          // sketch icon code of the element's paths
  AfeFlowFunc func;      // engine: the kind's flow function; null in the editor
};

/* Typed views of the kind block; the kind decides which one applies. */
inline AfeData *afeData(const FlowElement *e) { return static_cast<AfeData *>(e->data); }
inline AfeFanData *afeFan(const FlowElement *e) { return static_cast<AfeFanData *>(e->data); }
inline AfeCsfData *afeCsf(const FlowElement *e) { return static_cast<AfeCsfData *>(e->data); }
inline AfeSupData *afeSup(const FlowElement *e) { return static_cast<AfeSupData *>(e->data); }
/* The duct trailer of a duct kind (29..41), null for any other kind. */
DuctTrailer *afeDuctTrailer(const FlowElement *e);
bool afeIsCurveKind(int kind);   // 24-27, 38-41
bool afeIsFanKind(int kind);     // 23, 33

/* Index vectors of both sections, 1..count (empty views while the section has no records). */
extern IdxVec<FlowElement *> AfeIdx;   // airflow elements (section 10)
extern IdxVec<FlowElement *> DfeIdx;   // duct elements (section 11)
/* Frees both index vectors (the records stay in the project pool). */
void freeFlowElementIndex(void);

/* Engine: set by the project reader for a Tilvar file, whose plr_orfc, plr_qcn, srv_tkb and
 * dct_dwc records carry one more line. */
extern int afeTilvarFile;

/* Reads section 10 (flag 0, into AfeIdx and, in the editor, the name-sorted list) or
 * section 11 (flag 1, DfeIdx), records from *pool. Returns the section's count. Errors are
 * counted by the error module; the caller asks the count afterwards. The list may be null
 * in the engine build, which keeps no lists. */
int readFlowElements(NamedList *list, BlockPool **pool, int flag);
/* Reads the two trailer lines of one duct element. */
void readDuctElemData(DuctTrailer *trailer);

/* Laminar coefficient of a power-law element: the coefficient for which the laminar law gives
 * the turbulent law's flow at Reynolds number Re with standard air (1.2041 kg/m3,
 * 1.81625e-5 Pa s). type 0 orifice form, 1 the reader's form (density 1.097315), 2 mass form;
 * any other type gives 0. */
float CalcLaminarCoef(float Ct, float x, float A, float D, float Re, int type);

#endif
