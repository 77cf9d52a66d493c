// The terms check against the shop simulator's https pages, with a CA made for the test, the
// file-backed registry and temporary folder of the test, and the headless user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "common/error.h"
#include "dialogs/agb.h"
#include "ports/crypto.h"
#include "ports/http.h"
#include "ports/registry.h"
#include "session/KVA_Class.h"
#include "session/agb.h"
#include "shop_sim_process.h"
#include "temp_folder.h"
#include "test_ca.h"
#include "ui/headless/headless_backend.h"
#include "ui/progress_references.h"

using kva::session::TKVA_Class;
using kva::ui::ModalResult;

namespace {

// Binding this reference calls hostFolder() while the program's globals are built, so the call
// comes before any test runs.
const TempFolder& kSetBeforeTheFirstTest = hostFolder();

// The same paths serve to fetch the documents and to count the requests the simulator received for
// them.
const char* const kNutzung = "/Nutzungsbedingungen_Tolvern.pdf";
const char* const kDatenschutz = "/Datenschutz_Tolvern.pdf";

// Builds the simulator's scenario as JSON. The arguments go in unescaped, so they must not contain
// quotes or backslashes.
std::string documents(const std::string& agb1, const std::string& agb2) {
    return R"({"agb1": ")" + agb1 + R"(", "agb2": ")" + agb2 + R"("})";
}

// Joins the content of all files below the host folder, so a search needs no log file name. The
// configuration lies there too: a word looked for must not occur in it.
std::string logText() {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hostFolder().path())) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            text += std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return text;
}

class CheckAGBsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        // The configuration counts only when its name also exists in the current folder.
        std::filesystem::current_path(hostFolder().path());
        headless_ = &kva::ui::headless::install();
        // Plays the user whenever a form is shown. It first notes how many document requests have
        // arrived, which tells the tests what was fetched before the question, and then answers as
        // check() was told. It needs a running simulator for the count.
        headless_->setFormUser([this](kva::ui::Form& form) {
            ASSERT_EQ(form.name, "TFormAGB");
            webRequestsAtDialog_ = webRequestCount();
            if (answer_ == ModalResult::Cancel) {
                form.close(ModalResult::Cancel); // the close box
            } else {
                // Any answer other than Yes and Cancel ends up as a click on the No button.
                form.click(answer_ == ModalResult::Yes ? "BitBtn_Ja" : "BitBtn_Nein");
            }
        });
    }
    // The current folder belongs to the whole process, so later tests would otherwise start in the
    // host folder.
    void TearDown() override { std::filesystem::current_path(previousFolder_); }

    // The shop with these documents, its web host trusted through the test's CA.
    void startShop(const std::string& scenario, const TestCa::ServerCertificate& certificate = {}) {
        // An empty certificate stands for the normal case, one made out to the IP address under
        // which the simulator is reached.
        const auto cert =
            certificate.cert.empty() ? ca_.server("127.0.0.1", "IP:127.0.0.1") : certificate;
        // The old simulator has to go first; the assignment alone would start the new one while
        // the old one was still running. Its request counts go with it, whereas registry and
        // dialog records last through the test.
        sim_.reset();
        sim_ = std::make_unique<ShopSimProcess>(scenario, ShopSimProcess::Tls{cert.cert, cert.key});
        configure(sim_->tlsHost());
    }
    // Rewrites the whole configuration. Passing another webHost moves the document pages elsewhere
    // while Url still names the simulator. The stream is a temporary, so the file is complete and
    // closed when this returns.
    void configure(const std::string& webHost) {
        std::ofstream(hostFolder().str() + "/kva_config.ini")
            << "[kva_url]\r\nUrl=" << (sim_ ? sim_->baseAddress() : "")
            << "\r\n[kva_web]\r\nHost=" << webHost
            << "\r\nLinkhost=links.korvana.example\r\nCaDatei=" << ca_.trustedCaFile()
            << "\r\n[kva_timeout]\r\nVerbindung=3000\r\nEmpfang=3000\r\n";
    }

    // Uses a new TKVA_Class for each call, so an acceptance remembered from one call to the next
    // must come from the registry. The proxy address is filled in even when the proxy is off and
    // leads to a port where none answers.
    bool check(const std::string& modul = "8", ModalResult answer = ModalResult::Yes) {
        // Must be set before checkAGBs(), because the simulated user reads it while the dialog is
        // open.
        answer_ = answer;
        TKVA_Class kva;
        kva.P_MNR = modul;
        kva.P_ProxyAktiv = proxyAktiv_;
        kva.P_ProxyServer = "127.0.0.1";
        kva.P_ProxyPort = "1";
        return kva.checkAGBs();
    }
    // Counts the terms dialogs since SetUp, not since the last check(): a second check without a
    // question leaves the number at 1.
    int dialogs() const {
        int count = 0;
        for (const auto& shown : headless_->records()) {
            count += shown.kind == "form" && shown.text == "TFormAGB" ? 1 : 0;
        }
        return count;
    }
    std::size_t webRequestCount() const {
        return sim_->webRequests(kNutzung).size() + sim_->webRequests(kDatenschutz).size();
    }
    // Gives nullopt when nothing is stored, which the tests use to tell "not accepted" from any
    // fingerprint.
    static std::optional<std::string> stored(const std::string& modul, const char* value) {
        return kva::platform::registry::readString(kva::session::agbSchluessel(modul), value);
    }
    // Fetches the document itself, so the expected value follows from what the shop serves. This
    // request is counted like those of the check; tests that look at the number or the first of
    // the requests must allow for it.
    std::string fingerprintOfServed(const char* path) const {
        kva::platform::HttpRequest request;
        request.url = "https://" + sim_->tlsHost() + path;
        kva::platform::HttpOptions options;
        options.extraCaFile = ca_.trustedCaFile();
        const auto response = kva::platform::httpSend(request, options);
        std::string body(1 << 16, '\0');
        // Drops the unused rest of the buffer, whose zero bytes would otherwise enter the
        // fingerprint.
        body.resize(response->read(body.data(), body.size()));
        return kva::session::agbFingerabdruck(body);
    }
    bool temporaryFilesLeft() const {
        const auto folder = temp_.path() / "Ostavin";
        return std::filesystem::exists(folder / "korvana_agb1.pdf") ||
               std::filesystem::exists(folder / "korvana_agb2.pdf");
    }

    TempFolder registry_{"KORVANA_REGISTRY_DIR"};
    TempFolder temp_{"temp"};
    TestCa ca_;
    // Declared after ca_ and therefore destroyed before it, so the simulator ends while the CA
    // still exists.
    std::unique_ptr<ShopSimProcess> sim_;
    kva::ui::headless::HeadlessBackend* headless_ = nullptr;
    ModalResult answer_ = ModalResult::Yes;
    std::string proxyAktiv_ = "0";
    std::size_t webRequestsAtDialog_ = 0;
    std::filesystem::path previousFolder_;
};

TEST_F(CheckAGBsTest, FirstRunAsksAndAcceptanceIsRememberedUntilADocumentChanges) {
    startShop(documents("AGB Fassung 1", "Datenschutz Fassung 1"));
    EXPECT_TRUE(check());
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(stored("8", "AGB1"), fingerprintOfServed(kNutzung));
    EXPECT_EQ(stored("8", "AGB2"), fingerprintOfServed(kDatenschutz));
    // The two texts differ, so storing one fingerprint under both names would be noticed.
    EXPECT_NE(*stored("8", "AGB1"), *stored("8", "AGB2"));
    EXPECT_FALSE(temporaryFilesLeft());
    // The document was fetched as the shop's terms: https, verified, with the content type.
    const auto first = sim_->webRequests(kNutzung).front();
    EXPECT_EQ(first["method"], "GET");
    EXPECT_EQ(first["headers"]["Content-Type"], "application/x-www-form-urlencoded");

    EXPECT_TRUE(check());
    EXPECT_EQ(dialogs(), 1); // unchanged: no dialog
    EXPECT_FALSE(temporaryFilesLeft());
    // The two documents of one check come over one connection to the web host.
    EXPECT_EQ(sim_->webRequests(kNutzung).back()["clientPort"],
              sim_->webRequests(kDatenschutz).back()["clientPort"]);
}

TEST_F(CheckAGBsTest, OnlyThePrivacyPolicyChanged) {
    startShop(documents("AGB Fassung 1", "Datenschutz Fassung 1"));
    ASSERT_TRUE(check());
    // Kept as a copy to show later that accepting the new privacy policy leaves the value for the
    // terms as it was.
    const std::string terms = *stored("8", "AGB1");
    startShop(documents("AGB Fassung 1", "Datenschutz Fassung 2"));
    EXPECT_TRUE(check());
    // One dialog from the first acceptance and one for the changed document.
    EXPECT_EQ(dialogs(), 2);
    EXPECT_EQ(webRequestsAtDialog_, 2u); // both were checked before the dialog
    EXPECT_EQ(stored("8", "AGB1"), terms);
    EXPECT_EQ(stored("8", "AGB2"), fingerprintOfServed(kDatenschutz));
    EXPECT_TRUE(check());
    EXPECT_EQ(dialogs(), 2);
}

TEST_F(CheckAGBsTest, OnlyTheTermsChangedThePrivacyPolicyIsCheckedAfterTheDialog) {
    startShop(documents("AGB Fassung 1", "Datenschutz Fassung 1"));
    ASSERT_TRUE(check());
    startShop(documents("AGB Fassung 2", "Datenschutz Fassung 1"));
    EXPECT_TRUE(check());
    EXPECT_EQ(webRequestsAtDialog_, 1u); // the privacy policy waits for the answer
    EXPECT_EQ(sim_->webRequests(kDatenschutz).size(), 1u);
    // Comes after the request counts above, since fetching the document here adds a request.
    EXPECT_EQ(stored("8", "AGB1"), fingerprintOfServed(kNutzung));
    EXPECT_TRUE(check());
    EXPECT_EQ(dialogs(), 2);
}

TEST_F(CheckAGBsTest, NoForgetsBothAndClosesTheDownloadProgressWindows) {
    startShop(documents("AGB", "Datenschutz"));
    // Puts up a download window beforehand, so that the null pointer checked below can only come
    // from the refusal.
    kva::ui::downloadProgressPNG() = std::make_unique<kva::ui::TForm_Progress>();
    kva::ui::downloadProgressPNG()->Show();
    EXPECT_FALSE(check("8", ModalResult::No));
    EXPECT_EQ(stored("8", "AGB1"), std::nullopt);
    EXPECT_EQ(stored("8", "AGB2"), std::nullopt);
    EXPECT_EQ(kva::ui::downloadProgressPNG(), nullptr);
    EXPECT_FALSE(temporaryFilesLeft());
    // Nothing changed at the shop, yet the next run asks again.
    EXPECT_TRUE(check("8", ModalResult::Yes));
    EXPECT_EQ(dialogs(), 2);
}

TEST_F(CheckAGBsTest, TheCloseBoxCountsAsAcceptance) {
    startShop(documents("AGB", "Datenschutz"));
    EXPECT_TRUE(check("8", ModalResult::Cancel));
    EXPECT_EQ(stored("8", "AGB2"), fingerprintOfServed(kDatenschutz));
    EXPECT_TRUE(check());
    EXPECT_EQ(dialogs(), 1);
}

TEST_F(CheckAGBsTest, HostBexoAndTheRavixFamilyKeepFingerprintsOfTheirOwn) {
    startShop(documents("AGB", "Datenschutz"));
    ASSERT_TRUE(check("8"));
    EXPECT_EQ(stored("4", "AGB1"), std::nullopt);
    EXPECT_TRUE(check("4"));
    EXPECT_EQ(dialogs(), 2);
    // Both modules were shown the same documents, so the fingerprints agree and just their keys
    // differ.
    EXPECT_EQ(stored("4", "AGB1"), stored("8", "AGB1"));
    // No third dialog appears, so module 18 found fingerprints that the earlier checks had stored.
    EXPECT_TRUE(check("18")); // the family shares one key
    EXPECT_EQ(dialogs(), 2);
    // The keys are written out here because stored() asks agbSchluessel() for them and would
    // follow a change in that function unnoticed.
    EXPECT_TRUE(kva::platform::registry::readString("software\\Ostavin\\Bexo\\Korvana", "AGB1"));
    EXPECT_TRUE(kva::platform::registry::readString("software\\Ostavin\\Korvana", "AGB2"));
}

TEST_F(CheckAGBsTest, TheProxyIsUsedOnlyWhenActiveIsExactlyOne) {
    startShop(documents("AGB", "Datenschutz"));
    proxyAktiv_ = "0"; // a dead proxy is configured but off
    EXPECT_TRUE(check());
    // The proxy address has been the same all along; the switch alone makes the check fail, with
    // the proxy named in the error.
    proxyAktiv_ = "1";
    try {
        check();
        FAIL() << "the dead proxy was not used";
    } catch (const kva::KvaError& e) {
        EXPECT_NE(std::string(e.what()).find("Proxy 127.0.0.1:1"), std::string::npos) << e.what();
    }
}

TEST_F(CheckAGBsTest, TheDialogLinksPointAtTheLinkHost) {
    startShop(documents("AGB", "Datenschutz"));
    // Replaces the user from SetUp, so this one has to press a button itself to end the dialog.
    headless_->setFormUser([](kva::ui::Form& form) {
        EXPECT_EQ(form.caption, "Nutzungsbedingungen / Datenschutzrichtlinien");
        EXPECT_EQ(form.clientWidth, 432);
        EXPECT_EQ(form.clientHeight, 108);
        EXPECT_TRUE(form.control("BitBtn_Ja").isDefault);
        EXPECT_TRUE(form.control("BitBtn_Nein").isCancel);
        form.click("BitBtn_Ja");
    });
    EXPECT_TRUE(check());
    // A dialog built directly, without being shown, is enough to ask which address belongs to a
    // link.
    kva::dialogs::TFormAGB dialog("https://links.korvana.example/Nutzungsbedingungen_Tolvern.pdf",
                                  "https://links.korvana.example/Datenschutz_Tolvern.pdf");
    EXPECT_EQ(dialog.linkAdresse("Link_Datenschutzrichtlinien"),
              "https://links.korvana.example/Datenschutz_Tolvern.pdf");
}

// Every failure reaches the caller with its text, logged as "checkAGBs"; nothing is stored,
// no dialog appears and no temporary file stays behind.
TEST_F(CheckAGBsTest, FailuresPassOnWithoutDialogOrStoredFingerprint) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* expected; // part of the error text
    };
    const std::vector<Case> cases = {
        {"untrusted CA",
         [&] {
             startShop(documents("AGB", "Datenschutz"),
                       ca_.server("127.0.0.1", "IP:127.0.0.1", false));
         },
         "sichere Verbindung"},
        {"certificate for another name",
         [&] {
             startShop(documents("AGB", "Datenschutz"),
                       ca_.server("anderer", "DNS:shop.anderer-name.example"));
         },
         "sichere Verbindung"},
        {"terms host offline",
         [&] {
             // The shop itself runs; only the web host is then moved to a port where nothing
             // answers. The order matters, because startShop() writes the configuration too.
             startShop(documents("AGB", "Datenschutz"));
             configure("127.0.0.1:1");
         },
         "127.0.0.1:1"},
        {"document missing at the shop", [&] { startShop(R"({"agb1": null})"); },
         "HTTP-Status 404"},
    };
    // All cases share one registry and one list of dialogs, so a fingerprint or dialog left by one
    // case would also fail those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        try {
            check();
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const kva::KvaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(dialogs(), 0);
        EXPECT_EQ(stored("8", "AGB1"), std::nullopt);
        EXPECT_FALSE(temporaryFilesLeft());
    }
    EXPECT_NE(logText().find("checkAGBs"), std::string::npos);
}

TEST_F(CheckAGBsTest, ATemporaryFolderThatCannotBeCreatedIsAnError) {
    startShop(documents("AGB", "Datenschutz"));
    const std::string blocker = temp_.str() + "/Ostavin";
    // A plain file with the folder's name makes creating the folder fail whatever rights the user
    // has.
    std::ofstream(blocker) << "a file where the folder belongs";
    EXPECT_THROW(check(), kva::KvaError);
    EXPECT_EQ(dialogs(), 0);
}

// Without "temp", "TEMP" and "TMPDIR" the documents go through the system's temporary folder
// (here the TMP of the test), not through "/Ostavin" at the root of the file system.
TEST_F(CheckAGBsTest, WithoutATempVariableTheSystemsTemporaryFolderIsUsed) {
    startShop(documents("AGB", "Datenschutz"));
    const TempFolder system;
    std::vector<std::pair<const char*, std::optional<std::string>>> vorher;
    for (const char* name : {"temp", "TEMP", "TMPDIR", "TMP"}) {
        const char* wert = std::getenv(name);
        // Copies the value before the variable is removed, since the pointer from getenv may no
        // longer be valid afterwards.
        vorher.emplace_back(name, wert ? std::optional<std::string>(wert) : std::nullopt);
        unsetenv(name);
    }
    setenv("TMP", system.str().c_str(), 1);
    // The result is kept until the environment is restored, and the expectations follow after
    // that.
    const bool accepted = check();
    for (const auto& [name, wert] : vorher) {
        // A variable that was not set before is removed again rather than left behind empty.
        wert ? setenv(name, wert->c_str(), 1) : unsetenv(name);
    }
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(std::filesystem::is_directory(system.path() / "Ostavin"));
    // The folder stays behind, the document in it does not.
    EXPECT_FALSE(std::filesystem::exists(system.path() / "Ostavin" / "korvana_agb1.pdf"));
    EXPECT_FALSE(std::filesystem::exists(temp_.path() / "Ostavin"));
}

TEST(AgbFingerabdruckTest, LinesEndInCarriageReturnAndLineFeedWhateverTheFileUsed) {
    const std::string expected = kva::platform::md5Hex("a\r\nb\r\n");
    // The written-out value fixes the spelling of the hash as well: hexadecimal digits in
    // capitals.
    EXPECT_EQ(expected, "59B0D7772F0561EFB95518F3CB8ABC60");
    // A lone carriage return ends a line too, and a last line without an end gets one: "a\rb" is
    // hashed as "a\r\nb\r\n".
    for (const char* content : {"a\r\nb\r\n", "a\nb\n", "a\rb", "a\r\nb"}) {
        EXPECT_EQ(kva::session::agbFingerabdruck(content), expected) << content;
    }
    // Empty content has no line, so no line end is added.
    EXPECT_EQ(kva::session::agbFingerabdruck(""), kva::platform::md5Hex(""));
    EXPECT_NE(kva::session::agbFingerabdruck("a\n\nb"), expected); // an empty line counts
}

TEST(CheckAGBTest, AnotherAddressIsUnchangedWithoutAnyRequest) {
    const TempFolder registry("KORVANA_REGISTRY_DIR");
    const TempFolder temp("temp");
    TKVA_Class kva;
    // Nothing answers at this port, so a request would fail; the result true shows that the
    // address was passed over by its name.
    EXPECT_TRUE(kva::session::Check_AGB(kva, "https://127.0.0.1:1/Andere.pdf"));
    EXPECT_FALSE(kva::platform::registry::keyExists(kva::session::agbSchluessel("")));
}

} // namespace
