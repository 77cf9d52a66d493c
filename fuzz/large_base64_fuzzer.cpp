// libFuzzer target, structure-aware: the input chooses a payload, how its base64 text is laid
// out (line breaks, a foreign character, a cut) and how the answer arrives (piece size, the
// announced size, read or lent); the target builds a getErgebnis answer around it. Payloads
// reach 1.5 MiB, so the background decoder, the text split into pieces and the reservation from the
// announced size all run. An answer left intact must give back exactly the payload.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/error.h"
#include "ports/input_stream.h"
#include "shop/base64.h"
#include "shop/record_codec.h"
#include "shop/soap_response.h"

namespace kva::shop::fuzz {
namespace {

struct ErgebnisAnswer {
    std::shared_ptr<kartenWS> karte;
};

template <typename V> void describe(V& v, ErgebnisAnswer& r) {
    v.field("return", r.karte);
}

// The input's bytes taken one after the other; zero once they are used up.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }
    std::uint32_t word() { return static_cast<std::uint32_t>(byte()) << 8 | byte(); }
    // What is left of the input.
    std::string rest() const {
        return std::string(reinterpret_cast<const char*>(data_) + position_, size_ - position_);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// An answer body that arrives in pieces of one size and announces a size of its own; it lends
// its pieces where they lie, as the Linux transfer does, when asked to.
class PieceStream : public platform::InputStream {
public:
    PieceStream(std::string data, std::size_t piece, std::size_t announced, bool lending)
        : data_(std::move(data)), piece_(piece), announced_(announced), lending_(lending) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = std::min({size, piece_, data_.size() - position_});
        std::memcpy(buffer, data_.data() + position_, count);
        position_ += count;
        return count;
    }
    std::size_t sizeHint() const override { return announced_; }
    bool lends() const override { return lending_; }
    std::size_t lend(const platform::LentPieceTaker& take) override {
        const std::size_t count = std::min(piece_, data_.size() - position_);
        const std::string_view piece(data_.data() + position_, count);
        position_ += count;
        if (count > 0) {
            take(piece);
        }
        return count;
    }

private:
    std::string data_;
    std::size_t piece_;
    std::size_t announced_;
    bool lending_;
    std::size_t position_ = 0;
};

// Mostly small; one kind in four up to 1.5 MiB, large enough for the background decoder (from
// 1 MiB of text).
ByteArray payloadFrom(Choices& choices, const std::string& seed) {
    const std::size_t size = (choices.byte() & 3) == 3 ? std::size_t{choices.word()} * 24
                                                       : std::size_t{choices.word()} % 4096;
    ByteArray payload(size);
    for (std::size_t i = 0; i < size; ++i) {
        payload[i] = seed.empty() ? static_cast<std::uint8_t>(i * 31 + i / 253)
                                  : static_cast<std::uint8_t>(seed[i % seed.size()] + i / 4096);
    }
    return payload;
}

// Line breaks every n characters (0: none), as some servers write them.
std::string withLineBreaks(const std::string& text, std::size_t every) {
    if (every == 0) {
        return text;
    }
    std::string out;
    out.reserve(text.size() + text.size() / every * 2);
    for (std::size_t i = 0; i < text.size(); i += every) {
        out.append(text, i, every);
        out += "\r\n";
    }
    return out;
}

} // namespace
} // namespace kva::shop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kva::shop;
    fuzz::Choices choices(data, size);
    const std::uint8_t layout = choices.byte();
    const std::size_t piece = 1 + std::size_t{choices.word()} * 4;
    const std::uint8_t announce = choices.byte() % 4;
    const std::size_t lineEvery = (layout & 1) ? 1 + choices.byte() : 0;
    const bool foreign = (layout & 2) != 0;
    const bool cut = (layout & 4) != 0;
    const bool lending = (layout & 8) != 0;
    const std::size_t where = choices.word();
    const char foreignChar = static_cast<char>(choices.byte());
    const ByteArray payload = fuzz::payloadFrom(choices, choices.rest());

    std::string text = fuzz::withLineBreaks(base64Encode(payload), lineEvery);
    if (foreign && !text.empty()) {
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(where % text.size()), foreignChar);
    }
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope "
                       "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                       "<ns2:getErgebnisResponse xmlns:ns2=\"http://ws.korvana.example/\">"
                       "<return><status>OK</status><ergebnis>" +
                       text +
                       "</ergebnis><report>QUJD</report></return></ns2:getErgebnisResponse>"
                       "</S:Body></S:Envelope>";
    if (cut) {
        body.resize(where * 64 % (body.size() + 1));
    }
    const std::size_t announced[] = {0, body.size(), body.size() / 2, body.size() * 2};
    // At most 64 Ki pieces an answer: single bytes over megabytes only measure the instrumentation.
    fuzz::PieceStream input(body, std::max(piece, body.size() / 65536), announced[announce],
                            lending);
    AnswerInfo info{200, "text/xml", " - URL:http://fuzz/ - SOAPAction:\"\""};
    fuzz::ErgebnisAnswer answer;
    try {
        readSoapResponse(input, "getErgebnis", info,
                         [&](SoapReader& reader) { readFields(reader, answer); });
    } catch (const kva::KvaError&) {
        return 0;
    }
    // Line breaks are allowed inside base64; a foreign character or a cut may still leave a
    // readable answer, but an intact one must decode to exactly the payload.
    if (!foreign && !cut &&
        (!answer.karte || answer.karte->ergebnis != payload ||
         answer.karte->report != ByteArray{'A', 'B', 'C'})) {
        std::abort();
    }
    return 0;
}
