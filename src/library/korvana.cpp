// The eight exports. Each one only reads its arguments, resets its out-values and hands over to
// the frame of its kind; nothing here may let an exception through to the host.
#include "library/korvana_exports.h"

#include <functional>
#include <memory>

#include "library/factor_export.h"
#include "library/host_out_values.h"
#include "library/host_strings.h"
#include "library/map_export.h"

using kva::library::AnsiArgument;
using kva::library::wideArgument;
using kva::session::TKVA_Class;

namespace {

// Fills Anmeldung by position, so the order here has to follow the order of its fields. An
// argument passed as null, such as Modul or Marktdatenserver from exports that have none, becomes
// an empty text.
kva::library::Anmeldung anmeldung(KvaWideString Datenbank, KvaWideString DBUser,
                                  KvaWideString DBPasswort, KvaWideString Benutzer,
                                  KvaWideString Passwort, KvaWideString Modul,
                                  KvaWideString IDAuftrag, KvaWideString Marktdatenserver) {
    return {wideArgument(Datenbank), wideArgument(DBUser),          wideArgument(DBPasswort),
            wideArgument(Benutzer),  wideArgument(Passwort),        wideArgument(Modul),
            wideArgument(IDAuftrag), wideArgument(Marktdatenserver)};
}

// Reading the wide arguments can run out of memory; that must not reach the host either.
template <typename Build> bool karten(KvaWindowHandle AppHandle, Build build) noexcept {
    // build() runs inside the try and before runKartenExport is entered, so a failure while
    // copying the texts ends in a plain false.
    try {
        return kva::library::runKartenExport(AppHandle, build());
    } catch (...) {
        return false;
    }
}

// The four map and download exports whose login carries the host's module number.
bool mitModul(KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBUser,
              KvaWideString DBPasswort, KvaWideString Benutzer, KvaWideString Passwort,
              KvaWideString Modul, KvaWideString IDAuftrag, bool zeigtFehler,
              std::function<bool(TKVA_Class&)> ablauf) noexcept {
    // Capturing by reference holds because karten calls the lambda before it returns. It may be
    // called only once, as the flow is moved out of ablauf.
    return karten(AppHandle, [&] {
        kva::library::KartenVariante v;
        v.zeigtFehler = zeigtFehler;
        // These exports take no Marktdatenserver, so that field stays empty.
        v.anmeldung =
            anmeldung(Datenbank, DBUser, DBPasswort, Benutzer, Passwort, Modul, IDAuftrag, nullptr);
        v.ablauf = std::move(ablauf);
        return v;
    });
}

} // namespace

extern "C" {

// Runs the factor flow for hosts that pass reference-counted 8-bit strings. The out-values are
// reset first, even when AppHandle is 0, a case that returns 0 without creating a session.
// Otherwise the flow runs, its results are copied into the host's variables and 1 is returned; an
// error in the flow gives 0 and is handed to the host at the very end.
KvaBool KVA_STDCALL StarteKorvana(
    KvaWindowHandle AppHandle, KvaAnsiString Datenbank, KvaAnsiString DBNutzer, KvaAnsiString DBPW,
    KvaAnsiString IDAuftrag, KvaAnsiString IDVerfahren, KvaAnsiString Dokumentenpfad,
    KvaAnsiString TempPfad, KvaAnsiString SV_Art, KvaAnsiString Modul, KvaAnsiString IDGebaeude,
    KvaAnsiString Marktdatenserver, KvaAnsiString Benutzer, KvaAnsiString Passwort,
    KvaBool DatenAnzeigen, KvaBool ProgressWindow, KvaBool KaufmeldungAnzeigen, double* RP_Ergebnis,
    double* RP_Kaufpreis, KvaAnsiStringVar* RP_LabelText, std::int32_t* RP_MaxStd,
    std::int32_t* RP_MaxAufrufe, std::int32_t* RP_AufrufeToDo, KvaIgnored, KvaIgnored) {
    // Declared outside the block so that the result outlives the string references.
    bool ergebnis = false;
    {
        // The extra references on the host's strings are held until this block ends.
        const AnsiArgument texte[] = {
            AnsiArgument(Datenbank),  AnsiArgument(DBNutzer),         AnsiArgument(DBPW),
            AnsiArgument(IDAuftrag),  AnsiArgument(IDVerfahren),      AnsiArgument(Dokumentenpfad),
            AnsiArgument(TempPfad),   AnsiArgument(SV_Art),           AnsiArgument(Modul),
            AnsiArgument(IDGebaeude), AnsiArgument(Marktdatenserver), AnsiArgument(Benutzer),
            AnsiArgument(Passwort)};
        kva::library::FaktorVariante variante;
        // With this set, a counter text that is not a number is only logged: that counter and the
        // ones after it are left alone, and the call still returns 1.
        variante.mitProtokoll = true;
        variante.ziele.RP_Ergebnis = RP_Ergebnis;
        variante.ziele.RP_Kaufpreis = RP_Kaufpreis;
        // sysLabelText and VergleichsmieteUeberschreiben stay null, so the writes to them are
        // skipped.
        variante.ziele.ansiLabelText = RP_LabelText;
        variante.ziele.RP_MaxStd = RP_MaxStd;
        variante.ziele.RP_MaxAufrufe = RP_MaxAufrufe;
        variante.ziele.RP_AufrufeToDo = RP_AufrufeToDo;
        // Only stored here and run inside the frame, after the host window is set, so an exception
        // while converting the texts is recorded there and the clean-up still runs. The indexes 0
        // to 12 follow the order of texte: a text inserted in the middle shifts the ones behind
        // it.
        variante.erzeugeSession = [&] {
            return std::make_unique<TKVA_Class>(
                texte[0].text(), texte[1].text(), texte[2].text(), texte[3].text(), texte[4].text(),
                texte[5].text(), texte[6].text(), texte[7].text(), texte[8].text(), texte[9].text(),
                texte[10].text(), texte[11].text(), texte[12].text(), DatenAnzeigen != 0,
                ProgressWindow != 0, KaufmeldungAnzeigen != 0);
        };
        // Declared noexcept, so the block is left normally and each AnsiArgument gives back its
        // reference.
        ergebnis = kva::library::runFaktorExport(AppHandle, variante);
    }
    // Must stay behind the block: on Windows the raise does not come back here, so destructors of
    // objects still alive would not be reached.
    kva::library::reportEscapedError();
    return ergebnis ? 1 : 0;
}

// The same flow for hosts with zero-terminated wide strings, which have no reference to hold. The
// label is a system string, and the overwrite flag is filled as well. mitProtokoll stays false, so
// a counter text such as "abc" makes this call return 0 and hand over the error, after
// RP_Ergebnis, RP_Kaufpreis and the label have already been written.
KvaBool KVA_STDCALL StarteKorvana_CalcVergleichsmiete(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBNutzer, KvaWideString DBPW,
    KvaWideString IDAuftrag, KvaWideString IDVerfahren, KvaWideString Dokumentenpfad,
    KvaWideString TempPfad, KvaWideString SV_Art, KvaWideString Modul, KvaWideString IDGebaeude,
    KvaWideString Marktdatenserver, KvaWideString Benutzer, KvaWideString Passwort,
    KvaBool DatenAnzeigen, KvaBool ProgressWindow, KvaBool KaufmeldungAnzeigen, double* RP_Ergebnis,
    double* RP_Kaufpreis, KvaSysString* RP_LabelText, std::int32_t* RP_MaxStd,
    std::int32_t* RP_MaxAufrufe, std::int32_t* RP_AufrufeToDo,
    KvaBool* VergleichsmieteUeberschreiben) {
    bool ergebnis = false;
    {
        kva::library::FaktorVariante variante;
        variante.ziele.RP_Ergebnis = RP_Ergebnis;
        variante.ziele.RP_Kaufpreis = RP_Kaufpreis;
        variante.ziele.sysLabelText = RP_LabelText;
        variante.ziele.RP_MaxStd = RP_MaxStd;
        variante.ziele.RP_MaxAufrufe = RP_MaxAufrufe;
        variante.ziele.RP_AufrufeToDo = RP_AufrufeToDo;
        variante.ziele.VergleichsmieteUeberschreiben = VergleichsmieteUeberschreiben;
        // The arguments are converted inside the frame, so a failure there counts as an error of
        // the run. References are enough, as runFaktorExport calls this before it returns.
        variante.erzeugeSession = [&] {
            return std::make_unique<TKVA_Class>(
                wideArgument(Datenbank), wideArgument(DBNutzer), wideArgument(DBPW),
                wideArgument(IDAuftrag), wideArgument(IDVerfahren), wideArgument(Dokumentenpfad),
                wideArgument(TempPfad), wideArgument(SV_Art), wideArgument(Modul),
                wideArgument(IDGebaeude), wideArgument(Marktdatenserver), wideArgument(Benutzer),
                wideArgument(Passwort), DatenAnzeigen != 0, ProgressWindow != 0,
                KaufmeldungAnzeigen != 0);
        };
        ergebnis = kva::library::runFaktorExport(AppHandle, variante);
    }
    // Called with variante already destroyed, for the same reason as in StarteKorvana.
    kva::library::reportEscapedError();
    return ergebnis ? 1 : 0;
}

// Fetches a picture from getStadtplan and puts it into the host's byte array. There is no return
// value, so the result of karten is dropped. An empty picture sets the array to null, provided the
// host can take blocks.
void KVA_STDCALL StarteKorvana_getVorschaubild(KvaByteArray* Vorschaubild,
                                               KvaWindowHandle AppHandle, KvaWideString Datenbank,
                                               KvaWideString DBUser, KvaWideString DBPasswort,
                                               KvaWideString IDAuftrag,
                                               KvaWideString Marktdatenserver,
                                               KvaWideString Benutzer, KvaWideString Passwort,
                                               KvaBool Messagezeigen) {
    karten(AppHandle, [&] {
        kva::library::KartenVariante v;
        // Only this map export switches setztHostfenster off; the others keep its default.
        v.setztHostfenster = false;
        v.zeigtFehler = Messagezeigen != 0;
        v.anmeldung = anmeldung(Datenbank, DBUser, DBPasswort, Benutzer, Passwort, nullptr,
                                IDAuftrag, Marktdatenserver);
        // Holds a copy of the pointer, since the flow runs after this builder has returned. The
        // array is written only once getStadtplan has delivered, so an exception there leaves the
        // former picture in the variable.
        v.ablauf = [Vorschaubild](TKVA_Class& kva) {
            kva::library::writeByteArray(Vorschaubild, kva.getStadtplan());
            return true;
        };
        return v;
    });
}

// The text in IDAuftrag does double duty: it goes into the login and is also the search address
// for ablaufGeocoding, whose result is handed to the frame.
KvaBool KVA_STDCALL StarteKorvana_ablaufGeocoding(KvaWindowHandle AppHandle,
                                                  KvaWideString Datenbank, KvaWideString DBUser,
                                                  KvaWideString DBPasswort, KvaWideString Benutzer,
                                                  KvaWideString Passwort, KvaWideString IDAuftrag) {
    return karten(AppHandle, [&] {
        kva::library::KartenVariante v;
        v.anmeldung = anmeldung(Datenbank, DBUser, DBPasswort, Benutzer, Passwort, nullptr,
                                IDAuftrag, nullptr);
        // Copies the address into the lambda: v leaves this builder by value, so a reference to
        // its field could dangle.
        v.ablauf = [suchAdresse = v.anmeldung.IDAuftrag](TKVA_Class& kva) {
            return kva.ablaufGeocoding(suchAdresse, false);
        };
        return v;
    });
}

// There is no Messagezeigen argument, so zeigtFehler is fixed to true.
KvaBool KVA_STDCALL StarteKorvana_ablaufKaufeKartenprodukte(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBUser,
    KvaWideString DBPasswort, KvaWideString Benutzer, KvaWideString Passwort, KvaWideString Modul,
    KvaWideString IDAuftrag) {
    return mitModul(AppHandle, Datenbank, DBUser, DBPasswort, Benutzer, Passwort, Modul, IDAuftrag,
                    true, [](TKVA_Class& kva) { return kva.ablaufKaufeKartenprodukte(); });
}

// Differs from the Kartenprodukte export only in the flow it runs; zeigtFehler is fixed to true
// here as well.
KvaBool KVA_STDCALL StarteKorvana_ablaufDownloadRechnungen(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBUser,
    KvaWideString DBPasswort, KvaWideString Benutzer, KvaWideString Passwort, KvaWideString Modul,
    KvaWideString IDAuftrag) {
    return mitModul(AppHandle, Datenbank, DBUser, DBPasswort, Benutzer, Passwort, Modul, IDAuftrag,
                    true, [](TKVA_Class& kva) { return kva.ablaufDownloadRechnungen(); });
}

// Messagezeigen is used twice: as zeigtFehler for the frame and as the first argument of
// checkForDownloads.
KvaBool KVA_STDCALL StarteKorvana_checkForDownloads(KvaWindowHandle AppHandle,
                                                    KvaWideString Datenbank, KvaWideString DBUser,
                                                    KvaWideString DBPasswort,
                                                    KvaWideString Benutzer, KvaWideString Passwort,
                                                    KvaWideString Modul, KvaWideString IDAuftrag,
                                                    KvaBool Messagezeigen) {
    // A value other than 0 counts as true, so a host that passes -1 is understood too.
    const bool zeigen = Messagezeigen != 0;
    return mitModul(AppHandle, Datenbank, DBUser, DBPasswort, Benutzer, Passwort, Modul, IDAuftrag,
                    zeigen, [zeigen](TKVA_Class& kva) {
                        kva.checkForDownloads(zeigen, true, false);
                        return false; // the hosts expect false also after a successful check
                    });
}

// Messagezeigen reaches only the frame here, as Downloadwiederholen takes no argument. The flow's
// result is fixed, so it tells the host nothing about the outcome.
KvaBool KVA_STDCALL StarteKorvana_Downloadwiederholen(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBUser,
    KvaWideString DBPasswort, KvaWideString Benutzer, KvaWideString Passwort, KvaWideString Modul,
    KvaWideString IDAuftrag, KvaBool Messagezeigen) {
    const bool zeigen = Messagezeigen != 0;
    return mitModul(AppHandle, Datenbank, DBUser, DBPasswort, Benutzer, Passwort, Modul, IDAuftrag,
                    zeigen, [](TKVA_Class& kva) {
                        kva.Downloadwiederholen();
                        return false; // as checkForDownloads
                    });
}

} // extern "C"
