// The two pages lexicon serves, and the answer to one HTTP request.
//
//   GET /developer/SQL/search.pl?w=WORD   the dictionary's entry for a word
//   GET /web?q=WORD+WORD...               the glosses that best match the words
//
// Pages are HTML in Windows-1252, laid out for the Ai's page extraction,
// which cuts a page into lower-cased pieces of letters, digits, blanks, "."
// and "," (one piece a line at most) and looks for a piece that holds a
// search text:
//
// Look-up page, for the search text WORD + "1." and one line skipped:
//     <h1>WORD</h1>
//     <p>found as LEMMA</p>
//     <p>WORD1. noun</p>         the one piece that holds WORD + "1.", with the class
//     <p>GLOSS</p>               the first sense's definition: the description
//     <p>2. noun</p> <p>GLOSS</p> ...   the other senses, other classes after
// A word WordNet lacks gets a page on which WORD + "1." stands nowhere.
//
// Search page, for the search text "answers about" and one line skipped:
//     <p>answers about WORDS</p>
//     <p>LEMMA, GLOSS</p>        the synset whose words and gloss hold most of the words
//     <p>LEMMA, GLOSS</p> ...    the next best, each on a line of its own
// No match: a page on which "answers about" stands nowhere.
//
// In a gloss, hyphens become blanks and semicolons commas, so that the
// extraction (which drops every other sign) keeps the words apart.
#pragma once

#include <string>
#include <string_view>

#include "tools/lexicon/wordnet.h"

namespace lexicon {

// The longest request head read; a longer one is answered 400.
inline constexpr size_t kRequestMax = 8192;

std::string LookUpPage(const WordNet& wn, const std::string& word);
std::string SearchPage(const WordNet& wn, const std::string& words);

// The whole answer (status line, headers, body) to a request head, which
// ends with its blank line; a malformed or unknown request gets its error
// status. The body of a HEAD request is left out.
std::string Answer(const WordNet& wn, std::string_view head);
// The answer to a request that came too long or broken: 400.
std::string BadRequest();

}  // namespace lexicon
