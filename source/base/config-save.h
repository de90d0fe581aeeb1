// config-save: what saving the program configuration does to the open project: the
// default temperature, when it changes, may be given to the zones, junctions and
// terminals that exist (each kind asked about only when the project has such items).
#ifndef NORVEL_CONFIG_SAVE_H
#define NORVEL_CONFIG_SAVE_H

enum TempTarget { TEMP_ZONES, TEMP_JUNCTIONS, TEMP_TERMINALS, TEMP_TARGETS };

/* Items of the kind numbered above 0 in the open project. */
int CountTemperatureTargets(TempTarget kind);
/* Gives every such item the temperature [K] as its initial temperature. */
void ResetTemperatures(TempTarget kind, float kelvin);
/* The question asked before resetting a kind. */
const char *TemperatureQuestion(TempTarget kind);

/* The save's questions and resets: when the default temperature changes from oldK to
 * newK, asks (through ask, 1 = Yes) about each kind the project has and resets it on Yes.
 * Returns the number of kinds reset. */
int ApplyDefaultTemperature(float oldK, float newK, int (*ask)(const char *question));

#endif
