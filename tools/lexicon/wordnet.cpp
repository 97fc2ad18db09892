/*
 * Maps WordNet's index and data files into memory, finds lemmas by binary search and reads synsets
 * straight from their byte offsets. Load has to succeed before the rest is used. LookUp tries a
 * word and its possible base forms through Find, and the offsets in the entries it returns are
 * what ReadSynset takes. A second path, BuildWordMap, scans the data files once and fills a map
 * from words to synset numbers; Holding and Ref read that map without a lock, so they must come
 * after it. Many of its keys are views into the mapped files, which therefore stay mapped until
 * the object is destroyed.
 */
#include "tools/lexicon/wordnet.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <span>

#include "common/common.h"
#include "common/regular_file.h"

namespace lexicon {

namespace {

// The file name parts, in the order of Pos because they are indexed by it. They differ from the
// names ClassName gives: "adj" here, "adjective" there.
constexpr const char* kSuffix[kPosCount] = {"noun", "verb", "adj", "adv"};
// The largest file read whole (index.noun is 4.8 MB), and the longest
// synset line read (the longest in WordNet 3.0 is 13 kB).
constexpr std::uint64_t kFileCap = 64ull << 20;
constexpr size_t kSynsetLineMax = 256u << 10;
// The longest word looked up: no lemma comes near it.
constexpr size_t kWordMax = 128;
// A synset with more words than this is not WordNet's.
constexpr unsigned long kWordsMax = 255;

// One rule: take `suffix` off the end and put `base` in its place, so {"ies", "y"} turns "ponies"
// into "pony".
struct Ending {
  const char* suffix;
  const char* base;
};
// WordNet's own detachment rules, by class.
constexpr Ending kNounEndings[] = {{"s", ""},     {"ses", "s"},   {"xes", "x"},   {"zes", "z"},
                                  {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
// Several rules may fit one word, and all of them are tried: "hoping" gives "hope" and "hoping"
// less "ing" gives "hop". LookUp keeps those the index knows.
constexpr Ending kVerbEndings[] = {{"s", ""},  {"ies", "y"}, {"es", "e"},  {"es", ""},
                                   {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
constexpr Ending kAdjectiveEndings[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

// Adverbs have no rules and get an empty span, so their base forms come from the exception file
// alone.
std::span<const Ending> Endings(Pos pos) {
  switch (pos) {
    case Pos::kNoun:
      return kNounEndings;
    case Pos::kVerb:
      return kVerbEndings;
    case Pos::kAdjective:
      return kAdjectiveEndings;
    case Pos::kAdverb:
      break;
  }
  return {};
}

std::string_view FirstField(std::string_view line) { return line.substr(0, line.find(' ')); }

// The line of `text` that starts at `at`, without its end.
std::string_view LineAt(std::string_view text, size_t at) {
  // The last line may lack its newline; it then runs to the end of the text.
  const size_t end = text.find('\n', at);
  return text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
}

// Splits at runs of blanks and carriage returns, so a file with CRLF line ends reads the same. The
// fields are views: the text behind `line` must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\r')) ++i;
    const size_t from = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\r') ++i;
    if (i > from) out.push_back(line.substr(from, i - from));
  }
  return out;
}

// A whole number of the field, -1 when it is none.
long Number(std::string_view field, int base = 10) {
  if (field.empty() || field.size() > 10) return -1;
  // strtol needs a closing zero, which a view into a mapped file does not have, hence the copy.
  std::string text(field);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, base);
  // The whole field must be digits of the base: "12a" gives -1. A negative number gives -1 too, so
  // callers need only test the sign.
  return (end && *end == '\0' && value >= 0) ? value : -1;
}

// The pointer symbols vary in number, so the later fields are found by counting. In "dog n 1 2 @ ~
// 1 1 02084071" f[3] is 2, the symbols are f[4] and f[5], the sense counts f[6] and f[7], and the
// offsets start at f[8].
bool ParseEntry(Pos pos, std::string_view line, Entry& entry) {
  const std::vector<std::string_view> f = Fields(line);
  if (f.size() < 4) return false;
  const long pointers = Number(f[3]);
  // Six fields besides the symbols guarantee that f[i] and f[i + 1] below exist.
  if (pointers < 0 || f.size() < 6 + static_cast<size_t>(pointers)) return false;
  size_t i = 4 + static_cast<size_t>(pointers);
  const long senses = Number(f[i]);
  const long tagged = Number(f[i + 1]);
  if (senses < 0 || tagged < 0) return false;
  // LookUp passes the same Entry again and again; without this the offsets of one lemma would be
  // added to those of the last.
  entry = Entry{};
  entry.pos = pos;
  entry.lemma = std::string(f[0]);
  entry.senses = static_cast<std::int32_t>(std::min(senses, 9999L));
  entry.taggedSenses = static_cast<std::int32_t>(std::min(tagged, 9999L));
  for (i += 2; i < f.size(); ++i) {
    const long offset = Number(f[i]);
    if (offset >= 0) entry.offsets.push_back(static_cast<std::uint32_t>(offset));
  }
  return !entry.offsets.empty();
}

// The more used entry first; then by class.
bool MoreUsed(const Entry& a, const Entry& b) {
  if (a.taggedSenses != b.taggedSenses) return a.taggedSenses > b.taggedSenses;
  if (a.senses != b.senses) return a.senses > b.senses;
  return a.pos < b.pos;
}

// Class and lemma together make an entry: "dog" the noun and "dog" the verb are both kept.
bool Holds(const std::vector<Entry>& entries, const Entry& e) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const Entry& x) { return x.pos == e.pos && x.lemma == e.lemma; });
}

// Words too common to tell what a text is about.
constexpr std::string_view kCommonWords[] = {
    "a",     "an",    "the",   "is",    "are",  "was",   "were",  "be",   "been",  "am",   "of",  "to",
    "in",    "on",    "at",    "by",    "for",  "with",  "and",   "or",   "but",   "not",  "what", "who",
    "whom",  "whose", "which", "where", "when", "why",   "how",   "do",   "does",  "did",  "this", "that",
    "these", "those", "it",    "its",   "i",    "you",   "he",    "she",  "we",    "they", "me",   "my",
    "your",  "his",   "her",   "our",   "their", "there", "here", "as",   "from",  "about", "into", "than",
    "then",  "so",    "if",    "can",   "tell", "answers", "e.g", "used", "usually", "especially", "etc"};

}  // namespace

bool IsCommonWord(std::string_view word) {
  return std::find(std::begin(kCommonWords), std::end(kCommonWords), word) != std::end(kCommonWords);
}

const char* ClassName(Pos pos) {
  constexpr const char* kNames[kPosCount] = {"noun", "verb", "adjective", "adverb"};
  return kNames[static_cast<int>(pos)];
}

// Trimmed before blanks are replaced, so outer blanks do not become underscores: " New York "
// gives "new_york".
std::string LemmaKey(std::string_view word) {
  std::string key = common::Lower(common::Trim(word));
  for (char& c : key)
    if (c == ' ') c = '_';
  return key;
}

// The gloss `a tame animal; "the dog barked"` gives "a tame animal". Without a quotation mark the
// whole gloss is kept, less trailing blanks and semicolons.
std::string Definition(const std::string& gloss) {
  std::string d = gloss.substr(0, gloss.find('"'));
  while (!d.empty() && (d.back() == ' ' || d.back() == ';')) d.pop_back();
  return common::Trim(d);
}

WordNet::~WordNet() {
  for (const IndexFile& index : index_)
    if (index.file.bytes) munmap(const_cast<char*>(index.file.bytes), index.file.size);
  for (const Mapped& data : data_)
    if (data.bytes) munmap(const_cast<char*>(data.bytes), data.size);
}

bool WordNet::Map(const std::string& path, Mapped& file) {
  std::int64_t size = 0;
  const int fd = common::OpenRegularFile(path, &size);
  if (fd < 0) return false;
  // An empty file cannot be mapped but is no error: `file` stays empty and the result is true.
  // Sizes up to kFileCap also let positions in a file fit 32 bits.
  if (size <= 0 || static_cast<std::uint64_t>(size) > kFileCap) {
    close(fd);
    return size == 0;
  }
  // Read in at once: the pages are in place before the first visitor.
  void* at = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  // The mapping outlives the descriptor.
  close(fd);
  if (at == MAP_FAILED) return false;
  file.bytes = static_cast<const char*>(at);
  file.size = static_cast<size_t>(size);
  return true;
}

// Goes class by class and stops at the first file that fails. It expects a fresh object, because
// line starts and exceptions are added to those already there.
bool WordNet::Load(const std::string& folder, std::string& error) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (int p = 0; p < kPosCount; ++p) {
    const std::string indexName = base + "index." + kSuffix[p];
    IndexFile& index = index_[p];
    if (!Map(indexName, index.file)) {
      error = "cannot read " + indexName;
      return false;
    }
    const std::string_view text = index.file.View();
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      if (text[at] != ' ' && text[at] != '\n') index.lines.push_back(static_cast<std::uint32_t>(at));
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
    // The files come sorted; a file that is not is sorted here once.
    auto before = [&](std::uint32_t a, std::uint32_t b) {
      return FirstField(LineAt(text, a)) < FirstField(LineAt(text, b));
    };
    // This must be the same order as the one Find searches by: the bytes of the first field.
    if (!std::is_sorted(index.lines.begin(), index.lines.end(), before))
      std::sort(index.lines.begin(), index.lines.end(), before);

    std::vector<std::string> lines;
    const std::string excName = base + kSuffix[p] + ".exc";
    if (common::ReadNamedLines(excName, lines, kFileCap) != common::FileRefusal::kNone) {
      error = "cannot read " + excName;
      return false;
    }
    for (const std::string& line : lines) {
      const std::vector<std::string_view> f = Fields(line);
      if (f.size() < 2) continue;
      // A form may have several bases, and a form met on two lines collects the bases of both.
      std::vector<std::string>& bases = exceptions_[p][std::string(f[0])];
      for (size_t i = 1; i < f.size(); ++i) bases.emplace_back(f[i]);
    }

    const std::string dataName = base + "data." + kSuffix[p];
    if (!Map(dataName, data_[p])) {
      error = "cannot read " + dataName;
      return false;
    }
  }
  return true;
}

void WordNet::BuildWordMap() const {
  std::call_once(mapOnce_, [this] {
    // Sized once for WordNet 3.0's about 150,000 words of glosses.
    holding_.reserve(1u << 18);
    // Synset numbers run on from class to class, nouns first.
    for (int p = 0; p < kPosCount; ++p) MapWords(static_cast<Pos>(p));
  });
}

void WordNet::MapWords(Pos pos) const {
  const std::string_view all = data_[static_cast<int>(pos)].View();
  std::string lower;
  std::vector<std::string_view> f;
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(at, end - at);
    at = end + 1;
    const size_t bar = line.find(" | ");
    const long offset = Number(FirstField(line));
    if (line.empty() || line[0] == ' ' || bar == std::string_view::npos || offset < 0) continue;
    // The number is the synset's place in synsets_, which is what Ref looks up.
    const auto number = static_cast<std::uint32_t>(synsets_.size());
    synsets_.push_back({pos, static_cast<std::uint32_t>(offset)});
    // Takes runs of ASCII letters, digits and apostrophes as words. Anything else separates, the
    // underscore too, so "hot_dog" is filed under "hot" and "dog".
    auto add = [&](std::string_view part) {
      size_t from = 0;
      for (size_t i = 0; i <= part.size(); ++i) {
        // The blank supplied past the end closes a word that reaches the end of the part.
        const char c = i < part.size() ? part[i] : ' ';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'') continue;
        std::string_view word = part.substr(from, i - from);
        from = i + 1;
        if (word.empty()) continue;
        if (std::any_of(word.begin(), word.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; })) {
          lower = common::Lower(word);
          word = lower;
        }
        if (IsCommonWord(word)) continue;
        auto found = holding_.find(word);
        if (found == holding_.end()) {
          // `lower` is overwritten by the next capitalised word, so a new key must move to
          // lowered_. That is a deque because its strings stay where they are as it grows, and the
          // map's keys point at them.
          if (word.data() == lower.data()) word = lowered_.emplace_back(lower);
          found = holding_.emplace(word, std::vector<std::uint32_t>{}).first;
        }
        std::vector<std::uint32_t>& list = found->second;
        // Numbers only rise, so looking at the last one is enough to list a synset once, however
        // often it holds the word.
        if (list.empty() || list.back() != number) list.push_back(number);
      }
    };
    // The words (the fields after the word count, every other one) and the gloss.
    f = Fields(line.substr(0, bar));
    // The word count is hexadecimal: "0a" means ten words, at f[4], f[6] and so on up to f[22].
    const long count = f.size() > 3 ? Number(f[3], 16) : -1;
    for (long k = 0; k < count && 4 + 2 * static_cast<size_t>(k) < f.size(); ++k) add(f[4 + 2 * static_cast<size_t>(k)]);
    add(line.substr(bar + 3));
  }
}

const std::vector<std::uint32_t>& WordNet::Holding(const std::string& word) const {
  const auto at = holding_.find(std::string_view(word));
  return at == holding_.end() ? none_ : at->second;
}

bool WordNet::Find(Pos pos, std::string_view lemma, Entry& entry) const {
  if (lemma.empty() || lemma.size() > kWordMax) return false;
  const IndexFile& index = index_[static_cast<int>(pos)];
  const std::string_view text = index.file.View();
  const auto at = std::lower_bound(index.lines.begin(), index.lines.end(), lemma,
                                   [&](std::uint32_t a, std::string_view key) { return FirstField(LineAt(text, a)) < key; });
  if (at == index.lines.end()) return false;
  const std::string_view line = LineAt(text, *at);
  // The search stops at the first lemma not below the one asked for, which may be a different one.
  return FirstField(line) == lemma && ParseEntry(pos, line, entry);
}

std::vector<Entry> WordNet::LookUp(std::string_view word) const {
  const std::string key = LemmaKey(word);
  std::vector<Entry> own, bases;
  if (key.empty() || key.size() > kWordMax) return own;
  Entry e;
  for (int p = 0; p < kPosCount; ++p)
    if (Find(static_cast<Pos>(p), key, e)) own.push_back(e);
  for (int p = 0; p < kPosCount; ++p) {
    const Pos pos = static_cast<Pos>(p);
    auto add = [&](const std::string& lemma) {
      // The word's own entries are already in `own`. Holds drops a base reached twice: "axes" may
      // give "ax" by the exception file and again by the ending "xes".
      if (lemma != key && Find(pos, lemma, e) && !Holds(bases, e)) bases.push_back(e);
    };
    const auto exc = exceptions_[p].find(key);
    if (exc != exceptions_[p].end())
      for (const std::string& b : exc->second) add(b);
    for (const Ending& end : Endings(pos)) {
      const std::string_view suffix = end.suffix;
      // At least one letter must remain, so "s" alone is not cut down to nothing.
      if (key.size() > suffix.size() && key.ends_with(suffix))
        add(key.substr(0, key.size() - suffix.size()) + end.base);
    }
  }
  // Sorted apart and then joined, so a rare entry of the word itself still precedes a common one
  // of a base form.
  std::stable_sort(own.begin(), own.end(), MoreUsed);
  std::stable_sort(bases.begin(), bases.end(), MoreUsed);
  own.insert(own.end(), bases.begin(), bases.end());
  return own;
}

bool WordNet::ReadSynset(Pos pos, std::uint32_t offset, Synset& synset) const {
  const std::string_view text = data_[static_cast<int>(pos)].View();
  if (offset >= text.size()) return false;
  // The fields below are views into this copy, so it has to live until the words are taken out.
  const std::string line(LineAt(text, offset).substr(0, kSynsetLineMax));
  const size_t bar = line.find(" | ");
  const std::vector<std::string_view> f = Fields(std::string_view(line).substr(0, bar));
  // The line must be the synset asked for: its offset comes first.
  if (f.size() < 4 || Number(f[0]) != static_cast<long>(offset)) return false;
  const long count = Number(f[3], 16);
  // Each word takes two fields, itself and its lex_id, after the first four.
  if (count <= 0 || static_cast<unsigned long>(count) > kWordsMax || f.size() < 4 + 2 * static_cast<size_t>(count))
    return false;
  synset = Synset{};
  synset.pos = pos;
  for (long k = 0; k < count; ++k) {
    std::string w(f[4 + 2 * static_cast<size_t>(k)]);
    // Adjectives may carry a syntactic mark: "galore(ip)".
    const size_t mark = w.find('(');
    if (mark != std::string::npos && mark > 0) w.erase(mark);
    synset.words.push_back(std::move(w));
  }
  if (bar != std::string::npos) synset.gloss = common::Trim(line.substr(bar + 3));
  return true;
}

}  // namespace lexicon
