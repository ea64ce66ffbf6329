/*
 * Answers are looked up by the whole request: string, style and proposal. A miss goes to the
 * wrapped measurer, and its answer is kept if it fits the byte limit.
 */
#include "toolkit/measure_cache.hpp"

#include <functional>
#include <string_view>

namespace toolkit {
namespace {

void mix(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15u + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t MeasureCache::KeyHash::operator()(const Key& key) const noexcept {
  std::size_t seed = std::hash<std::string_view>{}(key.string);
  const auto& font = key.style.font;
  mix(seed, hashLength(font.size));
  // One is added so that an unset weight, hashed as 0, differs from the enumerator whose value is
  // 0.
  mix(seed, font.weight ? static_cast<std::size_t>(*font.weight) + 1 : 0);
  mix(seed, font.design ? static_cast<std::size_t>(*font.design) + 1 : 0);
  mix(seed, hashLength(key.style.kerning));
  mix(seed, key.style.lineLimit ? static_cast<std::size_t>(*key.style.lineLimit) + 1 : 0);
  mix(seed, static_cast<std::size_t>(key.style.alignment));
  mix(seed, ProposalHash{}(key.proposal));
  return seed;
}

TextLayout MeasureCache::measure(const TextRequest& request) const {
  Key key{std::string(request.string), request.style, request.proposal};
  if (const auto found = answers_.find(key); found != answers_.end()) return found->second;
  auto answer = measurer_.measure(request);
  std::size_t bytes = key.string.size();
  for (const auto& line : answer.lines) bytes += line.text.size() + sizeof line;
  // `held_` is the sum over the stored answers, so it goes back to zero with them.
  if (answers_.size() >= capacity_ || held_ + bytes > bytes_) {
    answers_.clear();
    held_ = 0;
  }
  // A text too large for the whole limit is returned without being kept, and is measured anew each
  // time.
  if (bytes <= bytes_) {
    held_ += bytes;
    answers_.emplace(std::move(key), answer);
  }
  return answer;
}

}  // namespace toolkit
