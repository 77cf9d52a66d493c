#include "shop/shop_datei.h"

#include <string_view>

#include "common/error.h"
#include "ports/files.h"
#include "shop/receipt_file_name.h"

namespace kva::shop {

std::string speichereShopDatei(const std::string& Verzeichnis, const std::string& Dateiname,
                               const ByteArray& bytes) {
    const std::string pfad = dateipfad(Verzeichnis, sichererDateiname(Dateiname));
    const std::string vorlaeufig = pfad + ".part";
    const std::string_view inhalt(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!platform::writeWholeFile(vorlaeufig, inhalt) || !platform::renameFile(vorlaeufig, pfad)) {
        platform::removeFile(vorlaeufig);
        throw KvaError("Die Datei \"" + pfad + "\" konnte nicht geschrieben werden.");
    }
    return pfad;
}

} // namespace kva::shop
