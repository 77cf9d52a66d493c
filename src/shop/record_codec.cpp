/*
 * Converts single values between C++ types and the text in the shop's XML. The parse functions
 * trim the edges, demand that all of the remaining text be valid and otherwise throw a KvaError
 * that names the element; they also read back what the format functions write. FieldWriter and
 * FieldReader call them field by field, so one bad value ends the reading of the whole answer.
 */
#include "shop/record_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/error.h"
#include "shop/base64.h"

namespace kva::shop {
namespace {

// Trims only the edges: " 12 " becomes "12", while "1 2" keeps its blank and is refused later as a
// number. The result points into the caller's text and must not outlive it.
std::string_view collapse(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void wrongValue(std::string_view text, std::string_view element,
                             std::string_view kind) {
    throw KvaError("Der Wert \"" + std::string(text) + "\" des Elements \"" + std::string(element) +
                   "\" in der Antwort des Shops ist " + std::string(kind) + ".");
}

// from_chars accepts no leading plus, so it is removed first. Success also requires that the text
// was used up: "12a" stops at the "a" and is refused, as is a number too large for the type.
template <typename Number> bool parseWhole(std::string_view text, Number& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// The pointer only selects the overload for the enum type; parseEnum passes null, so it must not
// be read.
std::optional<status> enumFromName(std::string_view name, status*) {
    return statusFromName(name);
}
std::optional<clientTyp> enumFromName(std::string_view name, clientTyp*) {
    return clientTypFromName(name);
}
std::optional<vornixParameterName> enumFromName(std::string_view name, vornixParameterName*) {
    return vornixParameterNameFromName(name);
}

std::string_view enumTypeName(status*) {
    return "status";
}
std::string_view enumTypeName(clientTyp*) {
    return "clientTyp";
}
std::string_view enumTypeName(vornixParameterName*) {
    return "vornixParameterName";
}

} // namespace

std::string formatBoolean(bool value) {
    return value ? "true" : "false";
}

std::string formatInt(int value) {
    return std::to_string(value);
}

std::string formatDouble(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // independent of the locale; 32 bytes are enough for that.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool parseBoolean(std::string_view text, std::string_view element) {
    auto value = collapse(text);
    if (value == "true" || value == "1") {
        return true;
    }
    if (value == "false" || value == "0") {
        return false;
    }
    // Does not return, so the function needs no value here. It gets the untrimmed text, so that
    // the message shows what was received.
    wrongValue(text, element, "kein Wahrheitswert");
}

int parseInt(std::string_view text, std::string_view element) {
    int value = 0;
    if (!parseWhole(collapse(text), value)) {
        wrongValue(text, element, "keine ganze Zahl");
    }
    return value;
}

double parseDouble(std::string_view text, std::string_view element) {
    auto value = collapse(text);
    if (value == "INF" || value == "+INF") {
        return HUGE_VAL;
    }
    if (value == "-INF") {
        return -HUGE_VAL;
    }
    if (value == "NaN") {
        return std::nan("");
    }
    // from_chars would also take "inf" and "nan" spelled otherwise; XML allows only digits here.
    bool digitsOnly = std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    });
    double number = 0.0;
    // Empty text passes the character test, since all_of over nothing is true; parseWhole is what
    // refuses it.
    if (!digitsOnly || !parseWhole(value, number)) {
        wrongValue(text, element, "keine Zahl");
    }
    return number;
}

template <ShopEnum E> E parseEnum(std::string_view text, std::string_view element) {
    auto member = enumFromName(collapse(text), static_cast<E*>(nullptr));
    if (!member) {
        wrongValue(text, element,
                   "kein Wert des Aufzählungstyps " +
                       std::string(enumTypeName(static_cast<E*>(nullptr))));
    }
    return *member;
}

// The template's body is visible only in this file, so each enum type needs its instantiation
// here. A new one also needs its overloads of enumFromName and enumTypeName and a place in
// ShopEnum.
template status parseEnum<status>(std::string_view, std::string_view);
template clientTyp parseEnum<clientTyp>(std::string_view, std::string_view);
template vornixParameterName parseEnum<vornixParameterName>(std::string_view, std::string_view);

// An absent array writes nothing, while a present but empty one still writes its element.
void FieldWriter::field(std::string_view name, const std::optional<ByteArray>& value) {
    if (value) {
        writer_.element(name, base64Encode(*value));
    }
}

void missingElement(std::string_view element, std::string_view child) {
    throw KvaError("Im Element \"" + std::string(element) +
                   "\" der Antwort des Shops fehlt das Pflichtelement \"" + std::string(child) +
                   "\".");
}

} // namespace kva::shop
