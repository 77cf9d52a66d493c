// The flows that later versions complete.
#include "common/error.h"
#include "session/KVA_Class.h"

namespace kva::session {

std::vector<std::uint8_t> TKVA_Class::getStadtplan() {
    throw NotBuiltError("getStadtplan");
}

bool TKVA_Class::ablaufGeocoding(const std::string&, bool) {
    throw NotBuiltError("ablaufGeocoding");
}

bool TKVA_Class::ablaufKaufeKartenprodukte() {
    throw NotBuiltError("ablaufKaufeKartenprodukte");
}

bool TKVA_Class::ablaufDownloadRechnungen() {
    throw NotBuiltError("ablaufDownloadRechnungen");
}

void TKVA_Class::checkForDownloads(bool, bool, bool) {
    throw NotBuiltError("checkForDownloads");
}

void TKVA_Class::Downloadwiederholen(bool, bool, bool) {
    throw NotBuiltError("Downloadwiederholen");
}

bool TKVA_Class::checkAGBs() {
    throw NotBuiltError("checkAGBs");
}

bool TKVA_Class::getOBSObjektkennung() {
    throw NotBuiltError("getOBSObjektkennung");
}

bool TKVA_Class::OBS_Bewertung(AnsiText255&) {
    throw NotBuiltError("OBS_Bewertung");
}

} // namespace kva::session
