/*
 * Maps export names to typed calls into the loaded library. main finds an entry with findExport,
 * resolves its address and passes that address with a HostArguments to the entry's wrapper. The
 * wrapper casts the address to the export's function type and fetches the arguments by name, which
 * creates their storage inside HostArguments, so that object must outlive the call. Out-variables
 * are read back afterwards by HostArguments::collect. The names used here are also the option
 * names of the command line.
 */
#include "export_calls.h"

#include "library/korvana_exports.h"

namespace korvana_host {

namespace {

// The cast checks nothing: Fn must match the export's real signature and calling convention.
template <typename Fn> Fn as(void* address) {
    return reinterpret_cast<Fn>(address);
}

// C++ leaves the evaluation order of these arguments open, so no HostArguments call may depend on
// another one. The two closing zeros have no name and cannot be set by an option.
std::optional<bool> starteKorvana(void* address, HostArguments& a) {
    // TempPfad comes as a constant string of the host (reference count -1).
    return as<StarteKorvanaFn>(address)(
               a.handle("AppHandle"), a.ansi("Datenbank"), a.ansi("DBNutzer"), a.ansi("DBPW"),
               a.ansi("IDAuftrag"), a.ansi("IDVerfahren"), a.ansi("Dokumentenpfad"),
               a.ansi("TempPfad", true), a.ansi("SV_Art"), a.ansi("Modul"), a.ansi("IDGebaeude"),
               a.ansi("Marktdatenserver"), a.ansi("Benutzer"), a.ansi("Passwort"),
               a.boolean("DatenAnzeigen"), a.boolean("ProgressWindow"),
               a.boolean("KaufmeldungAnzeigen"), a.doubleOut("RP_Ergebnis"),
               a.doubleOut("RP_Kaufpreis"), a.ansiVar("RP_LabelText"), a.counterOut("RP_MaxStd"),
               a.counterOut("RP_MaxAufrufe"), a.counterOut("RP_AufrufeToDo"), 0, 0) != 0;
}

// Unlike the 8-bit call above, this one takes wide strings, a system string variable for
// RP_LabelText and one more out-variable at the end.
std::optional<bool> calcVergleichsmiete(void* address, HostArguments& a) {
    return as<StarteKorvana_CalcVergleichsmieteFn>(address)(
               a.handle("AppHandle"), a.wide("Datenbank"), a.wide("DBNutzer"), a.wide("DBPW"),
               a.wide("IDAuftrag"), a.wide("IDVerfahren"), a.wide("Dokumentenpfad"),
               a.wide("TempPfad"), a.wide("SV_Art"), a.wide("Modul"), a.wide("IDGebaeude"),
               a.wide("Marktdatenserver"), a.wide("Benutzer"), a.wide("Passwort"),
               a.boolean("DatenAnzeigen"), a.boolean("ProgressWindow"),
               a.boolean("KaufmeldungAnzeigen"), a.doubleOut("RP_Ergebnis"),
               a.doubleOut("RP_Kaufpreis"), a.sysStringVar("RP_LabelText"),
               a.counterOut("RP_MaxStd"), a.counterOut("RP_MaxAufrufe"),
               a.counterOut("RP_AufrufeToDo"), a.boolOut("VergleichsmieteUeberschreiben")) != 0;
}

std::optional<bool> getVorschaubild(void* address, HostArguments& a) {
    as<StarteKorvana_getVorschaubildFn>(address)(
        a.byteArrayVar("Vorschaubild"), a.handle("AppHandle"), a.wide("Datenbank"),
        a.wide("DBUser"), a.wide("DBPasswort"), a.wide("IDAuftrag"), a.wide("Marktdatenserver"),
        a.wide("Benutzer"), a.wide("Passwort"), a.boolean("Messagezeigen"));
    // A procedure has no result; main prints null for it, which keeps it apart from false.
    return std::nullopt;
}

std::optional<bool> ablaufGeocoding(void* address, HostArguments& a) {
    return as<StarteKorvana_ablaufGeocodingFn>(address)(
               a.handle("AppHandle"), a.wide("Datenbank"), a.wide("DBUser"), a.wide("DBPasswort"),
               a.wide("Benutzer"), a.wide("Passwort"), a.wide("IDAuftrag")) != 0;
}

// Serves two entries of the table, which share this signature; a change here affects both.
std::optional<bool> karten(void* address, HostArguments& a) {
    return as<StarteKorvana_KartenFn>(address)(
               a.handle("AppHandle"), a.wide("Datenbank"), a.wide("DBUser"), a.wide("DBPasswort"),
               a.wide("Benutzer"), a.wide("Passwort"), a.wide("Modul"), a.wide("IDAuftrag")) != 0;
}

std::optional<bool> downloads(void* address, HostArguments& a) {
    return as<StarteKorvana_DownloadsFn>(address)(
               a.handle("AppHandle"), a.wide("Datenbank"), a.wide("DBUser"), a.wide("DBPasswort"),
               a.wide("Benutzer"), a.wide("Passwort"), a.wide("Modul"), a.wide("IDAuftrag"),
               a.boolean("Messagezeigen")) != 0;
}

} // namespace

// Built once on the first call and constant afterwards, so pointers to its entries stay valid.
const std::vector<ExportCall>& exportCalls() {
    static const std::vector<ExportCall> calls = {
        {"StarteKorvana", starteKorvana},
        {"StarteKorvana_CalcVergleichsmiete", calcVergleichsmiete},
        {"StarteKorvana_getVorschaubild", getVorschaubild},
        {"StarteKorvana_ablaufGeocoding", ablaufGeocoding},
        {"StarteKorvana_ablaufKaufeKartenprodukte", karten},
        {"StarteKorvana_ablaufDownloadRechnungen", karten},
        {"StarteKorvana_checkForDownloads", downloads},
        {"StarteKorvana_Downloadwiederholen", downloads},
    };
    return calls;
}

// The match is exact, including case; an unknown name gives null.
const ExportCall* findExport(const std::string& name) {
    for (const ExportCall& call : exportCalls()) {
        if (name == call.name) {
            return &call;
        }
    }
    return nullptr;
}

} // namespace korvana_host
