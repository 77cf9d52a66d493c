/*
 * Builds byte contents in memory from short JSON descriptions and encodes bytes as base64.
 * bytesFromDescription picks the generator: a string is returned unchanged, while an object is
 * matched by key and passed to makePdf, makePng or a plain fill. The results depend only on the
 * arguments, so equal descriptions give equal bytes.
 */
#include "generated_files.h"

#include <array>
#include <stdexcept>

namespace shopsim {

std::string makePdf(const std::string& text) {
    const std::string stream = "BT /F1 12 Tf 72 720 Td (" + text + ") Tj ET";
    const std::array<std::string, 5> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string pdf = "%PDF-1.4\n";
    // Six entries for five objects: entry 0 is the mandatory head of the free list. Each entry
    // must be exactly 20 bytes, hence the space before the newline.
    std::string xref = "xref\n0 6\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        char offset[32];
        // The offset is taken before the object is appended, so it points at the object's first
        // byte; object 1 gets 0000000009, the length of the header line.
        std::snprintf(offset, sizeof offset, "%010zu 00000 n \n", pdf.size());
        xref += offset;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xrefOffset = pdf.size();
    pdf += xref + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xrefOffset) +
           "\n%%EOF\n";
    return pdf;
}

// The result has exactly size bytes, signature included, but never fewer than 8.
std::string makePng(std::size_t size) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string filler;
    filler.reserve(size);
    // Varied bytes, so that the base64 text is not one repeated character.
    for (std::size_t i = 0; png.size() + filler.size() < size; ++i) {
        filler.push_back(static_cast<char>((i * 131 + (i >> 8)) & 0xff));
    }
    return png + filler;
}

// Keys are tested in a fixed order and the first match wins, so an object with both "pdf" and
// "bytes" yields a PDF. A value matching nothing throws.
std::string bytesFromDescription(const Json& description) {
    if (description.is_string()) {
        return description.get<std::string>();
    }
    if (description.contains("pdf")) {
        return makePdf(description["pdf"].get<std::string>());
    }
    if (description.contains("png")) {
        return makePng(description["png"].get<std::size_t>());
    }
    if (description.contains("mb")) {
        return makePng(description["mb"].get<std::size_t>() * 1024 * 1024);
    }
    if (description.contains("bytes")) {
        return std::string(description["bytes"].get<std::size_t>(), 'x');
    }
    throw std::runtime_error("unknown byte description: " + description.dump());
}

std::string base64Encode(const std::string& bytes) {
    static const char* const digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
    }
    // One byte left over: "M" (77) gives the 6-bit values 19 and 16, so the output is "TQ==".
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
    }
    return out;
}

} // namespace shopsim
