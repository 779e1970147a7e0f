#pragma once
// Behaviours that many screens share and that need nothing but text.
#include <string>
#include <string_view>
#include <vector>

// True when `atck` is a valid Turkish national identity number: 11 digits, the first not 0, the
// 11th the sum of the first ten mod 10, the 10th the weighted difference mod 10 (checked after the
// 11th). The remainder keeps the sign of the difference, so a negative difference never matches.
bool CheckTCK(std::string_view atck);

// A plausible birth date: the person is at least 13 and at most 100 years old on the registration
// day (both dd.mm.yyyy). A text that is no real day is not a birth date.
bool DogumTarihiGecerli(std::string_view dogum, std::string_view kayit);
inline constexpr const char* DogumTarihiHatasi = "Doğum tarihi geçerli değil.";

// Cuts `text` at every `delimiter`. Blanks stay inside pieces; a piece that starts with a double
// quote runs to its closing quote ("" inside stands for one quote); a delimiter at the very end
// gives a last empty piece; an empty text gives no piece.
void MetinBol(char delimiter, std::string_view text, std::vector<std::string>& pieces);
