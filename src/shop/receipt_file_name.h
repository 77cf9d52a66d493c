#pragma once
// Names of files from the shop (receipts, map images, product documents) are built from what the
// shop sends: transaction codes, access-log ids, file names. They are outside input: before a
// file is written, the whole name becomes one harmless component of the target folder.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kva::shop {

// Longest name written, in characters (the extension included).
inline constexpr std::size_t kLaengsterDateiname = 120;

// The name a shop file is written under. The whole name is kept; the characters <>:"/\|?*,
// control characters (C0, DEL, C1), bidirectional control characters and characters the job
// database's Windows-1252 cannot hold become "_" (so that a registered path names the file
// exactly); leading and trailing dots and blanks are
// dropped; Windows device names (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9, COM¹-³, LPT0-9,
// LPT¹-³, also with an extension) get a "_" in front; a name longer than kLaengsterDateiname
// characters, or one with replaced characters, is shortened to fit and becomes its
// beginning, "~", eight hexadecimal digits of the whole given name's fingerprint and its
// extension, so that names that differ only in what was replaced stay apart; an empty result
// becomes "Transaktionsnachweis.pdf".
std::string sichererDateiname(const std::string& Dateiname);

// The stem of the files of a bought product: its ids joined by "_" (transaction code and
// access-log id; the transaction code alone for the collective receipt). Ids of anything but
// capital letters, digits and "-" keep only letters, digits, "-" and "_" and get "~" and a
// fingerprint of the ids: ids that differ only in letter case (one file on Windows), in a
// replaced character, or that join to the same text ("A_B" and "C", "A" and "B_C") give
// different stems; the same ids give the same stem on every download.
std::string dateistamm(std::initializer_list<std::string_view> ids);

// Verzeichnis, a separator unless it already ends with one ("\" or "/"), and the name.
std::string dateipfad(const std::string& Verzeichnis, const std::string& Dateiname);

} // namespace kva::shop
