#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace crm::test {

// Sets the process's time zone (the TZ variable) for as long as it lives, then puts back the
// one before; times in the tests then read the same on every machine.
class Fuseau {
 public:
  explicit Fuseau(const char* tz) {
    if (const char* avant = std::getenv("TZ")) avant_ = avant;
    setenv("TZ", tz, 1);
  }
  ~Fuseau() {
    if (avant_) {
      setenv("TZ", avant_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }
  Fuseau(const Fuseau&) = delete;
  Fuseau& operator=(const Fuseau&) = delete;

 private:
  std::optional<std::string> avant_;
};

}  // namespace crm::test
