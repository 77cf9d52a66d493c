/*
 * Copies a window's rectangle from the screen and writes it as a PNG, with the checksums and the
 * zlib framing done here instead of by an image library. saveScreenshot repaints the window, blits
 * it into a 32-bit bitmap, tests whether the pixels differ at all and hands them to writePng. That
 * turns them into RGB rows, packs the rows uncompressed and wraps them in three checksummed
 * chunks. As the source is the screen and not the window, anything lying over the window is
 * captured too.
 */
#include "screenshot.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

#include "ui/win32/dib_info.h"

namespace kva::wine {

namespace {

// Reflected CRC-32 as PNG requires it. The value is inverted on entry and on exit, so passing an
// earlier result as crc continues the sum over further bytes, and the default 0 starts with all
// bits set.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    // Built once, at the first call. Entry n is the effect of shifting the byte n through eight
    // steps, which lets the loop below take a whole byte at a time.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// PNG stores its integers with the highest byte first: 300 becomes 00 00 01 2C.
void putBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The length field counts the data alone, while the checksum covers type and data. type must point
// to at least four characters.
void chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
    putBig32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putBig32(png, crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t offset = 0;
    // The length field of a stored block has 16 bits, hence the limit of 65535. 100000 bytes give
    // a block of 65535 with flag 0 and one of 34465 with flag 1. The test stands at the end so
    // that empty input still gets its one final block.
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        // The complement of the length lets a decoder check it. Both are stored low byte first,
        // unlike the integers of PNG.
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    // Adler-32 over the uncompressed bytes, which ends a zlib stream with the high byte first.
    // Reducing at each step keeps both sums far from overflowing.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, (b << 16) | a);
    return out;
}

} // namespace

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels) {
    // Surplus pixels are accepted and ignored. The casts come before the multiplication, so a
    // large image cannot overflow int.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    std::vector<std::uint8_t> raw;
    // Each row takes one filter byte and three bytes per pixel: 300 x 120 needs 120 * 901 =
    // 108120.
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
        }
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(width));
    putBig32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", storedZlib(raw));
    chunk(png, "IEND", {});
    // Without binary mode Windows would write each byte 0x0A as two bytes and spoil the file. A
    // path that cannot be opened leaves the stream failed, the write does nothing and the result
    // is false.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

Screenshot saveScreenshot(HWND window, const std::string& name) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) {
        // The default result has an empty path and oneColour set, so it reads as a failed shot.
        return {};
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // An animation drawing from its own thread shows again.
    Sleep(80);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = platform::win32::topDownRgbInfo(width, height);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The old bitmap is kept to be selected again below, since a bitmap cannot be deleted while a
    // device context holds it.
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GDI may still hold the blit in its batch; it must be carried out before the bits are read
    // directly.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // Copied out because the memory behind bits goes away with the bitmap.
    const std::vector<std::uint32_t> pixels(first,
                                            first + static_cast<std::size_t>(width) * height);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    const char* folder = std::getenv("KVA_SCREENSHOT_DIR");
    const char* suffix = std::getenv("KVA_SCREENSHOT_SUFFIX");
    // With the folder C:\shots, the name form and the suffix _96 this gives C:\shots\form_96.png.
    // An unset or empty folder leaves a name relative to the current directory.
    const std::string path = (folder && *folder ? std::string(folder) + "\\" : std::string()) +
                             name + (suffix ? suffix : "") + ".png";
    Screenshot shot;
    // The mask leaves out the top byte, which carries no colour.
    shot.oneColour = std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) {
        return ((p ^ pixels.front()) & 0xFFFFFF) == 0;
    });
    if (writePng(path, width, height, pixels)) {
        shot.path = path;
    }
    return shot;
}

} // namespace kva::wine
