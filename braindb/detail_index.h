// Which records' field 12 (the detail) may hold a text, so that the look-up
// of a text in the details reads a few bits for each eight records, and the
// details of only the few records that may hold it.
//
// The records go in groups of eight. Each character, pair and three adjacent
// characters of a detail (its n-grams) falls into buckets: a character into
// its own, a common pair or three (among the commonest of the details the
// index was made with) into its own, any other pair or three into two shared
// ones. Each bucket has a bit per group, set when a detail of the group holds
// an n-gram of the bucket. A text can only be in a detail of a group whose
// bits are set in every bucket of the text's own n-grams (its characters and
// threes, and its pairs when it has few threes). Bits are only ever set: a
// bit left by an older detail costs a look at eight records, never a record
// missed.
//
// Each bucket's bits lie together, group after group, so that a look-up over
// many records reads a few runs of memory one after the other.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class DetailIndex {
 public:
  // Empties the index and makes room for `records` records. `sample`, some
  // of the details it is to hold, shows which n-grams are common enough to
  // have a bucket of their own. The records may then be added in order with
  // AddInOrder (far faster for a whole file), ended by EndOrder, or one by
  // one with Add.
  void Reset(std::int32_t records, const std::vector<std::string_view>& sample = {});
  void AddInOrder(std::int32_t n, std::string_view detail);
  void EndOrder();
  // Record n's detail now holds `detail` (its older bits stay).
  void Add(std::int32_t n, std::string_view detail);

  // The largest record from `first` to `last` for which `holds(n)` (record
  // n's detail holds `text`) is true, asking it only of the records whose
  // group may hold the text; 0 when there is none or `text` is empty.
  // `holds` returns 1 (holds), 0 (does not) or -1 (stop: nothing found).
  template <typename Holds>
  std::int32_t Last(std::string_view text, std::int32_t first, std::int32_t last, Holds holds) const;

  // The heap the index holds, in bytes.
  size_t HeapBytes() const;

 private:
  static constexpr int kGroupShift = 3;  // eight records a group
  static constexpr unsigned kOnes = 256, kPairs = 512, kThrees = 3328;
  static constexpr unsigned kBuckets = kOnes + kPairs + kThrees;
  static constexpr unsigned kOwnPairs = 64, kOwnThrees = 256;
  static constexpr size_t kOwnSlots = 1024;  // a power of two, well above kOwnThrees

  // The two buckets of a pair or three (the same twice for one of its own).
  std::array<unsigned, 2> PairBuckets(unsigned char a, unsigned char b) const;
  std::array<unsigned, 2> ThreeBuckets(unsigned char a, unsigned char b, unsigned char c) const;
  template <typename Fn>
  void ForEachBucket(std::string_view detail, Fn fn) const;
  // The buckets of a text's n-grams, each once, the emptiest first.
  std::vector<unsigned> TermsOf(std::string_view text) const;
  void ChooseOwn(const std::vector<std::string_view>& sample);
  // Makes room for group g (words per bucket grow, the layout with them).
  void Reach(size_t g);
  void SetBits(unsigned bucket, size_t word, std::uint64_t bits);
  // The groups of the word at `word` whose bits are set in every term's bucket.
  std::uint64_t Candidates(const std::vector<unsigned>& terms, size_t word) const;

  std::vector<std::uint64_t> bits_;  // bucket b's word w at b * stride_ + w
  size_t stride_ = 0;                // words per bucket
  std::vector<std::uint32_t> setBits_ = std::vector<std::uint32_t>(kBuckets, 0);  // bits set in each bucket
  // The pairs with a bucket of their own: pair (a, b) at a * 256 + b holds
  // its bucket, or 0.
  std::vector<std::uint16_t> ownPairs_;
  // The threes with a bucket of their own: open addressing on the three's
  // characters (key 1 + a << 16 | b << 8 | c), 0 for an empty slot.
  std::vector<std::uint32_t> ownThreeKeys_;
  std::vector<std::uint16_t> ownThreeBuckets_;
  // While records are added in order: the bits of the 64 groups of the
  // current word, bucket by bucket, written out as the order passes them.
  std::vector<std::uint64_t> tile_;
  size_t tileWord_ = 0;
  bool tileUsed_ = false;
  void FlushTile();
};

template <typename Holds>
std::int32_t DetailIndex::Last(std::string_view text, std::int32_t first, std::int32_t last, Holds holds) const {
  if (text.empty() || first > last || first < 1) return 0;
  const std::vector<unsigned> terms = TermsOf(text);
  const size_t firstGroup = static_cast<size_t>(first - 1) >> kGroupShift;
  const size_t lastGroup = static_cast<size_t>(last - 1) >> kGroupShift;
  for (size_t word = lastGroup >> 6;; --word) {
    std::uint64_t groups = Candidates(terms, word);
    if (word == lastGroup >> 6 && (lastGroup & 63) != 63) groups &= (std::uint64_t{2} << (lastGroup & 63)) - 1;
    if (word == firstGroup >> 6) groups &= ~std::uint64_t{0} << (firstGroup & 63);
    while (groups != 0) {
      const int bit = 63 - __builtin_clzll(groups);
      groups &= ~(std::uint64_t{1} << bit);
      const auto group = static_cast<std::int32_t>((word << 6) + static_cast<size_t>(bit));
      const std::int32_t top = std::min(last, (group + 1) << kGroupShift);
      const std::int32_t bottom = std::max(first, (group << kGroupShift) + 1);
      for (std::int32_t n = top; n >= bottom; --n) {
        const int found = holds(n);
        if (found != 0) return found > 0 ? n : 0;
      }
    }
    if (word == firstGroup >> 6) return 0;
  }
}
