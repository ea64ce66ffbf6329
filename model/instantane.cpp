/*
 * Hashes the widget records: each std::hash specialisation calls one recursive template, which
 * goes through field tables, optionals and arrays down to values std::hash already handles.
 */
#include "model/instantane.hpp"

#include <functional>

#include "model/champs.hpp"

namespace crm {
namespace {

void melanger(std::size_t& graine, std::size_t valeur) {
  // The seed feeds its own shifts, so the order of mixing matters.
  graine ^= valeur + 0x9e3779b97f4a7c15ULL + (graine << 6) + (graine >> 2);
}

template <class T>
std::size_t empreinte(const T& valeur) {
  if constexpr (Enregistrement<T>) {
    std::size_t graine = 0;
    // The comma fold runs left to right, mixing fields in table order.
    std::apply(
        [&](const auto&... champ) { (melanger(graine, empreinte(valeur.*champ.membre)), ...); },
        champs<T>);
    return graine;
  } else if constexpr (estOptionnel<T>) {
    // An absent field and a present one must not collide merely because the value hashes to 0.
    std::size_t graine = valeur.has_value();
    // The seed is 1 here, so a value hashing to 0 still adds 64 (1 << 6) to the constant, while an
    // absent one stays 0.
    if (valeur) melanger(graine, empreinte(*valeur));
    return graine;
  } else if constexpr (estTableau<T>) {
    std::size_t graine = valeur.size();
    for (const auto& element : valeur) melanger(graine, empreinte(element));
    return graine;
  } else {
    return std::hash<T>{}(valeur);
  }
}

}  // namespace
}  // namespace crm

std::size_t std::hash<crm::ChiffreWidget>::operator()(const crm::ChiffreWidget& c) const noexcept {
  return crm::empreinte(c);
}
std::size_t std::hash<crm::EspaceWidget>::operator()(const crm::EspaceWidget& e) const noexcept {
  return crm::empreinte(e);
}
std::size_t std::hash<crm::LigneWidget>::operator()(const crm::LigneWidget& l) const noexcept {
  return crm::empreinte(l);
}
std::size_t std::hash<crm::AlerteWidget>::operator()(const crm::AlerteWidget& a) const noexcept {
  return crm::empreinte(a);
}
