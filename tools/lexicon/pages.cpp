#include "tools/lexicon/pages.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "common/common.h"

namespace lexicon {

namespace {

// The most senses a look-up page lists, and results a search page gives.
constexpr size_t kSensesShown = 60;
constexpr size_t kResultsShown = 5;
// The most words of a query used, and synsets weighed in full.
constexpr size_t kQueryWords = 16;
constexpr size_t kSynsetsWeighed = 200;
// The most of an outside text shown on a page.
constexpr size_t kShownMax = 100;

// An outside text as a page shows it: signs that are no characters in
// Windows-1252 become "?", and markup is escaped.
std::string Shown(std::string_view text) {
  std::string out;
  for (const char ch : text.substr(0, kShownMax)) {
    const auto c = static_cast<unsigned char>(ch);
    const bool undefined = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
    out += (c < 32 || c == 127 || undefined) ? '?' : ch;
  }
  return common::HtmlEscaped(out);
}

// A gloss as the pages give it: the definition alone, its words kept apart.
std::string PageGloss(const std::string& gloss) {
  std::string d = Definition(gloss);
  for (char& c : d) {
    if (c == '-') c = ' ';
    if (c == ';') c = ',';
  }
  return common::HtmlEscaped(d);
}

std::string Words(const std::string& lemma) {
  std::string w = lemma;
  std::replace(w.begin(), w.end(), '_', ' ');
  return w;
}

std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"windows-1252\">\n<title>" + title +
         "</title>\n</head>\n<body>\n" + body + "</body>\n</html>\n";
}

std::string Line(const std::string& text) { return "<p>" + text + "</p>\n"; }

// The words of a query, lower case, without signs WordNet's keys never hold.
std::vector<std::string> QueryWords(const std::string& words) {
  std::vector<std::string> out;
  for (const std::string& raw : common::Split(common::Lower(words), ' ')) {
    std::string w;
    for (const char c : raw)
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\'' || c == '-' || c == '.' || c == '_') w += c;
    if (w.empty() || std::find(out.begin(), out.end(), w) != out.end()) continue;
    out.push_back(w);
    if (out.size() == kQueryWords) break;
  }
  return out;
}

// A synset weighed for the search page.
struct Candidate {
  std::uint32_t number = 0;
  int held = 0;         // query words its words or gloss hold
  int named = 0;        // query words among its own words
  size_t rank = 1000;   // its sense number for a query word, the lowest
  Synset synset;
};

bool Better(const Candidate& a, const Candidate& b) {
  if (a.held != b.held) return a.held > b.held;
  if (a.named != b.named) return a.named > b.named;
  if (a.rank != b.rank) return a.rank < b.rank;
  return a.number < b.number;
}

}  // namespace

std::string LookUpPage(const WordNet& wn, const std::string& word) {
  const std::string shown = Shown(word);
  const std::vector<Entry> entries = wn.LookUp(word);
  std::string body = "<h1>" + shown + "</h1>\n";
  if (entries.empty()) return Page("Dictionary", body + Line("No entry in the dictionary."));
  body += Line("found as " + common::HtmlEscaped(Words(entries[0].lemma)));
  size_t n = 0;
  for (const Entry& e : entries) {
    for (const std::uint32_t offset : e.offsets) {
      Synset s;
      if (n == kSensesShown || !wn.ReadSynset(e.pos, offset, s)) continue;
      ++n;
      const std::string number = common::BareNum(static_cast<long long>(n)) + ". ";
      body += Line((n == 1 ? shown : "") + number + ClassName(e.pos));
      body += Line(PageGloss(s.gloss));
    }
  }
  return Page("Dictionary", body);
}

std::string SearchPage(const WordNet& wn, const std::string& words) {
  wn.BuildWordMap();
  std::vector<std::string> query;
  for (const std::string& w : QueryWords(words))
    if (!IsCommonWord(w)) query.push_back(w);
  // Each query word counts once in a synset that holds it, a plural of it or
  // a base form of it.
  std::map<std::uint32_t, Candidate> weighed;
  std::map<std::pair<int, std::uint32_t>, size_t> senseRank;
  std::vector<std::set<std::string>> forms;
  for (const std::string& w : query) {
    std::set<std::string> f = {w, w + "s", w + "es"};
    for (const Entry& e : wn.LookUp(w)) {
      if (e.lemma.find('_') == std::string::npos) f.insert({e.lemma, e.lemma + "s"});
      for (size_t k = 0; k < e.offsets.size(); ++k) {
        auto [at, added] = senseRank.insert({{static_cast<int>(e.pos), e.offsets[k]}, k});
        if (!added) at->second = std::min(at->second, k);
      }
    }
    std::set<std::uint32_t> hit;
    for (const std::string& form : f)
      for (const std::uint32_t n : wn.Holding(form)) hit.insert(n);
    for (const std::uint32_t n : hit) {
      Candidate& c = weighed[n];
      c.number = n;
      ++c.held;
    }
    forms.push_back(std::move(f));
  }
  std::vector<Candidate> best;
  for (auto& [n, c] : weighed) best.push_back(std::move(c));
  // Only the most held are read and weighed further.
  const size_t kept = std::min(best.size(), kSynsetsWeighed);
  std::partial_sort(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(kept), best.end(),
                    [](const Candidate& a, const Candidate& b) {
                      return a.held != b.held ? a.held > b.held : a.number < b.number;
                    });
  best.resize(kept);
  for (Candidate& c : best) {
    const WordNet::SynsetRef ref = wn.Ref(c.number);
    wn.ReadSynset(ref.pos, ref.offset, c.synset);
    const auto rank = senseRank.find({static_cast<int>(ref.pos), ref.offset});
    if (rank != senseRank.end()) c.rank = rank->second;
    for (const std::set<std::string>& f : forms)
      if (std::any_of(c.synset.words.begin(), c.synset.words.end(),
                      [&](const std::string& w) { return f.contains(LemmaKey(w)); }))
        ++c.named;
  }
  std::sort(best.begin(), best.end(), Better);
  std::erase_if(best, [](const Candidate& c) { return c.synset.words.empty(); });
  if (best.empty()) return Page("Search", Line("No results."));
  std::string joined;
  for (const std::string& w : query) joined += (joined.empty() ? "" : " ") + w;
  std::string body = Line("answers about " + Shown(joined));
  for (size_t i = 0; i < best.size() && i < kResultsShown; ++i) {
    const Synset& s = best[i].synset;
    body += Line(common::HtmlEscaped(Words(s.words[0])) + ", " + PageGloss(s.gloss));
  }
  return Page("Search", body);
}

namespace {

std::string Response(const std::string& status, const std::string& body, bool withBody,
                     const std::string& extra = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=windows-1252\r\nContent-Length: " +
         common::BareNum(static_cast<long long>(body.size())) + "\r\nCache-Control: no-store\r\n" + extra +
         "Connection: close\r\n\r\n" + (withBody ? body : "");
}

std::string ErrorPage(const std::string& status) { return Page(status, Line(status)); }

// The value of the first `key`= in a query, decoded; false when none.
bool Parameter(std::string_view query, std::string_view key, std::string& value) {
  for (const std::string& pair : common::Split(query, '&')) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos || std::string_view(pair).substr(0, eq) != key) continue;
    value = common::PercentDecode(std::string_view(pair).substr(eq + 1));
    return true;
  }
  return false;
}

}  // namespace

std::string BadRequest() { return Response("400 Bad Request", ErrorPage("400 Bad Request"), true); }

std::string Answer(const WordNet& wn, std::string_view head) {
  std::string_view line = head.substr(0, head.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return BadRequest();
  const std::vector<std::string> parts = common::Split(line, ' ');
  if (parts.size() != 3 || !parts[2].starts_with("HTTP/1.") || parts[1].empty() || parts[1][0] != '/')
    return BadRequest();
  const bool withBody = parts[0] == "GET";
  if (!withBody && parts[0] != "HEAD")
    return Response("405 Method Not Allowed", ErrorPage("405 Method Not Allowed"), true, "Allow: GET, HEAD\r\n");
  const std::string& target = parts[1];
  const size_t mark = target.find('?');
  const std::string path = target.substr(0, mark);
  const std::string query = mark == std::string::npos ? "" : target.substr(mark + 1);
  std::string value;
  if (path == "/developer/SQL/search.pl") {
    if (!Parameter(query, "w", value)) return BadRequest();
    return Response("200 OK", LookUpPage(wn, value), withBody);
  }
  if (path == "/web") {
    if (!Parameter(query, "q", value)) return BadRequest();
    return Response("200 OK", SearchPage(wn, value), withBody);
  }
  return Response("404 Not Found", ErrorPage("404 Not Found"), withBody);
}

}  // namespace lexicon
