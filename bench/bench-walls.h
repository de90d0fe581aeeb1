// bench-walls: the wall icon of a corner or tee of a block of rooms, by the walls that
// meet there (up, down, left, right); the benches draw their rooms with it.
#ifndef NORVEL_BENCH_WALLS_H
#define NORVEL_BENCH_WALLS_H

inline int wallJoinKind(int up, int down, int lt, int rt) {
  return up && down && lt && rt ? 22
         : up && down && rt    ? 18
         : up && down && lt    ? 20
         : lt && rt && down    ? 19
         : lt && rt && up      ? 21
         : rt && down          ? 14
         : lt && down          ? 15
         : up && lt            ? 16
                               : 17;
}

#endif
