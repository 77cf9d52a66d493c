/*
 * Walks the record parameters of an operation against their schemas and returns the first problem
 * as a German sentence, or an empty string. recordProblem picks the record type by parameter name,
 * and checkRecord descends into nested records. Names, order, repeats and presence are checked;
 * the text of simple fields is not.
 */
#include "request_check.h"

#include <map>
#include <vector>

#include "record_schemas.h"

namespace shopsim {
namespace {

// Record types of the parameters that carry records.
const std::map<std::string, std::string>& parameterTypes() {
    // Each type named here must have a schema, because checkRecord relies on finding one.
    static const std::map<std::string, std::string> types = {
        {"benutzerdatenWS", "benutzerdatenWS"},
        {"dienstleistungenWS", "dienstleistungWS"},
        {"dienstleistungWS", "dienstleistungWS"},
        {"standortWS", "standortWS"},
        {"adresseWS", "adresseWS"},
        {"attributeWS", "attributWS"}};
    return types;
}

std::string listType(const std::string& type) {
    // "list:attributWS" gives "attributWS"; a type without the five-character prefix gives an
    // empty string, which callers read as "not a list".
    return type.rfind("list:", 0) == 0 ? type.substr(5) : std::string();
}

std::size_t indexOf(const Schema& schema, const std::string& name) {
    for (std::size_t i = 0; i < schema.size(); ++i) {
        if (name == schema[i].name) {
            return i;
        }
    }
    return schema.size();
}

std::string checkRecord(const XmlNode& node, const std::string& type) {
    // A nil element stands for an absent record, so its required fields are not asked for.
    if (node.nil) {
        return {};
    }
    const Schema& schema = *schemaOf(type);
    std::vector<bool> seen(schema.size());
    std::size_t last = 0;
    for (const XmlNode& child : node.children) {
        const std::size_t i = indexOf(schema, child.name);
        const std::string where = " in " + type;
        if (i == schema.size()) {
            return "unbekanntes Element " + child.name + where;
        }
        const std::string item = listType(schema[i].type);
        // last is the position of the preceding child. In adresseWS, land (0) after ort (5) is
        // refused here, while an equal position passes on to the check for repeats.
        if (i < last) {
            return "Element " + child.name + where + " steht nach " + schema[last].name;
        }
        if (seen[i] && item.empty()) {
            return "Element " + child.name + where + " doppelt";
        }
        seen[i] = true;
        last = i;
        const std::string fieldType = item.empty() ? schema[i].type : item;
        if (schemaOf(fieldType)) {
            if (std::string problem = checkRecord(child, fieldType); !problem.empty()) {
                return problem;
            }
        }
    }
    // Presence can only be judged once all children are seen; an empty coordinatesWS that is not
    // nil fails on lat.
    for (std::size_t i = 0; i < schema.size(); ++i) {
        if (schema[i].required && !seen[i]) {
            return "Pflichtelement " + std::string(schema[i].name) + " fehlt in " + type;
        }
    }
    return {};
}

} // namespace

std::string recordProblem(const XmlNode& operation) {
    for (const XmlNode& parameter : operation.children) {
        const auto type = parameterTypes().find(parameter.name);
        if (type == parameterTypes().end()) {
            continue;
        }
        if (std::string problem = checkRecord(parameter, type->second); !problem.empty()) {
            return problem;
        }
    }
    return {};
}

} // namespace shopsim
