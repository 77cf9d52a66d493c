// The download window: its rows, the drawing rule of the progress cell on the headless surface,
// and the hint its timer shows.
#include <gtest/gtest.h>

#include "common/error.h"
#include "dialogs/KVA_Form_Download.h"
#include "ui/headless/headless_backend.h"
#include "ui/headless/recording_canvas.h"

namespace kva::dialogs {
namespace {

using ui::CellRect;
using ui::headless::PaintOperation;
using ui::headless::RecordingCanvas;

struct ZellFall {
    const char* name;
    int percent;
    CellRect zelle;
    CellRect rahmen; // the outlined bar; the fill is it shrunk by 2
    int textX, textY;
};

class Fortschrittszelle : public testing::TestWithParam<ZellFall> {};

TEST_P(Fortschrittszelle, DrawsTheBarThenThePercentageCentred) {
    const ZellFall& f = GetParam();
    RecordingCanvas canvas;
    TKVA_Form_Download::zeichneFortschritt(canvas, f.percent, f.zelle);
    const std::vector<PaintOperation>& ops = canvas.operations();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, "frame");
    EXPECT_EQ(ops[0].color, 0xE2C25Fu);
    EXPECT_EQ(ops[0].rect.left, f.rahmen.left);
    EXPECT_EQ(ops[0].rect.top, f.rahmen.top);
    EXPECT_EQ(ops[0].rect.right, f.rahmen.right);
    EXPECT_EQ(ops[0].rect.bottom, f.rahmen.bottom);
    EXPECT_EQ(ops[1].kind, "fill");
    EXPECT_EQ(ops[1].color, 0xF6E07Bu);
    EXPECT_EQ(ops[1].rect.left, f.rahmen.left + 2);
    EXPECT_EQ(ops[1].rect.top, f.rahmen.top + 2);
    EXPECT_EQ(ops[1].rect.right, f.rahmen.right - 2);
    EXPECT_EQ(ops[1].rect.bottom, f.rahmen.bottom - 2);
    EXPECT_EQ(ops[2].kind, "text");
    EXPECT_EQ(ops[2].text, std::to_string(f.percent) + " %");
    EXPECT_EQ(ops[2].color, 0x000000u);
    EXPECT_EQ(ops[2].x, f.textX);
    EXPECT_EQ(ops[2].y, f.textY);
}

// Text widths: 6 pixels per character, 13 high. A cell 90 wide at 100 % ends the bar at L + 88;
// half of an odd width rounds to the even pixel.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fortschrittszelle,
    testing::Values(ZellFall{"Full", 100, {500, 20, 590, 38}, {501, 21, 588, 37}, 530, 23},
                    ZellFall{"Empty", 0, {0, 0, 90, 18}, {1, 1, 0, 17}, 36, 3},
                    ZellFall{"HalfRoundsToEven", 50, {10, 0, 101, 18}, {11, 1, 54, 17}, 43, 3},
                    ZellFall{"HalfRoundsUpToEven", 50, {10, 0, 103, 18}, {11, 1, 56, 17}, 44, 3}),
    [](const auto& info) { return std::string(info.param.name); });

class DownloadFenster : public testing::Test {
protected:
    ui::headless::HeadlessBackend& ui = ui::headless::install();
    TKVA_Form_Download fenster;
};

TEST_F(DownloadFenster, RowsAreFoundByTheirIdAndShowStateAndFolder) {
    fenster.addToVST("007", "K-7", "Stadtplan", "", "03.02.2026");
    fenster.addToVST("12", "K-7", "Bodenrichtwertkarte", "", "03.02.2026");
    EXPECT_THROW(fenster.addToVST("x1", "", "", "", ""), KvaError);
    EXPECT_TRUE(fenster.hatZeile("7"));
    EXPECT_FALSE(fenster.hatZeile("007"));
    fenster.updateNode("7", "", "", "/berichte/K-7/", "", 1);
    fenster.updateNode("12", "", "", "", "", 0);
    fenster.updateNode("99", "", "", "/anderswo/", "", 1); // no such row: nothing happens
    const auto& zeilen = fenster.zeilen();
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[0].Percent, 100);
    EXPECT_EQ(zeilen[0].Speicherort, "/berichte/K-7/");
    EXPECT_EQ(zeilen[1].Percent, 0);
    fenster.updateNode("7", "", "", "", "", 0); // an empty folder keeps the row's folder
    EXPECT_EQ(zeilen[0].Speicherort, "/berichte/K-7/");
    EXPECT_EQ(zeilen[0].Percent, 0);
    const ui::Control& grid = fenster.form().control("VirtualStringTree1");
    ASSERT_EQ(grid.columns.size(), 6u);
    EXPECT_EQ(grid.columns[5].caption, "Fortschritt");
    EXPECT_EQ(grid.rows[0].cells, (std::vector<std::string>{"", "Stadtplan", "K-7", "03.02.2026",
                                                            "/berichte/K-7/", ""}));
    EXPECT_EQ(grid.rows[0].cellImages[0], 0);
    // The grid paints the progress cell of a row through the window's rule.
    RecordingCanvas canvas;
    fenster.updateNode("12", "", "", "", "", 1);
    grid.onAfterCellPaint(canvas, 1, TKVA_Form_Download::kFortschrittSpalte, {0, 0, 90, 18});
    grid.onAfterCellPaint(canvas, 1, 4, {0, 0, 90, 18}); // other columns are not drawn on
    ASSERT_EQ(canvas.operations().size(), 3u);
    EXPECT_EQ(canvas.operations()[2].text, "100 %");
}

// The pictures the window names are there: a state image per row state that tells the two apart
// (a failed download does not look like a finished one) and the information sign the hint
// points at.
TEST_F(DownloadFenster, HasTheImagesItsCellsAndItsHintName) {
    fenster.addToVST("1", "K-1", "Stadtplan", "", "03.02.2026");
    fenster.addToVST("2", "K-1", "Grundbuchauszug", "", "03.02.2026");
    fenster.updateNode("1", "", "", "", "", 1);
    const ui::Control& grid = fenster.form().control("VirtualStringTree1");
    ASSERT_EQ(grid.images.size(), 2u);
    for (const ui::GridRow& row : grid.rows) {
        ASSERT_GE(row.cellImages[0], 0);
        const ui::Bitmap& bild = grid.images[static_cast<std::size_t>(row.cellImages[0])];
        EXPECT_EQ(bild.pixels.size(), static_cast<std::size_t>(bild.width * bild.height));
        EXPECT_GT(bild.width, 0);
    }
    EXPECT_NE(grid.images[0].pixels, grid.images[1].pixels);
    const ui::Control& hinweisBild = fenster.form().control("Image1");
    ASSERT_EQ(hinweisBild.images.size(), 1u);
    EXPECT_EQ(hinweisBild.images[0].width, hinweisBild.width);
    EXPECT_EQ(hinweisBild.images[0].height, hinweisBild.height);
}

TEST_F(DownloadFenster, TheTimerShowsTheHintOnceAndStops) {
    ui.setFormUser([](ui::Form& f) {
        EXPECT_TRUE(f.timer("Timer1").enabled); // showing switched it on
        EXPECT_EQ(f.timer("Timer1").intervalMs, 1000);
        f.fireTimer("Timer1");
        EXPECT_FALSE(f.timer("Timer1").enabled);
        f.control("Image1").onMouseMove(); // the tip is still shown: no second one
        f.click("Button_OK1");
    });
    EXPECT_EQ(fenster.ShowModal(), ui::ModalResult::OK);
    const auto records = ui.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].kind, "balloon");
    EXPECT_EQ(records[1].text,
              "Der Download der Daten ist erfolgreich beendet.      Die Dateien stehen nun im "
              "Register \"Originaldokumente\" des Dokumentenmanagers zur Verfügung!\r\nSie "
              "können den Download nun mit „OK“ verlassen.");
}

// The closing tip tells a failed product from a finished one: it names the products whose rows
// were not downloaded, and a row that a repeat downloaded again counts by its later row.
TEST_F(DownloadFenster, TheHintNamesTheProductsNotDownloaded) {
    struct Zeile {
        const char* name;
        const char* datum;
        int status;
    };
    struct Fall {
        std::vector<Zeile> zeilen;
        std::string anfang; // the tip before its last line
    };
    const std::string erfolg =
        "Der Download der Daten ist erfolgreich beendet.      Die Dateien stehen nun im Register "
        "\"Originaldokumente\" des Dokumentenmanagers zur Verfügung!";
    const std::string nicht = "Folgende Produkte konnten nicht heruntergeladen werden: ";
    const std::string spaeter = ". Sie können später erneut heruntergeladen werden.";
    const std::string uebrige = "      Die übrigen Dateien stehen nun im Register "
                                "\"Originaldokumente\" des Dokumentenmanagers zur Verfügung!";
    const Fall faelle[] = {
        {{{"Stadtplan", "03.02.2026", 1}, {"Bodenrichtwertkarte", "03.02.2026", 1}}, erfolg},
        {{{"Stadtplan", "03.02.2026", 1}, {"Bodenrichtwertkarte", "03.02.2026", 0}},
         nicht + "Bodenrichtwertkarte" + spaeter + uebrige},
        {{{"Stadtplan", "03.02.2026", 0}, {"Bodenrichtwertkarte", "03.02.2026", 0}},
         nicht + "Stadtplan, Bodenrichtwertkarte" + spaeter},
        // A repeat after a cut-off answer added the product again and got it.
        {{{"Stadtplan", "03.02.2026", 1},
          {"Bodenrichtwertkarte", "03.02.2026", 0},
          {"Bodenrichtwertkarte", "03.02.2026", 1}},
         erfolg},
        // Another purchase of the same product that failed is still named, once.
        {{{"Stadtplan", "03.02.2026", 0},
          {"Stadtplan", "04.02.2026", 1},
          {"Stadtplan", "05.02.2026", 0}},
         nicht + "Stadtplan" + spaeter + uebrige},
    };
    for (const Fall& f : faelle) {
        TKVA_Form_Download w;
        int id = 0;
        for (const Zeile& z : f.zeilen) {
            w.addToVST(std::to_string(++id), "K-7", z.name, "", z.datum);
            w.updateNode(std::to_string(id), "", "", "", "", z.status);
        }
        EXPECT_EQ(w.hinweisText(),
                  f.anfang + "\r\nSie können den Download nun mit „OK“ verlassen.");
    }
}

} // namespace
} // namespace kva::dialogs
