#pragma once
// The frame shared by the six map and download exports: host window, data module, session, the
// shop login, one flow, and the error box.
#include <functional>
#include <string>

#include "library/korvana_exports.h"
#include "session/KVA_Class.h"

namespace kva::library {

// What ConnectToKVA receives.
struct Anmeldung {
    std::string Datenbank, DBUser, DBPasswort, Benutzer, Passwort, Modul, IDAuftrag,
        Marktdatenserver;
};

struct KartenVariante {
    // getVorschaubild leaves the host window as it is (and only resets it at the end).
    bool setztHostfenster = true;
    // Whether an error is shown in an error box (otherwise only logged).
    bool zeigtFehler = true;
    Anmeldung anmeldung;
    // The flow after a successful login; its result is the export's result.
    std::function<bool(session::TKVA_Class&)> ablauf;
};

// Never lets an exception out: application errors are mapped and shown, foreign ones logged;
// both give false.
bool runKartenExport(KvaWindowHandle AppHandle, const KartenVariante& variante) noexcept;

} // namespace kva::library
