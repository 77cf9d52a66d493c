#pragma once
// The eight functions the host programs call, with the argument lists of the host's binary
// interface. The host stand-in includes this header for the function types it loads.
#include <cstdint>

#ifdef _WIN32
#define KVA_STDCALL __stdcall
#else
#define KVA_STDCALL
#endif

#ifdef _WIN32
#define KVA_EXPORT // exported by name through korvana.def
#else
#define KVA_EXPORT __attribute__((visibility("default")))
#endif

// The host's types at the boundary.
using KvaWindowHandle = std::uintptr_t; // 32-bit window handle in the real hosts
using KvaBool = std::uint8_t;           // only the low byte of the argument slot counts
using KvaAnsiString = const char*;      // characters of a reference-counted 8-bit host string
using KvaWideString = const char16_t*;  // zero-terminated UTF-16, null = empty
using KvaAnsiStringVar = char*;         // variable holding an 8-bit host string (null = empty)
using KvaSysString = char16_t*;         // system string (BSTR)
using KvaByteArray = std::uint8_t*;     // first byte of a reference-counted byte array
using KvaIgnored = std::uint32_t;

extern "C" {

KVA_EXPORT KvaBool KVA_STDCALL StarteKorvana(
    KvaWindowHandle AppHandle, KvaAnsiString Datenbank, KvaAnsiString DBNutzer, KvaAnsiString DBPW,
    KvaAnsiString IDAuftrag, KvaAnsiString IDVerfahren, KvaAnsiString Dokumentenpfad,
    KvaAnsiString TempPfad, KvaAnsiString SV_Art, KvaAnsiString Modul, KvaAnsiString IDGebaeude,
    KvaAnsiString Marktdatenserver, KvaAnsiString Benutzer, KvaAnsiString Passwort,
    KvaBool DatenAnzeigen, KvaBool ProgressWindow, KvaBool KaufmeldungAnzeigen, double* RP_Ergebnis,
    double* RP_Kaufpreis, KvaAnsiStringVar* RP_LabelText, std::int32_t* RP_MaxStd,
    std::int32_t* RP_MaxAufrufe, std::int32_t* RP_AufrufeToDo, KvaIgnored reserved1,
    KvaIgnored reserved2);

KVA_EXPORT KvaBool KVA_STDCALL StarteKorvana_CalcVergleichsmiete(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBNutzer, KvaWideString DBPW,
    KvaWideString IDAuftrag, KvaWideString IDVerfahren, KvaWideString Dokumentenpfad,
    KvaWideString TempPfad, KvaWideString SV_Art, KvaWideString Modul, KvaWideString IDGebaeude,
    KvaWideString Marktdatenserver, KvaWideString Benutzer, KvaWideString Passwort,
    KvaBool DatenAnzeigen, KvaBool ProgressWindow, KvaBool KaufmeldungAnzeigen, double* RP_Ergebnis,
    double* RP_Kaufpreis, KvaSysString* RP_LabelText, std::int32_t* RP_MaxStd,
    std::int32_t* RP_MaxAufrufe, std::int32_t* RP_AufrufeToDo,
    KvaBool* VergleichsmieteUeberschreiben);

KVA_EXPORT void KVA_STDCALL StarteKorvana_getVorschaubild(
    KvaByteArray* Vorschaubild, KvaWindowHandle AppHandle, KvaWideString Datenbank,
    KvaWideString DBUser, KvaWideString DBPasswort, KvaWideString IDAuftrag,
    KvaWideString Marktdatenserver, KvaWideString Benutzer, KvaWideString Passwort,
    KvaBool Messagezeigen);

KVA_EXPORT KvaBool KVA_STDCALL StarteKorvana_ablaufGeocoding(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBUser,
    KvaWideString DBPasswort, KvaWideString Benutzer, KvaWideString Passwort,
    KvaWideString IDAuftrag);

KVA_EXPORT KvaBool KVA_STDCALL StarteKorvana_ablaufKaufeKartenprodukte(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBUser,
    KvaWideString DBPasswort, KvaWideString Benutzer, KvaWideString Passwort, KvaWideString Modul,
    KvaWideString IDAuftrag);

KVA_EXPORT KvaBool KVA_STDCALL StarteKorvana_ablaufDownloadRechnungen(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBUser,
    KvaWideString DBPasswort, KvaWideString Benutzer, KvaWideString Passwort, KvaWideString Modul,
    KvaWideString IDAuftrag);

KVA_EXPORT KvaBool KVA_STDCALL StarteKorvana_checkForDownloads(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBUser,
    KvaWideString DBPasswort, KvaWideString Benutzer, KvaWideString Passwort, KvaWideString Modul,
    KvaWideString IDAuftrag, KvaBool Messagezeigen);

KVA_EXPORT KvaBool KVA_STDCALL StarteKorvana_Downloadwiederholen(
    KvaWindowHandle AppHandle, KvaWideString Datenbank, KvaWideString DBUser,
    KvaWideString DBPasswort, KvaWideString Benutzer, KvaWideString Passwort, KvaWideString Modul,
    KvaWideString IDAuftrag, KvaBool Messagezeigen);

} // extern "C"

// Function types for hosts that load the library at run time.
using StarteKorvanaFn = decltype(&StarteKorvana);
using StarteKorvana_CalcVergleichsmieteFn = decltype(&StarteKorvana_CalcVergleichsmiete);
using StarteKorvana_getVorschaubildFn = decltype(&StarteKorvana_getVorschaubild);
using StarteKorvana_ablaufGeocodingFn = decltype(&StarteKorvana_ablaufGeocoding);
using StarteKorvana_KartenFn = decltype(&StarteKorvana_ablaufKaufeKartenprodukte);
using StarteKorvana_DownloadsFn = decltype(&StarteKorvana_checkForDownloads);
