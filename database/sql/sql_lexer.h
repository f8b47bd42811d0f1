// Tokens of the SQL dialect, taken one at a time off the front of the text:
// punctuation ( ) , . = < > <= >= <>, strings in single or double quotes
// (a doubled quote stands for one; an unclosed string runs to the end),
// names in brackets (which may hold blanks), numbers (a "-" or a digit,
// then digits and points) and words. Bytes below 0x21 separate tokens.
#pragma once
#include <cstddef>
#include <string>

namespace quil::db::sql {

enum class TokenKind { kEnd, kPunctuation, kString, kBracketed, kNumber, kWord };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // strings without quotes, brackets without brackets
  std::string raw;   // as written (strings with their quotes)
  char quote = 0;    // ' or " for strings

  bool is(const char* punctuation) const {
    return kind == TokenKind::kPunctuation && text == punctuation;
  }
  // A word equal to `keyword` ignoring case.
  bool isKeyword(const char* keyword) const;
};

class Lexer {
 public:
  explicit Lexer(const std::string& text) : text_(text) {}
  Token next();
  const Token& peek();
  bool atEnd() { return peek().kind == TokenKind::kEnd; }

 private:
  Token scan();
  const std::string& text_;
  size_t at_ = 0;
  bool peeked_ = false;
  Token lookahead_;
};

// A name: a first byte that is an ASCII letter or above 128, then letters,
// digits, blanks, "#", "_" or bytes from 129 to 255.
bool isValidName(const std::string& name);

// Names (tables, aliases, columns) compare ignoring case.
bool equalNames(const std::string& a, const std::string& b);

}  // namespace quil::db::sql
