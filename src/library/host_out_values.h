#pragma once
// Writing results into the host's variables. Strings and byte arrays come from the memory
// manager shared with the host so that it can release them; the previous value of a variable is
// released the way the host's runtime would.
#include <cstdint>
#include <string>
#include <string_view>

#include "library/korvana_exports.h"
#include "shop/byte_array.h"

namespace kva::library {

// -1.0 marks "no value" until the flow has run.
void resetDouble(double* variable);
void writeDouble(double* variable, double value);
void writeBool(KvaBool* variable, bool value);

// The decimal counter text as an integer, -1 when the text is empty. Raises KvaError for a
// text that is not a number (nothing is written then).
void writeCounter(std::int32_t* variable, const std::string& counterText);

// Replaces the variable's 8-bit string with the given ANSI characters (empty: null). Without the
// host's memory manager (Windows) the 8-bit string and byte-array variables are left as they
// are and an error is logged.
void writeAnsiString(KvaAnsiStringVar* variable, std::string_view ansiCharacters);
// Replaces the system string with the UTF-8 text (empty: null).
void writeSysString(KvaSysString* variable, const std::string& utf8);
// Replaces the byte array with the bytes (empty: null).
void writeByteArray(KvaByteArray* variable, const shop::ByteArray& bytes);

} // namespace kva::library
