#include "output/name_order.h"

#include <algorithm>

namespace tolvar {
namespace {

// The first eight bytes of a name as one number, which orders names as
// their bytes do: most comparisons of a sort by name end there.
std::uint64_t name_key(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    key <<= 8;
    if (k < name.size()) key |= static_cast<unsigned char>(name[k]);
  }
  return key;
}

}  // namespace

// By the names' keys a byte at a time from the last (a stable counting
// sort for each byte in which keys differ), then each run of equal keys,
// names that share their first eight bytes, by the whole name. A
// comparison sort of thousands of names costs several times more.
std::vector<std::uint32_t> sorted_by_name(std::span<const std::string_view> names) {
  std::vector<std::uint64_t> keys(names.size());
  std::vector<std::uint32_t> order(names.size());
  std::vector<std::uint32_t> scratch(names.size());
  // The bits in which keys differ: a byte that all keys share leaves the
  // order as it is and needs no pass.
  std::uint64_t all_ones = ~std::uint64_t{0};
  std::uint64_t any_ones = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    keys[k] = name_key(names[k]);
    order[k] = static_cast<std::uint32_t>(k);
    all_ones &= keys[k];
    any_ones |= keys[k];
  }
  for (int shift = 0; shift < 64; shift += 8) {
    if ((((all_ones ^ any_ones) >> shift) & 0xFF) == 0) continue;
    std::size_t counts[257] = {};
    for (std::uint32_t place : order) ++counts[((keys[place] >> shift) & 0xFF) + 1];
    for (std::size_t b = 1; b < 257; ++b) counts[b] += counts[b - 1];
    for (std::uint32_t place : order) scratch[counts[(keys[place] >> shift) & 0xFF]++] = place;
    order.swap(scratch);
  }
  auto before = [&](std::uint32_t x, std::uint32_t y) { return names[x] < names[y]; };
  for (auto run = order.begin(); run != order.end();) {
    auto run_end = std::find_if(run, order.end(), [&](std::uint32_t place) { return keys[place] != keys[*run]; });
    if (run_end - run > 1) std::sort(run, run_end, before);
    run = run_end;
  }
  return order;
}

}  // namespace tolvar
