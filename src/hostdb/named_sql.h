#pragma once
// Statements are written with named parameters (":ID"); the client API takes positional ones
// ("?"). A name may stand at several places; each place is one position.
#include <string>
#include <vector>

namespace kva::hostdb {

struct PositionalSql {
    std::string sql;                // the statement with "?" in place of every parameter
    std::vector<std::string> names; // the parameter name of each "?", upper case, in order
};

// Parameters inside quoted texts, quoted names and comments are left alone.
PositionalSql toPositional(const std::string& namedSql);

} // namespace kva::hostdb
