/*
 * Turns details and searched texts into bucket numbers and keeps, for each bucket, a run of bits
 * telling which groups of records may match. Reset empties everything and picks the own buckets
 * from a sample; that choice must stay fixed while bits are held, since adding and looking up both
 * go through PairBuckets and ThreeBuckets. Add sets its bits in bits_ at once, while AddInOrder
 * collects them in tile_, unseen by Candidates until FlushTile moves them over. Candidates ANDs
 * the buckets that TermsOf gives, 64 groups at a time.
 */
#include "braindb/detail_index.h"

#include <unordered_map>

namespace {

// Multiplicative hashes taken to a range without a division.
unsigned Scaled(std::uint32_t h, unsigned range) {
  // The product needs 64 bits; its high half lies in 0 to range - 1, so h = 0x80000000 with range
  // 448 gives 224.
  return static_cast<unsigned>((static_cast<std::uint64_t>(h) * range) >> 32);
}

// The added 1 keeps the key of three zero characters apart from 0, which marks an empty slot.
std::uint32_t ThreeKey(unsigned char a, unsigned char b, unsigned char c) {
  return 1u + (static_cast<std::uint32_t>(a) << 16 | static_cast<std::uint32_t>(b) << 8 | c);
}

size_t OwnSlot(std::uint32_t key, size_t slots) { return (key * 2654435761u) & (slots - 1); }

}  // namespace

std::array<unsigned, 2> DetailIndex::PairBuckets(unsigned char a, unsigned char b) const {
  const unsigned at = a * 256u + b;
  // Own buckets start at kOnes, so 0 can stand for "none"; the table is empty when Reset got no
  // sample.
  if (!ownPairs_.empty() && ownPairs_[at] != 0) return {ownPairs_[at], ownPairs_[at]};
  constexpr unsigned kShared = kPairs - kOwnPairs, kFirst = kOnes + kOwnPairs;
  // Shared pairs land in buckets 320 to 767, after the 256 characters and the 64 own pairs.
  return {kFirst + Scaled((at + 1) * 2654435761u, kShared), kFirst + Scaled((at + 1) * 2246822519u, kShared)};
}

std::array<unsigned, 2> DetailIndex::ThreeBuckets(unsigned char a, unsigned char b, unsigned char c) const {
  const std::uint32_t key = ThreeKey(a, b, c);
  if (!ownThreeKeys_.empty()) {
    // The probe ends because at most 256 of the 1024 slots are filled, so an empty one is always
    // met.
    for (size_t slot = OwnSlot(key, kOwnSlots);; slot = (slot + 1) & (kOwnSlots - 1)) {
      if (ownThreeKeys_[slot] == key) return {ownThreeBuckets_[slot], ownThreeBuckets_[slot]};
      if (ownThreeKeys_[slot] == 0) break;
    }
  }
  constexpr unsigned kShared = kThrees - kOwnThrees, kFirst = kOnes + kPairs + kOwnThrees;
  return {kFirst + Scaled(key * 2246822519u, kShared), kFirst + Scaled(key * 3266489917u, kShared)};
}

template <typename Fn>
void DetailIndex::ForEachBucket(std::string_view detail, Fn fn) const {
  const auto* s = reinterpret_cast<const unsigned char*>(detail.data());
  const size_t size = detail.size();
  for (size_t i = 0; i < size; ++i) {
    // A bucket may be passed to fn more than once for one detail, so fn must bear repeats.
    fn(s[i]);
    if (i + 1 < size) {
      const auto pair = PairBuckets(s[i], s[i + 1]);
      fn(pair[0]);
      fn(pair[1]);
    }
    if (i + 2 < size) {
      const auto three = ThreeBuckets(s[i], s[i + 1], s[i + 2]);
      fn(three[0]);
      fn(three[1]);
    }
  }
}

std::vector<unsigned> DetailIndex::TermsOf(std::string_view text) const {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  std::vector<unsigned> terms;
  for (size_t i = 0; i < size; ++i) {
    terms.push_back(s[i]);
    // Pairs are few and common: they tell something only of a text with
    // few threes.
    if (size <= 4 && i + 1 < size) {
      const auto pair = PairBuckets(s[i], s[i + 1]);
      terms.insert(terms.end(), pair.begin(), pair.end());
    }
    if (i + 2 < size) {
      const auto three = ThreeBuckets(s[i], s[i + 1], s[i + 2]);
      terms.insert(terms.end(), three.begin(), three.end());
    }
  }
  std::sort(terms.begin(), terms.end());
  // Repeated n-grams and own buckets, which come twice, are dropped here; unique needs the sort by
  // number before it.
  terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
  // The emptiest buckets first: most groups are passed over after one word.
  std::sort(terms.begin(), terms.end(), [&](unsigned x, unsigned y) { return setBits_[x] < setBits_[y]; });
  return terms;
}

void DetailIndex::ChooseOwn(const std::vector<std::string_view>& sample) {
  std::vector<std::uint32_t> pairCounts(65536, 0);
  std::unordered_map<std::uint32_t, std::uint32_t> threeCounts;
  for (const std::string_view detail : sample) {
    const auto* s = reinterpret_cast<const unsigned char*>(detail.data());
    for (size_t i = 0; i + 1 < detail.size(); ++i) {
      ++pairCounts[s[i] * 256u + s[i + 1]];
      if (i + 2 < detail.size()) ++threeCounts[ThreeKey(s[i], s[i + 1], s[i + 2])];
    }
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs, threes;  // (count, key)
  for (std::uint32_t at = 0; at < pairCounts.size(); ++at)
    if (pairCounts[at] != 0) pairs.emplace_back(pairCounts[at], at);
  for (const auto& [key, count] : threeCounts) threes.emplace_back(count, key);
  auto commonest = [](std::vector<std::pair<std::uint32_t, std::uint32_t>>& counted, size_t keep) {
    keep = std::min(keep, counted.size());
    // Equal counts go by the smaller key, so the choice does not hang on the hash map's order.
    std::partial_sort(counted.begin(), counted.begin() + static_cast<std::ptrdiff_t>(keep), counted.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first || (x.first == y.first && x.second < y.second); });
    counted.resize(keep);
  };
  commonest(pairs, kOwnPairs);
  commonest(threes, kOwnThrees);
  ownPairs_.assign(65536, 0);
  for (size_t k = 0; k < pairs.size(); ++k) ownPairs_[pairs[k].second] = static_cast<std::uint16_t>(kOnes + k);
  ownThreeKeys_.assign(kOwnSlots, 0);
  ownThreeBuckets_.assign(kOwnSlots, 0);
  for (size_t k = 0; k < threes.size(); ++k) {
    size_t slot = OwnSlot(threes[k].second, kOwnSlots);
    while (ownThreeKeys_[slot] != 0) slot = (slot + 1) & (kOwnSlots - 1);
    ownThreeKeys_[slot] = threes[k].second;
    ownThreeBuckets_[slot] = static_cast<std::uint16_t>(kOnes + kPairs + k);
  }
}

void DetailIndex::Reset(std::int32_t records, const std::vector<std::string_view>& sample) {
  // Swapping with an empty vector gives the memory back, which clear() would not.
  std::vector<std::uint16_t>().swap(ownPairs_);
  std::vector<std::uint32_t>().swap(ownThreeKeys_);
  std::vector<std::uint16_t>().swap(ownThreeBuckets_);
  if (!sample.empty()) ChooseOwn(sample);
  // Room for the records and some more, so that the first records learned
  // need no new layout.
  const size_t groups = (static_cast<size_t>(std::max(records, 0)) >> kGroupShift) + 1;
  // For 6000 records: 751 groups, 11 + 1 + 8 = 20 words a bucket, enough for 10240 records. With
  // no records nothing is allocated until Reach.
  stride_ = records > 0 ? (groups >> 6) + 1 + 8 : 0;
  std::vector<std::uint64_t>(kBuckets * stride_, 0).swap(bits_);
  setBits_.assign(kBuckets, 0);
  std::vector<std::uint64_t>().swap(tile_);
  tileWord_ = 0;
  tileUsed_ = false;
}

size_t DetailIndex::HeapBytes() const {
  return bits_.capacity() * sizeof(std::uint64_t) + setBits_.capacity() * sizeof(std::uint32_t) +
         ownPairs_.capacity() * sizeof(std::uint16_t) + ownThreeKeys_.capacity() * sizeof(std::uint32_t) +
         ownThreeBuckets_.capacity() * sizeof(std::uint16_t);
}

void DetailIndex::Reach(size_t g) {
  const size_t word = g >> 6;
  if (word < stride_) return;
  // Growing by an eighth plus 8 words keeps copies rare: from 20 words, group 1280 (word 20) leads
  // to 30.
  const size_t stride = std::max(word + 1, stride_ + stride_ / 8 + 8);
  // A bucket's run starts at b * stride_, so a wider stride moves every run; the new words stay
  // zero.
  std::vector<std::uint64_t> bits(kBuckets * stride, 0);
  for (size_t b = 0; b < kBuckets; ++b)
    std::copy_n(bits_.begin() + static_cast<std::ptrdiff_t>(b * stride_), stride_,
                bits.begin() + static_cast<std::ptrdiff_t>(b * stride));
  bits_.swap(bits);
  stride_ = stride;
}

void DetailIndex::SetBits(unsigned bucket, size_t word, std::uint64_t bits) {
  std::uint64_t& now = bits_[bucket * stride_ + word];
  // Only bits not yet set are counted, so adding a detail again leaves the count, and the order in
  // TermsOf, right.
  setBits_[bucket] += static_cast<std::uint32_t>(__builtin_popcountll(bits & ~now));
  now |= bits;
}

void DetailIndex::Add(std::int32_t n, std::string_view detail) {
  if (n < 1 || detail.empty()) return;
  // Records count from 1: record 520 is in group 64, which is bit 0 of word 1.
  const size_t g = static_cast<size_t>(n - 1) >> kGroupShift;
  Reach(g);
  const std::uint64_t bit = std::uint64_t{1} << (g & 63);
  ForEachBucket(detail, [&](unsigned b) { SetBits(b, g >> 6, bit); });
}

void DetailIndex::AddInOrder(std::int32_t n, std::string_view detail) {
  if (n < 1) return;
  const size_t g = static_cast<size_t>(n - 1) >> kGroupShift;
  if (tile_.empty()) tile_.assign(kBuckets, 0);
  // One word covers 512 records, so record 513 after 512 writes the tile out. A step back would
  // also be kept, as SetBits only adds bits.
  if (tileUsed_ && g >> 6 != tileWord_) FlushTile();
  tileWord_ = g >> 6;
  tileUsed_ = true;
  const std::uint64_t bit = std::uint64_t{1} << (g & 63);
  ForEachBucket(detail, [&](unsigned b) { tile_[b] |= bit; });
}

void DetailIndex::FlushTile() {
  if (!tileUsed_) return;
  // Room must be made first: a word past stride_ would fall into the next bucket's run.
  Reach(tileWord_ << 6);
  for (unsigned b = 0; b < kBuckets; ++b) {
    if (tile_[b] != 0) SetBits(b, tileWord_, tile_[b]);
    tile_[b] = 0;
  }
  tileUsed_ = false;
}

void DetailIndex::EndOrder() {
  // Without this last flush the final word's records would be missed by look-ups.
  FlushTile();
  std::vector<std::uint64_t>().swap(tile_);
}

std::uint64_t DetailIndex::Candidates(const std::vector<unsigned>& terms, size_t word) const {
  // Words past the stride hold no added record, so a range reaching beyond them finds nothing
  // there.
  if (word >= stride_) return 0;
  std::uint64_t groups = ~std::uint64_t{0};
  for (const unsigned b : terms) {
    // Bits 0110 and 0011 leave 0010: group 1 of the word, records 9 to 16 in word 0. Without terms
    // every group would stay, which is why Last turns an empty text away first.
    groups &= bits_[b * stride_ + word];
    if (groups == 0) break;
  }
  return groups;
}
