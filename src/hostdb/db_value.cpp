/*
 * Holds the conversions between database values and the types callers work with, and the named
 * parameters of a statement. Each conversion tests the alternatives of the variant in turn and
 * hands text on to the converters in umwandlung.h, so a NULL falls through to the last line and
 * comes back as an empty optional.
 */
#include "hostdb/db_value.h"

#include <cmath>

#include "common/error.h"
#include "common/locale.h"
#include "common/text.h"
#include "hostdb/datum_text.h"
#include "hostdb/umwandlung.h"

namespace kva::hostdb {

DbParams::DbParams(std::initializer_list<std::pair<const std::string, DbValue>> values) {
    for (const auto& [name, value] : values) {
        set(name, value);
    }
}

DbParams& DbParams::set(const std::string& name, DbValue value) {
    // An upper-case key makes "id" and "ID" one entry, so setting a name again replaces the
    // earlier value; find must fold names in the same way.
    values_[text::toUpperAscii(name)] = std::move(value);
    return *this;
}

const DbValue* DbParams::find(const std::string& name) const {
    const auto it = values_.find(text::toUpperAscii(name));
    return it == values_.end() ? nullptr : &it->second;
}

bool isNull(const DbValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

std::optional<std::string> asText(const DbValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return Locale::current().formatGeneral(*d);
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    if (const auto* t = std::get_if<DbTimestamp>(&value)) {
        // A timestamp of exactly 00:00:00 cannot be told from a pure date and is shown without a
        // time.
        const bool midnight = t->hour == 0 && t->minute == 0 && t->second == 0;
        return midnight ? formatDatum(Locale::current(), *t)
                        : formatDatumZeit(Locale::current(), *t);
    }
    return std::nullopt;
}

std::optional<double> asNumber(const DbValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return textZuZahl(*s);
    }
    if (std::holds_alternative<DbTimestamp>(value)) {
        throw KvaError("Ein Datum ist kein gültiger Gleitkommawert.");
    }
    return std::nullopt;
}

std::optional<std::int64_t> asInteger(const DbValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        // Halves round away from zero here, 2.5 to 3 and -2.5 to -3, whereas ganzzahlText rounds
        // ties to even.
        return std::llround(*d);
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return textZuInteger(*s);
    }
    if (std::holds_alternative<DbTimestamp>(value)) {
        throw KvaError("Ein Datum ist kein gültiger Integerwert.");
    }
    return std::nullopt;
}

} // namespace kva::hostdb
