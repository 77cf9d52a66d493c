/*
 * Scans markup for the forms and script errors the headless browser needs, without building a
 * document tree. parseHtmlPage jumps from one "<" to the next, has readTag split the tag into name
 * and attributes, and keeps just the open form and the open select as state. Raw text elements are
 * skipped as a whole, so markup inside them is not read as tags. Broken input raises no error: an
 * unfinished comment, tag or value runs to the end of the text. resolveUrl then turns a form's
 * action into the address to request.
 */
#include "ui/headless/html_page.h"

#include <cstdint>

#include "common/text.h"

namespace kva::ui::headless {

namespace {

// Attributes keep their document order and may contain duplicates; their names are in lower case
// and their values already decoded.
struct Tag {
    std::string name; // lower case; "/form" for an end tag
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t end = 0; // position after the tag's ">"
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Appends one code point as one to four bytes. 0xE4, for instance, lies below 0x800 and becomes C3
// A4: 0xC0 | 3, then 0x80 | 0x24.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    // Zero, surrogates and values beyond the Unicode range have no place in the text, so the
    // replacement character U+FFFD is written for them.
    if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = 0xFFFD;
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The tag starting at position (a "<"); none for text that only looks like one.
std::optional<Tag> readTag(std::string_view html, std::size_t position) {
    std::size_t i = position + 1;
    Tag tag;
    // The slash becomes part of the name, so callers tell an end tag from a start tag by comparing
    // the name alone.
    if (i < html.size() && html[i] == '/') {
        tag.name = "/";
        ++i;
    }
    const std::size_t nameStart = i;
    // The slash ends the name too, so "<br/>" is read as "br".
    while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '/') {
        ++i;
    }
    // No name follows, as in "a < b"; the caller then treats the "<" as text.
    if (i == nameStart) {
        return std::nullopt;
    }
    tag.name += text::toLowerAscii(html.substr(nameStart, i - nameStart));
    while (i < html.size() && html[i] != '>') {
        // Skips the gaps between attributes and the slash of a self-closing tag. Each turn of the
        // loop moves i forward, even at a stray "=", so it ends on any input.
        if (isSpace(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        const std::size_t attributeStart = i;
        while (i < html.size() && !isSpace(html[i]) && html[i] != '=' && html[i] != '>') {
            ++i;
        }
        std::string name = text::toLowerAscii(html.substr(attributeStart, i - attributeStart));
        std::string value;
        // Only an "=" directly after the name starts a value; an attribute without one, such as
        // checked, is kept with an empty value.
        if (i < html.size() && html[i] == '=') {
            ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                // Searching for the same quote lets the value contain spaces, ">" and the other
                // kind of quote. Without a closing quote the value takes the rest of the text.
                const std::size_t close = html.find(quote, i);
                const std::size_t valueEnd = close == std::string_view::npos ? html.size() : close;
                value = decodeHtmlText(html.substr(i, valueEnd - i));
                i = valueEnd == html.size() ? valueEnd : valueEnd + 1;
            } else {
                const std::size_t valueStart = i;
                // An unquoted value ends at a space or ">", but not at a slash, so action=/a/b is
                // kept whole.
                while (i < html.size() && !isSpace(html[i]) && html[i] != '>') {
                    ++i;
                }
                value = decodeHtmlText(html.substr(valueStart, i - valueStart));
            }
        }
        tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    tag.end = i < html.size() ? i + 1 : html.size();
    return tag;
}

// The first of several equal attributes wins. The name must be given in lower case, and the
// pointer is good only as long as the tag.
const std::string* attribute(const Tag& tag, const char* name) {
    for (const auto& [key, value] : tag.attributes) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

// The fallback is for a missing attribute; one that is present but empty stays empty.
std::string attributeOr(const Tag& tag, const char* name, const std::string& fallback = {}) {
    const std::string* value = attribute(tag, name);
    return value ? *value : fallback;
}

// Position after the end tag of an element whose content is raw text (script, textarea).
std::size_t skipRawText(std::string_view html, std::size_t from, std::string_view name,
                        std::string* content) {
    // The search runs on a lower-case copy so that "</SCRIPT>" is found as well. Lowering ASCII
    // letters keeps the length, so a hit at 5 with from at 10 means position 15 in the original.
    const std::string lower = text::toLowerAscii(html.substr(from));
    const std::size_t close = lower.find("</" + std::string(name));
    const std::size_t contentEnd = close == std::string::npos ? html.size() : from + close;
    if (content) {
        *content = decodeHtmlText(html.substr(from, contentEnd - from));
    }
    // Moves on behind the ">" of the end tag. Without an end tag, contentEnd is the end of the
    // text and so is the result.
    const std::size_t tagEnd = html.find('>', contentEnd);
    return tagEnd == std::string_view::npos ? html.size() : tagEnd + 1;
}

void addInput(HtmlForm& form, const Tag& tag) {
    const std::string type = text::toLowerAscii(attributeOr(tag, "type", "text"));
    const std::string* name = attribute(tag, "name");
    // Leaves out what has no name to be sent under, buttons of all kinds and file inputs.
    if (!name || name->empty() || type == "submit" || type == "button" || type == "reset" ||
        type == "image" || type == "file") {
        return;
    }
    // An unticked check box or radio button sends nothing, so it gets no field, not even an empty
    // one.
    if ((type == "checkbox" || type == "radio") && !attribute(tag, "checked")) {
        return;
    }
    // A ticked check box without a value attribute sends "on".
    form.fields.emplace_back(*name, attributeOr(tag, "value", type == "checkbox" ? "on" : ""));
}

} // namespace

// Decodes in a single pass and does not look at its own output again: "&amp;lt;" becomes "&lt;",
// not "<". A reference it does not know is left as written, since only its "&" is output there and
// the following characters are copied as ordinary text.
std::string decodeHtmlText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t semicolon = text.find(';', i);
        // The distance limit keeps a plain "&" from being paired with a semicolon far behind it.
        // The longest reference needed without leading zeros, "&#x10FFFF;", has its semicolon at
        // distance 9 and fits.
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out += '&';
            continue;
        }
        const std::string_view entity = text.substr(i + 1, semicolon - i - 1);
        if (entity == "amp") {
            out += '&';
        } else if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            out += '\'';
        } else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            std::uint32_t codePoint = 0;
            // At least one digit must follow the prefix, so "&#x;" is not a reference.
            bool valid = entity.size() > (hex ? 2u : 1u);
            for (std::size_t j = hex ? 2 : 1; j < entity.size() && valid; ++j) {
                const char c = entity[j];
                const int digit = c >= '0' && c <= '9'          ? c - '0'
                                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                : -1;
                // The range is tested before the next digit is added, so the 32-bit value cannot
                // overflow however many digits follow. For "&#39;" it grows from 3 to 3 * 10 + 9 =
                // 39, the apostrophe.
                valid = digit >= 0 && codePoint <= 0x10FFFF;
                codePoint = codePoint * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            }
            if (!valid) {
                out += '&';
                continue;
            }
            appendUtf8(out, codePoint);
        } else {
            out += '&';
            continue;
        }
        // Jumps to the semicolon; the loop's own step then moves past it.
        i = semicolon;
    }
    return out;
}

HtmlPage parseHtmlPage(std::string_view html) {
    HtmlPage page;
    // Points into page.forms while a form is open and is null outside; fields outside a form are
    // ignored.
    HtmlForm* form = nullptr;
    constexpr std::size_t kNoSelect = std::string::npos;
    // An index rather than a pointer, because fields added later may move the vector's contents.
    std::size_t select = kNoSelect; // index of the open select's field in the form
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        // Comments are skipped before tags are read, so a form that is commented out is not found.
        if (html.substr(i, 4) == "<!--") {
            const std::size_t close = html.find("-->", i + 4);
            i = close == std::string_view::npos ? html.size() : close + 3;
            continue;
        }
        const std::optional<Tag> tag = readTag(html, i);
        if (!tag) {
            ++i;
            continue;
        }
        // Scanning goes on behind the whole tag, so a "<" inside a quoted attribute value does not
        // start another one.
        i = tag->end;
        if (tag->name == "script") {
            if (const std::string* message = attribute(*tag, "data-script-error")) {
                page.scriptErrors.push_back(*message);
            }
            // The script's text may contain strings that look like tags, so it is passed over
            // unread.
            i = skipRawText(html, i, "script", nullptr);
        } else if (tag->name == "form") {
            page.forms.push_back({attributeOr(*tag, "name"),
                                  attributeOr(*tag, "action"),
                                  text::toLowerAscii(attributeOr(*tag, "method", "get")),
                                  {}});
            // Taken anew after push_back, which may have moved the earlier forms. A form that
            // starts before the last one was closed thereby ends it.
            form = &page.forms.back();
            select = kNoSelect;
        } else if (tag->name == "/form") {
            form = nullptr;
            select = kNoSelect;
        } else if (form && tag->name == "input") {
            addInput(*form, *tag);
        } else if (form && tag->name == "textarea") {
            std::string content;
            // The content is skipped even if the textarea has no name; otherwise tags written in
            // it would be read as fields.
            i = skipRawText(html, i, "textarea", &content);
            if (const std::string* name = attribute(*tag, "name"); name && !name->empty()) {
                form->fields.emplace_back(*name, content);
            }
        } else if (form && tag->name == "select") {
            select = kNoSelect;
            if (const std::string* name = attribute(*tag, "name"); name && !name->empty()) {
                // The index is that of the field added next. Its value stays empty until a
                // selected option supplies one.
                select = form->fields.size();
                form->fields.emplace_back(*name, "");
            }
        } else if (form && select != kNoSelect && tag->name == "option" &&
                   attribute(*tag, "selected")) {
            // A later selected option overwrites an earlier one. Only the value attribute counts,
            // not the option's text.
            form->fields[select].second = attributeOr(*tag, "value");
        } else if (tag->name == "/select") {
            select = kNoSelect;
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
