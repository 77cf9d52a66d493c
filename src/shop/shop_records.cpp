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
    // user's settings read it before the flows accept it.
    if (Locale::current().parseDouble(text::replaceAll(*ergebnis_, ".", ","))) {
        ergebnisstring = *ergebnis_;
    }
}

} // namespace kva::shop
