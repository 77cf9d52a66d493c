#include "ui/headless/html_page.h"

#include "common/text.h"
#include "ports/html_reader.h"

namespace kva::ui::headless {

namespace {

using platform::HtmlEvent;
using platform::HtmlItem;

const std::string* attribute(const HtmlItem& tag, const char* name) {
    for (const auto& [key, value] : tag.attributes) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::string attributeOr(const HtmlItem& tag, const char* name, const std::string& fallback = {}) {
    const std::string* value = attribute(tag, name);
    return value ? *value : fallback;
}

void addInput(HtmlForm& form, const HtmlItem& tag) {
    const std::string type = text::toLowerAscii(attributeOr(tag, "type", "text"));
    const std::string* name = attribute(tag, "name");
    if (!name || name->empty() || type == "submit" || type == "button" || type == "reset" ||
        type == "image" || type == "file") {
        return;
    }
    if ((type == "checkbox" || type == "radio") && !attribute(tag, "checked")) {
        return;
    }
    form.fields.emplace_back(*name, attributeOr(tag, "value", type == "checkbox" ? "on" : ""));
}

} // namespace

HtmlPage parseHtmlPage(std::string_view html) {
    HtmlPage page;
    HtmlForm* form = nullptr;
    constexpr std::size_t kNone = std::string::npos;
    std::size_t select = kNone; // index of the open select's field in the form
    bool inTextarea = false;    // a textarea holds text only, whatever it looks like
    std::size_t textarea = kNone;
    for (const HtmlItem& item : platform::readHtml(html)) {
        const bool start = item.kind == HtmlEvent::StartElement;
        if (inTextarea) {
            if (item.kind == HtmlEvent::Text && textarea != kNone) {
                form->fields[textarea].second += item.text;
            } else if (item.kind == HtmlEvent::EndElement && item.name == "textarea") {
                inTextarea = false;
            }
            continue;
        }
        if (item.kind == HtmlEvent::Text) {
            continue;
        }
        if (item.name == "textarea" && start) {
            inTextarea = true;
            textarea = kNone;
            if (const std::string* name = attribute(item, "name"); form && name && !name->empty()) {
                textarea = form->fields.size();
                form->fields.emplace_back(*name, "");
            }
        } else if (item.name == "script") {
            if (const std::string* message = attribute(item, "data-script-error");
                start && message) {
                page.scriptErrors.push_back(*message);
            }
        } else if (item.name == "form") {
            if (start) {
                page.forms.push_back({attributeOr(item, "name"),
                                      attributeOr(item, "action"),
                                      text::toLowerAscii(attributeOr(item, "method", "get")),
                                      {}});
                form = &page.forms.back();
            } else {
                form = nullptr;
            }
            select = kNone;
        } else if (!start) {
            if (item.name == "select") {
                select = kNone;
            }
        } else if (form && item.name == "input") {
            addInput(*form, item);
        } else if (form && item.name == "select") {
            select = kNone;
            if (const std::string* name = attribute(item, "name"); name && !name->empty()) {
                select = form->fields.size();
                form->fields.emplace_back(*name, "");
            }
        } else if (form && select != kNone && item.name == "option" &&
                   attribute(item, "selected")) {
            form->fields[select].second = attributeOr(item, "value");
        }
    }
    return page;
}

// The name must match exactly, including case. The pointer leads into the page and dangles once
// the page is replaced.
const HtmlForm* findForm(const HtmlPage& page, const std::string& name) {
    for (const HtmlForm& form : page.forms) {
        if (form.name == name) {
            return &form;
        }
    }
    return nullptr;
}

// Handles absolute addresses, an empty reference, and ones starting with a slash, a question mark
// or a relative path. Seen from the path /shop/cart?id=1, "pay" leads to /shop/pay, "/pay" to /pay
// and "?id=2" to /shop/cart?id=2, each on the same host.
std::string resolveUrl(const std::string& base, const std::string& reference) {
    if (text::startsWith(reference, "http://") || text::startsWith(reference, "https://")) {
        return reference;
    }
    // The fragment never belongs to the request. Without one, find returns npos and substr keeps
    // the whole address, query included.
    const std::size_t fragment = base.find('#');
    const std::string page = base.substr(0, fragment);
    if (reference.empty()) {
        return page;
    }
    const std::size_t scheme = page.find("://");
    // The search starts behind the three characters of "://", so their slashes are not taken for
    // the start of the path.
    const std::size_t pathStart =
        scheme == std::string::npos ? std::string::npos : page.find('/', scheme + 3);
    const std::string origin = pathStart == std::string::npos ? page : page.substr(0, pathStart);
    if (reference.front() == '/') {
        return origin + reference;
    }
    if (reference.front() == '?') {
        return page.substr(0, page.find('?')) + reference;
    }
    // The query is cut off first, since a slash in it would mislead the search for the last
    // folder. Without a query the count is huge and substr stops at the end. An address without a
    // path counts as the root.
    const std::string path =
        pathStart == std::string::npos ? "/" : page.substr(pathStart, page.find('?') - pathStart);
    // Keeps the path up to and including its last slash: in /shop/cart that is position 5, so the
    // first 6 characters, /shop/, remain. The reference is appended as written; ".." segments are
    // not resolved.
    return origin + path.substr(0, path.rfind('/') + 1) + reference;
}

} // namespace kva::ui::headless
