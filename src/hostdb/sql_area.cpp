/*
 * Owns a descriptor (XSQLDA) together with the value buffers and NULL indicators it points to, and
 * converts between these and DbValue. After the client has described a statement into the area,
 * fit() enlarges it if needed, and then the description has to be repeated. For results,
 * allocateColumns() supplies the buffers that a fetch fills and read() decodes; for parameters,
 * bind() stores a value and overwrites the described type with the one actually sent. Growing
 * replaces the descriptor, buffers and indicators together, so earlier pointers into them become
 * invalid.
 */
#include "hostdb/sql_area.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "common/error.h"
#include "common/text.h"

namespace kva::hostdb {
namespace {

short baseType(const isc::XSQLVAR& v) {
    // Drops the NULL flag in the lowest bit: 497 becomes 496, kSqlLong.
    return static_cast<short>(v.sqltype & ~1);
}

template <typename T> T load(const char* p) {
    // Copied bytewise because a buffer position need not be aligned for T, as with the text length
    // or the second half of a timestamp.
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T> void store(char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// Days since 1 March of year 0 (proleptic Gregorian) <-> civil date.
constexpr std::int32_t dayNumber(int y, int m, int d) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the year. 17 November 1858 gives 678620 for the years, 245 for the months and
    // 16 for the days: 678881.
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * (m - 3) + 2) / 5 + d - 1;
}

// The engine counts days from 17 November 1858.
constexpr std::int32_t kDaysBefore1858 = dayNumber(1858, 11, 17);

DbTimestamp fromDayNumber(std::int32_t n) {
    // An estimate from the mean year of 365.2425 days. It can be one too high, which shows as a
    // negative day of the year and is corrected below.
    std::int64_t y = (10000LL * n + 14780) / 3652425;
    std::int64_t ddd = n - (365 * y + y / 4 - y / 100 + y / 400);
    if (ddd < 0) {
        y -= 1;
        ddd = n - (365 * y + y / 4 - y / 100 + y / 400);
    }
    // Months since March, 0 to 11. For day number 678881, ddd is 261 and mi is 8, which leads back
    // to month 11 and day 17.
    const std::int64_t mi = (100 * ddd + 52) / 3060;
    DbTimestamp t;
    t.year = static_cast<int>(y + (mi + 2) / 12);
    t.month = static_cast<int>((mi + 2) % 12 + 1);
    t.day = static_cast<int>(ddd - (mi * 306 + 5) / 10 + 1);
    return t;
}

DbTimestamp decode(std::int32_t date, std::uint32_t time) {
    DbTimestamp t = fromDayNumber(date + kDaysBefore1858);
    // Fractions of a second are dropped. 450000000 units are 45000 seconds, or 12:30:00.
    const std::uint32_t seconds = time / 10000;
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

double scaled(std::int64_t value, short scale) {
    // The scale is a power of ten, negative for decimals: 12345 with scale -2 is 123.45.
    return scale == 0 ? static_cast<double>(value)
                      : static_cast<double>(value) * std::pow(10.0, scale);
}

DbValue integer(std::int64_t value, short scale) {
    // Unscaled numbers stay integers, since a double cannot hold every 64-bit value exactly.
    if (scale == 0) {
        return value;
    }
    return scaled(value, scale);
}

bool isTextType(short type) {
    return type == isc::kSqlText || type == isc::kSqlVarying;
}

} // namespace

SqlArea::SqlArea(short capacity) {
    allocate(capacity);
}

void SqlArea::allocate(short capacity) {
    // XSQLDA already contains one XSQLVAR, so only capacity - 1 more are added.
    const std::size_t bytes =
        sizeof(isc::XSQLDA) +
        static_cast<std::size_t>(capacity > 1 ? capacity - 1 : 0) * sizeof(isc::XSQLVAR);
    // Rounded up to whole units: 100 bytes in units of 16 make 7. Allocating max_align_t gives the
    // descriptor suitable alignment.
    const std::size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    memory_ = std::make_unique<std::max_align_t[]>(units);
    std::memset(memory_.get(), 0, units * sizeof(std::max_align_t));
    get()->version = isc::kSqldaVersion1;
    get()->sqln = capacity;
    // Sized here and not per column, because sqlind points into indicators_ and resizing it later
    // could move the elements.
    data_.assign(static_cast<std::size_t>(capacity), {});
    indicators_.assign(static_cast<std::size_t>(capacity), 0);
}

bool SqlArea::fit() {
    // Read before allocate(), which clears sqld; count() is then 0 until the next describe.
    const short needed = get()->sqld;
    if (needed <= get()->sqln) {
        return false;
    }
    allocate(needed);
    return true;
}

short SqlArea::count() const {
    return reinterpret_cast<const isc::XSQLDA*>(memory_.get())->sqld;
}

isc::XSQLVAR& SqlArea::var(int index) {
    return get()->sqlvar[index];
}

char* SqlArea::buffer(int index, std::size_t size) {
    auto& data = data_[static_cast<std::size_t>(index)];
    // At least one byte, so that sqldata points to real storage even for an empty text.
    data.assign(size == 0 ? 1 : size, 0);
    isc::XSQLVAR& v = var(index);
    v.sqldata = data.data();
    indicators_[static_cast<std::size_t>(index)] = 0;
    v.sqlind = &indicators_[static_cast<std::size_t>(index)];
    return data.data();
}

void SqlArea::allocateColumns() {
    for (int i = 0; i < count(); ++i) {
        isc::XSQLVAR& v = var(i);
        std::size_t size = static_cast<std::size_t>(v.sqllen);
        switch (baseType(v)) {
        case isc::kSqlVarying:
            // Room for the two-byte length in front of the characters.
            size += 2;
            break;
        case isc::kSqlBlob:
        case isc::kSqlTimestamp:
            // A blob column delivers only its 8-byte id; read() fetches the content through its
            // callback.
            size = 8;
            break;
        default:
            break;
        }
        buffer(i, size);
        v.sqltype = static_cast<short>(v.sqltype | 1); // every column may come back as NULL
    }
}

void SqlArea::bind(int index, const DbValue& value,
                   const std::function<isc::Quad(const std::string&)>& createBlob) {
    isc::XSQLVAR& v = var(index);
    const short described = baseType(v);
    if (isNull(value)) {
        // The described type is kept and only marked nullable. The two extra bytes cover the
        // length prefix of a varying text.
        buffer(index, static_cast<std::size_t>(v.sqllen) + 2);
        v.sqltype = static_cast<short>(described | 1);
        *v.sqlind = -1;
        return;
    }
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        // 2147483647 is still sent as a 32-bit integer, 2147483648 as a 64-bit one.
        const bool small = *i >= std::numeric_limits<std::int32_t>::min() &&
                           *i <= std::numeric_limits<std::int32_t>::max();
        if (small) {
            store(buffer(index, 4), static_cast<std::int32_t>(*i));
            v.sqltype = isc::kSqlLong + 1;
            v.sqllen = 4;
        } else {
            store(buffer(index, 8), *i);
            v.sqltype = isc::kSqlInt64 + 1;
            v.sqllen = 8;
        }
        // The described scale must not remain: with -2 from a NUMERIC column, the value 5 would be
        // taken as 0.05.
        v.sqlscale = 0;
        return;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        store(buffer(index, 8), *d);
        v.sqltype = isc::kSqlDouble + 1;
        v.sqllen = 8;
        v.sqlscale = 0;
        return;
    }
    if (const auto* t = std::get_if<DbTimestamp>(&value)) {
        char* p = buffer(index, 8);
        // Days relative to the engine's day zero, so 18 November 1858 is stored as 1; the time
        // follows in the second four bytes.
        store(p, dayNumber(t->year, t->month, t->day) - kDaysBefore1858);
        store(p + 4,
              static_cast<std::uint32_t>((t->hour * 3600 + t->minute * 60 + t->second) * 10000));
        v.sqltype = isc::kSqlTimestamp + 1;
        v.sqllen = 8;
        return;
    }
    const std::string& utf8 = std::get<std::string>(value);
    if (described == isc::kSqlBlob) {
        store(buffer(index, 8), createBlob(utf8));
        v.sqltype = isc::kSqlBlob + 1;
        return;
    }
    // Text the database's character set cannot hold becomes "?" instead of breaking the row.
    const std::string cp1252 = text::utf8ToCp1252(utf8);
    // sqllen is a short, so a longer text could not state its length. The limit applies to the
    // converted bytes, not the UTF-8 ones.
    if (cp1252.size() > 32767) {
        throw KvaError("Der Text eines Parameters ist zu lang.");
    }
    char* p = buffer(index, cp1252.size());
    std::memcpy(p, cp1252.data(), cp1252.size());
    // For text types the subtype carries the character set and is left as described; for other
    // types it means something else and is cleared.
    if (!isTextType(described)) {
        v.sqlsubtype = 0;
    }
    v.sqltype = isc::kSqlText + 1;
    v.sqllen = static_cast<short>(cp1252.size());
    v.sqlscale = 0;
}

DbValue SqlArea::read(int index,
                      const std::function<std::string(isc::Quad, bool)>& readBlob) const {
    const isc::XSQLVAR& v = const_cast<SqlArea*>(this)->var(index);
    // A negative indicator marks NULL, and the buffer then holds no usable value.
    if (v.sqlind && *v.sqlind < 0) {
        return std::monostate{};
    }
    const char* p = v.sqldata;
    switch (baseType(v)) {
    case isc::kSqlText:
        // Fixed-length text is taken at its full described length, including the blanks that pad
        // it.
        return text::cp1252ToUtf8(std::string_view(p, static_cast<std::size_t>(v.sqllen)));
    case isc::kSqlVarying:
        return text::cp1252ToUtf8(std::string_view(p + 2, load<unsigned short>(p)));
    case isc::kSqlShort:
        return integer(load<std::int16_t>(p), v.sqlscale);
    case isc::kSqlLong:
        return integer(load<std::int32_t>(p), v.sqlscale);
    case isc::kSqlInt64:
        return integer(load<std::int64_t>(p), v.sqlscale);
    case isc::kSqlFloat:
        return static_cast<double>(load<float>(p));
    case isc::kSqlDouble:
    case isc::kSqlDFloat:
        return load<double>(p);
    case isc::kSqlTimestamp:
        return decode(load<std::int32_t>(p), load<std::uint32_t>(p + 4));
    case isc::kSqlTypeDate:
        return decode(load<std::int32_t>(p), 0);
    case isc::kSqlTypeTime:
        // A time has no date of its own, so 30 December 1899 is filled in.
        return decode(dayNumber(1899, 12, 30) - kDaysBefore1858, load<std::uint32_t>(p));
    case isc::kSqlBoolean:
        return static_cast<std::int64_t>(load<unsigned char>(p) != 0);
    case isc::kSqlBlob:
        // Subtype 1 marks a text blob; the flag tells the callback which kind it is reading.
        return readBlob(load<isc::Quad>(p), v.sqlsubtype == 1);
    default:
        throw KvaError("Nicht unterstützter Feldtyp " + std::to_string(baseType(v)) + ".");
    }
}

} // namespace kva::hostdb
