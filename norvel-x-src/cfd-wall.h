// cfd-wall: the wall patches in the scalar equations: constant-temperature walls as a
// conductance toward the wall temperature and flux walls as a heat source (wallbc, energy),
// flux walls as contaminant sources followed by the openings (boundc, current species).
#ifndef NORVEL_CFD_WALL_H
#define NORVEL_CFD_WALL_H

/* Constant-temperature walls, then flux walls, into the energy equation being assembled. */
void wallbc(void);
/* The flux walls' sources of species cfdSpecies, then inletbc and outletbc of every opening. */
void boundc(void);

#endif
