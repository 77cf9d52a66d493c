#include "library/map_export.h"

#include <exception>
#include <memory>

#include "common/error.h"
#include "hostdb/dm_datenbank.h"
#include "library/guarded_steps.h"
#include "library/offline_meldung.h"
#include "logging/nxLogging.h"
#include "ui/animation_thread.h"
#include "ui/backend.h"
#include "ui/progress_references.h"

namespace kva::library {

namespace {

bool anmeldenUndAblaufen(session::TKVA_Class& kva, const KartenVariante& variante) {
    const Anmeldung& a = variante.anmeldung;
    try {
        if (!kva.ConnectToKVA(a.Datenbank, a.DBUser, a.DBPasswort, a.Benutzer, a.Passwort, a.Modul,
                              a.IDAuftrag, a.Marktdatenserver, false)) {
            return false;
        }
        return variante.ablauf(kva);
    } catch (const KvaError& e) {
        log::error(e.what());
        if (variante.zeigtFehler) {
            ui::showMessage(ui::MessageKind::Error, "Fehler",
                            fehlerboxText(meldungFuerFehler(e.what())));
        }
        return false;
    }
}

bool runFlow(KvaWindowHandle AppHandle, const KartenVariante& variante) {
    if (variante.setztHostfenster) {
        ui::setHostWindow(AppHandle);
    }
    GuardedSteps steps;
    std::unique_ptr<session::TKVA_Class> kva;
    bool ergebnis = false;
    try {
        // One module for the whole process: the new one replaces and frees the previous call's,
        // so connections do not pile up.
        hostdb::dm_datenbanken() = std::make_unique<hostdb::Tdm_datenbanken>();
        kva = std::make_unique<session::TKVA_Class>();
        ergebnis = anmeldenUndAblaufen(*kva, variante);
    } catch (...) {
        // A foreign error must not reach the host either.
        steps.recordError(currentExceptionText());
    }
    steps.run([&] { kva.reset(); });
    // The module outlives the call, its connection does not: no database work is left for the
    // library's unload, where the client library may already be shut down.
    steps.run([] {
        if (hostdb::dm_datenbanken()) {
            hostdb::dm_datenbanken()->Close_Ravix();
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
        log::error(*steps.firstError());
        return false;
    }
    return ergebnis;
}

} // namespace

bool runKartenExport(KvaWindowHandle AppHandle, const KartenVariante& variante) noexcept {
    if (AppHandle == 0) {
        return false;
    }
    try {
        return runFlow(AppHandle, variante);
    } catch (...) {
        return false;
    }
}

} // namespace kva::library
