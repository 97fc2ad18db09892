// The markup cleaner of the HTML view.
#include "platform/qt/page_markup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <vector>

namespace plat::qt {

namespace {

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsVoid(std::string_view n) {
  return IsOneOf(n, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source",
                     "track", "wbr"});
}

// Elements whose tags, when dropped, still part their text by a line.
bool IsBlock(std::string_view n) {
  return IsOneOf(n, {"table", "tr", "td", "th", "div", "p", "li", "ul", "ol", "dl", "dt", "dd", "blockquote", "pre",
                     "h1", "h2", "h3", "h4", "h5", "h6", "center", "tbody", "thead", "tfoot", "caption"});
}

bool IsTablePart(std::string_view n) {
  return IsOneOf(n, {"tr", "td", "th", "tbody", "thead", "tfoot", "caption", "col", "colgroup"});
}

// An element that a new one of its kind ends without a closing tag ("<li>a
// <li>b"), searched for no farther than the nearest element that holds it.
struct ImpliedEnd {
  std::string_view opens;
  std::initializer_list<std::string_view> ends;
  std::initializer_list<std::string_view> within;
};
const ImpliedEnd kImpliedEnds[] = {
    {"li", {"li"}, {"ul", "ol"}},
    {"dt", {"dt", "dd"}, {"dl"}},
    {"dd", {"dt", "dd"}, {"dl"}},
    {"tr", {"tr"}, {"table", "tbody", "thead", "tfoot"}},
    {"td", {"td", "th"}, {"tr", "table"}},
    {"th", {"td", "th"}, {"tr", "table"}},
    {"option", {"option"}, {"select"}},
    {"p", {"p"}, {"div", "td", "th", "li", "table", "body", "blockquote"}},
};
// How far down the open elements such an end is looked for: a page can't
// make each new element search all the others.
constexpr size_t kImpliedSearch = 32;

struct Open {
  std::string name;
  bool shown;
};

class Cleaner {
 public:
  explicit Cleaner(std::string_view page) : in_(page) { out_.reserve(page.size() + page.size() / 8); }

  CleanPage Run() {
    while (at_ < in_.size()) {
      const size_t lt = in_.find('<', at_);
      Text(in_.substr(at_, (lt == std::string_view::npos ? in_.size() : lt) - at_));
      if (lt == std::string_view::npos) break;
      at_ = lt;
      Markup();
    }
    while (!open_.empty()) Pop();
    return {std::move(out_), flattened_};
  }

 private:
  void Text(std::string_view t) {
    for (const char c : t) {
      if (c == '>') {
        out_ += "&gt;";
      } else {
        out_ += c;
      }
    }
  }

  // Skips to just past `end` (or to the page's end).
  void SkipPast(std::string_view end) {
    const size_t e = in_.find(end, at_);
    at_ = e == std::string_view::npos ? in_.size() : e + end.size();
  }

  static bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':'; }

  std::string Name() {
    std::string name;
    while (at_ < in_.size() && NameChar(in_[at_])) name += static_cast<char>(std::tolower(static_cast<unsigned char>(in_[at_++])));
    return name;
  }

  void Markup() {  // at '<'
    const std::string_view rest = in_.substr(at_);
    if (rest.starts_with("<!--")) {
      at_ += 4;
      SkipPast("-->");
      return;
    }
    if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) {
      SkipPast(">");
      return;
    }
    const bool closing = rest.size() > 1 && rest[1] == '/';
    const size_t nameAt = at_ + (closing ? 2 : 1);
    if (nameAt >= in_.size() || !std::isalpha(static_cast<unsigned char>(in_[nameAt]))) {
      out_ += "&lt;";  // a '<' that starts no tag is text
      ++at_;
      return;
    }
    at_ = nameAt;
    const std::string name = Name();
    bool selfClosed = false;
    const std::string attributes = Attributes(selfClosed);
    if (closing) {
      Close(name);
    } else if (name == "script" || name == "style" || name == "title") {
      // Not shown: what they hold is skipped to their end.
      if (!selfClosed) SkipToClose(name);
    } else {
      OpenTag(name, attributes, selfClosed);
    }
  }

  // The attributes up to the tag's '>', each written again with its value
  // in double quotes.
  std::string Attributes(bool& selfClosed) {
    std::string out;
    while (at_ < in_.size()) {
      const char c = in_[at_];
      if (c == '>') {
        ++at_;
        return out;
      }
      if (!NameChar(c)) {
        selfClosed = c == '/';
        ++at_;
        continue;
      }
      selfClosed = false;
      const std::string name = Name();
      while (at_ < in_.size() && std::isspace(static_cast<unsigned char>(in_[at_]))) ++at_;
      std::string value;
      bool hasValue = false;
      if (at_ < in_.size() && in_[at_] == '=') {
        hasValue = true;
        ++at_;
        while (at_ < in_.size() && std::isspace(static_cast<unsigned char>(in_[at_]))) ++at_;
        if (at_ < in_.size() && (in_[at_] == '"' || in_[at_] == '\'')) {
          const char quote = in_[at_++];
          const size_t end = std::min(in_.find(quote, at_), in_.size());
          value = in_.substr(at_, end - at_);
          at_ = std::min(end + 1, in_.size());
        } else {
          while (at_ < in_.size() && !std::isspace(static_cast<unsigned char>(in_[at_])) && in_[at_] != '>') value += in_[at_++];
        }
      }
      out += ' ';
      out += name;
      if (hasValue) {
        out += "=\"";
        for (const char v : value) {
          if (v == '"') {
            out += "&quot;";
          } else if (v == '<') {
            out += "&lt;";
          } else if (v == '>') {
            out += "&gt;";
          } else {
            out += v;
          }
        }
        out += '"';
      }
    }
    return out;
  }

  void SkipToClose(const std::string& name) {
    const std::string end = "</" + name;
    while (at_ < in_.size()) {
      size_t lt = in_.find("</", at_);
      if (lt == std::string_view::npos) {
        at_ = in_.size();
        return;
      }
      std::string tag(in_.substr(lt, end.size()));
      std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
      at_ = lt + 2;
      if (tag == end) {
        SkipPast(">");
        return;
      }
    }
  }

  void OpenTag(const std::string& name, const std::string& attributes, bool selfClosed) {
    for (const ImpliedEnd& rule : kImpliedEnds) {
      if (rule.opens != name) continue;
      const size_t stop = open_.size() > kImpliedSearch ? open_.size() - kImpliedSearch : 0;
      for (size_t k = open_.size(); k > stop; --k) {
        const std::string& held = open_[k - 1].name;
        if (IsOneOf(held, rule.within)) break;
        if (IsOneOf(held, rule.ends)) {
          while (open_.size() >= k) Pop();
          break;
        }
      }
    }
    const bool isVoid = IsVoid(name) || selfClosed;
    bool fits = shownDepth_ < kPageDepth;
    if (name == "table") fits = fits && tables_ < kPageTableDepth;
    // The parts of a table show only in a table that shows.
    if (IsTablePart(name)) fits = fits && !tableShown_.empty() && tableShown_.back();
    if (!fits) {
      flattened_ = true;
      if (IsBlock(name) || name == "br") Break();
    } else {
      out_ += '<';
      out_ += name;
      out_ += attributes;
      out_ += '>';
    }
    if (isVoid) return;
    open_.push_back({name, fits});
    ++count_[name];
    if (name == "table") tableShown_.push_back(fits);
    if (fits) {
      ++shownDepth_;
      if (name == "table") ++tables_;
    }
  }

  void Close(const std::string& name) {
    auto it = count_.find(name);
    if (it == count_.end() || it->second == 0) return;  // nothing of that name is open
    while (open_.back().name != name) Pop();
    Pop();
  }

  // A line break for a dropped block: one, however many blocks end or
  // begin in a row (thousands of empty lines lay out slowly too).
  void Break() {
    if (!out_.ends_with("<br>")) out_ += "<br>";
  }

  void Pop() {
    const Open& top = open_.back();
    --count_[top.name];
    if (top.name == "table") tableShown_.pop_back();
    if (top.shown) {
      out_ += "</" + top.name + ">";
      --shownDepth_;
      if (top.name == "table") --tables_;
    } else if (IsBlock(top.name)) {
      Break();
    }
    open_.pop_back();
  }

  std::string_view in_;
  size_t at_ = 0;
  std::string out_;
  std::vector<Open> open_;
  std::unordered_map<std::string, size_t> count_;
  std::vector<bool> tableShown_;
  int shownDepth_ = 0;
  int tables_ = 0;
  bool flattened_ = false;
};

}  // namespace

CleanPage CleanMarkup(std::string_view page) { return Cleaner(page).Run(); }

}  // namespace plat::qt
