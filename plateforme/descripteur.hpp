/*
 * Holds one descriptor, with -1 or any negative number meaning none; moves empty their source
 * through liberer.
 */
#pragma once

#include <utility>

namespace plateforme {

// A descriptor owned by value: closed when it goes.
class Descripteur {
 public:
  Descripteur() = default;
  explicit Descripteur(int fd) : fd_(fd) {}
  Descripteur(Descripteur&& autre) noexcept : fd_(autre.liberer()) {}
  Descripteur& operator=(Descripteur&& autre) noexcept;
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
  ~Descripteur();

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it: the caller must now close it.
  int liberer() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

}  // namespace plateforme
