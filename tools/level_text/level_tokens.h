// The text form's words: a line split into words and strings, and the parser's cursor over them with its checks.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "level_text.h"

namespace tavik::leveltext {

struct Token {
  std::string Text;  // a word as written, or a string's Windows-1251 bytes
  int32_t Column = 0;
  bool Quoted = false;
};

// Cuts a word or line taken from the text to a length that reads on one line of an error message.
inline std::string Shown(const std::string& text) {
  constexpr size_t kShown = 40;
  if (text.size() <= kShown) return text;
  size_t cut = kShown;
  // Never in the middle of a UTF-8 character.
  while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

struct Parser {
  LevelModel& M;
  TextError& Error;
  int32_t Line = 0;
  std::vector<Token> Tokens;
  size_t Next = 0;
  int32_t EndColumn = 1;

  Parser(LevelModel& model, TextError& error) : M(model), Error(error) {}

  bool Fail(int32_t column, const std::string& message) {
    Error.Line = Line;
    Error.Column = column;
    Error.Message = message;
    return false;
  }
  bool FailHere(const std::string& expected) {
    if (Next < Tokens.size()) {
      return Fail(Tokens[Next].Column, "expected " + expected + ", found '" + Shown(Tokens[Next].Text) + "'");
    }
    return Fail(EndColumn, "expected " + expected + " before the end of the line");
  }
  bool AtEnd() const { return Next >= Tokens.size(); }
  bool Peek(const char* word) const { return !AtEnd() && !Tokens[Next].Quoted && Tokens[Next].Text == word; }
  bool Accept(const char* word) {
    if (!Peek(word)) return false;
    ++Next;
    return true;
  }
  bool Expect(const char* word) { return Accept(word) || FailHere(std::string("'") + word + "'"); }

  // A whole number written in decimal or as 0x hexadecimal, at most max.
  bool Number(uint32_t& value, uint64_t max, const std::string& what) {
    if (AtEnd() || Tokens[Next].Quoted) return FailHere(what);
    const std::string& t = Tokens[Next].Text;
    uint64_t v = 0;
    size_t i = 0;
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
      base = 16;
      i = 2;
    }
    if (i >= t.size()) return FailHere(what);
    for (; i < t.size(); ++i) {
      char c = t[i];
      int digit = c >= '0' && c <= '9'                 ? c - '0'
                  : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                       : -1;
      if (digit < 0) return FailHere(what);
      v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
      if (v > max) return Fail(Tokens[Next].Column, what + " must be at most " + std::to_string(max));
    }
    value = static_cast<uint32_t>(v);
    ++Next;
    return true;
  }

  bool String(std::string& bytes, const std::string& what) {
    if (AtEnd() || !Tokens[Next].Quoted) return FailHere(what + " in double quotes");
    bytes = Tokens[Next++].Text;
    return true;
  }

  // Hexadecimal bytes, two digits each, as dump writes the bytes after a text's end.
  bool HexBytes(std::string& bytes, size_t room) {
    if (AtEnd() || Tokens[Next].Quoted) return FailHere("hexadecimal bytes");
    const std::string& t = Tokens[Next].Text;
    if (t.size() % 2 != 0 || t.size() / 2 > room) {
      return Fail(Tokens[Next].Column, "expected pairs of hexadecimal digits, at most " + std::to_string(room));
    }
    bytes.clear();
    for (size_t i = 0; i < t.size(); i += 2) {
      unsigned byte = 0;
      if (std::sscanf(t.substr(i, 2).c_str(), "%2x", &byte) != 1 || !std::isxdigit(t[i]) || !std::isxdigit(t[i + 1])) {
        return Fail(Tokens[Next].Column + static_cast<int32_t>(i), "expected a hexadecimal digit");
      }
      bytes.push_back(static_cast<char>(byte));
    }
    ++Next;
    return true;
  }

  bool EndOfLine() { return AtEnd() || FailHere("the end of the line"); }

  // Splits a line into words and strings; '#' outside a string starts a comment.
  bool Tokenise(const std::string& line) {
    Tokens.clear();
    Next = 0;
    size_t i = 0;
    int32_t column = 1;
    auto advance = [&]() {
      // Columns count characters, not the bytes of their UTF-8 form.
      if ((static_cast<uint8_t>(line[i]) & 0xC0) != 0x80) ++column;
      ++i;
    };
    while (i < line.size()) {
      char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        advance();
        continue;
      }
      if (c == '#') break;
      Token token;
      token.Column = column;
      if (c == '"') {
        token.Quoted = true;
        advance();
        std::string utf8;
        std::vector<int32_t> columns;
        std::string raw;  // the string's bytes; escapes become their byte at once
        bool closed = false;
        while (i < line.size()) {
          char d = line[i];
          if (d == '"') {
            closed = true;
            advance();
            break;
          }
          if (d == '\\') {
            int32_t escapeColumn = column;
            advance();
            if (i >= line.size()) break;
            char e = line[i];
            if (e == 'n') {
              raw.push_back('\n');
              advance();
            } else if (e == '"' || e == '\\') {
              raw.push_back(e);
              advance();
            } else if (e == 'x' && i + 2 < line.size() + 0 && std::isxdigit(line[i + 1]) &&
                       std::isxdigit(line[i + 2])) {
              raw.push_back(static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16)));
              advance();
              advance();
              advance();
            } else {
              return Fail(escapeColumn, "unknown escape; a string knows \\n, \\\", \\\\ and \\xNN");
            }
            continue;
          }
          // One character, converted to its Windows-1251 byte.
          int32_t characterColumn = column;
          size_t start = i;
          advance();
          while (i < line.size() && (static_cast<uint8_t>(line[i]) & 0xC0) == 0x80) advance();
          std::string converted;
          size_t badIndex = 0;
          uint32_t badCodePoint = 0;
          if (!ToWindows1251(line.substr(start, i - start), converted, badIndex, badCodePoint)) {
            if (badCodePoint == 0xFFFFFFFF) return Fail(characterColumn, "the text is not valid UTF-8");
            char words[96];
            std::snprintf(words, sizeof(words), "the character U+%04X has no Windows-1251 byte", badCodePoint);
            return Fail(characterColumn, words);
          }
          raw += converted;
        }
        if (!closed) return Fail(token.Column, "the string has no closing double quote");
        token.Text = raw;
      } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"') {
          token.Text.push_back(line[i]);
          advance();
        }
      }
      Tokens.push_back(token);
    }
    EndColumn = column;
    return true;
  }
};

}  // namespace tavik::leveltext
