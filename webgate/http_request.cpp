// What a request's text says as HTTP/1.1 has it: where its header ends, the
// value of a header line, whether its body's end can be read one way only,
// whether its body has come whole (by its Content-Length, or chunk by
// chunk), its method, and the parts of it that may carry form input.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/common.h"
#include "webgate/webgate.h"

namespace webgate {

namespace {

// The largest chunk taken; a request is at most kReadRoom bytes anyway.
constexpr long long kChunkMax = 1LL << 30;

// A chunked body decoded into `out` as far as it has come.
BodyState Dechunk(const std::string& in, std::string& out) {
  size_t pos = 0;
  for (;;) {
    const size_t lineEnd = in.find("\r\n", pos);
    if (lineEnd == std::string::npos) return BodyState::kMore;
    // The size in hexadecimal, perhaps followed by ";" and extensions.
    long long size = 0;
    size_t i = pos;
    while (i < lineEnd && in[i] == ' ') ++i;
    const size_t digitsFrom = i;
    for (; i < lineEnd && HexDigit(in[i]) >= 0; ++i) {
      size = size * 16 + HexDigit(in[i]);
      if (size > kChunkMax) return BodyState::kBad;
    }
    if (i == digitsFrom) return BodyState::kBad;
    while (i < lineEnd && in[i] == ' ') ++i;
    if (i < lineEnd && in[i] != ';') return BodyState::kBad;
    pos = lineEnd + 2;
    if (size == 0) {
      // The trailer lines, if any, end with an empty line.
      if (in.compare(pos, 2, "\r\n") == 0) return BodyState::kWhole;
      return in.find("\r\n\r\n", pos) == std::string::npos ? BodyState::kMore : BodyState::kWhole;
    }
    const size_t have = in.size() - std::min(in.size(), pos);
    if (have < static_cast<size_t>(size) + 2) {
      out.append(in, pos, std::min(have, static_cast<size_t>(size)));
      return BodyState::kMore;
    }
    out.append(in, pos, static_cast<size_t>(size));
    if (in.compare(pos + static_cast<size_t>(size), 2, "\r\n") != 0) return BodyState::kBad;
    pos += static_cast<size_t>(size) + 2;
  }
}

}  // namespace

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

size_t HeaderEnd(const std::string& text) {
  size_t at = text.find("\r\n\r\n");
  if (at != std::string::npos) return at + 4;
  at = text.find("\n\n");
  return at == std::string::npos ? at : at + 2;
}

std::vector<std::string> HeaderValues(const std::string& text, const std::string& name) {
  const size_t end = HeaderEnd(text);
  const std::string header = common::Lower(text.substr(0, end));
  const std::string key = "\n" + name + ":";
  std::vector<std::string> values;
  for (size_t at = header.find(key); at != std::string::npos; at = header.find(key, at + 1)) {
    const size_t from = at + key.size();
    const size_t to = header.find_first_of("\r\n", from);
    values.push_back(common::Trim(header.substr(from, to == std::string::npos ? std::string::npos : to - from)));
  }
  return values;
}

std::string HeaderValue(const std::string& text, const std::string& name) {
  const std::vector<std::string> values = HeaderValues(text, name);
  return values.empty() ? "" : values.front();
}

std::string FramingFault(const std::string& text) {
  std::vector<std::string> lengths;
  for (const std::string& line : HeaderValues(text, "content-length"))
    for (const std::string& value : common::Split(line, ',')) lengths.push_back(common::Trim(value));
  if (lengths.empty()) return "";
  // Two ways to tell where the body ends: the request could be read two ways.
  if (!HeaderValues(text, "transfer-encoding").empty()) return "Content-Length with Transfer-Encoding";
  for (const std::string& length : lengths)
    if (length != lengths.front()) return "Content-Length lines that differ";
  return "";
}

BodyState ReadBody(const std::string& text, std::string* body) {
  const size_t end = HeaderEnd(text);
  if (end == std::string::npos) return BodyState::kMore;
  if (!FramingFault(text).empty()) return BodyState::kBad;
  std::string decoded;
  const std::string coding = HeaderValue(text, "transfer-encoding");
  // A coding other than chunked can't be read: the request is answered so.
  if (!coding.empty() && coding != "chunked") return BodyState::kBad;
  if (!coding.empty()) {
    const BodyState state = Dechunk(text.substr(end), decoded);
    if (body) *body = decoded;
    return state;
  }
  const std::string length = HeaderValue(text, "content-length");
  // Without a length the request has no body beyond what came with it.
  const long long want = length.empty() ? 0 : std::clamp<long long>(common::TextToInt(length), 0, kReadRoom);
  if (body) *body = text.substr(end);
  return static_cast<long long>(text.size() - end) >= want ? BodyState::kWhole : BodyState::kMore;
}

bool RequestComplete(const std::string& text) { return ReadBody(text, nullptr) != BodyState::kMore; }

std::string RequestMethod(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && i <= 20 && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
  if (i == 0 || i > 20 || i + 1 >= text.size() || text[i] != ' ') return "";
  // The target: a path, "*", or a whole address.
  const std::string target = common::Lower(text.substr(i + 1, 8));
  if (target[0] != '/' && target[0] != '*' && target.rfind("http://", 0) != 0 && target.rfind("https://", 0) != 0)
    return "";
  return text.substr(0, i);
}

size_t FieldValueAt(const std::string& form, const std::string& name) {
  const std::string key = name + "=";
  for (size_t at = form.find(key); at != std::string::npos; at = form.find(key, at + 1)) {
    // A field begins the form part, its query, its body or follows another.
    if (at == 0 || std::strchr("?&/\n", form[at - 1]) != nullptr) return at + key.size();
  }
  return std::string::npos;
}

std::string FormPart(const std::string& text) {
  const size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd == std::string::npos) return text;
  const size_t end = HeaderEnd(text);
  std::string form = text.substr(0, lineEnd);
  if (end != std::string::npos) form += "\r\n" + text.substr(end);
  return form;
}

}  // namespace webgate
