#pragma once
// Values that go into and come out of statements. A missing value (std::monostate) is NULL.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace kva::hostdb {

struct DbTimestamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const DbTimestamp&) const = default;
};

using DbValue = std::variant<std::monostate, std::int64_t, double, std::string, DbTimestamp>;

// Statement parameters by name (without the colon; names are compared without regard to case).
class DbParams {
public:
    DbParams() = default;
    DbParams(std::initializer_list<std::pair<const std::string, DbValue>> values);
    DbParams& set(const std::string& name, DbValue value);
    // The value of the name; nullptr when it was not given.
    const DbValue* find(const std::string& name) const;

private:
    std::map<std::string, DbValue> values_; // upper-case names
};

bool isNull(const DbValue& value);
// The value as the database layer shows it as text: integers as digits, numbers in the general
// local format, dates in the local short date format (with the time when it is not midnight).
std::optional<std::string> asText(const DbValue& value);
// Raise the conversion error of the value's text when it is not a number.
std::optional<double> asNumber(const DbValue& value);
std::optional<std::int64_t> asInteger(const DbValue& value);

} // namespace kva::hostdb
