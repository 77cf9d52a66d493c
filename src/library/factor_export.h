#pragma once
// The frame shared by the two factor exports: host window, data module, session, the factor
// flow, copying the results and the clean-up that runs however the call ends.
#include <functional>
#include <memory>

#include "library/factor_results.h"
#include "library/korvana_exports.h"
#include "session/KVA_Class.h"

namespace kva::library {

struct FaktorVariante {
    // StarteKorvana: sets up the daily log file, ignores errors while copying the results and
    // writes the clean-up log lines. StarteKorvana_CalcVergleichsmiete does none of that.
    bool mitProtokoll = false;
    FaktorZiele ziele;
    // Reads the host's texts and creates the session with them.
    std::function<std::unique_ptr<session::TKVA_Class>()> erzeugeSession;
    // The flow; the exports run ablaufFaktoren.
    std::function<void(session::TKVA_Class&)> ablauf = &session::TKVA_Class::ablaufFaktoren;
};

// Resets the out-values and runs the call. An error that escaped is kept for
// reportEscapedError; the result is then false.
bool runFaktorExport(KvaWindowHandle AppHandle, const FaktorVariante& variante) noexcept;

// Hands a kept error to the host (Windows: raises; Linux: records it for the stand-in). Called as
// the last thing of an export, when nothing of the call is left to clean up.
void reportEscapedError() noexcept;

} // namespace kva::library
