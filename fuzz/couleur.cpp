// A colour text: every input gives a colour, the one its hexadecimal number names when it reads
// as one, else the fallback green; checked against the standard library's own hexadecimal parse.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/exiger.hpp"
#include "model/couleur.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view texte(reinterpret_cast<const char*>(data), size);
  const auto couleur = crm::makeColor(crm::Hex{texte});

  std::string nombre;
  for (const char c : texte) {
    if (c != '#') nombre += c;
  }
  bool negatif = false;
  std::size_t debut = 0;
  if (!nombre.empty() && (nombre[0] == '+' || nombre[0] == '-')) {
    negatif = nombre[0] == '-';
    debut = 1;
  }
  std::uint64_t valeur = 0;
  const auto fin = nombre.data() + nombre.size();
  const auto [lu, erreur] = std::from_chars(nombre.data() + debut, fin, valeur, 16);
  const bool lisible =
      debut < nombre.size() && erreur == std::errc{} && lu == fin && (!negatif || valeur == 0);
  if (!lisible) valeur = 0x0B7A4B;

  const auto composante = [&](int decalage) {
    return static_cast<double>((valeur >> decalage) & 0xFF) / 255.0;
  };
  EXIGER(couleur == host::Color(composante(16), composante(8), composante(0), 1.0));
  return 0;
}
