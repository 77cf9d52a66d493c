#include "ui/headless/headless_browser.h"

#include <exception>

#include "common/error.h"
#include "common/text.h"
#include "logging/nxLogging.h"
#include "ports/http.h"
#include "settings/web_einstellungen.h"

namespace kva::ui::headless {

namespace {

const char* const kFormularTyp = "application/x-www-form-urlencoded";

// "Name: value" lines of a browser's header text; lines may end in any mix of CR and LF.
std::vector<std::pair<std::string, std::string>> parseHeaderText(const std::string& headers) {
    std::vector<std::pair<std::string, std::string>> parsed;
    // A CR LF pair turns into two line feeds, and the empty line between them has no colon and is
    // skipped below.
    std::string normalized = text::replaceAll(headers, "\r", "\n");
    for (const std::string& line : text::split(normalized, '\n')) {
        // The first colon separates name and value, so "Host: a:80" keeps "a:80" as its value.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || text::trim(line.substr(0, colon)).empty()) {
            continue;
        }
        parsed.emplace_back(text::trim(line.substr(0, colon)), text::trim(line.substr(colon + 1)));
    }
    return parsed;
}

std::string escapeHtml(const std::string& value) {
    // The ampersand must go first; otherwise the one in a fresh "&lt;" would be escaped again to
    // "&amp;lt;".
    std::string escaped = text::replaceAll(value, "&", "&amp;");
    escaped = text::replaceAll(escaped, "<", "&lt;");
    return text::replaceAll(escaped, ">", "&gt;");
}

} // namespace

void HeadlessBrowser::load(const Request& request) {
    loaded_ = true;
    current_ = request;
    page_ = {};
    loadError_.clear();
    lostPostAnswer_.clear();
    try {
        platform::HttpRequest http;
        http.method = request.method;
        http.url = request.url;
        http.headers = request.headers;
        http.body = request.body;
        // A form post may buy (the online valuation's checkout): it is never sent twice.
        http.idempotent = request.method != "POST";
        const auto response = platform::httpSend(http, webHttpOptions(""));
        std::string body;
        std::string piece(64 * 1024, '\0');
        while (const std::size_t count = response->read(piece.data(), piece.size())) {
            body.append(piece, 0, count);
        }
        status_ = response->status();
        html_ = std::move(body);
    } catch (const std::exception& e) {
        status_ = 0;
        loadError_ = e.what();
        // A post whose answer broke off after it began did reach the server too.
        if (dynamic_cast<const platform::HttpAnswerLostError*>(&e) ||
            (request.method == "POST" && dynamic_cast<const platform::HttpCutOffError*>(&e))) {
            lostPostAnswer_ = loadError_;
        }
        html_ = "<html><body><h1>Die Seite kann nicht angezeigt werden.</h1><p>" +
                escapeHtml(loadError_) + "</p></body></html>";
        log::error("Browser", request.url + ": " + loadError_);
        return;
    }
    page_ = parseHtmlPage(html_);
    if (!handler_) {
        return;
    }
    // A copy: the handler may replace itself.
    const ScriptErrorHandler handler = handler_;
    for (const std::string& message : page_.scriptErrors) {
        handler(message);
    }
}

void HeadlessBrowser::navigate(const std::string& url) {
    typed_.clear();
    load({"GET", url, {}, {}});
}

void HeadlessBrowser::post(const std::string& url, const std::string& body,
                           const std::string& headers) {
    typed_.clear();
    load({"POST", url, parseHeaderText(headers), body});
}

void HeadlessBrowser::refresh() {
    if (loaded_) {
        load(current_);
    }
}

std::string HeadlessBrowser::locationURL() const {
    return loaded_ ? current_.url : std::string();
}

bool HeadlessBrowser::hasDocument() const {
    return loaded_;
}

// An event on a form the page does not have is neither recorded nor an error; the caller sees
// false.
bool HeadlessBrowser::fireFormEvent(const std::string& formName, const std::string& eventName) {
    if (!findForm(page_, formName)) {
        return false;
    }
    firedEvents_.push_back(formName + ":" + eventName);
    return true;
}

bool HeadlessBrowser::submitForm(const std::string& formName) {
    const HtmlForm* form = findForm(page_, formName);
    if (!form) {
        return false;
    }
    // Data, target and method are all worked out before load, which replaces page_ and leaves the
    // form pointer dangling. The data also has to be read before typed_ is cleared.
    const std::string data = text::formUrlEncode(fieldsOf(formName));
    const std::string target = resolveUrl(current_.url, form->action);
    const std::string method = form->method;
    typed_.clear();
    if (method == "post") {
        load({"POST", target, {{"Content-Type", kFormularTyp}}, data});
    } else {
        // The form's fields replace a query in the action: action "find?x=1" with the field q=2
        // requests "find?q=2". Any method other than "post" takes this way.
        load({"GET", target.substr(0, target.find('?')) + "?" + data, {}, {}});
    }
    return true;
}

void HeadlessBrowser::setScriptErrorHandler(ScriptErrorHandler handler) {
    handler_ = std::move(handler);
}

void HeadlessBrowser::setField(const std::string& formName, const std::string& field,
                               const std::string& value) {
    if (!findForm(page_, formName)) {
        throw KvaError("Die Seite " + locationURL() + " hat kein Formular \"" + formName + "\".");
    }
    // The field need not exist on the page; fieldsOf adds an unknown one, which is how an unticked
    // check box can be sent.
    typed_[formName][field] = value;
}

std::vector<std::pair<std::string, std::string>>
HeadlessBrowser::fieldsOf(const std::string& formName) const {
    const HtmlForm* form = findForm(page_, formName);
    if (!form) {
        return {};
    }
    std::vector<std::pair<std::string, std::string>> fields = form->fields;
    const auto typed = typed_.find(formName);
    if (typed == typed_.end()) {
        return fields;
    }
    // A typed value replaces every field of that name: a=1 and a=2 with 3 typed into a give a=3
    // twice. Names the page lacks are appended in alphabetical order, the order of the map.
    for (const auto& [name, value] : typed->second) {
        bool replaced = false;
        for (auto& field : fields) {
            if (field.first == name) {
                field.second = value;
                replaced = true;
            }
        }
        if (!replaced) {
            fields.emplace_back(name, value);
        }
    }
    return fields;
}

} // namespace kva::ui::headless
