/*
 * Clears the host's out-variables before a run and fills them from the session afterwards. The
 * write functions skip a null target, so the same code serves both label kinds.
 */
#include "library/factor_results.h"

#include "common/locale.h"
#include "library/host_out_values.h"
#include "logging/nxLogging.h"

namespace kva::library {

// The three counters are not reset here: until kopiereErgebnisse reaches them they hold what the
// host put there.
void setzeZurueck(const FaktorZiele& ziele) {
    resetDouble(ziele.RP_Ergebnis);
    resetDouble(ziele.RP_Kaufpreis);
    writeAnsiString(ziele.ansiLabelText, {});
    writeSysString(ziele.sysLabelText, {});
    writeBool(ziele.VergleichsmieteUeberschreiben, false);
}

void kopiereErgebnisse(const FaktorZiele& ziele, const session::TKVA_Class& kva,
                       bool mitProtokoll) {
    writeDouble(ziele.RP_Ergebnis, kva.RP_Ergebnis);
    if (mitProtokoll) {
        log::info("testlogergebnis: " + Locale::current().formatGeneral(kva.RP_Ergebnis));
    }
    writeDouble(ziele.RP_Kaufpreis, kva.RP_Kaufpreis);
    writeAnsiString(ziele.ansiLabelText, kva.RP_LabelText.ansi());
    writeSysString(ziele.sysLabelText, kva.RP_LabelText.text());
    // Counters arrive as texts and can throw; the values written above then stay in place.
    writeCounter(ziele.RP_MaxStd, kva.RP_MaxStd);
    writeCounter(ziele.RP_MaxAufrufe, kva.RP_MaxAufrufe);
    writeCounter(ziele.RP_AufrufeToDo, kva.RP_AufrufeToDo);
    writeBool(ziele.VergleichsmieteUeberschreiben, kva.VergleichsmieteUeberschreiben);
}

} // namespace kva::library
