#include "shop/receipt_file_name.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/text.h"
#include "ports/crypto.h"
#include "ports/files.h"

namespace kva::shop {

namespace {

constexpr std::u16string_view kVerboteneZeichen = u"<>:\"/\\|?*";
constexpr const char* kErsatzname = "Transaktionsnachweis.pdf";
// Counted in UTF-8 bytes with the dot, so ".pdf" has 4. A longer tail does not count as an
// extension and is cut like the rest of the name.
constexpr std::size_t kLaengsteEndung = 16;

bool istSteuerzeichen(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Characters that reorder the text around them when a name is shown.
bool istRichtungszeichen(char16_t c) {
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool istUnsicher(char16_t c) {
    return istSteuerzeichen(c) || istRichtungszeichen(c) ||
           kVerboteneZeichen.find(c) != std::u16string_view::npos;
}

bool istRandzeichen(char16_t c) {
    return c == u'.' || c == u' ';
}

// Expects a name already trimmed by ohneRand; with a leading blank, " CON" would not be
// recognised.
bool istGeraetename(const std::u16string& name) {
    // Windows treats "CON.pdf" and "CON .pdf" like "CON": only the part before the first dot
    // counts, without trailing blanks.
    std::u16string stamm = name.substr(0, name.find(u'.'));
    while (!stamm.empty() && stamm.back() == u' ') {
        stamm.pop_back();
    }
    const std::string gross = text::toUpperAscii(text::utf16ToUtf8(stamm));
    static const std::array<std::string_view, 6> feste = {"CON", "PRN",    "AUX",
                                                          "NUL", "CONIN$", "CONOUT$"};
    if (std::find(feste.begin(), feste.end(), gross) != feste.end()) {
        return true;
    }
    // The length is taken in UTF-16, where a superscript digit is one unit. In gross it takes two
    // bytes, so the digit is read from stamm.
    if (stamm.size() != 4 || !(gross.starts_with("COM") || gross.starts_with("LPT"))) {
        return false;
    }
    const char16_t ziffer = stamm[3];
    return (ziffer >= u'0' && ziffer <= u'9') || ziffer == 0x00b9 || ziffer == 0x00b2 ||
           ziffer == 0x00b3;
}

std::u16string ohneRand(const std::u16string& name) {
    const auto anfang = std::find_if_not(name.begin(), name.end(), istRandzeichen);
    const auto ende = std::find_if_not(name.rbegin(), name.rend(), istRandzeichen).base();
    // With nothing but dots and blanks, anfang stands at the end and ende at the beginning; the
    // comparison then yields an empty string instead of a reversed range.
    return anfang < ende ? std::u16string(anfang, ende) : std::u16string();
}

// The beginning of the name, "~", a fingerprint of the whole name and its extension, so that two
// long names that share their beginning still end in different files.
std::string gekuerzt(const std::string& name, const std::string& ganzerName) {
    const auto punkt = name.find_last_of('.');
    std::string endung;
    if (punkt != std::string::npos && punkt > 0 && name.size() - punkt <= kLaengsteEndung) {
        endung = name.substr(punkt);
    }
    // Taken from the name as received, so long names that differ only in a replaced character
    // still get different marks.
    const std::string marke = "~" + platform::md5Hex(ganzerName).substr(0, 8);
    // With ".pdf" this leaves 120 - 4 - 9 = 107 characters. Even the longest extension leaves 120
    // - 16 - 9 = 95, so the unsigned subtraction cannot wrap.
    const std::size_t platz = kLaengsterDateiname - text::codePointCount(endung) - marke.size();
    std::string anfang = text::cutCodePoints(name.substr(0, name.size() - endung.size()), platz);
    while (!anfang.empty() && (anfang.back() == ' ' || anfang.back() == '.')) {
        anfang.pop_back();
    }
    return anfang + marke + endung;
}

// Whether the job database (Windows-1252) holds the character as it is.
bool istInDatenbankZeichensatz(char16_t c) {
    const std::string zeichen = text::utf16ToUtf8(std::u16string(1, c));
    return text::cp1252ToUtf8(text::utf8ToCp1252(zeichen)) == zeichen;
}

bool istSurrogat(char16_t c) {
    return c >= 0xd800 && c <= 0xdfff;
}

// Unsafe characters and those the database cannot hold become "_" (a character beyond UTF-16's
// first plane, two code units, becomes one "_").
std::u16string ersetzt(const std::u16string& name) {
    std::u16string ergebnis;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (istSurrogat(c)) {
            ergebnis += u'_';
            if (c < 0xdc00 && i + 1 < name.size() && istSurrogat(name[i + 1])) {
                ++i;
            }
            continue;
        }
        ergebnis += istUnsicher(c) || !istInDatenbankZeichensatz(c) ? u'_' : c;
    }
    return ergebnis;
}

bool istKennungszeichen(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

std::string dateistamm(std::initializer_list<std::string_view> ids) {
    std::string stamm;
    std::string ganz;
    bool eindeutig = true;
    bool erste = true;
    for (std::string_view id : ids) {
        if (!erste) {
            stamm += '_';
            ganz += '\n';
        }
        erste = false;
        ganz += id;
        for (const char c : id) {
            eindeutig = eindeutig && istKennungszeichen(c);
            const bool behalten = istKennungszeichen(c) || (c >= 'a' && c <= 'z') || c == '_';
            stamm += behalten ? c : '_';
        }
    }
    if (eindeutig) {
        return stamm;
    }
    return stamm + "~" + platform::md5Hex(ganz).substr(0, 8);
}

std::string sichererDateiname(const std::string& Dateiname) {
    const std::u16string gegeben = text::utf8ToUtf16(Dateiname);
    std::u16string name = ersetzt(gegeben);
    const bool geaendert = name != gegeben;
    name = ohneRand(name);
    if (name.empty()) {
        return kErsatzname;
    }
    if (istGeraetename(name)) {
        name.insert(name.begin(), u'_');
    }
    const std::string ergebnis = text::utf16ToUtf8(name);
    // A name with replaced characters carries the fingerprint of the name it came from, so that
    // "Z/1" and "Z_1" stay two files.
    if (geaendert || text::codePointCount(ergebnis) > kLaengsterDateiname) {
        return gekuerzt(ergebnis, Dateiname);
    }
    return ergebnis;
}

std::string dateipfad(const std::string& Verzeichnis, const std::string& Dateiname) {
    if (Verzeichnis.ends_with('\\') || Verzeichnis.ends_with('/')) {
        return Verzeichnis + Dateiname;
    }
    return Verzeichnis + platform::pathSeparator() + Dateiname;
}

} // namespace kva::shop
