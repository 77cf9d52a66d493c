/*
 * Turns numbers into names and folders: a service number into the product name, and an order with
 * its module number into the folder of its report. getGutachtPfad takes the base folder from the
 * registry or else from a fixed default and appends the order's file reference, cleaned by
 * ordnername. The lookup tables are built on first use and answer unknown numbers with an empty
 * text.
 */
#include <map>

#include "common/text.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/umwandlung.h"
#include "logging/nxLogging.h"
#include "ports/files.h"
#include "ports/registry.h"

namespace kva::hostdb {
namespace {

std::string Get_ProduktnameModul(int ModulNr) {
    static const std::map<int, std::string> namen = {
        {4, "Bexo"}, {8, "Pemtaro"}, {16, "Sendrik"}, {18, "Ravix2000"}};
    const auto it = namen.find(ModulNr);
    return it == namen.end() ? std::string() : it->second;
}

std::string Get_ProduktordnerModul(int ModulNr) {
    static const std::map<int, std::string> ordner = {
        {8, "ov_pemtaro"}, {16, "ov_sendrik"}, {18, "ov_ravix"}};
    const auto it = ordner.find(ModulNr);
    return it == ordner.end() ? std::string() : it->second;
}

// The six codes are Ä, Ö, Ü, ä, ö and ü. The letter ß is not among them, nor are the dot, the
// blank and both slashes.
bool erlaubtImOrdnernamen(char32_t c) {
    return c == '#' || c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z') || c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xE4 ||
           c == 0xF6 || c == 0xFC;
}

// The file reference as a folder name: every character outside the allowed set becomes "_".
std::string ordnername(const std::string& aktenzeichen) {
    std::string name;
    // A character beyond the 16-bit range arrives as two units. The first gives "_" and the second
    // is skipped, so one character gives one "_".
    for (const char16_t unit : text::utf8ToUtf16(aktenzeichen)) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            continue; // second half of a character already replaced
        }
        // "12/34 ß" becomes "12_34__". Since slashes are replaced too, the result is a single
        // folder level.
        name += erlaubtImOrdnernamen(unit) ? text::utf16ToUtf8(std::u16string(1, unit)) : "_";
    }
    return name;
}

} // namespace

std::string Tdm_datenbanken::getProduktName(const std::string& serviceID) {
    static const std::map<int, std::string> namen = {
        {20, "Liegenschaftskarte"},
        {22, "Offline-Liegenschaftskarte"},
        {23, "Liegenschaftskarte (eingeschränkte Nutzungsbedingungen)"},
        {24, "Offline-Liegenschaftskarte (eingeschränkte Nutzungsbedingungen)"},
        {25, "Stadtplan"},
        {26, "Übersichtskarte"},
        {27, "Bodenrichtwertkarte"},
        {28, "Grundbuchauszug"},
        {29, "Bodenrichtwertkarte (eingeschränkte Nutzungsbedingungen)"},
        {30, "Lagepläne (inkl. Liegenschaftskarte)"},
        {31, "Falk-Stadtplan"},
        {32, "Falk-Übersichtskarte"},
        {36, "ZelvoReport"},
        {37, "ZelvoIndex"},
        {46, "Preisspiegel Wohnmieten"}};
    const auto it = namen.find(textZuInteger(serviceID));
    return it == namen.end() ? std::string() : it->second;
}

std::string Tdm_datenbanken::getGutachtPfad(const std::string& IDAuftrag, int ModulNr) {
    // Read outside the try block below, so a database error reaches the caller and does not fall
    // back to the default folder.
    const std::string a = ordnername(getAktenzeichen(IDAuftrag));
    const std::string d =
        "C:\\Programme (x86)\\Ostavin\\" + Get_ProduktordnerModul(ModulNr) + "\\Gutacht\\";
    const std::string k = "Software\\Ostavin\\" + Get_ProduktnameModul(ModulNr) + "\\Dateiablage";
    std::string base = d;
    try {
        // A configured folder takes precedence; without the value, base keeps the default.
        if (const auto value = platform::registry::readString(k, "Gutachten")) {
            base = *value;
        }
    } catch (const std::exception& e) {
        log::error("getGutachtPfad", e.what()); // an unreadable value counts as missing
        base = d;
    }
    // Either kind of slash counts as an ending, so a configured folder may be given with or
    // without one.
    if (!text::endsWith(base, "\\") && !text::endsWith(base, "/")) {
        base += platform::pathSeparator();
    }
    // An order without a file reference yields the base folder itself. The path is only put
    // together here; no folder is created.
    return base + a;
}

} // namespace kva::hostdb
