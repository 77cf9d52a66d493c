// The Windows build shows pages in the IE engine, which reads them itself; only the headless
// backend reads a page's markup, and on Windows it has no reader for it.
#include "ports/html_reader.h"
#include "common/error.h"

namespace kva::platform {

std::vector<HtmlItem> readHtml(std::string_view) {
    throw NotBuiltError("Das Lesen von HTML-Seiten ohne Browser (Windows)");
}

} // namespace kva::platform
