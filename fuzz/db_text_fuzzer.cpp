// libFuzzer target: the conversions of texts that go into or come out of the job database
// (numbers and dates in the local and the German formats, Windows-1252 text). A text converted
// to Windows-1252 and back must stay what it was after the first conversion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/error.h"
#include "common/locale.h"
#include "common/text.h"
#include "hostdb/datum_text.h"
#include "hostdb/db_value.h"
#include "hostdb/umwandlung.h"

namespace {

template <typename Convert> void tryConvert(Convert convert) {
    try {
        convert();
    } catch (const kva::KvaError&) {
        // Refusing a text that is no number is the expected outcome.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kva;
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const Locale& locale : {Locale::german(), Locale::current()}) {
        Locale::setCurrent(locale);
        tryConvert([&] { hostdb::textZuInteger(input); });
        tryConvert([&] { hostdb::textZuZahl(input); });
        tryConvert([&] { hostdb::punktTextZuZahl(input); });
        if (const auto stamp = hostdb::parseDatumZeit(locale, input)) {
            hostdb::formatDatumZeit(locale, *stamp);
        }
        tryConvert([&] { hostdb::asNumber(hostdb::DbValue(input)); });
        tryConvert([&] { hostdb::asInteger(hostdb::DbValue(input)); });
    }
    const std::string utf8 = text::cp1252ToUtf8(input);
    if (text::cp1252ToUtf8(text::utf8ToCp1252(utf8)) != utf8) {
        std::abort();
    }
    text::utf8ToCp1252(input);
    return 0;
}
