// sim-bldg-pres: the building pressurization test (run type sim_af 4): every node that is
// not unconditioned held at the test pressure, mechanical air moving switched off, one
// steady airflow solution and the flow through the conditioned boundary in the ".val"
// report. The node flags (unconditioned solved, ambient fixed at 0 Pa) are run-lists'.
#ifndef NORVEL_SIM_BLDG_PRES_H
#define NORVEL_SIM_BLDG_PRES_H

/* The pressurization test. */
void sim_bldg_pres(void);

/* Switches the network's mechanical air moving off for the test: terminals into
 * unconditioned space and every fan and system supply/return bound to a zero multiplier,
 * terminal areas scaled by 1/1000, duct leakage by 1/10000, and the fan-off orifice of each
 * "fan_fan" element by 1/1000 (once per element, however many links share it). */
void bldg_pres_fans_off(void);

#endif
