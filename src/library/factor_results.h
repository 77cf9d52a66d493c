#pragma once
// The host's out-variables of a factor export and how the session's results reach them.
#include <cstdint>

#include "library/korvana_exports.h"
#include "session/KVA_Class.h"

namespace kva::library {

// StarteKorvana passes an 8-bit label, StarteKorvana_CalcVergleichsmiete a system string and
// the overwrite flag; the other of each is null.
struct FaktorZiele {
    double* RP_Ergebnis = nullptr;
    double* RP_Kaufpreis = nullptr;
    KvaAnsiStringVar* ansiLabelText = nullptr;
    KvaSysString* sysLabelText = nullptr;
    std::int32_t* RP_MaxStd = nullptr;
    std::int32_t* RP_MaxAufrufe = nullptr;
    std::int32_t* RP_AufrufeToDo = nullptr;
    KvaBool* VergleichsmieteUeberschreiben = nullptr;
};

// Before anything is checked: -1.0, empty label, false.
void setzeZurueck(const FaktorZiele& ziele);
// In the host's argument order; stops at the first counter text that is not a number (KvaError).
void kopiereErgebnisse(const FaktorZiele& ziele, const session::TKVA_Class& kva, bool mitProtokoll);

} // namespace kva::library
