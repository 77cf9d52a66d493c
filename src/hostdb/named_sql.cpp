/*
 * Rewrites a statement with named parameters in one pass from left to right. Quoted parts and
 * comments are copied whole by the two helpers, so a colon inside them is never examined;
 * elsewhere a colon followed by a name character becomes "?". Names are recorded once per place,
 * so "A = :id OR B = :ID" yields "A = ? OR B = ?" with the names ID, ID.
 */
#include "hostdb/named_sql.h"

#include "common/text.h"

namespace kva::hostdb {
namespace {

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

// Copies a quoted part (text or quoted name) starting at i; returns the index after it.
std::size_t copyQuoted(const std::string& in, std::size_t i, std::string& out) {
    const char quote = in[i];
    out += in[i++];
    while (i < in.size()) {
        out += in[i];
        // Inside 'it''s' the second quote is followed by another, so both are copied and the text
        // goes on. Without a closing quote the copy runs to the end.
        if (in[i++] == quote) {
            if (i < in.size() && in[i] == quote) { // doubled quote inside
                out += in[i++];
                continue;
            }
            break;
        }
    }
    return i;
}

// Copies up to and including the terminator; returns the index after it.
std::size_t copyUntil(const std::string& in, std::size_t i, const std::string& end,
                      std::string& out) {
    const std::size_t stop = in.find(end, i);
    // A comment without its terminator, such as a "--" on the last line, takes the rest of the
    // statement.
    const std::size_t next = stop == std::string::npos ? in.size() : stop + end.size();
    out.append(in, i, next - i);
    return next;
}

} // namespace

PositionalSql toPositional(const std::string& namedSql) {
    PositionalSql result;
    const std::string& in = namedSql;
    for (std::size_t i = 0; i < in.size();) {
        const char c = in[i];
        if (c == '\'' || c == '"') {
            i = copyQuoted(in, i, result.sql);
        } else if (c == '-' && i + 1 < in.size() && in[i + 1] == '-') {
            i = copyUntil(in, i, "\n", result.sql);
        } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
            i = copyUntil(in, i, "*/", result.sql);
        } else if (c == ':' && i + 1 < in.size() && isNameChar(in[i + 1])) {
            std::size_t end = i + 1;
            while (end < in.size() && isNameChar(in[end])) {
                ++end;
            }
            // For ":ID" at i = 0, end is 3 and two characters are taken.
            result.names.push_back(text::toUpperAscii(in.substr(i + 1, end - i - 1)));
            result.sql += '?';
            i = end;
        } else {
            result.sql += c;
            ++i;
        }
    }
    return result;
}

} // namespace kva::hostdb
