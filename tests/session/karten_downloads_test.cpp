// Downloads of bought map products, their repetition and the receipts, with the real map module
// on an embedded job database and the shop simulator on loopback.
#include <filesystem>
#include <set>

#include "common/text.h"

#include "karten_fixture.h"
#include "session/karten_meldungen.h"

using kva::testing::Json;
using kva::ui::Form;
using kva::ui::ModalResult;

namespace {

// Initialising this reference calls hostFolder() before main runs any test, so the folder exists
// by the time the first fixture makes it the current directory.
const TempFolder& kSetBeforeTheFirstTest = hostFolder();

// The download window's closing tip when every product came down.
const std::string kErfolg =
    "Der Download der Daten ist erfolgreich beendet.      Die Dateien stehen nun im Register "
    "\"Originaldokumente\" des Dokumentenmanagers zur Verfügung!\r\nSie können den Download "
    "nun mit „OK“ verlassen.";

// Order 802 has two unfinished purchases of transaction T10 (a city map and a land value map)
// and two finished ones of T20.
Json bereit() {
    // The base scenario holds only the login; results are added to this copy, keyed
    // "<transaction>_<access id>". A purchase whose key is absent has nothing to download.
    Json s = kva::testing::kartenSzenario();
    // T10_Z12 covers two variations at once: the second status that counts as ready, and an empty
    // image, so it yields a PDF and a receipt but no PNG. T30_Z31 belongs to order 803 and must
    // not turn up in runs for order 802.
    s["ergebnisse"] = {
        {"T10_Z11", {{"status", "OK"}, {"png", "PNG-Stadtplan"}, {"report", "PDF-Stadtplan"}}},
        {"T10_Z12", {{"status", "DATEN_VORHANDEN"}, {"png", ""}, {"report", "PDF-BRW"}}},
        {"T20_Z21", {{"status", "OK"}, {"png", "PNG-Grundbuch"}, {"report", "PDF-Grundbuch"}}},
        {"T20_Z22", {{"status", "OK"}, {"png", "PNG-Uebersicht"}, {"report", "PDF-Uebersicht"}}},
        {"T30_Z31", {{"status", "OK"}, {"png", "PNG-Leipzig"}, {"report", "PDF-Leipzig"}}}};
    return s;
}

// Adds a record of the download window to the fixture. Both members keep their values when a test
// connects a second time, and so does the registered window handler.
class Downloads : public kva::testing::KartenFixture {
protected:
    // The download window's rows as "<name>|<folder>|<state image>".
    void merkeDownloadfenster() {
        // The handler runs when a window of this name opens, so it has to be registered before the
        // call under test. Without it the window gets no input and nothing is recorded.
        formUsers_["TKVA_Form_Download"] = [this](Form& form) {
            ++downloadFenster_;
            // The rows describe the last window only, while the counter above runs on through the
            // whole test.
            fensterZeilen_.clear();
            for (const auto& row : form.control("VirtualStringTree1").rows) {
                // The state image is 1 for a product that came down and 0 for one left open; the
                // folder cell of an open product stays empty, giving for example
                // "Bodenrichtwertkarte||0".
                fensterZeilen_.push_back(row.cells[1] + "|" + row.cells[4] + "|" +
                                         std::to_string(row.cellImages[0]));
            }
            form.fireTimer("Timer1");
            form.click("Button_OK1");
        };
    }
    int downloadFenster_ = 0;
    std::vector<std::string> fensterZeilen_;
};

// The full run for one order: question, files, document rows, finished marks, window rows and the
// texts shown on the way.
TEST_F(Downloads, ReadyProductsGoIntoTheReportFolderAndAreMarkedFinished) {
    auto& kva = verbinde(bereit());
    merkeDownloadfenster();
    // A single Yes for the download question. Any further question would find the queue empty and
    // be answered No.
    antworten_ = {ModalResult::Yes};
    kva.checkForDownloads(true, true, false);
    // The names come back sorted by byte value, where "." precedes "_", so each receipt follows
    // its product's files. Five files, not six, because T10_Z12 has no image.
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T10_Z11.pdf", "T10_Z11.png", "T10_Z11_Nachweis.pdf",
                                        "T10_Z12.pdf", "T10_Z12_Nachweis.pdf"}));
    EXPECT_EQ(inhalt(ordner() + "T10_Z11.png"), "PNG-Stadtplan");
    EXPECT_EQ(inhalt(ordner() + "T10_Z12.pdf"), "PDF-BRW");
    // The scenario names no receipt content, so only the PDF header can be compared.
    EXPECT_TRUE(inhalt(ordner() + "T10_Z11_Nachweis.pdf").starts_with("%PDF"));
    // The rows are read in id order, which also fixes the order of storing: image, document, then
    // receipt. Products carry type 3 and receipts type 8.
    EXPECT_EQ(dokumente(), (std::vector<std::string>{
                               "T10_Z11.png|Stadtplan|3", "T10_Z11.pdf|Stadtplan|3",
                               "T10_Z11_Nachweis.pdf|Einzelnachweis_Stadtplan|8",
                               "T10_Z12.pdf|Bodenrichtwertkarte|3",
                               "T10_Z12_Nachweis.pdf|Einzelnachweis_Bodenrichtwertkarte|8"}));
    EXPECT_EQ(abgeschlossen(9001), 1);
    EXPECT_EQ(abgeschlossen(9002), 1);
    EXPECT_EQ(abgeschlossen(9005), 0); // another order
    EXPECT_EQ(kva.Path_To_Gutachten, ordner());
    EXPECT_EQ(fensterZeilen_, (std::vector<std::string>{"Stadtplan|" + ordner() + "|1",
                                                        "Bodenrichtwertkarte|" + ordner() + "|1"}));
    const auto gesehen = gezeigt(true);
    // One heading per order with its purchases below it. The text breaks lines with a bare "\r",
    // and the dashes number exactly 59, so the comparison covers the layout as well.
    const std::string uebersicht =
        "message: Für Folgende Aufträge stehen Kartenprodukte zum Download bereit:\r\r"
        "K-7/2026   Invalidenstraße 44   10115   Berlin\r" +
        std::string(59, '-') +
        "\rKaufdatum: 03.02.2026   Stadtplan\rKaufdatum: 03.02.2026   Bodenrichtwertkarte\r\r"
        "Sollen diese jetzt heruntergeladen werden?";
    // ASSERT instead of EXPECT, because the next lines index the first two entries and would read
    // past the end of a shorter list.
    ASSERT_GE(gesehen.size(), 2u);
    EXPECT_EQ(gesehen[0], "window: Prüfe auf vorhandene Downloads...");
    EXPECT_EQ(gesehen[1], uebersicht);
    // Searched for instead of indexed, so further wait windows between the two products do not
    // matter. The numbers are the product's position and the total, here the first of two.
    EXPECT_NE(std::find(gesehen.begin(), gesehen.end(), "window: Download PNG Stadtplan... 1 / 2"),
              gesehen.end());
    EXPECT_NE(std::find(gesehen.begin(), gesehen.end(),
                        "window: Download PDF Bodenrichtwertkarte... 2 / 2"),
              gesehen.end());
    EXPECT_EQ(gesehen.back(), "balloon: " + kErfolg);
}

// Two products of one purchase with the same ids (a city map and a land value map): each gets
// files of its own, and each is marked finished by its own download.
TEST_F(Downloads, ProductsSharingTheirIdsKeepTheirOwnFilesAndRecords) {
    // Both purchases now point to the result T10_Z11, which has an image and a document. With the
    // receipt that makes three files each, so six are expected where the plain run gives five.
    sql("UPDATE KORVANA_PRODUKTE SET ZUGRIFFSLOGID = 'Z11' WHERE ID = 9002");
    auto& kva = verbinde(bereit());
    merkeDownloadfenster();
    antworten_ = {ModalResult::Yes};
    kva.checkForDownloads(true, true, false);
    const auto namen = dateien(ordner());
    EXPECT_EQ(namen.size(), 6u);
    // Lower-casing before the insert makes two names that differ only in case fall together. Such
    // a pair would overwrite each other on a file system that ignores case, and the set would then
    // be smaller than the list.
    std::set<std::string> eindeutig;
    for (const std::string& name : namen) {
        eindeutig.insert(kva::text::toLowerAscii(name));
    }
    EXPECT_EQ(eindeutig.size(), namen.size());
    EXPECT_EQ(dokumente().size(), 6u);
    EXPECT_EQ(abgeschlossen(9001), 1);
    EXPECT_EQ(abgeschlossen(9002), 1);
}

TEST_F(Downloads, NothingReadyIsToldOnlyForAnOrder) {
    // Order 803 has an open purchase, but the base scenario holds no result for it, so nothing is
    // ready. With an order the user gets a message; with an empty order number the same outcome
    // stays silent. The second pass reconnects, which also empties the records.
    for (const std::string auftrag : {"803", ""}) {
        SCOPED_TRACE(auftrag);
        auto& kva = verbinde(kva::testing::kartenSzenario(), auftrag);
        kva.checkForDownloads(true, true, false);
        const auto meldungen = gezeigt();
        if (auftrag.empty()) {
            EXPECT_TRUE(meldungen.empty());
        } else {
            EXPECT_EQ(meldungen, std::vector<std::string>{
                                     "message: Für den aktuell geöffneten Auftrag stehen keine "
                                     "Produkte zum Download bereit."});
        }
    }
}

TEST_F(Downloads, AnswerNoDownloadsNothing) {
    auto& kva = verbinde(bereit());
    merkeDownloadfenster();
    antworten_ = {ModalResult::No};
    kva.checkForDownloads(true, true, false);
    // dateien() returns an empty list for a missing folder too, so this holds whether or not the
    // run created it.
    EXPECT_TRUE(dateien(ordner()).empty());
    EXPECT_EQ(downloadFenster_, 0);
    EXPECT_EQ(abgeschlossen(9001), 0);
}

TEST_F(Downloads, HostileIdsFromTheShopStayInsideTheReportFolder) {
    // Both ids contain path characters: parent steps in the transaction id, a drive and
    // backslashes in the access id. The doubled backslashes are C++ escapes; the column receives
    // single ones.
    sql("INSERT INTO KORVANA_PRODUKTE (ID, IDAUFTRAG, ZUGRIFFSLOGID, TRANSAKTIONSID, SERVICEID, "
        "KAUFDATUM, ABGESCHLOSSEN) VALUES (9101, 802, 'C:\\Windows\\CON', '../../x', '25', "
        "'06.02.2026', 0)");
    Json s = kva::testing::kartenSzenario();
    // The only result in the scenario, so the order's other open purchases are not ready and add
    // no files. The key uses the ids unchanged: the shop is asked with the raw values, and only
    // the file name is altered.
    s["ergebnisse"] = {
        {"../../x_C:\\Windows\\CON", {{"status", "OK"}, {"png", "B"}, {"report", "D"}}}};
    auto& kva = verbinde(s);
    // With false in the first two arguments the run does not ask first. No answer is queued here
    // and the default answer to a question is No, yet the product is fetched.
    kva.checkForDownloads(false, false, false);
    // The listing of the base folder shows the order's folder as its single entry, so nothing was
    // written beside it.
    EXPECT_EQ(dateien(berichte_.str()), std::vector<std::string>{"K-7_2026"});
    // Every dot, slash, backslash and colon of the ids becomes "_": "../../x" turns into "______x"
    // and "C:\Windows\CON" into "C__Windows_CON". All three files of the product share the same
    // "~" suffix.
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"______x_C__Windows_CON~D5387EB9.pdf",
                                        "______x_C__Windows_CON~D5387EB9.png",
                                        "______x_C__Windows_CON~D5387EB9_Nachweis.pdf"}));
    EXPECT_EQ(abgeschlossen(9101), 1);
}

// The counterpart to ordner(): with no reference to name a subfolder after, the files land
// directly in the configured base folder.
TEST_F(Downloads, OrderWithoutFileReferenceUsesTheReportBaseFolder) {
    auto& kva = verbinde(bereit(), "803");
    kva.checkForDownloads(false, false, false);
    EXPECT_EQ(dateien(berichte_.str()),
              (std::vector<std::string>{"T30_Z31.pdf", "T30_Z31.png", "T30_Z31_Nachweis.pdf"}));
    EXPECT_EQ(abgeschlossen(9005), 1);
}

TEST_F(Downloads, UnreachableReportFolderEndsTheRunWithCode100) {
    // A regular file takes the place of the base folder, so the order's folder cannot be created
    // beneath it. This replaces the value SetUp stored and has to happen before the download run.
    std::ofstream(berichte_.str() + "/datei") << "kein Ordner";
    kva::platform::registry::writeString(kDateiablage, "Gutachten", berichte_.str() + "/datei");
    auto& kva = verbinde(bereit());
    merkeDownloadfenster();
    kva.checkForDownloads(false, false, false);
    EXPECT_EQ(gezeigt(),
              std::vector<std::string>{"message: " + kva::session::pfadNichtErreichbar(
                                                         berichte_.str() + "/datei/K-7_2026/")});
    EXPECT_EQ(downloadFenster_, 0); // freed unshown
    EXPECT_EQ(abgeschlossen(9001), 0);
}

TEST_F(Downloads, ShopThatStopsAnsweringBetweenTwoProductsLeavesTheSecondOpen) {
    Json s = bereit();
    // Two status checks and both files of the first product answer; then nothing does.
    s["faults"] = {{"getErgebnis", {{"kind", "refuse"}, {"after", 4}}}};
    auto& kva = verbinde(s);
    merkeDownloadfenster();
    kva.checkForDownloads(false, false, false);
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T10_Z11.pdf", "T10_Z11.png", "T10_Z11_Nachweis.pdf"}));
    EXPECT_EQ(abgeschlossen(9001), 1);
    EXPECT_EQ(abgeschlossen(9002), 0); // offered again by the next check
    EXPECT_EQ(fensterZeilen_,
              (std::vector<std::string>{"Stadtplan|" + ordner() + "|1", "Bodenrichtwertkarte||0"}));
    // Only the window's hint, which names the product left open.
    EXPECT_EQ(gezeigt().back(),
              "balloon: Folgende Produkte konnten nicht heruntergeladen werden: "
              "Bodenrichtwertkarte. Sie können später erneut heruntergeladen werden.      Die "
              "übrigen Dateien stehen nun im Register \"Originaldokumente\" des "
              "Dokumentenmanagers zur Verfügung!\r\nSie können den Download nun mit „OK“ "
              "verlassen.");
}

TEST_F(Downloads, FileThatCannotBeWrittenLeavesThePurchaseOpenAndGoesOn) {
    // A directory already holds the name of the first product's document, so the file cannot be
    // put there. The purchase must stay open, while the second product is still fetched and
    // marked.
    std::filesystem::create_directories(ordner() + "T10_Z11.pdf");
    auto& kva = verbinde(bereit());
    kva.checkForDownloads(false, false, false);
    EXPECT_EQ(abgeschlossen(9001), 0);
    EXPECT_EQ(abgeschlossen(9002), 1);
    // The blocking directory must survive untouched, with nothing written into it.
    EXPECT_TRUE(std::filesystem::is_empty(ordner() + "T10_Z11.pdf"));
    // Also after a failed write no partial file may remain under its ".part" name.
    for (const auto& name : dateien(ordner())) {
        EXPECT_FALSE(name.ends_with(".part")) << name;
    }
}

// A cut-off answer in the middle of the list: the first one in the library's life repeats the
// download, the next asks the user to try again; they alternate over the library's life.
TEST_F(Downloads, CutOffAnswersAlternateBetweenRepeatAndTryAgain) {
    Json s = bereit();
    // The fifth getErgebnis answer is cut, once: two status checks and the two files of T10_Z11
    // pass, so the cut hits the first file of T10_Z12. By the time of the repeat the fault is used
    // up.
    s["faults"] = {{"getErgebnis", {{"kind", "truncated"}, {"after", 4}, {"times", 1}}}};
    auto& kva = verbinde(s);
    merkeDownloadfenster();
    // One answer is enough only because the repeat does not ask again; a second question would be
    // answered No and 9002 would stay open.
    antworten_ = {ModalResult::Yes};
    kva.checkForDownloads(true, true, false);
    EXPECT_EQ(kva::session::abgeschnitteneDownloadAntworten(), 1);
    const auto erste = gezeigt();
    ASSERT_GE(erste.size(), 2u);
    EXPECT_TRUE(erste[0].starts_with("message: Für Folgende Aufträge")); // the repeat asks not
    EXPECT_EQ(erste[1], "message: Mindestens ein Produkt konnte nicht richtig heruntergeladen "
                        "werden.\r\nDer Download wird automatisch wiederholt.");
    ASSERT_EQ(erste.size(), 3u); // and the window's hint: the repeat got the product
    EXPECT_EQ(erste[2], "balloon: " + kErfolg);
    EXPECT_EQ(abgeschlossen(9001), 1);
    EXPECT_EQ(abgeschlossen(9002), 1); // by the repeat
    EXPECT_EQ(downloadFenster_, 1);    // the repeat showed the interrupted run's window
    // The repeat adds a row to the same window instead of changing the old one: the interrupted
    // attempt stays with image 0 and the successful one follows with image 1.
    ASSERT_EQ(fensterZeilen_.size(), 3u);
    EXPECT_EQ(fensterZeilen_[1], "Bodenrichtwertkarte||0");
    EXPECT_EQ(fensterZeilen_[2], "Bodenrichtwertkarte|" + ordner() + "|1");

    // The next cut-off answer of the library asks to try again and resets the counter.
    sql("UPDATE KORVANA_PRODUKTE SET ABGESCHLOSSEN = 0 WHERE ID IN (9001, 9002)");
    // Connecting starts a new simulator, whose fault counts from zero again. The library's counter
    // is not touched by this and still stands at 1, which selects the other message.
    auto& zweite = verbinde(s);
    ui_->clearRecords();
    zweite.checkForDownloads(false, false, false);
    EXPECT_EQ(kva::session::abgeschnitteneDownloadAntworten(), 0);
    EXPECT_EQ(gezeigt().front(), "message: Mindestens ein Produkt konnte nicht heruntergeladen "
                                 "werden.\r\nBitte versuchen sie es erneut.");
    EXPECT_EQ(abgeschlossen(9002), 0);
    // The window handler is still registered from the first half, so this run's window adds one to
    // the count.
    EXPECT_EQ(downloadFenster_, 2);
}

// Only OK and DATEN_VORHANDEN mean the image is ready; every other status leaves it pending.
TEST_F(Downloads, ImageNotReadyWritesNothingEvenWithADocument) {
    for (const char* status : {"KEINE_DATEN", "IN_BEARBEITUNG", "FEHLER", "BEZAHLT", "STORNIERT"}) {
        SCOPED_TRACE(status);
        Json s = bereit();
        // Image and document are both present, so the status alone decides that nothing is
        // written.
        s["ergebnisse"]["T9_Z9"] = {{"status", status}, {"png", "B"}, {"report", "PDF"}};
        auto& kva = verbinde(s);
        // doDownload is called directly here. In a normal run checkForDownloads has already set
        // this path, so the test sets it and creates the folder itself.
        kva.Path_To_Gutachten = ordner();
        std::filesystem::create_directories(ordner());
        EXPECT_FALSE(kva.doDownload("802", "T9", "Z9", "25", "1 / 1"));
        EXPECT_TRUE(dateien(ordner()).empty());
        EXPECT_TRUE(dokumente().empty());
    }
}

// A product is finished only with its receipt: without one it stays pending for the next check.
TEST_F(Downloads, ReadyProductWithoutReceiptStaysOpen) {
    // The shop may deliver an empty receipt or none at all; both must leave the purchase open and
    // store no document rows, although image and document are ready.
    for (const Json& nachweis : {Json(""), Json(nullptr)}) {
        SCOPED_TRACE(nachweis.dump());
        Json s = bereit();
        s["pdfNachweis"] = {{"T10_Z11", nachweis}};
        auto& kva = verbinde(s);
        kva.Path_To_Gutachten = ordner();
        std::filesystem::create_directories(ordner());
        EXPECT_FALSE(kva.doDownload("802", "T10", "Z11", "25", "1 / 1"));
        EXPECT_EQ(abgeschlossen(9001), 0);
        EXPECT_TRUE(dokumente().empty());
    }
}

// An answer cut below its XML (fewer bytes than announced, a reset, a broken chunk) counts as a
// cut-off answer too: the library's counter moves on, as it does only for those.
TEST_F(Downloads, AnswersCutBelowTheXmlCountAsCutOff) {
    for (const char* kind : {"shortbody", "reset", "brokenchunk"}) {
        SCOPED_TRACE(kind);
        // An earlier pass may have finished a purchase, which would change the number of requests
        // before the fault takes effect. Opening both again gives each pass the same four good
        // answers.
        sql("UPDATE KORVANA_PRODUKTE SET ABGESCHLOSSEN = 0 WHERE ID IN (9001, 9002)");
        Json s = bereit();
        s["faults"] = {{"getErgebnis", {{"kind", kind}, {"after", 4}, {"times", 1}}}};
        auto& kva = verbinde(s);
        ui_->clearRecords();
        // Reconnecting does not reset the counter, so it alternates over the three passes: 0 to 1,
        // 1 to 0, 0 to 1. That is why the test compares with the previous value and not with a
        // fixed one.
        const int before = kva::session::abgeschnitteneDownloadAntworten();
        kva.checkForDownloads(false, false, false);
        EXPECT_NE(kva::session::abgeschnitteneDownloadAntworten(), before);
        ASSERT_FALSE(gezeigt().empty());
        // The two alternating messages differ after this prefix, so it fits whichever one the pass
        // produces.
        EXPECT_TRUE(gezeigt().front().starts_with("message: Mindestens ein Produkt konnte nicht "))
            << gezeigt().front();
    }
}

TEST_F(Downloads, RedownloadFetchesThePickedFinishedProductsAgain) {
    auto& kva = verbinde(bereit());
    merkeDownloadfenster();
    // The selection window lists the two finished purchases of T20; the open ones of T10 are not
    // offered.
    formUsers_["TKVA_Form_Main"] = [](Form& form) {
        EXPECT_EQ(form.control("tsProdukte").text, "Bestellte Produkte");
        // ASSERT leaves only this handler, not the test. It protects the row access below; the
        // window would then close without a started download.
        ASSERT_EQ(form.control("VirtualStringTree1").rows.size(), 2u);
        EXPECT_EQ(form.control("VirtualStringTree1").rows[0].cells[1], "Grundbuchauszug");
        EXPECT_EQ(form.control("VirtualStringTree1").rows[0].cells[2], "K-7/2026");
        // Clears the tick of the second row, index 1. The rows start ticked, so only the
        // "Grundbuchauszug" is fetched.
        form.tick("VirtualStringTree1", {1}, false);
        form.click("btnStartDownload");
    };
    // The result is false although the download succeeds, so it does not tell success from
    // failure; the files do.
    EXPECT_FALSE(kva.Downloadwiederholen());
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T20_Z21.pdf", "T20_Z21.png", "T20_Z21_Nachweis.pdf"}));
    EXPECT_EQ(fensterZeilen_, std::vector<std::string>{"Grundbuchauszug|" + ordner() + "|1"});
    const auto gesehen = gezeigt(true);
    // The position is not counted over the picked products: one was picked, yet the window reads 3
    // / 4.
    EXPECT_NE(
        std::find(gesehen.begin(), gesehen.end(), "window: Download PNG Grundbuchauszug... 3 / 4"),
        gesehen.end());
    EXPECT_EQ(abgeschlossen(9001), 0); // unfinished ones are not touched
}

// The only purchase of order 803 is still open, so there is nothing to choose from. The unfiltered
// records are checked: not even a wait window may appear.
TEST_F(Downloads, RedownloadWithoutFinishedProductsShowsNothing) {
    auto& kva = verbinde(bereit(), "803");
    EXPECT_FALSE(kva.Downloadwiederholen());
    EXPECT_TRUE(ui_->records().empty());
}

class Nachweise : public kva::testing::KartenFixture {
protected:
    // Starts the receipt run without touching the ticks, so every listed purchase is included. The
    // title check proves that the selection window was opened for receipts and not for products.
    void alleWaehlen() {
        formUsers_["TKVA_Form_Main"] = [](Form& form) {
            EXPECT_EQ(form.control("tsProdukte").text, "Einzelnachweise");
            form.click("btnStartDownload");
        };
    }
};

TEST_F(Nachweise, CollectiveAndSingleReceiptsReplaceThoseOfTheDownload) {
    auto& kva = verbinde(bereit());
    // No title check here, since this first run opens the same window for products. alleWaehlen()
    // later replaces the handler under the same name.
    formUsers_["TKVA_Form_Main"] = [](Form& form) { form.click("btnStartDownload"); };
    kva.Downloadwiederholen(); // stores T20_Z21_Nachweis.pdf as "Einzelnachweis_Grundbuchauszug"
    // Drops the image and document rows so that dokumente() lists receipts only. The files stay on
    // disk, which is why the folder below still holds seven: six from the download and the
    // collective receipt.
    sql("DELETE FROM DOKUMENTENMANAGER WHERE PFAD_DATEINAME NOT LIKE '%Nachweis.pdf'");
    ui_->clearRecords();
    alleWaehlen();
    EXPECT_FALSE(kva.ablaufDownloadRechnungen());
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T20_Sammelnachweis.pdf", "T20_Z21.pdf", "T20_Z21.png",
                                        "T20_Z21_Nachweis.pdf", "T20_Z22.pdf", "T20_Z22.png",
                                        "T20_Z22_Nachweis.pdf"}));
    // The collective receipt is requested with the transaction and an empty access id, which gives
    // the key "T20_".
    EXPECT_TRUE(inhalt(ordner() + "T20_Sammelnachweis.pdf").find("T20_") != std::string::npos);
    // Still one row per receipt file: those from the download do not remain beside the new ones.
    // The new description has a space where the old one had "_". The collective receipt is stored
    // last.
    EXPECT_EQ(dokumente(),
              (std::vector<std::string>{"T20_Z21_Nachweis.pdf|Einzelnachweis Grundbuchauszug|8",
                                        "T20_Z22_Nachweis.pdf|Einzelnachweis Übersichtskarte|8",
                                        "T20_Sammelnachweis.pdf|Sammelnachweis|8"}));
    // The number counts the single receipts only; the collective one is named separately.
    EXPECT_EQ(gezeigt(), std::vector<std::string>{
                             "message: Download von Sammelnachweis und 2 weiteren Nachweisen "
                             "abgeschlossen.\r\nDie Dateien stehen nun im Register \"Abrechnung\" "
                             "des Dokumentenmanagers zur Verfügung!"});
}

// One case of what the shop delivers. A null in pdfNachweis withholds that receipt, and keys not
// mentioned are served as usual. The name becomes part of the test name, so it may hold only
// letters and digits.
struct NachweisFall {
    const char* name;
    Json pdfNachweis;
    std::vector<std::string> dateien;
    bool meldung;
};

// WithParamInterface adds the parameter without a second testing::Test base, which the fixture
// already brings along.
class NachweisFaelle : public Nachweise, public testing::WithParamInterface<NachweisFall> {};

TEST_P(NachweisFaelle, StoreWhatTheShopDelivers) {
    Json s = bereit();
    s["pdfNachweis"] = GetParam().pdfNachweis;
    auto& kva = verbinde(s);
    alleWaehlen();
    kva.ablaufDownloadRechnungen();
    EXPECT_EQ(dateien(ordner()), GetParam().dateien);
    EXPECT_EQ(gezeigt().size(), GetParam().meldung ? 1u : 0u);
    for (const auto& name : dateien(ordner())) {
        EXPECT_FALSE(name.ends_with(".part")) << name;
    }
}

// The collective receipt comes first: without it no single one is stored either. The closing
// message needs at least one single receipt besides it, so the second case stores a file but shows
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NachweisFaelle,
    testing::Values(NachweisFall{"NoCollectiveReceiptNoFiles", {{"T20_", nullptr}}, {}, false},
                    NachweisFall{"OnlyTheCollectiveReceipt",
                                 {{"T20_Z21", nullptr}, {"T20_Z22", nullptr}},
                                 {"T20_Sammelnachweis.pdf"},
                                 false},
                    NachweisFall{"OneSingleReceiptMissing",
                                 {{"T20_Z21", nullptr}},
                                 {"T20_Sammelnachweis.pdf", "T20_Z22_Nachweis.pdf"},
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Nachweise, TwoPurchasesGiveOnlyTheFirstOnesCollectiveReceipt) {
    // A finished purchase of another transaction. It needs no entry among the results, because
    // this run fetches receipts only.
    sql("INSERT INTO KORVANA_PRODUKTE (ID, IDAUFTRAG, ZUGRIFFSLOGID, TRANSAKTIONSID, SERVICEID, "
        "KAUFDATUM, ABGESCHLOSSEN) VALUES (9102, 802, 'Z41', 'T40', '25', '07.02.2026', 1)");
    auto& kva = verbinde(bereit());
    alleWaehlen();
    kva.ablaufDownloadRechnungen();
    // T40 adds its single receipt but no collective one, so the message counts three single
    // receipts: Z21, Z22 and Z41.
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T20_Sammelnachweis.pdf", "T20_Z21_Nachweis.pdf",
                                        "T20_Z22_Nachweis.pdf", "T40_Z41_Nachweis.pdf"}));
    EXPECT_NE(gezeigt().back().find("Sammelnachweis und 3 weiteren Nachweisen"), std::string::npos);
}

// Unlike the repeated download, which stays silent for the same order, the receipt run tells the
// user that there is nothing to fetch.
TEST_F(Nachweise, OrderWithoutFinishedDownloadsIsTold) {
    auto& kva = verbinde(bereit(), "803");
    EXPECT_FALSE(kva.ablaufDownloadRechnungen());
    EXPECT_EQ(gezeigt(),
              std::vector<std::string>{"message: Für den derzeit geöffneten Auftrag stehen keine "
                                       "Einzelnachweise zum Abruf bereit."});
}

} // namespace
