#pragma once
// Writes a file that came from the shop into a folder: under a temporary name first, renamed
// into place once complete, so that a failed write never leaves a half file under the final name.
#include <string>

#include "shop/shop_records.h"

namespace kva::shop {

// Writes the bytes to Verzeichnis under sichererDateiname(Dateiname), replacing a file of that
// name; returns the full path. Raises KvaError naming the path when it cannot be written; an
// earlier file of the same name then stays as it was.
std::string speichereShopDatei(const std::string& Verzeichnis, const std::string& Dateiname,
                               const ByteArray& bytes);

} // namespace kva::shop
