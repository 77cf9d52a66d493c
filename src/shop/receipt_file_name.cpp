#include "shop/receipt_file_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/files.h"

namespace kva::shop {

namespace {

constexpr std::string_view kVerboteneZeichen = "<>:\"/\\|?*";
constexpr const char* kErsatzname = "Transaktionsnachweis.pdf";

std::string letzteKomponente(const std::string& name) {
    const auto trenner = name.find_last_of("/\\");
    return trenner == std::string::npos ? name : name.substr(trenner + 1);
}

bool istGeraetename(const std::string& name) {
    // Windows treats "CON.pdf" like "CON": only the part before the first dot counts.
    std::string stamm = name.substr(0, name.find('.'));
    while (!stamm.empty() && stamm.back() == ' ') {
        stamm.pop_back();
    }
    std::transform(stamm.begin(), stamm.end(), stamm.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static const std::array<std::string_view, 4> feste = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(feste.begin(), feste.end(), stamm) != feste.end()) {
        return true;
    }
    return stamm.size() == 4 && (stamm.starts_with("COM") || stamm.starts_with("LPT")) &&
           stamm[3] >= '1' && stamm[3] <= '9';
}

bool istRandzeichen(char c) {
    return c == '.' || c == ' ';
}

} // namespace

std::string sichererDateiname(const std::string& Dateiname) {
    std::string name = letzteKomponente(Dateiname);
    for (char& c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7f || kVerboteneZeichen.find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    const auto anfang = std::find_if_not(name.begin(), name.end(), istRandzeichen);
    const auto ende = std::find_if_not(name.rbegin(), name.rend(), istRandzeichen).base();
    name = anfang < ende ? std::string(anfang, ende) : std::string();
    if (name.empty()) {
        return kErsatzname;
    }
    if (istGeraetename(name)) {
        return "_" + name;
    }
    return name;
}

std::string dateipfad(const std::string& Verzeichnis, const std::string& Dateiname) {
    if (Verzeichnis.ends_with('\\') || Verzeichnis.ends_with('/')) {
        return Verzeichnis + Dateiname;
    }
    return Verzeichnis + platform::pathSeparator() + Dateiname;
}

} // namespace kva::shop
