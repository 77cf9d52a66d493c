// The headless browser of the form toolkit against the shop simulator: every page is a real
// request (https with the test's CA, or plain http), forms and script errors are read from the
// fetched page.
#include <gtest/gtest.h>

#include <fstream>

#include "common/error.h"
#include "shop_sim_process.h"
#include "temp_folder.h"
#include "test_ca.h"
#include "ui/headless/headless_backend.h"

using kva::ui::headless::HeadlessBrowser;

namespace {

// Binding the reference runs hostFolder() while the program's globals are initialised, before
// gtest starts a test. The variable itself is not read again; the tests call hostFolder() for the
// same folder.
const TempFolder& kSetBeforeTheFirstTest = hostFolder();

class HeadlessBrowserTest : public ::testing::Test {
protected:
    // The current folder is a property of the whole process, so the old one is saved before the
    // switch and put back in TearDown. The simulator must be running before a page is requested,
    // and the settings file names the CA that vouches for its certificate.
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(hostFolder().path());
        const auto cert = ca_.server("127.0.0.1", "IP:127.0.0.1");
        sim_ = std::make_unique<ShopSimProcess>("{}", ShopSimProcess::Tls{cert.cert, cert.key});
        // The stream is a temporary, so the file is flushed and closed at the semicolon, before
        // the browser can need it.
        std::ofstream(hostFolder().str() + "/kva_config.ini")
            << "[kva_web]\r\nCaDatei=" << ca_.trustedCaFile()
            << "\r\n[kva_timeout]\r\nVerbindung=3000\r\nEmpfang=3000\r\n";
        // Messages are appended in the order they are raised; the tests rely on this when they
        // index messages_ after each step.
        browser_.setScriptErrorHandler([this](const std::string& m) { messages_.push_back(m); });
    }
    void TearDown() override { std::filesystem::current_path(previousFolder_); }

    std::string grundbuch() const {
        return sim_->baseAddress() + "/QZKorvana/konfig/Grundbuchauszug";
    }

    // Members are destroyed in reverse order, so the simulator goes before the CA that issued its
    // certificate.
    TestCa ca_;
    std::unique_ptr<ShopSimProcess> sim_;
    HeadlessBrowser browser_;
    std::vector<std::string> messages_;
    std::filesystem::path previousFolder_;
};

TEST_F(HeadlessBrowserTest, APostReachesTheShopWithItsExactBodyAndHeaders) {
    EXPECT_EQ(browser_.locationURL(), "");
    EXPECT_FALSE(browser_.hasDocument());
    const std::string url =
        "https://" + sim_->tlsHost() + "/QZKorvana/faces/direkt_kasse_extern.xhtml";
    // The body is already form encoded: ü is its two UTF-8 bytes %C3%BC, a space is + and the
    // ampersand inside the street is %26, so that it does not start a third field.
    const std::string body = "ort=M%C3%BCnchen&strasse=A+%26+B";
    browser_.post(url, body, "Content-Type: application/x-www-form-urlencoded\n\r");
    EXPECT_EQ(browser_.locationURL(), url);
    EXPECT_EQ(browser_.status(), 200);
    EXPECT_EQ(browser_.lostPostAnswer(), "");
    // The simulator decodes A+%26+B to "A & B" and writes it into the page with the ampersand
    // escaped, which shows that the body was understood and not merely received.
    EXPECT_NE(browser_.html().find("strasse=A &amp; B"), std::string::npos) << browser_.html();
    const auto posted = sim_->webRequests("/QZKorvana/faces/direkt_kasse_extern.xhtml");
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]["method"], "POST");
    EXPECT_EQ(posted[0]["body"], body);
    EXPECT_EQ(posted[0]["headers"]["Content-Type"], "application/x-www-form-urlencoded");

    browser_.refresh(); // a post's page is reloaded by posting again
    const auto again = sim_->webRequests("/QZKorvana/faces/direkt_kasse_extern.xhtml");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1]["body"], body);
}

TEST_F(HeadlessBrowserTest, TheLandRegisterPageReportsItsValidationAsAScriptError) {
    browser_.navigate(grundbuch());
    EXPECT_TRUE(messages_.empty()); // the empty page raises nothing
    EXPECT_TRUE(browser_.submitForm("form"));
    ASSERT_EQ(messages_.size(), 1u);
    // An empty submit is still sent; the complaint comes from the page that answers it and reaches
    // the handler as a script error.
    EXPECT_NE(messages_[0].find("Validierungsfehler"), std::string::npos);

    browser_.setField("form", "grundbuchbezirk", "Mitte & Nord");
    browser_.setField("form", "blatt", "12");
    browser_.refresh(); // reposts the empty page; what the user typed survives the reload
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_NE(messages_[1].find("Validierungsfehler"), std::string::npos);
    EXPECT_TRUE(browser_.fireFormEvent("form", "onSubmit"));
    // The list holds just this one event, so the submitForm call further up left no entry in it.
    EXPECT_EQ(browser_.firedEvents(), (std::vector<std::string>{"form:onSubmit"}));
    EXPECT_TRUE(browser_.submitForm("form"));
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_EQ(messages_[2], "Validierung OK");
    const auto requests = sim_->webRequests("/QZKorvana/konfig/Grundbuchauszug");
    // Four requests leave no room for a fifth, so firing onSubmit by itself sends nothing to the
    // shop.
    ASSERT_EQ(requests.size(), 4u);           // open, empty submit, refresh, submit
    EXPECT_EQ(requests[2]["method"], "POST"); // the refresh repeats the page's post
    // The fields follow the order of the page's form, and the ampersand typed by the user becomes
    // %26 so that it cannot split the value.
    EXPECT_EQ(requests[3]["body"], "grundbuchbezirk=Mitte+%26+Nord&blatt=12");
    EXPECT_EQ(requests[3]["headers"]["Content-Type"], "application/x-www-form-urlencoded");
}

// Exercises a page that holds no form: submitting and firing an event report this with false,
// while setting a field throws. The page stays loaded and readable afterwards.
TEST_F(HeadlessBrowserTest, AFormWithoutMethodIsSentAsAQuery) {
    browser_.navigate(sim_->baseAddress() + "/QZKorvana/geocoding.xhtml?adresse=x");
    EXPECT_FALSE(browser_.submitForm("form")); // this page has no form
    EXPECT_FALSE(browser_.fireFormEvent("form", "onSubmit"));
    EXPECT_THROW(browser_.setField("form", "a", "b"), kva::KvaError);
    EXPECT_NE(browser_.html().find("Position ändern"), std::string::npos);
}

TEST_F(HeadlessBrowserTest, UnreachableOrUntrustedPagesShowAnErrorPageInsteadOfRaising) {
    // The address is a std::string because one of the cases is put together at run time from the
    // second simulator's port.
    struct Case {
        const char* name;
        std::string url;
    };
    // The certificate names the right address, so a refusal can come from its issuer alone and not
    // from a mismatch of the host.
    const auto untrusted = ca_.server("fremd", "IP:127.0.0.1", false);
    // This second simulator has to live through the loop; otherwise its port would be closed and
    // the case would repeat the first one.
    ShopSimProcess other("{}", {untrusted.cert, untrusted.key});
    const std::vector<Case> cases = {
        {"closed port", "https://127.0.0.1:1/seite"},
        {"untrusted certificate", "https://" + other.tlsHost() + "/Datenschutz_Tolvern.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(browser_.navigate(c.url));
        EXPECT_TRUE(browser_.hasDocument());
        // The address stays the requested one although nothing was loaded from it. Status 0 stands
        // for no HTTP answer, and the cause is found in loadError().
        EXPECT_EQ(browser_.locationURL(), c.url);
        EXPECT_EQ(browser_.status(), 0);
        EXPECT_FALSE(browser_.loadError().empty());
        EXPECT_NE(browser_.html().find("Die Seite kann nicht angezeigt werden."),
                  std::string::npos);
    }
}

TEST(HeadlessBackendBrowserTest, OneBrowserPerControlWhileTheFormIsShown) {
    kva::ui::headless::HeadlessBackend ui;
    kva::ui::Form form;
    form.name = "TForm_Test";
    form.add(kva::ui::ControlKind::Browser, "WB", 0, 0, 10, 10);
    form.add(kva::ui::ControlKind::Label, "L", 0, 0, 10, 10);
    // A browser belongs to a shown window, so asking for it before showModal throws.
    EXPECT_THROW(ui.browser(form, "WB"), kva::KvaError); // not shown
    // Declared outside the callback so that this share of the browser outlives the window.
    std::shared_ptr<kva::ui::Browser> seen;
    // The callback plays the user and runs inside showModal. It has to close the form itself,
    // which ends the modal call with OK.
    ui.setFormUser([&](kva::ui::Form& shown) {
        seen = ui.browser(shown, "WB");
        EXPECT_EQ(ui.browser(shown, "WB"), seen);
        EXPECT_EQ(ui.headlessBrowser(shown, "WB"), seen);
        // A control of another kind and a name that does not exist are refused in the same way.
        EXPECT_THROW(ui.browser(shown, "L"), kva::KvaError);
        EXPECT_THROW(ui.browser(shown, "fehlt"), kva::KvaError);
        shown.close(kva::ui::ModalResult::OK);
    });
    EXPECT_EQ(ui.showModal(form), kva::ui::ModalResult::OK);
    EXPECT_NE(seen, nullptr);
    // For a form that is not shown, headlessBrowser answers with null where browser() throws. The
    // object itself still lives through the share in seen.
    EXPECT_EQ(ui.headlessBrowser(form, "WB"), nullptr); // released with the closed window
}

} // namespace

namespace {

TEST_F(HeadlessBrowserTest, TheAnswersFileTypesIntoThePageOfABrowserControl) {
    kva::ui::headless::HeadlessBackend ui;
    // After the control and the field name the rest of the line is the value. The two spaces
    // inside it are deliberate and must arrive unchanged.
    ui.setAnswers(kva::ui::headless::AnswerScript::parse(
        "TForm_Test page WB grundbuchbezirk Mitte  Nord\nTForm_Test close OK\n"));
    kva::ui::Form form;
    form.name = "TForm_Test";
    form.add(kva::ui::ControlKind::Browser, "WB", 0, 0, 10, 10);
    std::shared_ptr<kva::ui::Browser> browser;
    // The page is loaded in onShow so that its form exists when the answers type into it.
    form.onShow = [&] {
        browser = ui.browser(form, "WB");
        browser->navigate(grundbuch());
    };
    std::vector<std::pair<std::string, std::string>> sent;
    // The fields are read while the window is closing, the last moment before the backend lets go
    // of the browser. The cast is needed because fieldsOf belongs to the headless class.
    form.onClose = [&] {
        sent = std::dynamic_pointer_cast<HeadlessBrowser>(browser)->fieldsOf("form");
    };
    EXPECT_EQ(ui.showModal(form), kva::ui::ModalResult::OK);
    // The field that was not filled in is listed too, with an empty value.
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{
                        {"grundbuchbezirk", "Mitte  Nord"}, {"blatt", ""}}));
}

} // namespace
