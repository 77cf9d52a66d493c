#pragma once
// Writing records into a request and reading them from an answer, driven by the field
// descriptions of record_fields.h.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shop/record_fields.h"
#include "shop/soap_reader.h"
#include "shop/soap_writer.h"

namespace kva::shop {

template <typename T>
concept ShopEnum =
    std::same_as<T, status> || std::same_as<T, clientTyp> || std::same_as<T, vornixParameterName>;

std::string formatBoolean(bool value);
std::string formatInt(int value);
std::string formatDouble(double value);

// Values of an answer's element; element names the element for the error text.
bool parseBoolean(std::string_view text, std::string_view element);
int parseInt(std::string_view text, std::string_view element);
double parseDouble(std::string_view text, std::string_view element);
template <ShopEnum E> E parseEnum(std::string_view text, std::string_view element);

// Writes present optional fields, required fields always; absent nested records are left out.
class FieldWriter {
public:
    explicit FieldWriter(SoapWriter& writer) : writer_(writer) {}

    void field(std::string_view name, const OptionalText& value) {
        if (value) {
            writer_.element(name, *value);
        }
    }
    void field(std::string_view name, const std::string& value) { writer_.element(name, value); }
    void field(std::string_view name, bool value) { writer_.element(name, formatBoolean(value)); }
    void field(std::string_view name, int value) { writer_.element(name, formatInt(value)); }
    void field(std::string_view name, double value) { writer_.element(name, formatDouble(value)); }
    template <ShopEnum E> void field(std::string_view name, E value) {
        writer_.element(name, memberName(value));
    }
    template <ShopEnum E> void field(std::string_view name, const std::optional<E>& value) {
        if (value) {
            field(name, *value);
        }
    }
    void field(std::string_view name, const std::optional<ByteArray>& value);
    template <typename R> void field(std::string_view name, const std::shared_ptr<R>& record) {
        if (!record) {
            return;
        }
        writer_.begin(name);
        describe(*this, *record);
        writer_.end(name);
    }
    template <typename R>
    void field(std::string_view name, const std::vector<std::shared_ptr<R>>& list) {
        for (const auto& item : list) {
            field(name, item);
        }
    }
    void ergebnis(std::string_view name, const dienstleistungWS& record) {
        field(name, record.ergebnis());
    }
    void clientSide(std::string_view name, const std::string& value) { field(name, value); }

    // An operation's parameter: always written, an absent record or byte array as nil.
    template <typename T> void param(std::string_view name, const T& value) {
        if constexpr (std::is_same_v<T, std::optional<ByteArray>>) {
            if (!value) {
                writer_.nilElement(name);
                return;
            }
        } else if constexpr (requires { value.get(); }) {
            if (!value) {
                writer_.nilElement(name);
                return;
            }
        }
        field(name, value);
    }

private:
    SoapWriter& writer_;
};

// Reads one child element into the field of that name, if the record has one. A field whose
// element is missing keeps the value the record was created with (false, 0, 0.0, empty).
class FieldReader {
public:
    explicit FieldReader(SoapReader& reader) : reader_(reader), element_(reader.name()) {}

    bool matched() const { return matched_; }

    void field(std::string_view name, OptionalText& value) {
        if (take(name)) {
            value = reader_.readText();
        }
    }
    void field(std::string_view name, bool& value) {
        if (take(name)) {
            value = parseBoolean(reader_.readText(), name);
        }
    }
    void field(std::string_view name, std::optional<bool>& value) {
        if (take(name)) {
            value = parseBoolean(reader_.readText(), name);
        }
    }
    void field(std::string_view name, int& value) {
        if (take(name)) {
            value = parseInt(reader_.readText(), name);
        }
    }
    void field(std::string_view name, double& value) {
        if (take(name)) {
            value = parseDouble(reader_.readText(), name);
        }
    }
    template <ShopEnum E> void field(std::string_view name, E& value) {
        if (take(name)) {
            value = parseEnum<E>(reader_.readText(), name);
        }
    }
    template <ShopEnum E> void field(std::string_view name, std::optional<E>& value) {
        if (take(name)) {
            value = parseEnum<E>(reader_.readText(), name);
        }
    }
    void field(std::string_view name, std::optional<ByteArray>& value) {
        if (take(name)) {
            value.emplace();
            reader_.readBase64(*value);
        }
    }
    void field(std::string_view name, std::string& value) {
        if (take(name)) {
            value = reader_.readText();
        }
    }
    template <typename R> void field(std::string_view name, std::shared_ptr<R>& record);
    template <typename R> void field(std::string_view name, std::vector<std::shared_ptr<R>>& list) {
        std::shared_ptr<R> item;
        field(name, item);
        if (item) {
            list.push_back(std::move(item));
        }
    }
    void ergebnis(std::string_view name, dienstleistungWS& record) {
        if (take(name)) {
            record.setErgebnis(reader_.readAllText());
        }
    }
    // Client-side fields are not expected in an answer; such an element is skipped.
    void clientSide(std::string_view, std::string&) {}

private:
    // Whether the current element is this field with a value; a nil element counts as absent
    // and is skipped.
    bool take(std::string_view name) {
        if (matched_ || element_ != name) {
            return false;
        }
        matched_ = true;
        if (reader_.isNil()) {
            reader_.skip();
            return false;
        }
        return true;
    }

    SoapReader& reader_;
    std::string element_;
    bool matched_ = false;
};

// The error for an answer whose element lacks a child that cannot take a default.
[[noreturn]] void missingElement(std::string_view element, std::string_view child);

// Reads the children of the current element into record, skipping unknown elements.
template <typename R> void readFields(SoapReader& reader, R& record) {
    while (reader.nextChild()) {
        FieldReader fields(reader);
        describe(fields, record);
        if (!fields.matched()) {
            reader.skip();
        }
    }
}

template <typename R> void FieldReader::field(std::string_view name, std::shared_ptr<R>& record) {
    if (!take(name)) {
        return;
    }
    record = std::make_shared<R>();
    readFields(reader_, *record);
}

} // namespace kva::shop
