#include "shop/WebShopAbrechnungWSService.h"

#include <optional>
#include <type_traits>

#include "common/error.h"
#include "shop/record_codec.h"
#include "shop/service_addresses.h"
#include "shop/shop_settings.h"
#include "shop/soap_response.h"
#include "shop/soap_transport.h"
#include "shop/wsdl_reader.h"

namespace kva::shop {
namespace {

// The answer's "return" element seen as the only field of a record.
template <typename T> struct ReturnValue { T value{}; };

// Gives only the element name and the place of the value; what happens to them is up to the
// visitor v. This lets a bare string or bool be read the same way as a record with named fields.
template <typename V, typename T> void describe(V& v, ReturnValue<T>& r) {
    v.field("return", r.value);
}

// The element name under which a Bd is sent. The operations that take one write it as their first
// parameter.
const char* const kBd = "benutzerdatenWS";

// Puts the common German introduction before the reason. The address has to be in the reason
// already, because nothing is added here.
std::string wsdlFailure(const std::string& reason) {
    return "Die Dienstbeschreibung (WSDL) konnte nicht geladen werden: " + reason;
}

} // namespace

WebShopAbrechnungWS::WebShopAbrechnungWS(bool useWsdl, std::string address,
                                         std::shared_ptr<HttpTransport> transport)
    : useWsdl_(useWsdl), address_(std::move(address)), transport_(std::move(transport)) {
    // Without a description the address is the endpoint itself, so resolveEndpoint() finds it set
    // and sends no request of its own. The member is read here because the parameter has been
    // moved from.
    if (!useWsdl_) {
        endpoint_ = address_;
    }
}

// Returns the endpoint, loading the service description if it is not known yet. A non-empty
// endpoint_ is the mark that it is known. After a failure it stays empty, so the next operation
// tries the load again. The returned reference is to the member and lives as long as the proxy.
const std::string& WebShopAbrechnungWS::resolveEndpoint() {
    if (!endpoint_.empty()) {
        return endpoint_;
    }
    platform::HttpRequest request;
    request.url = address_;
    // The errors of this step name the description's address, since the endpoint is not known yet.
    std::string suffix = " - URL:" + address_;
    std::unique_ptr<platform::HttpResponse> response;
    try {
        response = transport_->send(request);
    } catch (const KvaError& e) {
        throw KvaError(wsdlFailure(e.what() + suffix));
    }
    // Only 200 counts as a description. A 404, for example, ends as "Die Dienstbeschreibung (WSDL)
    // konnte nicht geladen werden: HTTP-Status 404 - URL:" and the address. exchange() has no such
    // check and passes the status on instead.
    if (response->status() != 200) {
        throw KvaError(wsdlFailure("HTTP-Status " + std::to_string(response->status()) + suffix));
    }
    TransportStream body(*response, suffix);
    std::string endpoint;
    try {
        endpoint = readWsdlEndpoint(body, kServiceName, kPortName);
    } catch (const TransportError& e) {
        // The suffix is not appended here, unlike in the other failures, because the stream was
        // already given it when it was built.
        throw KvaError(wsdlFailure(e.what()));
    }
    // An endpoint may have been found although the body broke off. Such a result is refused here,
    // before it can be kept for later calls.
    if (!body.cutOff().empty()) {
        throw KvaError(wsdlFailure(body.cutOff() + suffix));
    }
    // Stored only after all checks, because any non-empty value would be used by every later call
    // without another look.
    endpoint_ = endpoint;
    return endpoint_;
}

void WebShopAbrechnungWS::exchange(const char* operation,
                                   const std::function<void(FieldWriter&)>& writeParameters,
                                   const std::function<void(SoapReader&)>& readResponse,
                                   Anfrage art, const Base64Following* following) {
    const std::string& endpoint = resolveEndpoint();
    SoapWriter writer(operation, kServiceNamespace);
    FieldWriter fields(writer);
    writeParameters(fields);

    platform::HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""}};
    request.body = writer.finish();
    request.idempotent = art == Anfrage::Wiederholbar;

    AnswerInfo info;
    info.suffix = exchangeSuffix(endpoint);
    std::unique_ptr<platform::HttpResponse> response;
    try {
        response = transport_->send(request);
    } catch (const platform::HttpAnswerLostError& e) {
        throw KaufAntwortVerloren(e.what() + info.suffix);
    } catch (const platform::HttpTooLargeError&) {
        // The shop was reached: its answer is refused, with a message of its own.
        throw;
    } catch (const KvaError& e) {
        throw TransportError(e.what() + info.suffix);
    }
    info.httpStatus = response->status();
    info.contentType = response->header("Content-Type");
    TransportStream body(*response, info.suffix);
    if (art == Anfrage::Wiederholbar || info.httpStatus != 200) {
        // An error status is the shop's refusal: it booked nothing.
        readAnswer(body, [&] { readSoapResponse(body, operation, info, readResponse, following); });
        return;
    }
    try {
        readAnswer(body, [&] { readSoapResponse(body, operation, info, readResponse, following); });
    } catch (const KvaError& e) {
        // The shop took the purchase in hand; what it answered did not arrive readable.
        throw KaufAntwortVerloren(e.what() + info.suffix);
    }
}

// A missing boolean or status result would read as false or "OK" and pass for an answer, so
// these two must be present; every other result takes its empty value when missing.
template <typename Result>
Result WebShopAbrechnungWS::call(const char* operation,
                                 const std::function<void(FieldWriter&)>& writeParameters,
                                 Anfrage art, const Base64Following* following) {
    constexpr bool kMustBePresent = std::is_same_v<Result, bool> || ShopEnum<Result>;
    using Stored = std::conditional_t<kMustBePresent, std::optional<Result>, Result>;
    ReturnValue<Stored> result;
    exchange(
        operation, writeParameters, [&](SoapReader& reader) { readFields(reader, result); }, art,
        following);
    if constexpr (kMustBePresent) {
        if (!result.value) {
            missingElement(std::string(operation) + "Response", "return");
        }
        return *result.value;
    } else {
        return std::move(result.value);
    }
}

std::string WebShopAbrechnungWS::getVersion() {
    return call<std::string>("getVersion", [](FieldWriter&) {});
}

std::string WebShopAbrechnungWS::getVornixUid(const Bd& bd, const std::string& zugriffsLogId) {
    return call<std::string>("getVornixUid", [&](FieldWriter& w) {
        w.param(kBd, bd);
        // Written with a small "d" here but as "zugriffsLogID" in other operations. XML names are
        // case-sensitive, so the spellings must not be unified.
        w.param("zugriffsLogId", zugriffsLogId);
    });
}

ByteArray WebShopAbrechnungWS::setVornixPDFBewertung(const std::string& uid,
                                                     const std::optional<ByteArray>& pdfDatei,
                                                     const std::string& bewertungsUID,
                                                     bool sendePDFNachweis) {
    // A missing result becomes an empty array, so the caller cannot tell "no document" from "empty
    // document". The other methods returning ByteArray do the same.
    return call<std::optional<ByteArray>>("setVornixPDFBewertung",
                                          [&](FieldWriter& w) {
                                              w.param("uid", uid);
                                              // Handed over as an optional, so the writer still
                                              // sees whether a document was given at all.
                                              w.param("pdfDatei", pdfDatei);
                                              w.param("bewertungsUID", bewertungsUID);
                                              w.param("sendePDFNachweis", sendePDFNachweis);
                                          })
        .value_or(ByteArray{});
}

ByteArray WebShopAbrechnungWS::getPdfNachweisByObjektkennung(const Bd& bd,
                                                             const std::string& objektkennung) {
    return call<std::optional<ByteArray>>("getPdfNachweisByObjektkennung",
                                          [&](FieldWriter& w) {
                                              w.param(kBd, bd);
                                              w.param("objektkennung", objektkennung);
                                          })
        .value_or(ByteArray{});
}

dienstleistungWSListe
WebShopAbrechnungWS::getGekaufteDaten(const Bd& bd,
                                      const dienstleistungWSListe& dienstleistungenWS) {
    return call<dienstleistungWSListe>("getGekaufteDaten", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("dienstleistungenWS", dienstleistungenWS);
    });
}

// An answer without a "return" element gives a null pointer, not an error. This holds for all
// methods here that return a shared_ptr, so callers must check before use.
std::shared_ptr<stringStatusWS> WebShopAbrechnungWS::getTolvernSoftwareUid(const Bd& bd) {
    return call<std::shared_ptr<stringStatusWS>>("getTolvernSoftwareUid",
                                                 [&](FieldWriter& w) { w.param(kBd, bd); });
}

std::shared_ptr<kartenWS> WebShopAbrechnungWS::getErgebnis(const Bd& bd,
                                                           const std::string& transaktionsID,
                                                           const std::string& zugriffsLogID,
                                                           const std::string& angefragteDaten,
                                                           Base64Follower* ergebnisDatei) {
    const Base64Following following{"ergebnis", ergebnisDatei};
    return call<std::shared_ptr<kartenWS>>(
        "getErgebnis",
        [&](FieldWriter& w) {
            w.param(kBd, bd);
            w.param("transaktionsID", transaktionsID);
            w.param("zugriffsLogID", zugriffsLogID);
            w.param("angefragteDaten", angefragteDaten);
        },
        Anfrage::Wiederholbar, ergebnisDatei != nullptr ? &following : nullptr);
}

// Sends the same operation name as the longer form but never hands angefragteDaten to the writer.
// Calling the longer form with an empty string does hand it over, so the two are not
// interchangeable.
std::shared_ptr<kartenWS> WebShopAbrechnungWS::getErgebnis(const Bd& bd,
                                                           const std::string& transaktionsID,
                                                           const std::string& zugriffsLogID) {
    return call<std::shared_ptr<kartenWS>>("getErgebnis", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("transaktionsID", transaktionsID);
        w.param("zugriffsLogID", zugriffsLogID);
    });
}

std::string WebShopAbrechnungWS::clearSession(const Bd& bd) {
    return call<std::string>("clearSession", [&](FieldWriter& w) { w.param(kBd, bd); });
}

std::shared_ptr<kartenWS>
WebShopAbrechnungWS::getStadtplan(const Bd& bd, const std::shared_ptr<standortWS>& standortWS) {
    return call<std::shared_ptr<kartenWS>>("getStadtplan", [&](FieldWriter& w) {
        w.param(kBd, bd);
        // In this body standortWS means the parameter, which hides the type of the same name. The
        // same applies to adresseWS and dienstleistungWS in the methods below.
        w.param("standortWS", standortWS);
    });
}

std::shared_ptr<vornixRueckgabeparameterWS>
WebShopAbrechnungWS::getVornixBewertungsparameter(const std::string& uid) {
    return call<std::shared_ptr<vornixRueckgabeparameterWS>>(
        "getVornixBewertungsparameter", [&](FieldWriter& w) { w.param("uid", uid); });
}

std::shared_ptr<byteArrayStatusWS>
WebShopAbrechnungWS::getPdfNachweisByTolvernSoftwareUid(const Bd& bd,
                                                        const std::string& tolvernSoftwareUid) {
    return call<std::shared_ptr<byteArrayStatusWS>>(
        "getPdfNachweisByTolvernSoftwareUid", [&](FieldWriter& w) {
            w.param(kBd, bd);
            w.param("tolvernSoftwareUid", tolvernSoftwareUid);
        });
}

std::shared_ptr<stringStatusWS>
WebShopAbrechnungWS::getVornixURLByTolvernSoftwareUid(const Bd& bd,
                                                      const std::string& tolvernSoftwareUid) {
    return call<std::shared_ptr<stringStatusWS>>(
        "getVornixURLByTolvernSoftwareUid", [&](FieldWriter& w) {
            w.param(kBd, bd);
            w.param("tolvernSoftwareUid", tolvernSoftwareUid);
        });
}

std::shared_ptr<stringStatusWS>
WebShopAbrechnungWS::getVornixErgebnisParameter(const Bd& bd, const std::string& tolvernSoftwareUid,
                                                vornixParameterName parameterName) {
    return call<std::shared_ptr<stringStatusWS>>("getVornixErgebnisParameter", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("tolvernSoftwareUid", tolvernSoftwareUid);
        w.param("parameterName", parameterName);
    });
}

// Three of the four arguments are strings, so the compiler does not notice if they are swapped;
// only the element names below tie each to its meaning.
status WebShopAbrechnungWS::setVornixErgebnisParameter(const std::string& korvanaUid,
                                                       vornixParameterName parameterName,
                                                       const std::string& parameterValue,
                                                       const std::string& vornixUid) {
    return call<status>("setVornixErgebnisParameter", [&](FieldWriter& w) {
        w.param("korvanaUid", korvanaUid);
        w.param("parameterName", parameterName);
        w.param("parameterValue", parameterValue);
        w.param("vornixUid", vornixUid);
    });
}

// False means that the shop answered false. An unreachable shop, a fault or a missing result
// raises an error instead, so callers must not treat the two alike.
bool WebShopAbrechnungWS::isUserValidBexo(const Bd& bd) {
    return call<bool>("isUserValidBexo", [&](FieldWriter& w) { w.param(kBd, bd); });
}

// Takes the same parameters as mietrechnerStandardAbruf but calls another operation and returns a
// record, not a bare string. The year and the other figures travel as text and are not checked
// here.
std::shared_ptr<stringStatusWS> WebShopAbrechnungWS::getVergleichsmieteBexo(
    const Bd& bd, const std::shared_ptr<adresseWS>& adresseWS, const std::string& baujahr,
    const std::string& ausstattung, const std::string& bodenrichtwert) {
    return call<std::shared_ptr<stringStatusWS>>("getVergleichsmieteBexo", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("adresseWS", adresseWS);
        w.param("baujahr", baujahr);
        w.param("ausstattung", ausstattung);
        w.param("bodenrichtwert", bodenrichtwert);
    });
}

dienstleistungenFuerStandortResponse
WebShopAbrechnungWS::dienstleistungenFuerStandort(const Bd& bd,
                                                  const std::shared_ptr<standortWS>& standortWS) {
    // Despite its name, the result type is read from the "return" element like any other result,
    // not from the answer element around it.
    return call<dienstleistungenFuerStandortResponse>("dienstleistungenFuerStandort",
                                                      [&](FieldWriter& w) {
                                                          w.param(kBd, bd);
                                                          w.param("standortWS", standortWS);
                                                      });
}

bool WebShopAbrechnungWS::isUserValid(const Bd& bd) {
    return call<bool>("isUserValid", [&](FieldWriter& w) { w.param(kBd, bd); });
}

std::string WebShopAbrechnungWS::mietrechnerStandardAbruf(
    const Bd& bd, const std::shared_ptr<adresseWS>& adresseWS, const std::string& baujahr,
    const std::string& ausstattung, const std::string& bodenrichtwert) {
    return call<std::string>("mietrechnerStandardAbruf", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("adresseWS", adresseWS);
        w.param("baujahr", baujahr);
        w.param("ausstattung", ausstattung);
        w.param("bodenrichtwert", bodenrichtwert);
    });
}

std::string WebShopAbrechnungWS::getIDAttribut(const Bd& bd, const std::string& attributName) {
    return call<std::string>("getIDAttribut", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("attributName", attributName);
    });
}

void WebShopAbrechnungWS::erzeugeUndVersendeEinzelnachweis(const Bd& bd,
                                                           const std::string& transaktionsID) {
    exchange(
        "erzeugeUndVersendeEinzelnachweis",
        [&](FieldWriter& w) {
            w.param(kBd, bd);
            w.param("transaktionsID", transaktionsID);
        },
        [](SoapReader& reader) { reader.skip(); }, Anfrage::Wiederholbar);
}

status WebShopAbrechnungWS::ueberpruefeDienstleistungStandort(
    const Bd& bd, const std::shared_ptr<standortWS>& standortWS,
    const std::shared_ptr<dienstleistungWS>& dienstleistungWS,
    const Array_Of_attributWS& attributeWS) {
    return call<status>("ueberpruefeDienstleistungStandort", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("standortWS", standortWS);
        w.param("dienstleistungWS", dienstleistungWS);
        w.param("attributeWS", attributeWS);
    });
}

dienstleistungWSListe
WebShopAbrechnungWS::dienstleistungenFuerAdresse(const Bd& bd,
                                                 const std::shared_ptr<adresseWS>& adresseWS) {
    return call<dienstleistungWSListe>("dienstleistungenFuerAdresse", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("adresseWS", adresseWS);
    });
}

status WebShopAbrechnungWS::ueberpruefeDienstleistung(
    const Bd& bd, const std::shared_ptr<adresseWS>& adresseWS,
    const std::shared_ptr<dienstleistungWS>& dienstleistungWS,
    const Array_Of_attributWS& attributeWS) {
    return call<status>("ueberpruefeDienstleistung", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("adresseWS", adresseWS);
        w.param("dienstleistungWS", dienstleistungWS);
        w.param("attributeWS", attributeWS);
    });
}

// The list passed in is const and stays as it was; the outcome is only in the returned list.
dienstleistungWSListe
WebShopAbrechnungWS::ueberpruefeGutscheinCodes(const Bd& bd,
                                               const dienstleistungWSListe& dienstleistungenWS) {
    return call<dienstleistungWSListe>("ueberpruefeGutscheinCodes", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("dienstleistungenWS", dienstleistungenWS);
    });
}

dienstleistungWSListe
WebShopAbrechnungWS::dienstleistungenKaufen(const Bd& bd,
                                            const dienstleistungWSListe& dienstleistungenWS) {
    return call<dienstleistungWSListe>(
        "dienstleistungenKaufen",
        [&](FieldWriter& w) {
            w.param(kBd, bd);
            w.param("dienstleistungenWS", dienstleistungenWS);
        },
        Anfrage::Kauf);
}

ByteArray WebShopAbrechnungWS::getPdfNachweis(const Bd& bd, const std::string& transaktionsID,
                                              const std::string& zugriffsLogID, bool daten) {
    return call<std::optional<ByteArray>>("getPdfNachweis",
                                          [&](FieldWriter& w) {
                                              w.param(kBd, bd);
                                              w.param("transaktionsID", transaktionsID);
                                              w.param("zugriffsLogID", zugriffsLogID);
                                              w.param("daten", daten);
                                          })
        .value_or(ByteArray{});
}

std::string WebShopAbrechnungWS::getGeocodingURL(const Bd& bd, const std::string& suchAdresse) {
    return call<std::string>("getGeocodingURL", [&](FieldWriter& w) {
        w.param(kBd, bd);
        w.param("suchAdresse", suchAdresse);
    });
}

// Sends only the Bd and no search text, unlike getGeocodingURL. The result is null when the answer
// holds none.
std::shared_ptr<standortWS> WebShopAbrechnungWS::getGeocodingResult(const Bd& bd) {
    return call<std::shared_ptr<standortWS>>("getGeocodingResult",
                                             [&](FieldWriter& w) { w.param(kBd, bd); });
}

std::unique_ptr<WebShopAbrechnungWS> CreateWebShopProxy(bool useWsdl, const std::string& address,
                                                        std::shared_ptr<HttpTransport> transport) {
    std::string target = address;
    if (target.empty()) {
        // The default must follow the same flag the constructor gets, because the flag decides
        // whether the address is loaded as a description or posted to directly.
        target = useWsdl ? serviceDescriptionAddress() : endpointAddress();
    }
    // The constructor takes the pointer as it is, and both transport() and the requests
    // dereference it, so an empty one is replaced here. A transport passed in stays shared with
    // the caller, whose later changes to its options apply to the following requests.
    if (!transport) {
        transport = std::make_shared<HttpTransport>();
    }
    return std::make_unique<WebShopAbrechnungWS>(useWsdl, std::move(target), std::move(transport));
}

} // namespace kva::shop
