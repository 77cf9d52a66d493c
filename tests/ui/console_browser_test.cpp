// The console backend's browser: addresses printed for the person, a post announced without its
// data, and the validation answer taken from the person.
#include <gtest/gtest.h>

#include <sstream>

#include "common/error.h"
#include "ui/console/console_backend.h"

namespace kva::ui {
namespace {

// The label carries a text but is no browser control, so the first test can ask for a browser on
// it by name and expect a KvaError.
Form browserForm() {
    Form form;
    form.name = "TForm_OBS";
    form.add(ControlKind::Browser, "WebBrowser1", 0, 0, 100, 100);
    form.add(ControlKind::Label, "Hinweis", 0, 0, 10, 10, "Text");
    return form;
}

TEST(ConsoleBrowser, PrintsAddressesAndHidesThePostedData) {
    std::istringstream in("\n");
    std::ostringstream out;
    console::ConsoleBackend ui(in, out);
    Form form = browserForm();
    const auto browser = ui.browser(form, "WebBrowser1");
    // A second request for the same control has to return the same object; a new one would have
    // lost the address and the document state of the first.
    EXPECT_EQ(ui.browser(form, "WebBrowser1"), browser);
    EXPECT_FALSE(browser->hasDocument());
    browser->post("https://shop.example/kasse", "email=a&passwort=geheim",
                  "Content-Type: application/x-www-form-urlencoded\n\r");
    EXPECT_EQ(browser->locationURL(), "https://shop.example/kasse");
    EXPECT_TRUE(browser->hasDocument());
    browser->navigate("https://shop.example/seite");
    // The stream is read once, after both the post and the navigation, so the searches below cover
    // everything printed by either call.
    const std::string shown = out.str();
    EXPECT_NE(shown.find("https://shop.example/kasse"), std::string::npos) << shown;
    EXPECT_NE(shown.find("in einem Browser zu erledigen"), std::string::npos) << shown;
    // The word occurs only in the posted body, so not finding it shows that the body was left out
    // of the output.
    EXPECT_EQ(shown.find("geheim"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Bitte öffnen Sie https://shop.example/seite"), std::string::npos);
    EXPECT_THROW(ui.browser(form, "Hinweis"), KvaError);
}

TEST(ConsoleBrowser, SubmittingAsksWhetherThePageAcceptedTheInput) {
    // One answer for each of the two submissions made with a page loaded. The submission before
    // any page and the fired event must read nothing, or the answers would shift: "j" leads to
    // messages[0], "n" to messages[1].
    std::istringstream in("j\nn\n");
    std::ostringstream out;
    console::ConsoleBackend ui(in, out);
    Form form = browserForm();
    const auto browser = ui.browser(form, "WebBrowser1");
    std::vector<std::string> messages;
    browser->setScriptErrorHandler([&](const std::string& m) { messages.push_back(m); });
    EXPECT_FALSE(browser->submitForm("form")); // no page yet
    browser->navigate("http://shop.example/konfig/Grundbuchauszug");
    EXPECT_TRUE(browser->fireFormEvent("form", "onSubmit"));
    // Both submissions return true although the second is answered with "n": a refusal reaches the
    // caller through the script error handler, not through the return value.
    EXPECT_TRUE(browser->submitForm("form"));
    EXPECT_TRUE(browser->submitForm("form"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Validierung OK");
    EXPECT_NE(messages[1].find("Validierungsfehler"), std::string::npos);
}

} // namespace
} // namespace kva::ui
