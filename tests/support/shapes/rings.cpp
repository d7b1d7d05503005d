// rings.cpp: a ring of names that single names link all round, with
// dependencies of two names on the left inside it, and names beside it
// that some components add and nothing on the ring reaches.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_text.h"

namespace fdpreserve::internal {

namespace {

std::string ring_name(const char* prefix, std::size_t i) {
  return prefix + std::to_string(i);
}

}  // namespace

namespace random_inputs {

// A ring C_0..C_(n-1), n from 3 to 6, of components C_i,C_(i+1), C_i,B_i and
// X_i,Y,B_i, with C_i->C_(i+1), C_i,C_(i+2)->C_(i+1) and X_i,Y->B_i, chords
// C_a->C_b, and components C_a,C_b,D_k with C_a,C_b->D_k and C_c->D_k. Now and
// then a link is missing or goes back, so that the ring falls into parts that
// single names link and only the two-name dependencies join; now and then
// a dependency is lost (C_i->B_i, X_i->B_i) or has an empty left side.
std::string ring_input(Rng& rng) {
  const std::size_t n = pick(rng, 3, 6);
  auto c = [&](std::size_t i) { return ring_name("C_", i % n); };
  std::vector<std::string> components;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string b = ring_name("B_", i);
    const std::string x = ring_name("X_", i);
    components.push_back(c(i) + "," + c(i + 1));
    components.push_back(c(i) + "," + b);
    components.push_back(x + ",Y," + b);
    const std::size_t link = pick(rng, 0, 9);
    if (link < 7) lines.push_back(c(i) + "->" + c(i + 1));
    if (link == 8) lines.push_back(c(i + 1) + "->" + c(i));
    if (pick(rng, 0, 3) != 0) {
      lines.push_back(c(i) + "," + c(i + 2) + "->" + c(i + 1));
    }
    lines.push_back(x + ",Y->" + b);
    if (pick(rng, 0, 11) == 0) lines.push_back(c(i) + "->" + b);
    if (pick(rng, 0, 11) == 0) lines.push_back(x + "->" + b);
  }
  for (std::size_t k = pick(rng, 0, n); k > 0; --k) {
    lines.push_back(c(pick(rng, 0, n - 1)) + "->" + c(pick(rng, 0, n - 1)));
  }
  for (std::size_t k = 0, d = pick(rng, 0, n / 2 + 1); k < d; ++k) {
    const std::string name = ring_name("D_", k);
    const std::string a = c(pick(rng, 0, n - 1));
    const std::string b = c(pick(rng, 0, n - 1));
    components.push_back(a + "," + b + "," + name);
    lines.push_back(a + "," + b + "->" + name);
    if (pick(rng, 0, 3) != 0) {
      lines.push_back(c(pick(rng, 0, n - 1)) + "->" + name);
    }
  }
  if (pick(rng, 0, 9) == 0) {
    lines.push_back("->" + (pick(rng, 0, 1) == 0 ? c(pick(rng, 0, n - 1))
                                                 : ring_name("B_", 0)));
  }
  std::shuffle(components.begin(), components.end(), rng);
  std::shuffle(lines.begin(), lines.end(), rng);
  std::string text;
  for (const std::string& line : components) text += line + "\n";
  text += "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace random_inputs

std::string ring_workload(int n, unsigned long seed) {
  Rng rng(seed);
  const std::size_t size = static_cast<std::size_t>(std::max(n, 3));
  auto c = [&](std::size_t i) { return ring_name("C_", i % size); };
  auto any = [&]() {
    return c(
        static_cast<std::size_t>(pick_int(rng, 0, static_cast<int>(size) - 1)));
  };
  std::string head;
  std::string tail;
  for (std::size_t i = 0; i < size; ++i) {
    const std::string b = ring_name("B_", i);
    const std::string x = ring_name("X_", i);
    head += c(i) + "," + c(i + 1) + "\n" + c(i) + "," + b + "\n" + x + ",Y," +
            b + "\n";
    tail += c(i) + "->" + c(i + 1) + "\n" + c(i) + "," + c(i + 2) + "->" +
            c(i + 1) + "\n" + x + ",Y->" + b + "\n";
  }
  for (std::size_t k = 0; k < size; ++k) {
    const std::string from = any();
    tail += from + "->" + any() + "\n";
  }
  for (std::size_t k = 0; k < size / 4; ++k) {
    const std::string d = ring_name("D_", k);
    const std::string a = any();
    const std::string b = any();
    const std::string from = any();
    head += a + "," + b + "," + d + "\n";
    tail += a + "," + b + "->" + d + "\n" + from + "->" + d + "\n";
  }
  return head + "\n" + tail;
}

}  // namespace fdpreserve::internal
