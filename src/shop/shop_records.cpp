#include "shop/shop_records.h"

#include "common/locale.h"
#include "common/text.h"

namespace kva::shop {

void dienstleistungWS::setErgebnis(OptionalText value) {
    ergebnis_ = std::move(value);
    if (!ergebnis_) {
        ergebnisstring.clear();
        return;
    }
    // The shop writes "." as decimal separator; the value must read as a number the way the
    // user's settings read it (with their separator in its place) before the flows accept it.
    const Locale& locale = Locale::current();
    if (locale.parseDouble(
            text::replaceAll(*ergebnis_, ".", std::string(1, locale.decimalSeparator)))) {
        ergebnisstring = *ergebnis_;
    }
}

} // namespace kva::shop
