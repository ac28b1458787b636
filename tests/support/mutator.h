// The mutator of the tests that run the translator over damaged sources:
// a fixed generator, so that every run makes the same sources, and the
// mutations it draws from, each a small change that keeps most of a
// program's shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// splitmix64: the same numbers on every platform, unlike the standard
// library's distributions.
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }
};

// The mutations: each changes the text in place, and does nothing to a
// text too short for it.
void drop_token(std::string &text, Rng &rng);
void double_token(std::string &text, Rng &rng);
void swap_tokens(std::string &text, Rng &rng);
void flip_byte(std::string &text, Rng &rng);
void cut_line(std::string &text, Rng &rng);

struct MutationRow {
  const char *name;
  void (*apply)(std::string &, Rng &);
};

inline const MutationRow mutations[] = {
    {"drop a token", drop_token},   {"double a token", double_token}, {"swap two tokens", swap_tokens},
    {"flip a byte", flip_byte},     {"cut a line", cut_line},
};

// One to three mutations drawn from rng, applied to text; what says which,
// each as " NAME;".
void mutate(std::string &text, Rng &rng, std::string &what);
