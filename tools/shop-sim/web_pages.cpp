#include "web_pages.h"

#include "soap_answer.h"

namespace shopsim {

namespace {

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

std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + xmlEscape(title) +
           "</title></head><body>" + body + "</body></html>";
}

std::string formFields(const httplib::Request& request) {
    std::string list = "<ul>";
    for (const auto& [name, value] : request.params) {
        list += "<li id=\"" + xmlEscape(name) + "\">" + xmlEscape(name) + "=" + xmlEscape(value) +
                "</li>";
    }
    return list + "</ul>";
}

void addPdf(httplib::Server& server, const std::string& path, std::string content) {
    server.Get(path, [content](const httplib::Request&, httplib::Response& response) {
        response.set_content(content, "application/pdf");
    });
}

} // namespace

std::string serviceDescription(const std::string& ns, const std::string& endpoint) {
    std::string portType;
    std::string binding;
    for (const char* operation : kOperations) {
        const std::string name = operation;
        portType += "<operation name=\"" + name + "\"><input message=\"tns:" + name +
                    "\"/><output message=\"tns:" + name + "Response\"/></operation>";
        binding += "<operation name=\"" + name +
                   "\"><soap:operation soapAction=\"\"/><input><soap:body use=\"literal\"/>"
                   "</input><output><soap:body use=\"literal\"/></output></operation>";
    }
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

void addWebPages(httplib::Server& server, const Json& scenario) {
    addPdf(server, "/Nutzungsbedingungen_Tolvern.pdf",
           makePdf(scenario.value("agb1", "Nutzungsbedingungen")));
    addPdf(server, "/Datenschutz_Tolvern.pdf", makePdf(scenario.value("agb2", "Datenschutz")));
    const auto checkout = [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(page("Kasse", "<h1>Online-Bewertung</h1>" + formFields(request)),
                             "text/html; charset=utf-8");
    };
    server.Get("/QZKorvana/faces/direkt_kasse_extern.xhtml", checkout);
    server.Post("/QZKorvana/faces/direkt_kasse_extern.xhtml", checkout);
    server.Get("/QZKorvana/geocoding.xhtml", [](const httplib::Request& request,
                                                httplib::Response& response) {
        response.set_content(page("Geocoding", "<h1>Position ändern</h1><p id=\"adresse\">" +
                                                   xmlEscape(request.get_param_value("adresse")) +
                                                   "</p><div id=\"karte\"></div>"),
                             "text/html; charset=utf-8");
    });
    server.Get("/vornix/bewertung",
               [](const httplib::Request& request, httplib::Response& response) {
                   response.set_content(
                       page("Bewertung", "<h1>Online-Bewertung</h1><p id=\"uid\">" +
                                             xmlEscape(request.get_param_value("uid")) + "</p>"),
                       "text/html; charset=utf-8");
               });
    server.Get(R"(/QZKorvana/konfig/([^/]+))", [](const httplib::Request& request,
                                                  httplib::Response& response) {
        const std::string product = xmlEscape(request.matches[1].str());
        response.set_content(
            page("Konfiguration " + product,
                 "<form name=\"form\" id=\"form\" method=\"post\"><input type=\"hidden\" "
                 "name=\"produkt\" value=\"" +
                     product + "\"><input type=\"text\" name=\"WB_Eingabe\" value=\"\"></form>"),
            "text/html; charset=utf-8");
    });
}

} // namespace shopsim
