// gen-building: command-line front of the synthetic building generator.
//   c++ -std=c++17 -O2 bench/gen-building.cpp -o gen-building
//   ./gen-building LEVELS ROOMS_PER_LEVEL [AFCALC AFSLAE [LINEAR_START]] > big.prj
#include <cstdio>
#include <cstdlib>

#include "gen-building.h"

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s levels rooms-per-level [afcalc afslae [linear-start]] > project.prj\n", argv[0]);
    return 1;
  }
  BuildingPlan s{atoi(argv[1]), atoi(argv[2]), argc > 3 ? atoi(argv[3]) : 1, argc > 4 ? atoi(argv[4]) : 0, 1,
                 argc > 5 ? atoi(argv[5]) : 1};
  if (gen_building(stdout, s) < 0) {
    fprintf(stderr, "levels and rooms per level must be at least 1\n");
    return 1;
  }
  return 0;
}
