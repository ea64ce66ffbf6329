/*
 * Estimates the heap bytes behind elements, layouts, drawing commands and strings, and keeps the
 * count those bytes are reserved against. The octetsPossedes overloads go down through possede,
 * which adds up the blocks at each level with tas and tasDuNoeud, each rounded by bloc. The sum is
 * what Budget::prendre takes; the Reserve it returns subtracts the same number when it is
 * destroyed or assigned over.
 */
#include "bureau/memoire.hpp"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace bureau {
namespace {

// The terminating null takes one byte more than the capacity: with an 8-byte size word, a capacity
// of 30 asks for 31 bytes and counts as 48.
std::size_t tas(const std::string& texte) {
  // A short string lives in the object itself.
  return texte.capacity() > 15 ? bloc(texte.capacity() + 1) : 0;
}

template <class T>
std::size_t tas(const std::vector<T>& valeurs) {
  return bloc(valeurs.capacity() * sizeof(T));
}

// The blocks a node's parameters own (an element's content, counted as elements, apart).
std::size_t tasDuNoeud(const host::Element::Node& noeud) {
  namespace node = host::node;
  return std::visit(
      [](const auto& n) -> std::size_t {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, node::Text>) {
          return tas(n.string);
        } else if constexpr (std::is_same_v<N, node::Image>) {
          return tas(n.systemName);
        } else if constexpr (std::is_same_v<N, node::AccessibilityLabel>) {
          return tas(n.label);
        } else if constexpr (std::is_same_v<N, node::Link>) {
          return tas(n.destination.text());
        } else if constexpr (std::is_same_v<N, node::WidgetURL>) {
          return n.url ? tas(n.url->text()) : 0;
        } else if constexpr (std::is_same_v<N, node::LazyVGrid>) {
          return tas(n.columns);
        } else if constexpr (std::is_same_v<N, node::Shape>) {
          const auto* trait = std::get_if<node::Shape::Stroke>(&n.paint);
          return trait ? tas(trait->strokeStyle.dash) : 0;
        } else if constexpr (std::is_same_v<N, node::Background> ||
                             std::is_same_v<N, node::Overlay> ||
                             std::is_same_v<N, node::ContainerBackground>) {
          return tas(n.content);
        } else {
          // A node type with no branch above counts as nothing, so a new one that owns a string or
          // a vector needs its own.
          return 0;
        }
      },
      noeud);
}

// What an element owns beyond its own object: its children and its node's blocks, and all
// theirs. The reader bounds the depth, so recursion is safe here.
std::size_t possede(const host::Element& element) {
  auto octets = tas(element.children()) + tasDuNoeud(element.node());
  // The children's own objects are already in the vector's block; only what each of them owns is
  // added.
  for (const auto& enfant : element.children()) octets += possede(enfant);
  // tasDuNoeud has counted the block of the content vector, not what the elements in it own.
  const auto contenu = [&](const std::vector<host::Element>& elements) {
    for (const auto& e : elements) octets += possede(e);
  };
  if (const auto* n = element.as<host::node::Background>()) contenu(n->content);
  if (const auto* n = element.as<host::node::Overlay>()) contenu(n->content);
  if (const auto* n = element.as<host::node::ContainerBackground>()) contenu(n->content);
  return octets;
}

std::size_t possede(const toolkit::LaidOut& noeud) {
  auto octets = tas(noeud.children) + tasDuNoeud(noeud.node);
  if (noeud.text) {
    octets += tas(noeud.text->lines);
    for (const auto& ligne : noeud.text->lines) octets += tas(ligne.text);
  }
  for (const auto& enfant : noeud.children) octets += possede(enfant);
  return octets;
}

std::size_t possede(const toolkit::Command& commande) {
  return std::visit(
      [](const auto& c) -> std::size_t {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, toolkit::FillPath> ||
                      std::is_same_v<C, toolkit::PushClip>) {
          return tas(c.path);
        } else if constexpr (std::is_same_v<C, toolkit::StrokePath>) {
          return tas(c.path) + tas(c.style.dash);
        } else if constexpr (std::is_same_v<C, toolkit::TextRun>) {
          return tas(c.text);
        } else {
          return 0;
        }
      },
      commande);
}

}  // namespace

// glibc's: a size word before each block, rounded up to 16 bytes, never less than its smallest
// chunk.
std::size_t bloc(std::size_t octets) {
  if (octets == 0) return 0;
  const auto avecEntete = octets + sizeof(std::size_t);
  // With an 8-byte size word, 100 bytes make 108, rounded up to 112; 10 make 18, rounded up to 32.
  return std::max<std::size_t>(32, (avecEntete + 15) / 16 * 16);
}

void Budget::Reserve::rendre() {
  // The count is null in an empty or moved-from share, and after a first call, so giving back
  // twice subtracts once.
  if (compte_ && octets_ > 0) compte_->fetch_sub(octets_);
  compte_.reset();
  octets_ = 0;
}

Budget::Budget(std::size_t total)
    : compte_(std::make_shared<std::atomic<std::size_t>>(0)), total_(total) {}

std::optional<Budget::Reserve> Budget::prendre(std::size_t octets) const {
  auto pris = compte_->load();
  do {
    // Testing octets against the total first keeps the subtraction from wrapping. With a total of
    // 100 and 70 taken, 30 more fit exactly and 31 are refused. A failed exchange reloads pris, so
    // the test runs again on the new count.
    if (octets > total_ || pris > total_ - octets) return std::nullopt;
  } while (!compte_->compare_exchange_weak(pris, pris + octets));
  return Reserve(compte_, octets);
}

std::string Budget::refus() const {
  return "La réponse de l’extension est ignorée : le bureau dépasserait les " +
         std::to_string(total_ >> 20) + " Mio de mémoire qu’il accorde à ce qu’elle envoie.";
}

std::size_t octetsPossedes(const host::Element& element) {
  return possede(element);
}

std::size_t octetsPossedes(const toolkit::WidgetLayout& disposition) {
  return possede(disposition.root);
}

std::size_t octetsPossedes(const toolkit::Commands& commandes) {
  // The commands' own objects lie in this block; the loop adds the paths, dashes and texts they
  // own.
  auto octets = tas(commandes);
  for (const auto& commande : commandes) octets += possede(commande);
  return octets;
}

std::size_t octetsPossedes(const std::string& texte) {
  return tas(texte);
}

}  // namespace bureau
