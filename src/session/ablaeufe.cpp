// The flows that later versions complete.
#include "common/error.h"
#include "session/KVA_Class.h"

namespace kva::session {

bool TKVA_Class::getOBSObjektkennung() {
    throw NotBuiltError("getOBSObjektkennung");
}

bool TKVA_Class::OBS_Bewertung(AnsiText255&) {
    throw NotBuiltError("OBS_Bewertung");
}

} // namespace kva::session
