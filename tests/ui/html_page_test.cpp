// The headless browser's reading of a page: forms, fields and script errors by the convention of
// the simulated pages, and how form actions are resolved.
#include <gtest/gtest.h>

#include "ui/headless/html_page.h"

namespace kva::ui::headless {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Parses small pages and compares the forms, fields and script errors found with what a browser
// would see or send. parseHtmlPage turns the text into an HtmlPage, findForm picks a form by its
// name, and resolveUrl, tested on its own, turns a form's action into a full address. Fields are
// compared as an ordered list of pairs, so their order in the page matters.
TEST(HtmlPageTest, FormFieldsAreWhatTheFormWouldSend) {
    // Upper and lower case, missing quotation marks and a form inside a comment are mixed on
    // purpose. The commented form has the same name as the real one, so counting it would give
    // three forms and could give the wrong action.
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
    ASSERT_EQ(page.forms.size(), 2u);
    const HtmlForm* form = findForm(page, "form");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->action, "pruefe?x=1");
    EXPECT_EQ(form->method, "post");
    // An unchecked box, the submit button and an input without a name are not sent. A checked box
    // without a value sends "on", the radio group sends just its checked member b, and the list
    // sends the value BY, not the text Bayern.
    EXPECT_EQ(form->fields, (Fields{{"produkt", "Grundbuchauszug"},
                                    {"bezirk", "Mitte & Nord"},
                                    {"eilig", "on"},
                                    {"art", "b"},
                                    {"hinweis", "Zeile <1>"},
                                    {"land", "BY"}}));
    // This form states no method, so get is the default; a stated POST comes out in lower case
    // above.
    EXPECT_EQ(findForm(page, "suche")->method, "get");
    EXPECT_EQ(findForm(page, "fehlt"), nullptr);
}

TEST(HtmlPageTest, ScriptErrorsAreReadFromTheirAttributeAndScriptsAreNoMarkup) {
    // The form tag in the first script is text of the script and must not become a form. That
    // script has no error attribute and adds nothing to the list. Both kinds of quotation marks
    // are read, and the character references inside the value are decoded.
    const HtmlPage page = parseHtmlPage(
        R"(<script>var s = "<form name='form'>";</script>)"
        R"(<script data-script-error="Validierungsfehler: Blatt &quot;12&quot; fehlt">throw 1;</script>)"
        R"(<p>Text</p><script data-script-error='Validierung OK'></script>)");
    EXPECT_TRUE(page.forms.empty());
    // The text "Validierung OK" is listed like an error: the parser collects the attribute's value
    // in page order and does not judge it.
    EXPECT_EQ(page.scriptErrors, (std::vector<std::string>{"Validierungsfehler: Blatt \"12\" fehlt",
                                                           "Validierung OK"}));
}

// Markup of real pages that a scan of the text misreads; each case is read as a browser reads it.
TEST(HtmlPageTest, RealMarkupIsReadAsABrowserReadsIt) {
    struct Case {
        const char* what;
        std::string html;
        const char* action; // of the form named "form"
        Fields fields;
        std::vector<std::string> scriptErrors;
    };
    // Unknown references and a lone ampersand stay as they are written, while &nbsp; becomes the
    // no-break space U+00A0. A script inside a textarea is text and reports no error, and the
    // textarea has no name, so it gives no field. Forms, options and paragraphs may lack their end
    // tags. In the last row the byte F6 is ö in windows-1252 and must come out as UTF-8; that row
    // needs an ordinary literal because a raw one would not translate the escape.
    const Case cases[] = {
        {"a style sheet is no markup, even where it opens a comment or names a form",
         R"(<style>/* <!-- */ p { color: red } /* <form name="form" action="/falsch"> */</style>)"
         R"(<form name="form" action="/richtig"><input name="a" value="1"></form><!-- Ende -->)",
         "/richtig",
         {{"a", "1"}},
         {}},
        {"comments hide fields and script errors, a script's text hides a form",
         R"(<form name="form" action="/s"><!-- <input name="alt" value="0"> -->)"
         R"(<input name="neu" value="2"></form>)"
         R"(<!-- <script data-script-error="auskommentiert"></script> -->)"
         R"(<script>document.write('<form name="form" action="/falsch">'); // <!--</script>)",
         "/s",
         {{"neu", "2"}},
         {}},
        {"spaces around = and values without quotes",
         "<form name = form action = pruefe?x=1 method = POST>"
         "<input name = ort value = K&ouml;ln><input type = checkbox name = eilig checked>"
         "<input type = radio name = art value = b checked></form>",
         "pruefe?x=1",
         {{"ort", "Köln"}, {"eilig", "on"}, {"art", "b"}},
         {}},
        {"every character reference of HTML, named and numeric",
         R"(<form name="form"><input name="s" value="Stra&szlig;e &auml;&Ouml;&uuml; 5&nbsp;&euro; &hellip;">)"
         R"(<input name="z" value="a &amp; b &lt;&gt; &#39;x&#x27; &#228;&#xFC; &unbekannt; & ;">)"
         R"(<textarea name="t">&laquo;Zeile&raquo;</textarea></form>)"
         R"(<script data-script-error="Fl&auml;che &bdquo;12&ldquo; fehlt"></script>)",
         "",
         {{"s", "Straße äÖü 5\u00a0€ …"},
          {"z", "a & b <> 'x' äü &unbekannt; & ;"},
          {"t", "«Zeile»"}},
         {"Fläche „12“ fehlt"}},
        {"elements HTML closes itself, a textarea that holds only text",
         R"(<form name="form" action="/k"><select name="land"><option value="BE">Berlin)"
         R"(<option value="BY" selected>Bayern</select><p>Absatz<input name="a" value="1">)"
         R"(<textarea><script data-script-error="in der Textbox"></script></textarea>)"
         R"(<input name="b" value="2">)",
         "/k",
         {{"land", "BY"}, {"a", "1"}, {"b", "2"}},
         {}},
        {"a page in the character set it declares",
         "<meta charset=\"windows-1252\"><form name=\"form\"><input name=\"ort\" value=\"K\xf6ln\">"
         "</form>",
         "",
         {{"ort", "Köln"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HtmlPage page = parseHtmlPage(c.html);
        const HtmlForm* form = findForm(page, "form");
        // Counts the forms as well, since a false form from a style sheet, comment or script could
        // have the same name and go unnoticed behind the right one.
        EXPECT_EQ(page.forms.size(), 1u);
        EXPECT_EQ(page.scriptErrors, c.scriptErrors);
        if (!form) {
            ADD_FAILURE() << "no form named \"form\"";
            // Goes on with the next case, because the checks below would dereference a null
            // pointer.
            continue;
        }
        EXPECT_EQ(form->action, c.action);
        EXPECT_EQ(form->fields, c.fields);
    }
}

TEST(HtmlPageTest, APageWithoutMarkupHasNoForms) {
    // The last text holds a bare ampersand, which is neither markup nor a reference and must not
    // raise an error.
    for (const char* html : {"", "   ", "nur Text & mehr"}) {
        const HtmlPage page = parseHtmlPage(html);
        EXPECT_TRUE(page.forms.empty()) << html;
        EXPECT_TRUE(page.scriptErrors.empty()) << html;
    }
}

TEST(HtmlPageTest, FormActionsAreResolvedAgainstThePage) {
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    };
    // An empty action means the page itself: the query stays, the fragment goes. A leading slash
    // keeps just scheme, host and port. A plain name replaces the last part of the path, so seite
    // becomes neu, and drops the old query. A query alone keeps the whole path. A base without a
    // path gets a slash before the name, and a complete address ignores the base.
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
