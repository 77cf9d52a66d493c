#pragma once
// What the headless browser reads from a fetched page: its forms with their fields, and the
// script errors the page raises while it loads. The page is read as a browser reads it (the
// HTML port: comments, raw script and style content, unquoted attributes, every character
// reference); no script runs.
//
// The convention a simulated page follows:
// - a form is a <form name="…" action="…" method="get|post"> element; its fields are the
//   <input name="…" value="…"> (check boxes and radio buttons only when "checked"; buttons and
//   nameless inputs are left out), <textarea name="…">text</textarea> and
//   <select name="…"> with its <option value="…" selected> elements inside it; a textarea
//   holds text only;
// - a script error is a <script data-script-error="MESSAGE"> element: the page's script raises an
//   error with MESSAGE while the page loads (a real browser runs the script; the headless one
//   reads the attribute).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kva::ui::headless {

struct HtmlForm {
    std::string name;
    std::string action; // as written; empty: the page's own address
    std::string method; // lower case; "get" when not given
    std::vector<std::pair<std::string, std::string>> fields;
};

struct HtmlPage {
    std::vector<HtmlForm> forms;
    std::vector<std::string> scriptErrors; // in document order
};

HtmlPage parseHtmlPage(std::string_view html);
// The form of that name (first one), if the page has it.
const HtmlForm* findForm(const HtmlPage& page, const std::string& name);
// The address a link or form action refers to, seen from the page at base.
std::string resolveUrl(const std::string& base, const std::string& reference);

} // namespace kva::ui::headless
