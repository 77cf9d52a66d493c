#include "web_pages.h"

#include "soap_answer.h"

namespace shopsim {

namespace {

// serviceDescription turns each name into one portType entry and one binding entry, so a name
// added here appears in both. The names go into the XML unescaped and must therefore stay plain
// element names.
const char* const kOperations[] = {"getVersion",
                                   "getVornixUid",
                                   "setVornixPDFBewertung",
                                   "getPdfNachweisByObjektkennung",
                                   "getGekaufteDaten",
                                   "getTolvernSoftwareUid",
                                   "getErgebnis",
                                   "clearSession",
                                   "getStadtplan",
                                   "getVornixBewertungsparameter",
                                   "getPdfNachweisByTolvernSoftwareUid",
                                   "getVornixURLByTolvernSoftwareUid",
                                   "getVornixErgebnisParameter",
                                   "setVornixErgebnisParameter",
                                   "isUserValidBexo",
                                   "getVergleichsmieteBexo",
                                   "dienstleistungenFuerStandort",
                                   "isUserValid",
                                   "mietrechnerStandardAbruf",
                                   "getIDAttribut",
                                   "erzeugeUndVersendeEinzelnachweis",
                                   "ueberpruefeDienstleistungStandort",
                                   "dienstleistungenFuerAdresse",
                                   "ueberpruefeDienstleistung",
                                   "ueberpruefeGutscheinCodes",
                                   "dienstleistungenKaufen",
                                   "getPdfNachweis",
                                   "getGeocodingURL",
                                   "getGeocodingResult"};

// Only the title is escaped here. The body goes in as finished markup, so callers must escape
// every request value before they pass it.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + xmlEscape(title) +
           "</title></head><body>" + body + "</body></html>";
}

// httplib collects query parameters and URL-encoded form fields in the same params, so GET and
// POST both show up here. A parameter uid=7 becomes an item with id "uid" and the text "uid=7"; a
// request without parameters gives an empty list.
std::string formFields(const httplib::Request& request) {
    std::string list = "<ul>";
    for (const auto& [name, value] : request.params) {
        list += "<li id=\"" + xmlEscape(name) + "\">" + xmlEscape(name) + "=" + xmlEscape(value) +
                "</li>";
    }
    return list + "</ul>";
}

// A script that raises an error with the message while the page loads: a real browser reports
// it to its host, the headless browser reads the message from the attribute.
std::string scriptError(const std::string& message) {
    const std::string escaped = xmlEscape(message);
    return "<script data-script-error=\"" + escaped + "\">throw new Error(\"" + escaped +
           "\");</script>";
}

// Only the value is escaped, so the name must be a fixed text from the code and not come from a
// request.
std::string textInput(const std::string& name, const std::string& value) {
    return "<input type=\"text\" name=\"" + name + "\" value=\"" + xmlEscape(value) + "\">";
}

// The land register's order details: district and sheet must be given.
std::string grundbuchSeite(const std::string& path, const httplib::Request& request) {
    // An absent parameter reads as an empty string, so a first GET shows empty fields, while a
    // POST shows the submitted values again.
    const std::string bezirk = request.get_param_value("grundbuchbezirk");
    const std::string blatt = request.get_param_value("blatt");
    std::string body = "<h1>Grundbuchauszug</h1><form name=\"form\" id=\"form\" method=\"post\" "
                       "action=\"" +
                       xmlEscape(path) + "\">" + textInput("grundbuchbezirk", bezirk) +
                       textInput("blatt", blatt) + "</form>";
    // Each POST raises exactly one script error, even on success, so the outcome always reaches
    // the host the same way. With a district but an empty sheet the message starts with
    // "Validierungsfehler"; with both filled it is "Validierung OK". Only emptiness is tested, so
    // a single blank counts as given. A GET adds no script.
    if (request.method == "POST") {
        body += scriptError(bezirk.empty() || blatt.empty()
                                ? "Validierungsfehler: Bitte geben Sie Grundbuchbezirk und "
                                  "Blatt an."
                                : "Validierung OK");
    }
    return page("Konfiguration Grundbuchauszug", body);
}

// The form posts back to the path it was requested from, and the hidden field carries the product
// name along. Submitted values are not shown again: WB_Eingabe is empty after a POST too.
std::string konfigurationsSeite(const std::string& product, const std::string& path) {
    return page("Konfiguration " + product,
                "<form name=\"form\" id=\"form\" method=\"post\" action=\"" + xmlEscape(path) +
                    "\"><input type=\"hidden\" name=\"produkt\" value=\"" + xmlEscape(product) +
                    "\">" + textInput("WB_Eingabe", "") + "</form>");
}

// A terms document showing the scenario's text; null in the scenario: not found (404).
void addTermsPdf(httplib::Server& server, RequestLog& log, const std::string& path,
                 const Json& scenario, const char* key, const char* defaultText) {
    // Three cases are kept apart: an absent key gives the default text, a null gives 404, and a
    // text is used as it stands. The contains test must come first so that the lookup only touches
    // a key that exists.
    const bool missing = scenario.contains(key) && scenario[key].is_null();
    const std::string content = missing ? "" : makePdf(scenario.value(key, defaultText));
    // The PDF is made once at registration and copied into the handler, so later changes to the
    // scenario do not alter the answer.
    server.Get(path, [&log, missing, content](const httplib::Request& request,
                                              httplib::Response& response) {
        // Recorded before the 404 branch, so requests for a missing document show up in the log as
        // well.
        log.add(request, "web");
        if (missing) {
            response.status = 404;
            response.set_content(page("Nicht gefunden", "<h1>404</h1>"), "text/html");
            return;
        }
        response.set_content(content, "application/pdf");
    });
}

} // namespace

std::string serviceDescription(const std::string& ns, const std::string& endpoint) {
    std::string portType;
    std::string binding;
    // Both fragments grow in one pass because the portType and the binding are separate sections
    // of the document. For getVersion the input message is tns:getVersion and the output message
    // tns:getVersionResponse.
    for (const char* operation : kOperations) {
        const std::string name = operation;
        portType += "<operation name=\"" + name + "\"><input message=\"tns:" + name +
                    "\"/><output message=\"tns:" + name + "Response\"/></operation>";
        binding += "<operation name=\"" + name +
                   "\"><soap:operation soapAction=\"\"/><input><soap:body use=\"literal\"/>"
                   "</input><output><soap:body use=\"literal\"/></output></operation>";
    }
    // The same ns fills xmlns:tns and targetNamespace; if they differed, the tns: references would
    // no longer point at the names defined here.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:tns=\"" +
           xmlEscape(ns) + "\" targetNamespace=\"" + xmlEscape(ns) +
           "\" name=\"WebShopAbrechnungWSService\">"
           "<portType name=\"WebShopAbrechnungWS\">" +
           portType +
           "</portType><binding name=\"WebShopAbrechnungWSPortBinding\" "
           "type=\"tns:WebShopAbrechnungWS\"><soap:binding "
           "transport=\"http://schemas.xmlsoap.org/soap/http\" style=\"document\"/>" +
           binding +
           "</binding><service name=\"WebShopAbrechnungWSService\">"
           "<port name=\"WebShopAbrechnungWSPort\" binding=\"tns:WebShopAbrechnungWSPortBinding\">"
           "<soap:address location=\"" +
           xmlEscape(endpoint) + "\"/></port></service></definitions>";
}

void addWebPages(httplib::Server& server, const Json& scenario, RequestLog& log,
                 const WebFault& fault) {
    addTermsPdf(server, log, "/Nutzungsbedingungen_Tolvern.pdf", scenario, "agb1",
                "Nutzungsbedingungen");
    addTermsPdf(server, log, "/Datenschutz_Tolvern.pdf", scenario, "agb2", "Datenschutz");
    const auto checkout = [&log, fault](const httplib::Request& request,
                                        httplib::Response& response) {
        log.add(request, "web");
        if (fault(kKasseFehler, request, response)) {
            return;
        }
        response.set_content(page("Kasse", "<h1>Online-Bewertung</h1>" + formFields(request)),
                             "text/html; charset=utf-8");
    };
    server.Get("/QZKorvana/faces/direkt_kasse_extern.xhtml", checkout);
    server.Post("/QZKorvana/faces/direkt_kasse_extern.xhtml", checkout);
    server.Get("/QZKorvana/geocoding.xhtml", [&log](const httplib::Request& request,
                                                    httplib::Response& response) {
        log.add(request, "web");
        response.set_content(page("Geocoding", "<h1>Position ändern</h1><p id=\"adresse\">" +
                                                   xmlEscape(request.get_param_value("adresse")) +
                                                   "</p><div id=\"karte\"></div>"),
                             "text/html; charset=utf-8");
    });
    server.Get("/vornix/bewertung",
               [&log](const httplib::Request& request, httplib::Response& response) {
                   log.add(request, "web");
                   response.set_content(
                       page("Bewertung", "<h1>Online-Bewertung</h1><p id=\"uid\">" +
                                             xmlEscape(request.get_param_value("uid")) + "</p>"),
                       "text/html; charset=utf-8");
               });
    const auto konfiguration = [&log](const httplib::Request& request,
                                      httplib::Response& response) {
        log.add(request, "web");
        const std::string product = request.matches[1].str();
        response.set_content(product == "Grundbuchauszug"
                                 ? grundbuchSeite(request.path, request)
                                 : konfigurationsSeite(product, request.path),
                             "text/html; charset=utf-8");
    };
    server.Get(R"(/QZKorvana/konfig/([^/]+))", konfiguration);
    server.Post(R"(/QZKorvana/konfig/([^/]+))", konfiguration);
}

} // namespace shopsim
