// The reading time's date text: whatever is accepted names an instant that the platform writes
// back as a date text read again to the same instant.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/exiger.hpp"
#include "host/instant.hpp"
#include "model/date.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view texte(reinterpret_cast<const char*>(data), size);
  const auto instant = crm::lireDate(texte);
  if (!instant) return 0;

  const auto ecrit = host::formatInternetDateTime(*instant);
  const auto relu = crm::lireDate(ecrit);
  EXIGER(relu && *relu == *instant);
  EXIGER(host::formatInternetDateTime(*relu) == ecrit);
  // A text already in the written form (UTC, six digits of fraction) is written unchanged.
  if (texte.size() == 27 && texte[19] == '.' && texte.back() == 'Z') EXIGER(ecrit == texte);
  return 0;
}
