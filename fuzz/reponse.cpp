// Answer lines as the host receives them from the extension: checked for shape before parsing,
// parsed, and their view read back into an element tree or refused with one sentence. A tree
// read is exactly what `host::toJson` writes of it (keys in any order, whole numbers in any
// form), and reads back to itself.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/exiger.hpp"
#include "host/element_json.hpp"
#include "host/element_reader.hpp"
#include "plateforme/session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view ligne(reinterpret_cast<const char*>(data), size);
  if (plateforme::formeRefusee(ligne)) return 0;
  const auto reponse = nlohmann::ordered_json::parse(ligne, nullptr, false);
  if (!reponse.is_object()) return 0;
  // As the host hands it to the painter; an answer without a view is read whole as one.
  const auto trouvee = reponse.find("vue");
  const nlohmann::json vue = trouvee != reponse.end() ? *trouvee : reponse;

  const auto lu = host::readElement(vue);
  if (!lu.element) {
    EXIGER(!lu.error.empty());
    return 0;
  }
  EXIGER(lu.error.empty());
  const auto ecrit = host::toJson(*lu.element);
  EXIGER(nlohmann::json(ecrit) == vue);
  const auto relu = host::readElement(ecrit);
  EXIGER(relu.element && *relu.element == *lu.element);
  return 0;
}
