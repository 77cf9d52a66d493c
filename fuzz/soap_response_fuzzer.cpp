// libFuzzer target: arbitrary bytes as the shop's answer to a call.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/error.h"
#include "ports/memory_stream.h"
#include "shop/record_codec.h"
#include "shop/soap_response.h"

namespace kva::shop::fuzz {

// Every kind of result at once, each under its own element name.
struct AnyAnswer {
    dienstleistungWSListe services;
    std::shared_ptr<kartenWS> karte;
    std::shared_ptr<vornixRueckgabeparameterWS> vornix;
    std::shared_ptr<standortWS> standort;
    std::shared_ptr<byteArrayStatusWS> bytes;
    std::shared_ptr<stringStatusWS> text;
    std::optional<ByteArray> pdf;
    std::string version;
    status state = status::OK;
    bool valid = false;
};

template <typename V> void describe(V& v, AnyAnswer& r) {
    v.field("return", r.services);
    v.field("karte", r.karte);
    v.field("vornix", r.vornix);
    v.field("standort", r.standort);
    v.field("bytes", r.bytes);
    v.field("text", r.text);
    v.field("pdf", r.pdf);
    v.field("version", r.version);
    v.field("state", r.state);
    v.field("valid", r.valid);
}

} // namespace kva::shop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kva::shop;
    kva::platform::MemoryInputStream input(std::string(reinterpret_cast<const char*>(data), size));
    AnswerInfo info{200, "text/xml", " - URL:http://fuzz/ - SOAPAction:\"\""};
    try {
        readSoapResponse(input, "fuzz", info, [](SoapReader& reader) {
            fuzz::AnyAnswer answer;
            readFields(reader, answer);
        });
    } catch (const kva::KvaError&) {
        // Refusing bad input with the application's error is the expected outcome.
    }
    return 0;
}
