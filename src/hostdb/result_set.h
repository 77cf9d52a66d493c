#pragma once
// The rows a statement returned, read completely before its transaction ends.
#include <string>
#include <string_view>
#include <vector>

#include "hostdb/db_value.h"

namespace kva::hostdb {

class ResultSet {
public:
    std::vector<std::string> columns; // names (aliases) as the database returns them
    std::vector<std::vector<DbValue>> rows;

    bool empty() const { return rows.empty(); }
    // Column by name (without regard to case) of a row; raises KvaError for an unknown name.
    const DbValue& value(std::size_t row, std::string_view column) const;
    // The first row's column; NULL when there is no row.
    const DbValue& first(std::string_view column) const;

private:
    std::size_t index(std::string_view column) const;
};

} // namespace kva::hostdb
