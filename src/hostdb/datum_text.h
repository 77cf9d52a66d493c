#pragma once
// Dates as text in the local formats (short date "dd.MM.yyyy", long time "hh:mm:ss" and the like).
#include <optional>
#include <string>

#include "common/locale.h"
#include "hostdb/db_value.h"

namespace kva::hostdb {

std::string formatDatum(const Locale& locale, const DbTimestamp& value);
// Date and long time, separated by a blank.
std::string formatDatumZeit(const Locale& locale, const DbTimestamp& value);
// A date, or date and time, written in the locale's formats; empty when the text does not fit.
std::optional<DbTimestamp> parseDatumZeit(const Locale& locale, const std::string& text);
// Today's local date (time of day zero).
DbTimestamp heute();
// The current local date and time.
DbTimestamp jetzt();

} // namespace kva::hostdb
