#pragma once
// The shop's records as its schema declares them: every field in wire order with its type.
#include <string>
#include <vector>

namespace shopsim {

// The type of the service record's fields that only the client sends (after the shop's own).
inline constexpr const char* kClientSide = "clientSide";

struct Field {
    const char* name;
    const char* type; // a simple type, a record name, "list:" record, or kClientSide
    bool required;
};

using Schema = std::vector<Field>;

// The fields of a record type; nullptr for a simple type.
const Schema* schemaOf(const std::string& type);

} // namespace shopsim
