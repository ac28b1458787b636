// The mutator of the tests that run the translator over damaged sources:
// a fixed generator, so that every run makes the same sources, and the
// mutations it draws from, each a small change that keeps most of a
// program's shape: by token, by byte and by line, and with a dictionary
// of the names that C, its library, the runtime and the generated C
// already give a meaning (read in part from the tree, the translator's
// table of the C library, the runtime's built libraries and the C and
// maths libraries that programs link) and of names that begin with an
// underscore, numbers at the edges of what C takes and the escapes of a C
// string literal.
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

// One to three mutations drawn from rng, applied to text; what receives
// each as " NAME (what it put in or took out);".  On one tree the same
// seed makes the same mutant, so a report may name a mutant by its seed.
void mutate(std::string &text, Rng &rng, std::string &what);
