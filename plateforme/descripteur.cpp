/*
 * Closes the held descriptor when its owner is destroyed or assigned over; the self-assignment
 * test keeps it open otherwise.
 */
#include "plateforme/descripteur.hpp"

#include <unistd.h>

namespace plateforme {

Descripteur& Descripteur::operator=(Descripteur&& autre) noexcept {
  if (this != &autre) {
    if (fd_ >= 0) close(fd_);
    fd_ = autre.liberer();
  }
  return *this;
}

Descripteur::~Descripteur() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace plateforme
