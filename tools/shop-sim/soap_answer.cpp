/*
 * Turns a scenario value and its type name into XML text. renderReturn writes the return elements,
 * renderElement and renderRecord call each other down through nested records, and scalarText ends
 * the descent at simple types. The envelope functions then wrap the finished text. Text is escaped
 * at the point where it enters the XML, so rendered parts must not be escaped again.
 */
#include "soap_answer.h"

#include <stdexcept>

#include "record_schemas.h"

namespace shopsim {

namespace {

std::string scalarText(const Json& value, const std::string& type) {
    // Comes first because the JSON value describes the bytes and may itself be a string.
    if (type == "base64Binary") {
        return base64Encode(bytesFromDescription(value));
    }
    if (value.is_string()) {
        return xmlEscape(value.get<std::string>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    // Supplies the content of required fields that the scenario omits, such as "false" for
    // gutscheinValid.
    if (value.is_null()) {
        return type == "boolean" ? "false" : "0";
    }
    return value.dump();
}

void renderElement(std::string& out, const std::string& name, const Json& value,
                   const std::string& type);

void renderRecord(std::string& out, const Json& value, const Schema& schema) {
    // Driven by the schema, so the scenario's key order has no effect and a key unknown to the
    // schema is not written.
    for (const auto& field : schema) {
        const std::string type = field.type;
        // type is a std::string, so this compares the text and not the pointers.
        if (type == kClientSide) {
            continue;
        }
        if (!value.contains(field.name)) {
            if (field.required) {
                renderElement(out, field.name, Json(), type);
            }
            continue;
        }
        const Json& fieldValue = value[field.name];
        if (type.rfind("list:", 0) == 0) {
            // A list has no enclosing element: two attributes give two attributeWS elements, an
            // empty list gives none.
            for (const auto& item : fieldValue) {
                renderElement(out, field.name, item, type.substr(5));
            }
            continue;
        }
        renderElement(out, field.name, fieldValue, type);
    }
}

void renderElement(std::string& out, const std::string& name, const Json& value,
                   const std::string& type) {
    // The xsi prefix is declared in responseEnvelope, so this element is only valid inside that
    // envelope.
    if (value.is_null() && type == "base64Binary") {
        out += "<" + name + " xsi:nil=\"true\"/>";
        return;
    }
    out += "<" + name + ">";
    if (const Schema* schema = schemaOf(type)) {
        renderRecord(out, value, *schema);
    } else {
        out += scalarText(value, type);
    }
    out += "</" + name + ">";
}

} // namespace

std::string xmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Goes through the input once, so the ampersands it inserts are not escaped again. Apostrophes
    // stay as they are; attribute values therefore need double quotes.
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string renderReturn(const Json& value, const std::string& type) {
    std::string out;
    if (type.rfind("list:", 0) == 0) {
        for (const auto& item : value) {
            renderElement(out, "return", item, type.substr(5));
        }
        return out;
    }
    // A null base64Binary is still written as a nil element and a null boolean as "false".
    if (value.is_null() && type != "base64Binary" && type != "boolean") {
        return out; // an absent result
    }
    renderElement(out, "return", value, type);
    return out;
}

std::string responseEnvelope(const std::string& ns, const std::string& operation,
                             const std::string& returns) {
    // returns goes in unescaped because it is already XML, and operation has to be usable as an
    // element name.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><S:Body><ns2:" +
           operation + "Response xmlns:ns2=\"" + xmlEscape(ns) + "\">" + returns +
           "</ns2:" + operation + "Response></S:Body></S:Envelope>";
}

std::string faultEnvelope(const std::string& faultstring) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><S:Fault>"
           "<faultcode>S:Server</faultcode><faultstring>" +
           xmlEscape(faultstring) + "</faultstring></S:Fault></S:Body></S:Envelope>";
}

} // namespace shopsim
