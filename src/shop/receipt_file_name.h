#pragma once
// Receipt file names come from the shop (transaction and access-log ids). They are outside
// input: before a file is written, a name is reduced to one harmless component of the target
// folder.
#include <string>

namespace kva::shop {

// The name a receipt is written under: only the last path component; the characters
// <>:"/\|?* and control characters become "_"; leading and trailing dots and blanks are dropped;
// Windows device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with an extension) get a "_"
// in front; an empty result becomes "Transaktionsnachweis.pdf".
std::string sichererDateiname(const std::string& Dateiname);

// Verzeichnis, a separator unless it already ends with one ("\" or "/"), and the name.
std::string dateipfad(const std::string& Verzeichnis, const std::string& Dateiname);

} // namespace kva::shop
