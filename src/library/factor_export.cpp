#include "library/factor_export.h"

#include <exception>
#include <string>

#include "hostdb/dm_datenbank_bexo.h"
#include "library/guarded_steps.h"
#include "library/offline_meldung.h"
#include "logging/nxLogging.h"
#include "ports/host.h"
#include "session/fehlschlag.h"
#include "ui/animation_thread.h"
#include "ui/backend.h"
#include "ui/progress_references.h"

namespace kva::library {

namespace {

// Kept outside the frame so that raising it leaves nothing of the call behind.
std::string& escapedError() {
    static std::string message;
    return message;
}

void kopiere(const FaktorVariante& variante, const session::TKVA_Class& kva) {
    if (!variante.mitProtokoll) {
        kopiereErgebnisse(variante.ziele, kva, false);
        return;
    }
    // Copying stops at the first value that cannot be converted; the call still succeeds.
    try {
        kopiereErgebnisse(variante.ziele, kva, true);
    } catch (const std::exception& e) {
        log::error(e.what());
    }
}

bool runFlow(KvaWindowHandle AppHandle, const FaktorVariante& variante) {
    ui::setHostWindow(AppHandle);
    GuardedSteps steps;
    std::unique_ptr<session::TKVA_Class> kva;
    bool ergebnis = false;
    try {
        if (variante.mitProtokoll) {
            log::initializeFileLogging("korvana", ".", "korvana_log", 10, log::NXLFS_NEWFILES);
        }
        hostdb::dm_datenbanken_bexo() = std::make_unique<hostdb::Tdm_datenbanken_bexo>();
        kva = variante.erzeugeSession();
        variante.ablauf(*kva);
        log::info("Ablauf_fertig");
        kopiere(variante, *kva);
        ergebnis = true;
    } catch (const session::Fehlschlag& e) {
        // The user is told here; the host gets the failed call's result and out-values.
        log::error("Ablauf_starten", e.what());
        steps.run(
            [&] { ui::showMessage(ui::MessageKind::Error, "Fehler", fehlerboxText(e.what())); });
    } catch (...) {
        steps.recordError(currentExceptionText());
    }
    steps.run([&] {
        hostdb::dm_datenbanken_bexo().reset();
        if (variante.mitProtokoll) {
            log::info("testlog Nummer: 1");
        }
    });
    steps.run([&] {
        kva.reset();
        if (variante.mitProtokoll) {
            log::info("testlog Nummer: 2");
            log::info("testlog Nummer: 3");
        }
    });
    // No progress window outlives the call; their animation threads end within one interval.
    steps.run([] {
        ui::closeDownloadProgressWindows();
        ui::joinAnimationThreads();
    });
    steps.run([] { ui::setHostWindow(0); });
    // Nothing of the windows is left for the library's unload.
    steps.run([] { ui::backend().endCall(); });
    if (steps.firstError()) {
        escapedError() = *steps.firstError();
        return false;
    }
    return ergebnis;
}

} // namespace

bool runFaktorExport(KvaWindowHandle AppHandle, const FaktorVariante& variante) noexcept {
    // On Windows the previous error's raise did not come back to clear it.
    escapedError().clear();
    try {
        setzeZurueck(variante.ziele);
        if (AppHandle == 0) {
            return false;
        }
        return runFlow(AppHandle, variante);
    } catch (...) {
        // Only memory exhaustion can end up here.
        escapedError() = "Unbekannter Fehler.";
        return false;
    }
}

void reportEscapedError() noexcept {
    if (escapedError().empty()) {
        return;
    }
    try {
        platform::host::raiseEscapedError(escapedError());
    } catch (...) {
        log::error("Der Fehler konnte nicht an das Programm übergeben werden.");
    }
}

} // namespace kva::library
