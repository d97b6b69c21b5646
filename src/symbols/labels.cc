#include "symbols/labels.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/diagnostics.h"
#include "edition.h"

namespace tolvar {
namespace {

std::uint64_t word_at(const char* p, std::size_t size) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, size);
  return word;
}

constexpr std::uint64_t multiplier = 0xFF51AFD7ED558CCDu;

// Every bit of `x` moved into every bit of the result (the finish of
// MurmurHash3): a product alone carries its low bits upwards only.
std::uint64_t spread(std::uint64_t x) {
  x ^= x >> 33;
  x *= multiplier;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53u;
  return x ^ (x >> 33);
}

// The name's bytes taken eight at a time, the last up to seven in two
// overlapping words of four (or, for one to three, the first, middle and
// last byte), then spread: a few multiplications a name instead of one a
// byte. Names a byte or two apart (@L1, @L2, ...) still spread over the
// slots.
std::uint32_t name_hash(std::string_view name) {
  const char* p = name.data();
  std::size_t left = name.size();
  std::uint64_t hash = 0x9E3779B97F4A7C15u ^ left;
  for (; left >= 8; p += 8, left -= 8) hash = (hash ^ word_at(p, 8)) * multiplier;
  std::uint64_t last = 0;
  if (left >= 4) {
    last = word_at(p, 4) | word_at(p + left - 4, 4) << 32;
  } else if (left > 0) {
    auto byte = [&](std::size_t k) { return std::uint64_t{static_cast<unsigned char>(p[k])}; };
    last = byte(0) | byte(left / 2) << 8 | byte(left - 1) << 16;
  }
  return static_cast<std::uint32_t>(spread(hash ^ last));
}

}  // namespace

std::size_t LabelTable::slot_for(std::string_view name, std::uint32_t hash) const {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t k = hash & mask;; k = (k + 1) & mask) {
    const Slot& slot = slots_[k];
    if (slot.label == 0 || (slot.hash == hash && labels_[slot.label - 1].name == name)) return k;
  }
}

void LabelTable::grow() {
  std::vector<Slot> old(std::max<std::size_t>(first_slots, 2 * slots_.size()));
  old.swap(slots_);
  std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.label == 0) continue;
    std::size_t k = slot.hash & mask;
    while (slots_[k].label != 0) k = (k + 1) & mask;
    slots_[k] = slot;
  }
}

void LabelTable::define_label(Diagnostics& diag, std::string_view name, std::int32_t value) {
  name = name.substr(0, Label::full_name_chars);
  std::uint32_t hash = name_hash(name);
  checked_alloc([&] {
    if (4 * (labels_.size() + 1) > 3 * slots_.size()) grow();
  });
  // One probe finds the name or the free slot where it goes.
  Slot& slot = slots_[slot_for(name, hash)];
  if (slot.label != 0) {
    std::size_t first = slot.label - 1;
    if (first < places_.size()) {
      std::string text = "'";
      text.append(name).append("' was first defined here");
      diag.note_at(places_[first].spot, places_[first].length, std::move(text));
    }
    if constexpr (edition::redefinition_shows_name) diag.show_line(name);
    diag.locate(name);
    diag.fatal("Redefinition of label");
  }
  checked_alloc([&] {
    labels_.push_back(name, value);
    if (diag.tracking()) places_.push_back(Place{diag.spot_of(name), static_cast<std::uint16_t>(diag.written_length(name))});
  });
  slot = Slot{hash, static_cast<std::uint32_t>(labels_.size())};
}

const Label* LabelTable::find_label(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[slot_for(name, name_hash(name))];
  return slot.label == 0 ? nullptr : &labels_[slot.label - 1];
}

void LabelTable::release_labels() {
  slots_.clear();
  labels_.clear();
  places_.clear();
}

namespace {

// Edits (insert, delete, replace; a change of case costs nothing) between
// two names, counted up to `limit` + 1.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
  if (a.size() > b.size() + limit || b.size() > a.size() + limit) return limit + 1;
  auto same = [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); };
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

const Label* LabelTable::closest_label(std::string_view name) const {
  constexpr std::size_t most_edits = 2;
  const Label* best = nullptr;
  std::size_t best_distance = most_edits + 1;
  for (const Label& label : labels_) {
    std::size_t distance = edit_distance(name, label.name, most_edits);
    if (distance < best_distance) {
      best = &label;
      best_distance = distance;
    }
  }
  return best;
}

const Label* LabelTable::same_local_name(std::string_view name) const {
  std::size_t dot = name.find('.');
  if (!name.starts_with('@') || dot == std::string_view::npos || dot < 2) return nullptr;
  std::string_view local = name.substr(dot);
  for (const Label& label : labels_) {
    std::size_t other = label.name.find('.');
    if (other != std::string_view::npos && label.name.substr(other) == local) return &label;
  }
  return nullptr;
}

void LabelTable::note_closest(Diagnostics& diag, std::string_view name) const {
  if (!diag.gnu_form()) return;
  // A local label written in another scope is the likelier slip.
  const Label* close = same_local_name(name);
  if (!close) close = closest_label(name);
  if (close) diag.note("did you mean '" + std::string(close->name) + "'?");
}

}  // namespace tolvar
