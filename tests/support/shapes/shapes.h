// shapes.h: the shapes of input the tests, the benchmarks and the fuzzer
// run the tool on, each as the text of an input file. A family of shapes
// has a file of its own (chains.cpp, hubs.cpp, ...) and comes in two
// kinds:
//   - drawn at random from a seeded Rng, in small sizes and with some of
//     their lines dropped or changed (namespace random_inputs): what the
//     differential and random tests draw, and the fuzzer from its seeds;
//   - sized by their arguments, one input for each (the *_workload
//     functions): what fdpreserve_workload writes for the benchmarks.
// The same arguments or the same Rng state give the same bytes, always:
// the tests' cases and the benchmarks' inputs depend on it.
#ifndef FDPRESERVE_TESTS_SHAPES_H_
#define FDPRESERVE_TESTS_SHAPES_H_

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace fdpreserve::internal {

namespace random_inputs {

using Rng = std::mt19937_64;

// A number from lo to hi, both included.
inline std::size_t pick(Rng& rng, std::size_t lo, std::size_t hi) {
  return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
}

// oddities.cpp: small schemas with every kind of oddity: empty names and
// sides, duplicates, unused names, no components at all.
std::string small_input(Rng& rng);

// chains.cpp: a chain of two-attribute components with its links in
// random order, now and then one link missing or one extra component.
std::string chain_input(Rng& rng);
// chains.cpp: components a_i,a_(i+1),x_i, where no name saturates its
// component, links a_i->a_(i+1) (a few missing), far jumps a_i->a_j and
// now and then a name x_i added or asked for.
std::string far_chain_input(Rng& rng);

// wide.cpp: components wider than one 64-bit mask word.
std::string wide_input(Rng& rng);
// wide.cpp: left sides of 255 names and more among short ones, in closures
// that meet them again and again.
std::string long_left_input(Rng& rng);

// tables.cpp: overlapping components and dependencies among their names
// and a few names no component holds: joins lossless about as often as
// not, some only after several passes of the chase.
std::string join_input(Rng& rng);

// hostile.cpp: the shapes that once found slow paths, small and changed:
// one wide component whose whole set determines a name outside it, more
// than 64 components h,x_i, a chain with jumps ahead, a long chain walked
// back to its start.
std::string hostile_input(Rng& rng);

// hubs.cpp: a name or two held by many components beside names of their
// own, with dependencies from the hubs and among the other names.
std::string hub_input(Rng& rng);

// grids.cpp: a grid of names g<r>_<c>, each in components with its
// neighbours above and to the left, determining them and now and then a
// name of its lower-left rectangle or past it.
std::string grid_input(Rng& rng);

// dags.cpp: a DAG of components v_i,v_j (j below i) with v_i->v_j, and
// dependencies along paths or against them, some with two names on the
// left.
std::string dag_input(Rng& rng);

// near.cpp: many components of names drawn near one another, and
// dependencies drawn near one another too: a tableau of more rows than a
// word of bits, with classes of symbols of every size.
std::string near_input(Rng& rng);

// rings.cpp: a ring of names linked all round by single names, with
// dependencies of two names on the left inside it and names beside it
// that nothing on the ring reaches; now and then a link missing or turned
// back, so that single names link only parts of the ring, a dependency
// lost, or one with an empty left side.
std::string ring_input(Rng& rng);

}  // namespace random_inputs

// chains.cpp:
//   chain_workload(k): k two-attribute components a0,a1 ... and k+1
//     dependencies, the last needing k passes.
//   chain_jumps_workload(k, n, seed): the chain a_i,a_(i+1) with
//     a_i->a_(i+1), and n random a_i->a_j with i < k/2 <= j.
//   long_chain_workload(k): components A_i,A_(i+1), dependencies
//     A_(i+1)->A_i, and A_j->A_0 for every j.
//   far_chain_workload(k, far, copies, seed): components a_i,a_(i+1),x_i,
//     where no name saturates a component, with a_i->a_(i+1), `far`
//     dependencies a_i->a_j (i < k/2, j > i) and `copies` copies of
//     a0->a_(k-1).
std::string chain_workload(int k);
std::string chain_jumps_workload(int k, int n, unsigned long seed);
std::string long_chain_workload(int k);
std::string far_chain_workload(int k, int far, int copies, unsigned long seed);

// tables.cpp, schemas as tables have them:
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
//   lost_workload(names, components, bytes, seed): `components` components
//     of 3 to 8 of `names` names, and dependencies of 2 to 4 names on the
//     left and 1 or 2 on the right, most of them lost, until their lines
//     hold `bytes` bytes: what the companion's --repair plans for.
std::string profile_workload(long n, int m, unsigned long seed);
std::string sparse_workload(int n, int attributes, int components,
                            unsigned long seed);
std::string preserved_workload(int attributes, int components, int width,
                               int candidates, int reach, int single_percent,
                               unsigned long seed);
std::string lost_workload(int names, int components, long bytes,
                          unsigned long seed);

// wide.cpp:
//   wide_component_workload(k, preserved): one component of k names whose
//     whole set determines a name d outside it; with `preserved`, a second
//     component x0,d and the dependency x0->d first.
//   long_left_workload(dependencies, seed): 200 components of 10 of 2,000
//     names, and `dependencies` dependencies with 300 to 1,000 names on the
//     left and one other on the right, lost.
//   many_names_workload(n): one component line of n distinct names, of
//     three bytes up to 804,357 of them, of four beyond.
std::string wide_component_workload(int k, bool preserved);
std::string long_left_workload(int dependencies, unsigned long seed);
std::string many_names_workload(int n);

// hubs.cpp:
//   star_workload(k): k components h,x_i and the dependencies h->x_i.
//   hub_workload(m): components A,B_j,X_j with A->B_j for j < m, and one
//     dependency A->B_0,...,B_(m-1): A asked alone in component after
//     component.
std::string star_workload(int k);
std::string hub_workload(int m);

// grids.cpp: grid_workload(n, seed): names g<r>_<c> for r, c < n, a
// component and a dependency from each name to its neighbour above and to
// its left, and from every name but g0_0 to one random name of its
// lower-left rectangle. Every dependency is preserved.
std::string grid_workload(int n, unsigned long seed);

// dags.cpp:
//   dag_workload(n, queries, seed, reversed_percent): n names, each but the
//     first in a component with three names up to 50 below it and
//     determining them, and `queries` dependencies from a name to one found
//     by walking down such edges: all preserved, but for about
//     `reversed_percent` of them written the other way round, up against
//     the edges, which are lost.
//   tree_workload(n, seed): a binary tree of n names t_i: components
//     t_((i-1)/2),t_i with t_((i-1)/2)->t_i, and n/2 dependencies from a
//     name to one up to three levels below it (or itself).
std::string dag_workload(int n, int queries, unsigned long seed,
                         int reversed_percent = 0);
std::string tree_workload(int n, unsigned long seed);

// near.cpp: near_components_workload(components, names, dependencies,
// seed): `components` components of 5 names drawn near each other from
// `names`, and `dependencies` dependencies of 1 to 3 names on the left and
// 1 to 2 on the right drawn from neighbouring names: a chase that grows
// fast.
std::string near_components_workload(int components, int names,
                                     long dependencies, unsigned long seed);

// rings.cpp: ring_workload(n, seed): a ring of names C_0..C_(n-1) in
// components C_i,C_(i+1), C_i,B_i and X_i,Y,B_i, with C_i->C_(i+1),
// C_i,C_(i+2)->C_(i+1) and X_i,Y->B_i; n random C_a->C_b; and n/4
// components C_a,C_b,D_k with C_a,C_b->D_k and a random C_c->D_k. Every
// dependency is preserved; the ring is one strongly connected part whose
// dependencies have one name or two on the left, and the B_i can be added
// while nothing on the ring reaches them.
std::string ring_workload(int n, unsigned long seed);

// oddities.cpp: empty_lines_workload(n): one component and n empty
// dependency lines.
std::string empty_lines_workload(long n);

// shuffled.cpp: shuffled_lines(text, seed, components): the input `text`
// with its dependency lines (and its component lines too, when
// `components`) in an order drawn from `seed`, each section in itself,
// every line ending in a newline.
std::string shuffled_lines(const std::string& text, std::uint64_t seed,
                           bool components);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_SHAPES_H_
