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
  // At most `capacity` answers, holding at most `bytes` of text between them.
  explicit MeasureCache(const TextMeasurer& measurer, std::size_t capacity = 2048,
                        std::size_t bytes = std::size_t{4} << 20)
      : measurer_(measurer), capacity_(capacity), bytes_(bytes) {}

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
  std::size_t bytes_;
  mutable std::size_t held_ = 0;  // bytes of text held
  mutable std::unordered_map<Key, TextLayout, KeyHash> answers_;
};

}  // namespace toolkit
