// The dictionary lexicon serves from: WordNet 3.0 as Debian installs it
// (/usr/share/wordnet), read by our own code.
//
// Files read, all plain ASCII text:
//   index.noun index.verb index.adj index.adv   one lemma a line, sorted:
//       lemma pos synset_cnt p_cnt [ptr_symbol]... sense_cnt tagsense_cnt offset...
//   data.noun data.verb data.adj data.adv       one synset a line, at the byte
//       offset the index gives:
//       offset lex_filenum ss_type w_cnt(hex) [word lex_id]... p_cnt [ptr]... [frames] | gloss
//   noun.exc verb.exc adj.exc adv.exc           irregular forms: "form base..."
// Lines that begin with a blank are the licence at the head of each file.
//
// The index and data files are mapped into memory whole (about 28 MB of the
// system's file cache, shared, nothing copied); the index files are searched
// by halving, so look-ups can be served as soon as the files are mapped. For
// the search page a map from each word of the synsets' words and glosses to
// the synsets that hold it (common words left out) is built at the first
// search (about half a second), which waits for it: a dictionary that is only
// asked for look-ups never spends the time or the memory.
#pragma once

#include <cstdint>
#include <mutex>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lexicon {

enum class Pos { kNoun, kVerb, kAdjective, kAdverb };
inline constexpr int kPosCount = 4;

// "noun", "verb", "adjective", "adverb".
const char* ClassName(Pos pos);

struct Synset {
  Pos pos = Pos::kNoun;
  std::vector<std::string> words;  // as the data file writes them, "_" for blanks
  std::string gloss;               // the whole gloss, examples included
};

// A lemma of one word class and its senses, most used first.
struct Entry {
  Pos pos = Pos::kNoun;
  std::string lemma;
  std::int32_t senses = 0;
  std::int32_t taggedSenses = 0;  // how often the senses were met in the tagged texts
  std::vector<std::uint32_t> offsets;
};

class WordNet {
 public:
  WordNet() = default;
  ~WordNet();
  WordNet(const WordNet&) = delete;
  WordNet& operator=(const WordNet&) = delete;

  // Reads the index and exception files of `folder` and opens its data
  // files; false, with the reason in `error`, when one is missing or unreadable.
  bool Load(const std::string& folder, std::string& error);

  // The entry of a lemma (lower case, "_" for blanks) in one class.
  bool Find(Pos pos, std::string_view lemma, Entry& entry) const;
  // The entries a word (any case, blanks or "_") stands for, the one a reader
  // most likely means first: the word's own entries before those of its base
  // forms (irregular forms, then the endings WordNet's morphology takes off),
  // each group by how often its first senses were met, then noun, verb,
  // adjective, adverb.
  std::vector<Entry> LookUp(std::string_view word) const;
  // The synset at `offset` of the class's data file; false when there is none.
  bool ReadSynset(Pos pos, std::uint32_t offset, Synset& synset) const;

  // A synset by its number in the word map.
  struct SynsetRef {
    Pos pos;
    std::uint32_t offset;
  };
  // Builds the word map the first time it is called, after Load(); a caller
  // on another thread meanwhile waits for it.
  void BuildWordMap() const;
  // The numbers of the synsets whose words or gloss hold the word (lower
  // case) as a whole word; none for a common word. After BuildWordMap().
  const std::vector<std::uint32_t>& Holding(const std::string& word) const;
  SynsetRef Ref(std::uint32_t number) const { return synsets_[number]; }

 private:
  // Adds the synsets of a data file to the word map.
  void MapWords(Pos pos) const;

  // A file mapped read-only; empty when it is not.
  struct Mapped {
    const char* bytes = nullptr;
    size_t size = 0;
    std::string_view View() const { return {bytes, size}; }
  };
  bool Map(const std::string& path, Mapped& file);

  struct IndexFile {
    Mapped file;
    std::vector<std::uint32_t> lines;  // starts of the lemma lines, in the file's (sorted) order
  };
  IndexFile index_[kPosCount];
  std::unordered_map<std::string, std::vector<std::string>> exceptions_[kPosCount];
  Mapped data_[kPosCount];
  // The word map, built once by BuildWordMap(). The words that the files
  // write with capitals are kept here in lower case (the map's other words
  // point into the files).
  mutable std::once_flag mapOnce_;
  mutable std::deque<std::string> lowered_;
  mutable std::vector<SynsetRef> synsets_;
  mutable std::unordered_map<std::string_view, std::vector<std::uint32_t>> holding_;
  std::vector<std::uint32_t> none_;
};

// Words too common to tell what a text is about ("the", "is", "what", ...).
bool IsCommonWord(std::string_view word);

// The key WordNet files a word under: lower case, blanks as "_".
std::string LemmaKey(std::string_view word);
// The definition of a gloss: the text before its quoted examples.
std::string Definition(const std::string& gloss);

}  // namespace lexicon
