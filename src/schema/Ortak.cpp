#include "schema/Ortak.hpp"

bool CheckTCK(std::string_view atck) {
  if (atck.size() != 11 || atck[0] == '0') return false;
  int d[11];
  for (int i = 0; i < 11; ++i) {
    if (atck[i] < '0' || atck[i] > '9') return false;
    d[i] = atck[i] - '0';
  }
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum += d[i];
  if (sum % 10 != d[10]) return false;
  const int difference = 7 * (d[0] + d[2] + d[4] + d[6] + d[8]) - (d[1] + d[3] + d[5] + d[7]);
  return difference % 10 == d[9];  // C++ truncates: a negative difference gives a negative remainder
}

void MetinBol(char delimiter, std::string_view text, std::vector<std::string>& pieces) {
  pieces.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    std::string piece;
    if (text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] != '"') {
          piece += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          piece += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    // Plain text, or what follows a closing quote, runs to the next delimiter.
    while (i < text.size() && text[i] != delimiter) piece += text[i++];
    pieces.push_back(std::move(piece));
    if (i < text.size()) {  // at a delimiter
      ++i;
      if (i == text.size()) pieces.emplace_back();
    }
  }
}
