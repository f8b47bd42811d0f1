/*
 * Splits SQL text into tokens on demand: next() either scans from the current offset or hands over
 * the token peek() has already scanned and cached. Scanning skips bytes below 0x21 and yields
 * punctuation, quoted strings with doubled quotes undone, bracketed names, numbers or words. Names
 * compare ignoring case through equalFolded.
 */
#include "sql_lexer.h"

#include "runtime/base/case_fold.h"

namespace quil::db::sql {
namespace {

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool endsWord(unsigned char c) {
  return c < 0x21 || c == '(' || c == ')' || c == ',' || c == '.' || c == '<' || c == '=' ||
         c == '>';
}

}  // namespace

bool Token::isKeyword(const char* keyword) const {
  if (kind != TokenKind::kWord) return false;
  size_t n = 0;
  while (keyword[n]) ++n;
  return equalFolded(text.data(), text.size(), keyword, n);
}

bool equalNames(const std::string& a, const std::string& b) {
  return equalFolded(a.data(), a.size(), b.data(), b.size());
}

// Bytes 129 and above are accepted anywhere; otherwise the first byte must be a letter, and each
// later one a letter, digit, space, '#' or '_'.
bool isValidName(const std::string& name) {
  if (name.empty()) return false;
  const unsigned char first = name[0];
  if (!isLetter(first) && first <= 128) return false;
  for (size_t i = 1; i < name.size(); ++i) {
    const unsigned char c = name[i];
    if (!isLetter(c) && !isDigit(c) && c != ' ' && c != '#' && c != '_' && c < 129) return false;
  }
  return true;
}

const Token& Lexer::peek() {
  if (!peeked_) {
    lookahead_ = scan();
    peeked_ = true;
  }
  return lookahead_;
}

Token Lexer::next() {
  if (peeked_) {
    peeked_ = false;
    return std::move(lookahead_);
  }
  return scan();
}

Token Lexer::scan() {
  Token t;
  const size_t n = text_.size();
  while (at_ < n && static_cast<unsigned char>(text_[at_]) < 0x21) ++at_;
  // Past the last token, an empty default Token is returned.
  if (at_ >= n) return t;
  const size_t start = at_;
  const char c = text_[at_];
  auto punctuation = [&](size_t length) {
    t.kind = TokenKind::kPunctuation;
    t.text = t.raw = text_.substr(start, length);
    at_ += length;
    return t;
  };
  switch (c) {
    case '(':
    case ')':
    case ',':
    case '.':
    case '=':
      return punctuation(1);
    case '<':
      // Two-character operators are taken whole: "<=", "<>" and ">=".
      return punctuation(at_ + 1 < n && (text_[at_ + 1] == '=' || text_[at_ + 1] == '>') ? 2 : 1);
    case '>':
      return punctuation(at_ + 1 < n && text_[at_ + 1] == '=' ? 2 : 1);
    case '\'':
    case '"': {
      t.kind = TokenKind::kString;
      t.quote = c;
      ++at_;
      // An unclosed quote runs to the end of the text; 'it''s' yields the text it's.
      while (at_ < n) {
        if (text_[at_] == c) {
          if (at_ + 1 < n && text_[at_ + 1] == c) {
            t.text += c;
            at_ += 2;
            continue;
          }
          ++at_;
          break;
        }
        t.text += text_[at_++];
      }
      t.raw = text_.substr(start, at_ - start);
      return t;
    }
    case '[': {
      t.kind = TokenKind::kBracketed;
      // Brackets don't undo a doubled "]": the name ends at the first "]", or at the end of the
      // text if there is none.
      const size_t close = text_.find(']', at_ + 1);
      const size_t end = close == std::string::npos ? n : close;
      t.text = text_.substr(at_ + 1, end - at_ - 1);
      at_ = close == std::string::npos ? n : close + 1;
      t.raw = text_.substr(start, at_ - start);
      return t;
    }
    default:
      break;
  }
  // A '-' always starts a number, and digits and dots follow in any order, so "1.2.3" is one
  // token.
  if (c == '-' || isDigit(static_cast<unsigned char>(c))) {
    t.kind = TokenKind::kNumber;
    ++at_;
    while (at_ < n && (isDigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.')) ++at_;
  } else {
    t.kind = TokenKind::kWord;
    while (at_ < n && !endsWord(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  t.text = t.raw = text_.substr(start, at_ - start);
  return t;
}

}  // namespace quil::db::sql
