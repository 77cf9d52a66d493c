#pragma once
// Names of files from the shop (receipts, map images, product documents) are built from what the
// shop sends: transaction codes, access-log ids, file names. They are outside input: before a
// file is written, the whole name becomes one harmless component of the target folder.
#include <cstddef>
#include <string>

namespace kva::shop {

// Longest name written, in characters (the extension included).
inline constexpr std::size_t kLaengsterDateiname = 120;

// The name a shop file is written under. The whole name is kept; the characters <>:"/\|?*,
// control characters (C0, DEL, C1) and bidirectional control characters become "_", so names
// that differ only before a separator stay apart; leading and trailing dots and blanks are
// dropped; Windows device names (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9, COM¹-³, LPT0-9,
// LPT¹-³, also with an extension) get a "_" in front; a name longer than kLaengsterDateiname
// characters is shortened to its beginning, "~", eight hexadecimal digits of the whole name's
// fingerprint and its extension; an empty result becomes "Transaktionsnachweis.pdf".
std::string sichererDateiname(const std::string& Dateiname);

// Verzeichnis, a separator unless it already ends with one ("\" or "/"), and the name.
std::string dateipfad(const std::string& Verzeichnis, const std::string& Dateiname);

} // namespace kva::shop
