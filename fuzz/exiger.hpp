#pragma once

// What every target asserts with: a property that does not hold is a finding, reported with the
// condition and aborted, so that libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void proprieteFausse(const char* condition, const char* fichier, int ligne) {
  std::fprintf(stderr, "%s:%d : propriété fausse : %s\n", fichier, ligne, condition);
  std::abort();
}

#define EXIGER(condition) \
  ((condition) ? static_cast<void>(0) : proprieteFausse(#condition, __FILE__, __LINE__))
