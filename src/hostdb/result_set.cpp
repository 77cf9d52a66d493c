/*
 * Finds cells by column name with a linear search; of several columns with the same name the first
 * is used.
 */
#include "hostdb/result_set.h"

#include "common/error.h"
#include "common/text.h"

namespace kva::hostdb {

std::size_t ResultSet::index(std::string_view column) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (text::equalsIgnoreCase(columns[i], column)) {
            return i;
        }
    }
    throw KvaError("Feld '" + std::string(column) + "' nicht gefunden.");
}

const DbValue& ResultSet::value(std::size_t row, std::string_view column) const {
    return rows.at(row).at(index(column));
}

const DbValue& ResultSet::first(std::string_view column) const {
    static const DbValue null;
    // Looked up before the test for rows, so an unknown name raises an error even for an empty
    // result.
    const std::size_t i = index(column);
    return rows.empty() ? null : rows.front().at(i);
}

} // namespace kva::hostdb
