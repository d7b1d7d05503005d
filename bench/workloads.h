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
//
// Shapes a hostile or unusual input may take:
//   wide_component_workload(k, preserved): one component of k names whose
//     whole set determines a name d outside it; with `preserved`, a second
//     component x0,d and the dependency x0->d first.
//   star_workload(k): k components h,x_i and the dependencies h->x_i.
//   chain_jumps_workload(k, n, seed): the chain a_i,a_(i+1) with
//     a_i->a_(i+1), and n random a_i->a_j with i < k/2 <= j.
//   long_chain_workload(k): components A_i,A_(i+1), dependencies
//     A_(i+1)->A_i, and A_j->A_0 for every j.
//   empty_lines_workload(n): one component and n empty dependency lines.
//   many_names_workload(n): one component line of n distinct names, of three
//     bytes up to 804,357 of them, of four beyond.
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

std::string wide_component_workload(int k, bool preserved);
std::string star_workload(int k);
std::string chain_jumps_workload(int k, int n, unsigned long seed);
std::string long_chain_workload(int k);
// A grid of saturating attributes: names g<r>_<c> for r, c < n, a
// component and a dependency from each name to its neighbour above and to
// its left, and from every name but g0_0 to one random name of its
// lower-left rectangle. Every dependency is preserved.
std::string grid_workload(int n, unsigned long seed);
// `components` components of 5 names drawn near each other from `names`,
// and `dependencies` dependencies of 1 to 3 names on the left and 1 to 2 on
// the right drawn from neighbouring names: a chase that grows fast.
std::string near_components_workload(int components, int names,
                                     long dependencies, unsigned long seed);
// Components a_i,a_(i+1),x_i, where no name saturates a component, with
// a_i->a_(i+1), `far` dependencies a_i->a_j (i < k/2, j > i) and `copies`
// copies of a0->a_(k-1).
std::string far_chain_workload(int k, int far, int copies, unsigned long seed);
// n names, each but the first in a component with three names up to 50
// below it and determining them, and `queries` dependencies from a name to
// one found by walking down such edges: all preserved, but for about
// `reversed_percent` of them written the other way round, up against the
// edges, which are lost.
std::string dag_workload(int n, int queries, unsigned long seed,
                         int reversed_percent = 0);
// Components A,B_j,X_j with A->B_j for j < m, and one dependency
// A->B_0,...,B_(m-1): A asked alone in component after component.
std::string hub_workload(int m);
// Shapes for the companion:
// `components` components of 3 to 8 of `names` names, and dependencies of
// 2 to 4 names on the left and 1 or 2 on the right, most of them lost,
// until their lines hold `bytes` bytes: what --repair plans for.
std::string lost_workload(int names, int components, long bytes,
                          unsigned long seed);
// 200 components of 10 of 2,000 names, and `dependencies` dependencies
// with 300 to 1,000 names on the left and one other on the right, lost.
std::string long_left_workload(int dependencies, unsigned long seed);
// A binary tree of n names t_i: components t_((i-1)/2),t_i with
// t_((i-1)/2)->t_i, and n/2 dependencies from a name to one up to three
// levels below it (or itself).
std::string tree_workload(int n, unsigned long seed);
std::string empty_lines_workload(long n);
std::string many_names_workload(int n);

#endif  // FDPRESERVE_BENCH_WORKLOADS_H_
