#pragma once

// Texts measured once across layouts: a host lays the same entry out again and again (each
// appearance and rendering mode of a gallery, each redraw of a board), with the same strings at
// the same proposals. A decorator around any measurer, owned by whoever lays out; bounded, it
// forgets everything when full rather than grow.

#include <cstddef>
#include <string>
#include <unordered_map>

#include "toolkit/text_measurer.hpp"

namespace toolkit {

class MeasureCache final : public TextMeasurer {
 public:
  explicit MeasureCache(const TextMeasurer& measurer, std::size_t capacity = 2048)
      : measurer_(measurer), capacity_(capacity) {}

  TextLayout measure(const TextRequest& request) const override;

  std::size_t size() const { return answers_.size(); }

 private:
  struct Key {
    std::string string;
    TextStyle style;
    Proposal proposal;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept;
  };

  const TextMeasurer& measurer_;
  std::size_t capacity_;
  mutable std::unordered_map<Key, TextLayout, KeyHash> answers_;
};

}  // namespace toolkit
