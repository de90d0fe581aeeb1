// duct-shape: the shape, size and leakage block that ends the data of every duct element
// kind: its defaults, the geometry derived from shape and dimensions, the leakage class,
// the rules of page 168 "Shape, Size and Leakage" over field-io, and the figures of a duct
// segment (volume, surface, flow area, leakage) that the segment sheets, the status text
// and the size estimate read. The record itself is the core's (prj-afe).
#ifndef NORVEL_DUCT_SHAPE_H
#define NORVEL_DUCT_SHAPE_H

#include <cstdint>

#include "prj-afe.h"

struct DuctSegment;

enum DuctShapeKind { DUCT_CIRCLE = 0, DUCT_RECTANGLE = 1, DUCT_OVAL = 2, DUCT_OTHER = 3 };

/* Page 168's controls. The two dimension labels have ids of their own. */
enum {
  DLG_DUCT_SHAPE = 168, IDC_DS_CIRCLE = 1403, IDC_DS_OTHER = 1406, IDC_DS_DIM1 = 1407, IDC_DS_DIM2 = 1409,
  IDC_DS_DIM1_LABEL = 1401, IDC_DS_DIM2_LABEL = 1408, IDC_DS_DIM1_UNITS = 1774, IDC_DS_DIM2_UNITS = 1775,
  IDC_DS_LEAK_RATE = 1414, IDC_DS_LEAK_CLASS = 1415, IDC_DS_LEAK_DP = 1457, IDC_DS_LEAK_DP_UNIT = 1198,
  IDC_DS_LEAK_RATE_UNIT = 2219, IDC_DS_SI = 2217, IDC_DS_IP = 2218, HELP_DUCT_SHAPE = 1311
};

/* Defaults of a new element: a circle of 0.2 m, no leakage at 1 Pa (SI) or 248.84 Pa (IP)
 * by the run control's unit system. */
void InitDuctShape(DuctShape *s);
/* Perimeter, area and hydraulic diameter from the shape and its entered dimensions. */
void UpdateDuctShape(DuctShape *s);

/* The leakage class and its reference pressure of a block: rate x factor / dP^0.65 with
 * factor 1000 and 1 Pa (SI) or 710.37 and 248.84 Pa (IP); class 0 when dP <= 0. */
struct DuctLeakClass {
  float leakClass, refPressure;
};
DuctLeakClass DuctLeakageClass(const DuctShape *s);

/* Page 168 over field-io: shows leakage rate, pressure difference and class (returned). */
DuctLeakClass ShowDuctLeakage(void *page, const DuctShape *s);
/* Labels, values, units combos and enabling of the two dimension fields for the shape. */
void ShowDuctDimensions(void *page, const DuctShape *s);
void DuctShapePageOpen(void *page, DuctShape *s);
/* A field lost the focus / a radio clicked / a unit chosen. */
void DuctShapeFieldLeft(void *page, DuctShape *s, int id);
void DuctShapeClicked(void *page, DuctShape *s, int id);
void DuctShapeUnitChosen(void *page, DuctShape *s, int comboId, int index);

/* A duct segment's figures from its element's block. */
struct DuctSegmentFlow {
  float volume;       // flow area x length (m3)
  float surface;      // perimeter x length (m2)
  float area;         // flow area (m2); a dct_plr element's orifice area
  float leakRate;     // (L/s per m2 of surface)
  float leakDp;       // (Pa)
  float leakClass;    // leakRate x 710.37 / dP^0.65, 0 when dP <= 0
  float leakCoef;     // leakRate x 0.001 x surface / dP^0.65 (m3/s per Pa^0.65), 0 when dP <= 0
  float lam;          // dct_dwc: the laminar coefficient of the segment, else 0
  int16_t lengthUnit; // the segment's length unit
  int16_t leakSystem, leakDpUnit;
};
/* 1 when filled; 0 when the segment has no element, or (after ERROR "Invalid element type ")
 * its element is no duct kind. */
int DuctSegmentFlowData(const DuctSegment *seg, DuctSegmentFlow *out);

#endif
