// workloads.h: benchmark inputs, as the text of an input file.
//
//   chain_workload(k): k two-attribute components a0,a1 ... and k+1
//     dependencies, the last needing k passes.
//   profile_workload(n, m, seed): n dependencies with small left sides and
//     one right attribute over m columns in overlapping windows of columns,
//     as dependency discovery finds them.
//   sparse_workload(n, a, c, seed): n dependencies over a attributes in c
//     small components, most of them not preserved.
//   preserved_workload(a, c, w, n, reach, single_percent, seed): c
//     components of w attributes over a attributes and n candidate
//     dependencies across up to `reach` components, `single_percent` of
//     them with one left attribute; those not preserved are dropped until
//     every one left is preserved.
#ifndef FDPRESERVE_BENCH_WORKLOADS_H_
#define FDPRESERVE_BENCH_WORKLOADS_H_

#include <string>

std::string chain_workload(int k);
std::string profile_workload(long n, int m, unsigned long seed);
std::string sparse_workload(int n, int attributes, int components,
                            unsigned long seed);
std::string preserved_workload(int attributes, int components, int width,
                               int candidates, int reach, int single_percent,
                               unsigned long seed);

#endif  // FDPRESERVE_BENCH_WORKLOADS_H_
