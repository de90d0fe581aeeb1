// node-help: node properties that follow the composition of the air (mixture gas constant and
// specific heat, air mass, normalised and checked mass fractions) and the moves between the
// nodes and a contaminant system's vectors. The systems themselves are mf-system's.
#ifndef NORVEL_NODE_HELP_H
#define NORVEL_NODE_HELP_H

#include "heap.h"
#include "run-lists.h"

/* Every node: R = sum over non-trace k of C_k R_k (J/(kg K)); nothing without non-trace
 * species. */
void mf_node_gas_const(void);
/* Every node: cp = sum over non-trace k of C_k Cp_k (J/(kg K)). */
void mf_node_cp(void);
/* Every node with a volume: air mass = (P + Pb) V / (R T) (kg). */
void mf_node_mass(void);
/* Every node's non-trace mass fractions divided by their sum. */
void mf_normalize(void);
/* Initial check: a node whose non-trace fractions sum to S with |1 - S| > 1e-6 is rescaled
 * (logged when |1 - S| > 0.02); S < 0.9 is FATAL "Unreasonable initial mass fractions". */
void node_init_mf(void);

/* M[equation] of species s0..s1-1: a variable node's air mass, a boundary-layer store's
 * sorbent mass, a deposition store's area x multiplier. */
void mf_put_mass(const IdxVec<double> &M, BlsNode *bls, DvrNode *dvr, int s0, int s1);
/* x[equation]: every node's current mass fractions (variable or fixed), the stores'
 * concentrations. */
void mf_put_mf(const IdxVec<double> &x, BlsNode *bls, DvrNode *dvr, int s0, int s1);
/* The stores' part of mf_put_mf and of node_scatter_mf alone. */
void mf_put_store_mf(const IdxVec<double> &x, BlsNode *bls, DvrNode *dvr);
void node_scatter_store_mf(const IdxVec<double> &x, BlsNode *bls, DvrNode *dvr);
/* The solution into the nodes and stores. With remainder (non-trace system, s0 = 0) each
 * node's species 0 becomes 1 minus the sum of species 1..s1-1. */
void node_scatter_mf(const IdxVec<double> &x, BlsNode *bls, DvrNode *dvr, int s0, int s1, int remainder);
/* Any of x[1..m] below 0: the table of the nodes' values to the log, then FATAL
 * "Mass fraction(s) < 0". */
void mf_check_negative(int m, const IdxVec<double> &x, int s0, int s1);

#endif
