#pragma once

// The board's memory of what the extension sent it: one budget for all of it (every widget's
// entries and the gallery's previews, and what is laid out and drawn of them), counted from the
// values held, so that no extension can make the board grow past it. Thread-safe: answers are
// read on the service's thread, and let go of on the window's.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/element.hpp"
#include "toolkit/commands.hpp"
#include "toolkit/laid_out.hpp"

namespace bureau {

// What the board may hold of the extension's, in all: eight times what 64 widgets of the
// largest snapshot the CRM may write hold (7.6 MB, `bench/README.md`), about what the board
// needs of its own.
inline constexpr std::size_t memoireExtensionAuPlus = std::size_t{64} << 20;

class Budget {
 public:
  // A share of the budget, given back when the value it pays for goes: it lives beside that
  // value, and is moved with it. An empty share pays for nothing.
  class Reserve {
   public:
    Reserve() = default;
    ~Reserve() { rendre(); }
    Reserve(Reserve&& autre) noexcept
        : compte_(std::move(autre.compte_)), octets_(std::exchange(autre.octets_, 0)) {}
    Reserve& operator=(Reserve&& autre) noexcept {
      if (this != &autre) {
        rendre();
        compte_ = std::move(autre.compte_);
        octets_ = std::exchange(autre.octets_, 0);
      }
      return *this;
    }
    Reserve(const Reserve&) = delete;
    Reserve& operator=(const Reserve&) = delete;

    std::size_t octets() const { return octets_; }

   private:
    friend class Budget;
    Reserve(std::shared_ptr<std::atomic<std::size_t>> compte, std::size_t octets)
        : compte_(std::move(compte)), octets_(octets) {}
    void rendre();

    std::shared_ptr<std::atomic<std::size_t>> compte_;
    std::size_t octets_ = 0;
  };

  // Copies share one count: each reserve taken from any of them is taken from all.
  explicit Budget(std::size_t total = memoireExtensionAuPlus);

  // A share of `octets`, or nothing when what is already held and that would pass the total.
  std::optional<Reserve> prendre(std::size_t octets) const;

  std::size_t pris() const { return compte_->load(); }
  std::size_t total() const { return total_; }

  // The sentence that says an answer was refused for it: the journal's, in French.
  std::string refus() const;

 private:
  std::shared_ptr<std::atomic<std::size_t>> compte_;
  std::size_t total_;
};

// What a value costs in memory, estimated from its structure: the blocks it owns beyond its own
// object (vectors at their capacity, strings past their inline buffer, and theirs in turn), each
// with the allocator's size word and rounding; `octetsEstimes` adds the object itself, for a
// value no other one holds. Within a few percent of what the allocator hands out for it.
std::size_t octetsPossedes(const host::Element& element);
std::size_t octetsPossedes(const toolkit::WidgetLayout& disposition);
std::size_t octetsPossedes(const toolkit::Commands& commandes);
std::size_t octetsPossedes(const std::string& texte);
template <class T>
std::size_t octetsEstimes(const T& valeur) {
  return sizeof(T) + octetsPossedes(valeur);
}

// What the allocator takes for a block of `octets`.
std::size_t bloc(std::size_t octets);

}  // namespace bureau
