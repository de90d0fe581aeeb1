// sts-cells: the cell of a point along a one-dimensional zone's axis (the projection on the
// axis divided by the cell length), and of a box: every cell between its two corners' cells.
#include "sts-cells.h"

#include "error-trap.h"

int cdz_cell_index(const Cdzn *z, float x, float y, float h) {
  double s = (x - z->x1) * z->ux + (y - z->y1) * z->uy + (h - z->z1) * z->uz;
  if (!(z->dx > 0.0f)) return 0;
  int i = (int)(s / z->dx);
  if (i == z->N) i = z->N - 1;
  if (i < 0 || i > z->N) return -1;
  return i;
}

void sts_bad_cell(const char *label, int item, const Cdzn *z, float x, float y, float h) {
  double s = (x - z->x1) * z->ux + (y - z->y1) * z->uy + (h - z->z1) * z->uz;
  int i = z->dx > 0.0f ? (int)(s / z->dx) : 0;
  errorReportf(FATAL, __FILE__, __LINE__, "Invalid zone cell index: %s %d in zone %d, indx=%d max=%d\n", label, item,
               z->node->itemNr, i, z->N);
}

StsCell *sts_point_cell(AfNode *n, float x, float y, float relHt, const char *label, int item) {
  if (!n) return nullptr;
  if (!n->cdzn) return static_cast<StsCell *>(n->stsCell);
  float h = n->height + relHt;
  int i = cdz_cell_index(n->cdzn, x, y, h);
  if (i < 0) sts_bad_cell(label, item, n->cdzn, x, y, h);
  return &n->cdzn->cells[i];
}

StsRange sts_range(AfNode *n, const float lo[3], const float hi[3], const char *label, int item) {
  StsRange r = {nullptr, 0};
  if (!n) return r;
  if (!n->cdzn) {
    r.first = static_cast<StsCell *>(n->stsCell);
    r.count = r.first ? 1 : 0;
    return r;
  }
  StsCell *a = sts_point_cell(n, lo[0], lo[1], lo[2], label, item);
  StsCell *b = sts_point_cell(n, hi[0], hi[1], hi[2], label, item);
  // The walk goes from the minimum's cell towards the maximum's: points given against the
  // axis still cover the cells between them.
  if (b->j < a->j) {
    StsCell *t = a;
    a = b;
    b = t;
  }
  r.first = a;
  r.count = b->j - a->j + 1;
  return r;
}
