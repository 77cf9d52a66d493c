// The headless browser's reading of a page: forms, fields and script errors by the convention of
// the simulated pages, and how form actions are resolved.
#include <gtest/gtest.h>

#include "ui/headless/html_page.h"

namespace kva::ui::headless {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

TEST(HtmlPageTest, FormFieldsAreWhatTheFormWouldSend) {
    // The markup mixes upper and lower case and double, single and missing quotes, all of which
    // have to be read alike.
    const HtmlPage page = parseHtmlPage(R"(<html><body>
<form name="suche" action="/s"><input name="q" value="x"></form>
<FORM Name='form' ACTION="pruefe?x=1" Method=POST>
  <input type="hidden" name="produkt" value="Grundbuchauszug">
  <input type=text name=bezirk value="Mitte &amp; Nord">
  <input type="checkbox" name="eilig" checked>
  <input type="checkbox" name="kopie" value="ja">
  <input type="radio" name="art" value="a"><input type="radio" name="art" value="b" checked>
  <input type="submit" name="senden" value="Senden"><input value="ohne Namen">
  <textarea name="hinweis">Zeile &lt;1&gt;</textarea>
  <select name="land"><option value="BE">Berlin</option><option value="BY" selected>Bayern</option></select>
</form>
<!-- <form name="form" action="/falsch"></form> -->
</body></html>)");
    // Three form tags are in the text, but the last stands in an HTML comment and must not count.
    ASSERT_EQ(page.forms.size(), 2u);
    const HtmlForm* form = findForm(page, "form");
    ASSERT_NE(form, nullptr);
    // The action is kept as written; making it an absolute address is the separate job of
    // resolveUrl.
    EXPECT_EQ(form->action, "pruefe?x=1");
    EXPECT_EQ(form->method, "post");
    // Fields come in page order. "kopie" and the radio value "a" are missing because they are not
    // checked, the submit button and the nameless input because they are not sent as data. "eilig"
    // has no value of its own and gets "on"; "land" sends the selected option's value BY, not its
    // label.
    EXPECT_EQ(form->fields, (Fields{{"produkt", "Grundbuchauszug"},
                                    {"bezirk", "Mitte & Nord"},
                                    {"eilig", "on"},
                                    {"art", "b"},
                                    {"hinweis", "Zeile <1>"},
                                    {"land", "BY"}}));
    // This form names no method, so it gets the default, in lower case like the "post" read from
    // "POST" above.
    EXPECT_EQ(findForm(page, "suche")->method, "get");
    EXPECT_EQ(findForm(page, "fehlt"), nullptr);
}

TEST(HtmlPageTest, ScriptErrorsAreReadFromTheirAttributeAndScriptsAreNoMarkup) {
    // The first script holds a form tag inside a string, which must not become a form. The other
    // two carry their error in an attribute, whose character references are decoded.
    const HtmlPage page = parseHtmlPage(
        R"(<script>var s = "<form name='form'>";</script>)"
        R"(<script data-script-error="Validierungsfehler: Blatt &quot;12&quot; fehlt">throw 1;</script>)"
        R"(<p>Text</p><script data-script-error='Validierung OK'></script>)");
    EXPECT_TRUE(page.forms.empty());
    EXPECT_EQ(page.scriptErrors, (std::vector<std::string>{"Validierungsfehler: Blatt \"12\" fehlt",
                                                           "Validierung OK"}));
}

TEST(HtmlPageTest, CharacterReferences) {
    // Decimal and hexadecimal references give the same characters: &#39; and &#x27; are both an
    // apostrophe. An unknown name or a lone ampersand stays as it is.
    EXPECT_EQ(decodeHtmlText("a &amp; b &lt;&gt; &#39;x&#x27; &#228;&#xFC; &unbekannt; & ;"),
              "a & b <> 'x' äü &unbekannt; & ;");
    // Numeric references without digits, or with a digit that does not fit the base, stay whole;
    // "&#12a;" must not be read as 12 with a rest.
    EXPECT_EQ(decodeHtmlText("&#;&#x;&#12a;"), "&#;&#x;&#12a;");
}

TEST(HtmlPageTest, FormActionsAreResolvedAgainstThePage) {
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    };
    // In order: an empty reference gives the page itself without its fragment; a leading slash
    // replaces the whole path; a plain name replaces the last segment and the query; a query alone
    // keeps the path; a base without a path gets the missing slash; an absolute address is taken
    // unchanged.
    const Case cases[] = {
        {"https://h:1/a/b/seite?x=1#t", "", "https://h:1/a/b/seite?x=1"},
        {"https://h:1/a/b/seite?x=1", "/neu", "https://h:1/neu"},
        {"https://h:1/a/b/seite?x=1", "neu?y=2", "https://h:1/a/b/neu?y=2"},
        {"https://h:1/a/b/seite?x=1", "?y=2", "https://h:1/a/b/seite?y=2"},
        {"https://h:1", "neu", "https://h:1/neu"},
        {"https://h:1/a", "http://anders/x", "http://anders/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveUrl(c.base, c.reference), c.expected) << c.base << " + " << c.reference;
    }
}

} // namespace
} // namespace kva::ui::headless
