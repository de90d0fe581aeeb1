// gpskc: equation ordering and the sparse structure utilities around it. Owns the
// profile-reducing renumbering (Gibbs-King, with the Gibbs-Poole-Stockmeyer bandwidth
// variant), the structure-to-SaMatrix conversion, permutation, profile and fill picture.
#include "gpskc.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "error-trap.h"
#include "string-util.h"

int max_of(int a, int b) { return a > b ? a : b; }
int min_of(int a, int b) { return a < b ? a : b; }

/* ---------------------------------------------------------------- structures */

int sa_count_struct(const IdxVec<int> &p, int n, int symmetric) {
  int kept = 0;
  for (int j = 1; j <= n; j++)
    for (int k = p[j]; k < p[j + 1]; k++) {
      int c = p[k];
      if (c < j || (!symmetric && c > j && c <= n)) kept++;
    }
  return n + 1 + kept;
}

void sa_lower_struct(const IdxVec<int> &p, const IdxVec<int> &ija, int n, int symmetric) {
  int next = n + 2;
  for (int j = 1; j <= n; j++) {
    ija[j] = next;
    for (int k = p[j]; k < p[j + 1]; k++) {
      int c = p[k];
      if (c < j || (!symmetric && c > j && c <= n)) ija[next++] = c;
    }
  }
  ija[n + 1] = next;
}

void sa_permute(const IdxVec<int> &p, const IdxVec<int> &perm, int size, int n) {
  if (n <= 0) return;
  IdxVec<int> ijn = alc_v<int>(1, size, "ijn");
  IdxVec<int> old = alc_v<int>(1, n, "old");
  for (int i = 1; i <= n; i++) old[perm[i]] = i;
  int next = n + 2;
  for (int k = 1; k <= n; k++) {
    int o = old[k];
    ijn[k] = next;
    for (int e = p[o]; e < p[o + 1]; e++) {
      int c = p[e];
      int nc = (c >= 1 && c <= n) ? perm[c] : c;
      int pos = next++;  // insertion keeps the row ascending
      while (pos > ijn[k] && ijn[pos - 1] > nc) {
        ijn[pos] = ijn[pos - 1];
        pos--;
      }
      ijn[pos] = nc;
    }
  }
  ijn[n + 1] = next;
  for (int k = 1; k < next && k <= size; k++) p[k] = ijn[k];
  free_v(old, "old");
  free_v(ijn, "ijn");
}

int sa_profile(int n, const IdxVec<int> &p, float *avgProfile, FILE *log) {
  int band = 0;
  int64_t sum = 0;
  for (int i = 1; i <= n; i++) {
    int rb = 0;
    for (int k = p[i]; k < p[i + 1]; k++) rb = max_of(rb, i - p[k]);
    band = max_of(band, rb);
    sum += rb;
  }
  float avg = n > 0 ? (float)((double)sum / n) : 0.0f;
  if (avgProfile) *avgProfile = avg;
  if (log) {
    fprintf(log, "      Average Profile: %.2f\n", avg);
    fprintf(log, "            Bandwidth: %d\n", band);
  }
  return band;
}

void sa_fill_count(int n, const IdxVec<int> &p, FILE *log) {
  if (!log || n <= 0 || n > 4094) return;
  int width = n + 2;
  char *prev = (char *)alc_e((size_t)width + 1, "fill-line");
  char *line = (char *)alc_e((size_t)width + 1, "fill-line");
  char *ruler = (char *)alc_e((size_t)width + 1, "fill-line");
  for (int j = 0; j < width; j++) {
    ruler[j] = (j % 10 == 0) ? '+' : '-';
    prev[j] = ' ';
  }
  fprintf(log, "\n%s\n", ruler);
  int stars = 0, fill = 0;
  for (int i = 1; i <= n; i++) {
    for (int j = 0; j < width; j++) line[j] = ' ';
    line[0] = line[n + 1] = (i % 10 == 0) ? '+' : '|';
    line[i] = '*';
    int first = i;
    for (int k = p[i]; k < p[i + 1]; k++) {
      int c = p[k];
      if (c < 1 || c > n) continue;
      line[c] = '*';
      first = min_of(first, c);
    }
    for (int j = first + 1; j < i; j++)
      if (line[j] == ' ') line[j] = '+';
    for (int j = i + 1; j <= n; j++)
      if (line[j] != '*' && prev[j] != ' ') line[j] = '+';
    for (int j = 1; j <= n; j++) {
      if (line[j] == '*') stars++;
      else if (line[j] == '+') fill++;
    }
    fprintf(log, "%s\n", line);
    char *t = prev;
    prev = line;
    line = t;
  }
  fprintf(log, "%s\n\n", ruler);
  fprintf(log, "%d by %d matrix, %d non-zeroes, %d fill\n\n", n, n, stars, fill);
  free_e(ruler, (size_t)width + 1);
  free_e(line, (size_t)width + 1);
  free_e(prev, (size_t)width + 1);
}

/* ---------------------------------------------------------------- ordering */

/* Working state of one call of gpskc_order. Every array holds n + 2 ints addressed by
 * node number 1..n (or by level 1..depth); all of them live in the one "work" block. */
struct GkState {
  int n;
  IdxVec<int> rs;   // rstart[1..n+1]
  IdxVec<int> cn;   // connec
  IdxVec<int> deg;  // distinct entries of each row, diagonal included
  int *lvlU, *lvlV, *lvl, *comp, *queue, *num;
  int *a1, *a2, *a3, *a4, *a5, *a6;
};

enum { GK_ARRAYS = 12 };

/* Rooted level structure from root over the unnumbered nodes, levels written to lv
 * (1 = root); nodes in visiting order go to q. A level wider than or as wide as limit
 * aborts the build (depth -1). Every visited node's lv entry must be reset by the caller
 * through q[0..*count). */
static int gk_levels(GkState &g, int root, int *lv, int *q, int limit, int *width, int *count) {
  int head = 0, tail = 0, depth = 1, w = 1, levelEnd = 1;
  q[tail++] = root;
  lv[root] = 1;
  int levelWidth = 0;
  int aborted = 0;
  while (head < tail) {
    int x = q[head++];
    for (int e = g.rs[x]; e < g.rs[x + 1]; e++) {
      int y = g.cn[e];
      if (y == x || lv[y] != 0 || g.num[y] != 0) continue;
      lv[y] = lv[x] + 1;
      q[tail++] = y;
    }
    if (head == levelEnd && head < tail) {  // next level complete
      levelWidth = tail - head;
      depth++;
      w = max_of(w, levelWidth);
      levelEnd = tail;
      if (w >= limit) {
        aborted = 1;
        break;
      }
    }
  }
  *count = tail;
  *width = w;
  return aborted ? -1 : depth;
}

static void gk_reset(int *lv, const int *q, int count) {
  for (int i = 0; i < count; i++) lv[q[i]] = 0;
}

/* Bucket queue of candidates by cost, first in first out within a bucket. */
struct GkBuckets {
  int *head, *tail, *next, *prev, *where;  // where[x] = bucket of x or -1
  int low, top;
};

static void gkb_insert(GkBuckets &b, int x, int c) {
  b.where[x] = c;
  b.next[x] = 0;
  b.prev[x] = b.tail[c];
  if (b.tail[c]) b.next[b.tail[c]] = x;
  else b.head[c] = x;
  b.tail[c] = x;
  if (c < b.low) b.low = c;
}

static void gkb_remove(GkBuckets &b, int x) {
  int c = b.where[x];
  if (b.prev[x]) b.next[b.prev[x]] = b.next[x];
  else b.head[c] = b.next[x];
  if (b.next[x]) b.prev[b.next[x]] = b.prev[x];
  else b.tail[c] = b.prev[x];
  b.where[x] = -1;
}

static int gkb_pop(GkBuckets &b) {
  while (b.low <= b.top && b.head[b.low] == 0) b.low++;
  if (b.low > b.top) return 0;
  int x = b.head[b.low];
  gkb_remove(b, x);
  return x;
}

/* A node leaves the untouched set (enters the front or is numbered): each neighbour now
 * has one untouched neighbour less, and a queued neighbour moves to its cheaper bucket. */
static void gk_touch(GkState &g, GkBuckets &b, int *cost, int x) {
  for (int e = g.rs[x]; e < g.rs[x + 1]; e++) {
    int y = g.cn[e];
    if (y == x) continue;
    cost[y]--;
    if (b.where[y] >= 0) {
      gkb_remove(b, y);
      gkb_insert(b, y, cost[y] > 0 ? cost[y] : 0);
    }
  }
}

/* The unnumbered node of smallest degree among q[from..to). */
static int gk_min_degree(const GkState &g, const int *q, int from, int to) {
  int best = 0;
  for (int i = from; i < to; i++) {
    int x = q[i];
    if (g.num[x] == 0 && (best == 0 || g.deg[x] < g.deg[best])) best = x;
  }
  return best;
}

/* King's numbering, level by level: among the front nodes of the current level the one
 * that brings the fewest new nodes into the front is numbered next. */
static int gk_number_king(GkState &g, int start, int depth, const int *lptr, int next, int size) {
  int *cost = g.a2, *inFront = g.a3;
  GkBuckets b;
  b.head = g.lvlU;
  b.tail = g.lvlV;
  b.next = g.a4;
  b.prev = g.a5;
  b.where = g.a6;
  b.low = 0;
  b.top = 0;
  for (int i = 0; i < size; i++) {
    int x = g.queue[i];
    cost[x] = g.deg[x] - 1;
    inFront[x] = 0;
    b.where[x] = -1;
    b.top = max_of(b.top, g.deg[x]);
  }
  for (int c = 0; c <= b.top; c++) b.head[c] = b.tail[c] = 0;
  for (int l = 1; l <= depth; l++) {
    b.low = b.top + 1;
    for (int i = lptr[l]; i < lptr[l + 1]; i++) {
      int x = g.queue[i];
      if (inFront[x] && g.num[x] == 0) gkb_insert(b, x, cost[x] > 0 ? cost[x] : 0);
    }
    int remaining = lptr[l + 1] - lptr[l];
    while (remaining > 0) {
      int x = (l == 1 && remaining == lptr[2] - lptr[1]) ? start : gkb_pop(b);
      if (x == 0 || g.num[x] != 0) x = gk_min_degree(g, g.queue, lptr[l], lptr[l + 1]);
      if (x == 0) return -1;  // level count and numbered nodes disagree
      if (b.where[x] >= 0) gkb_remove(b, x);
      if (!inFront[x]) {
        inFront[x] = 1;
        gk_touch(g, b, cost, x);
      }
      g.num[x] = next++;
      remaining--;
      for (int e = g.rs[x]; e < g.rs[x + 1]; e++) {
        int y = g.cn[e];
        if (y == x || g.num[y] != 0 || inFront[y]) continue;
        inFront[y] = 1;
        gk_touch(g, b, cost, y);
        if (g.lvl[y] == l) gkb_insert(b, y, cost[y] > 0 ? cost[y] : 0);
      }
    }
  }
  // The bucket heads borrow the level arrays, which the next component needs cleared.
  for (int c = 0; c <= b.top; c++) b.head[c] = b.tail[c] = 0;
  return next;
}

/* Cuthill-McKee numbering inside the level structure: each level is numbered from the
 * neighbours of the already numbered nodes, in ascending degree. */
static int gk_number_cm(GkState &g, int start, int depth, const int *lptr, int next, int size) {
  int *byNum = g.a2;   // node with number base + i at byNum[i]
  int *cand = g.a3;
  int base = next;
  int levelFirst = next, prevFirst = next;
  for (int l = 1; l <= depth; l++) {
    int ptr = prevFirst;
    int remaining = lptr[l + 1] - lptr[l];
    while (remaining > 0) {
      int nc = 0;
      if (l == 1 && remaining == lptr[2] - lptr[1]) {
        cand[nc++] = start;
      } else if (ptr < next) {
        int w = byNum[ptr - base];
        ptr++;
        for (int e = g.rs[w]; e < g.rs[w + 1]; e++) {
          int y = g.cn[e];
          if (y == w || g.num[y] != 0 || g.lvl[y] != l) continue;
          int k = nc++;  // insertion by ascending degree
          while (k > 0 && g.deg[cand[k - 1]] > g.deg[y]) {
            cand[k] = cand[k - 1];
            k--;
          }
          cand[k] = y;
          g.num[y] = -1;  // claimed, numbered below
        }
      } else {
        int y = gk_min_degree(g, g.queue, lptr[l], lptr[l + 1]);
        if (y == 0) return -1;
        cand[nc++] = y;
      }
      for (int k = 0; k < nc; k++) {
        g.num[cand[k]] = next;
        byNum[next - base] = cand[k];
        next++;
        remaining--;
      }
    }
    prevFirst = levelFirst;
    levelFirst = next;
  }
  return next;
}

/* Profile (sum of row bandwidths) and bandwidth of the structure under numbering nb. */
static int64_t gk_profile(const GkState &g, const int *nb, int *band) {
  int64_t sum = 0;
  int bw = 0;
  for (int i = 1; i <= g.n; i++) {
    int rb = 0;
    for (int e = g.rs[i]; e < g.rs[i + 1]; e++) rb = max_of(rb, nb[i] - nb[g.cn[e]]);
    sum += rb;
    bw = max_of(bw, rb);
  }
  *band = bw;
  return sum;
}

static int gk_warn(const char *text) {
  errorReport(WARNING, __FILE__, __LINE__, text, "");
  return 1;
}

/* Checks the input rows and counts the degrees; returns the number of findings. */
static int gk_check(GkState &g) {
  int *mark = g.a1;
  int bad = 0;
  int sorted = 1;
  for (int k = 1; k <= g.n; k++) {
    if (g.rs[k + 1] < g.rs[k]) sorted = 0;
    for (int e = g.rs[k] + 1; e < g.rs[k + 1]; e++)
      if (g.cn[e] <= g.cn[e - 1]) sorted = 0;
  }
  for (int k = 1; k <= g.n; k++) mark[k] = 0;
  for (int k = 1; k <= g.n; k++) {
    int hasDiag = 0, d = 0;
    for (int e = g.rs[k]; e < g.rs[k + 1]; e++) {
      int c = g.cn[e];
      if (c < 1 || c > g.n) {
        errorReport(WARNING, __FILE__, __LINE__, "Invalid column entry, row ", fmtInt(k), ", col ", fmtInt(c), "");
        bad++;
        continue;
      }
      if (mark[c] == k) {
        errorReport(WARNING, __FILE__, __LINE__, "Duplicate column entry, row ", fmtInt(k), ", col ", fmtInt(c),
                    "");
        bad++;
        continue;
      }
      mark[c] = k;
      d++;
      if (c == k) {
        hasDiag = 1;
        continue;
      }
      int found = 0;
      if (sorted) {
        int lo = g.rs[c], hi = g.rs[c + 1] - 1;
        while (lo <= hi) {
          int mid = (lo + hi) / 2;
          if (g.cn[mid] == k) {
            found = 1;
            break;
          }
          if (g.cn[mid] < k) lo = mid + 1;
          else hi = mid - 1;
        }
      } else {
        for (int f = g.rs[c]; f < g.rs[c + 1] && !found; f++) found = g.cn[f] == k;
      }
      if (!found) {
        errorReport(WARNING, __FILE__, __LINE__, "Missing column entry, row ", fmtInt(c), ", col ", fmtInt(k), "");
        bad++;
      }
    }
    if (!hasDiag) {
      errorReport(WARNING, __FILE__, __LINE__, "No entry for diagonal of row ", fmtInt(k), "");
      bad++;
    }
    g.deg[k] = d;
  }
  return bad;
}

/* Numbers the connected component of the unnumbered node seed from number next on;
 * returns the number after the last one given, or -1 after a failed internal check. */
static int gk_component(GkState &g, int seed, int next, int profile) {
  int size = 0, width = 0;
  // The component and its node of smallest degree.
  gk_levels(g, seed, g.lvlU, g.comp, g.n + 1, &width, &size);
  gk_reset(g.lvlU, g.comp, size);
  int root = 0;
  for (int i = 0; i < size; i++)
    if (root == 0 || g.deg[g.comp[i]] < g.deg[root]) root = g.comp[i];
  if (root == 0) return -gk_warn("stnode == 0");

  // Pseudo-peripheral pair: deepen from the far level until no end node gives a deeper
  // structure; of the far candidates keep the one whose structure is narrowest.
  int cnt = 0, widthU = 0, widthV = 0;
  int depthU = gk_levels(g, root, g.lvlU, g.queue, g.n + 1, &widthU, &cnt);
  int end = 0;
  for (;;) {
    int *firstOfDeg = g.a1;  // one candidate per degree, by ascending degree
    int maxDeg = 0;
    for (int i = cnt - 1; i >= 0 && g.lvlU[g.queue[i]] == depthU; i--) maxDeg = max_of(maxDeg, g.deg[g.queue[i]]);
    // Every slot up to maxDeg is read below, also degrees absent from the level: an earlier
    // group left its level pointers in this scratch.
    for (int d = 0; d <= maxDeg; d++) firstOfDeg[d] = 0;
    for (int i = cnt - 1; i >= 0 && g.lvlU[g.queue[i]] == depthU; i--) firstOfDeg[g.deg[g.queue[i]]] = g.queue[i];
    int nCand = 0;
    int *cand = g.a5;
    for (int d = 0; d <= maxDeg; d++) {
      if (firstOfDeg[d] != 0) cand[nCand++] = firstOfDeg[d];
      firstOfDeg[d] = 0;
    }
    int deeper = 0, minWidth = g.n + 1;
    end = 0;
    for (int c = 0; c < nCand; c++) {
      int w = 0, vc = 0;
      int d = gk_levels(g, cand[c], g.lvlV, g.a4, minWidth, &w, &vc);
      gk_reset(g.lvlV, g.a4, vc);
      if (d > depthU) {
        gk_reset(g.lvlU, g.queue, cnt);
        root = cand[c];
        depthU = gk_levels(g, root, g.lvlU, g.queue, g.n + 1, &widthU, &cnt);
        deeper = 1;
        break;
      }
      if (d > 0 && w < minWidth) {
        minWidth = w;
        end = cand[c];
      }
    }
    if (!deeper) break;
  }
  if (end == 0) return -gk_warn("? error");
  int cntV = 0;
  int depthV = gk_levels(g, end, g.lvlV, g.a4, g.n + 1, &widthV, &cntV);
  if (depthV != depthU || cntV != size || cnt != size) return -gk_warn("? error");
  int depth = depthU;

  // Combined level structure: a node at the same level from both ends stays there; each
  // connected group of the others goes wholly to the levels of one end, whichever keeps
  // the widest level it touches narrower.
  int *levelCount = g.a1, *compStart = g.a2, *order = g.a3, *addU = g.a4, *addV = g.a5;
  for (int l = 0; l <= depth + 1; l++) levelCount[l] = addU[l] = addV[l] = 0;
  for (int i = 0; i < size; i++) {
    int x = g.comp[i];
    int iu = g.lvlU[x], iv = depth + 1 - g.lvlV[x];
    g.lvl[x] = (iu == iv) ? iu : 0;
    if (iu == iv) levelCount[iu]++;
  }
  int nGroups = 0, tail = 0;
  for (int i = 0; i < size; i++) {
    int s = g.comp[i];
    if (g.lvl[s] != 0) continue;
    compStart[nGroups++] = tail;
    int head = tail;
    g.queue[tail++] = s;
    g.lvl[s] = -1;
    while (head < tail) {
      int x = g.queue[head++];
      for (int e = g.rs[x]; e < g.rs[x + 1]; e++) {
        int y = g.cn[e];
        if (g.lvl[y] == 0 && g.num[y] == 0) {
          g.lvl[y] = -1;
          g.queue[tail++] = y;
        }
      }
    }
  }
  compStart[nGroups] = tail;
  for (int c = 0; c < nGroups; c++) order[c] = c;
  std::sort(order, order + nGroups, [&](int a, int b) {
    int sa = compStart[a + 1] - compStart[a], sb = compStart[b + 1] - compStart[b];
    return sa != sb ? sa > sb : a < b;
  });
  for (int c = 0; c < nGroups; c++) {
    int from = compStart[order[c]], to = compStart[order[c] + 1];
    for (int i = from; i < to; i++) {
      int x = g.queue[i];
      addU[g.lvlU[x]]++;
      addV[depth + 1 - g.lvlV[x]]++;
    }
    int hU = 0, hV = 0;
    for (int i = from; i < to; i++) {
      int x = g.queue[i];
      int lu = g.lvlU[x], lv = depth + 1 - g.lvlV[x];
      hU = max_of(hU, levelCount[lu] + addU[lu]);
      hV = max_of(hV, levelCount[lv] + addV[lv]);
    }
    int useU = hU < hV || (hU == hV && widthU <= widthV);
    for (int i = from; i < to; i++) {
      int x = g.queue[i];
      addU[g.lvlU[x]] = 0;
      addV[depth + 1 - g.lvlV[x]] = 0;
      int l = useU ? g.lvlU[x] : depth + 1 - g.lvlV[x];
      g.lvl[x] = l;
      levelCount[l]++;
    }
  }
  for (int i = 0; i < size; i++) {
    int x = g.comp[i];
    g.lvlU[x] = g.lvlV[x] = 0;
    if (g.lvl[x] < 1 || g.lvl[x] > depth) return -gk_warn("lstruc[i]>0");
  }

  // Numbering starts at the end of lower degree; from the far end the levels run backwards.
  int start = root;
  if (g.deg[end] < g.deg[root]) {
    start = end;
    for (int i = 0; i < size; i++) g.lvl[g.comp[i]] = depth + 1 - g.lvl[g.comp[i]];
  }
  // Nodes by level: queue[lptr[l] .. lptr[l+1]).
  int *lptr = g.a1;
  for (int l = 0; l <= depth + 1; l++) lptr[l] = 0;
  for (int i = 0; i < size; i++) lptr[g.lvl[g.comp[i]] + 1]++;
  lptr[1] = 0;
  for (int l = 1; l <= depth; l++) lptr[l + 1] += lptr[l];
  int *fillAt = g.a2;
  for (int l = 1; l <= depth; l++) fillAt[l] = lptr[l];
  for (int i = 0; i < size; i++) {
    int x = g.comp[i];
    g.queue[fillAt[g.lvl[x]]++] = x;
  }
  if (g.lvl[start] != 1) return -gk_warn("stnode == 0");

  int last = profile ? gk_number_king(g, start, depth, lptr, next, size)
                     : gk_number_cm(g, start, depth, lptr, next, size);
  if (last != next + size) return -gk_warn("nxtnum != nfinal");
  for (int i = 0; i < size; i++) g.lvl[g.comp[i]] = 0;
  return last;
}

static int gk_give_up(IdxVec<int> &work, IdxVec<int> &degree) {
  errorReport(NOTE, __FILE__, __LINE__, "Equations were not reordered", "");
  if (work) free_v(work, "work");
  if (degree) free_v(degree, "degree");
  return 1;
}

int gpskc_order(int n, const IdxVec<int> &rstart, const IdxVec<int> &connec, const IdxVec<int> &perm,
                int profile) {
  IdxVec<int> degree, work;
  if (n <= 0) {
    gk_warn("N <= 0");
    return gk_give_up(work, degree);
  }
  degree = alc_v<int>(1, n, "degree");
  int stride = n + 2;  // each array is addressed 0..n+1
  work = alc_v<int>(1, GK_ARRAYS * stride, "work");
  GkState g;
  g.n = n;
  g.rs = rstart;
  g.cn = connec;
  g.deg = degree;
  int *w = &work[1];
  int **slots[GK_ARRAYS] = {&g.lvlU, &g.lvlV, &g.lvl, &g.comp, &g.queue, &g.num,
                            &g.a1,   &g.a2,   &g.a3,  &g.a4,   &g.a5,    &g.a6};
  for (int s = 0; s < GK_ARRAYS; s++) *slots[s] = w + (size_t)s * stride;

  if (gk_check(g) > 0) return gk_give_up(work, degree);
  for (int k = 0; k < stride; k++) g.a1[k] = 0;

  int next = 1;
  for (int k = 1; k <= n && next > 0; k++)
    if (g.num[k] == 0) next = gk_component(g, k, next, profile);
  if (next != n + 1) {
    if (next > 0) gk_warn("nxtnum != nfinal");
    return gk_give_up(work, degree);
  }

  // The numbering found, its reverse, and the numbering the caller had: the caller's one
  // is kept unless a new one is strictly better by the measure asked for.
  int *rev = g.a1, *old = g.a2;
  for (int k = 1; k <= n; k++) {
    rev[k] = n + 1 - g.num[k];
    old[k] = perm[k];
  }
  int bandNew = 0, bandRev = 0, bandOld = 0;
  int64_t profNew = gk_profile(g, g.num, &bandNew);
  int64_t profRev = gk_profile(g, rev, &bandRev);
  int64_t profOld = gk_profile(g, old, &bandOld);
  int *best = g.num;
  int64_t profBest = profNew;
  int bandBest = bandNew;
  int revBetter = profile ? (profRev < profNew || (profRev == profNew && bandRev < bandNew))
                          : (bandRev < bandNew || (bandRev == bandNew && profRev < profNew));
  if (revBetter) {
    best = rev;
    profBest = profRev;
    bandBest = bandRev;
  }
  int accept = profile ? profBest < profOld : bandBest < bandOld;
  if (accept)
    for (int k = 1; k <= n; k++) perm[k] = best[k];
  free_v(work, "work");
  free_v(degree, "degree");
  return 0;
}

int sa_reorder(const IdxVec<int> &p, const IdxVec<int> &perm, int size, int count, int n, FILE *log) {
  if (n < 3) return 0;
  if (log) {
    fprintf(log, "Determining equation reordering:\n");
    fflush(log);
  }
  for (int k = 1; k <= count; k++) perm[k] = k;
  IdxVec<int> connec = alc_v<int>(1, size, "connec");
  IdxVec<int> rstart = alc_v<int>(0, count + 1, "rstart");
  int next = 1;
  for (int i = 1; i <= n; i++) {
    rstart[i] = next;
    for (int k = p[i]; k < p[i + 1]; k++)
      if (p[k] <= n) connec[next++] = p[k];
  }
  rstart[n + 1] = next;
  int gaveUp = gpskc_order(n, rstart, connec, perm, 1);
  int changed = 0;
  for (int k = 1; k <= count && !gaveUp; k++)
    if (perm[k] != k) changed = 1;
  free_v(rstart, "rstart");
  free_v(connec, "connec");
  if (log) {
    fprintf(log, changed ? "Equations will be reordered.\n" : "Equations will not be reordered.\n");
    fflush(log);
  }
  return changed;
}
