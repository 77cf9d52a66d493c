/*
 * Carries out page operations by printing instructions and reading replies over the two streams.
 * The last address given to navigate or post is kept, and refresh, fireFormEvent and submitForm
 * have an effect or succeed only once it is non-empty.
 */
#include "ui/console/console_browser.h"

#include <istream>
#include <ostream>

#include "common/text.h"

namespace kva::ui::console {

std::string ConsoleBrowser::ask(const std::string& prompt) {
    out_ << prompt << std::flush;
    std::string line;
    // At the end of input the line break closes the open prompt, and callers cannot tell the empty
    // result from a bare Enter.
    if (!std::getline(in_, line)) {
        out_ << "\n";
        return {};
    }
    return text::trim(line);
}

void ConsoleBrowser::navigate(const std::string& url) {
    location_ = url;
    out_ << "Browser: Bitte öffnen Sie " << url << " in Ihrem Browser.\n" << std::flush;
}

void ConsoleBrowser::post(const std::string& url, const std::string&, const std::string&) {
    location_ = url;
    out_ << "Browser: Die Seite " << url
         << " erwartet die Daten dieses Vorgangs und ist in einem Browser zu erledigen.\n";
    ask("Weiter mit der Eingabetaste, sobald die Seite erledigt ist: ");
}

void ConsoleBrowser::refresh() {
    if (!location_.empty()) {
        out_ << "Browser: Bitte laden Sie " << location_ << " neu.\n" << std::flush;
    }
}

bool ConsoleBrowser::fireFormEvent(const std::string&, const std::string&) {
    return hasDocument();
}

bool ConsoleBrowser::submitForm(const std::string&) {
    if (!hasDocument()) {
        return false;
    }
    out_ << "Browser: Bitte senden Sie das Formular der Seite " << location_ << " ab.\n";
    const std::string answer = ask("Hat die Seite die Eingaben angenommen? (j/n): ");
    // Only j or J counts as acceptance, so an empty answer reports a rejection. The return value
    // tells that a page was there, not that it took the input.
    if (handler_) {
        handler_(text::equalsIgnoreCase(answer, "j")
                     ? "Validierung OK"
                     : "Validierungsfehler: Die Seite hat die Eingaben nicht angenommen.");
    }
    return true;
}

void ConsoleBrowser::setScriptErrorHandler(ScriptErrorHandler handler) {
    handler_ = std::move(handler);
}

} // namespace kva::ui::console
