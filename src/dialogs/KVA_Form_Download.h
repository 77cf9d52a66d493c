#pragma once
// TKVA_Form_Download: the products of one download run with their state, report folder and a
// progress bar; a balloon tip tells the user where the files are.
#include <chrono>
#include <string>
#include <vector>

#include "ui/form.h"

namespace kva::dialogs {

// One row of the download window.
struct TOParentMeineDatenDownload {
    std::string IDN;
    std::string Bezeichnung;
    std::string Aktenzeichen;
    std::string Kaufdatum;
    std::string Speicherort;
    int Status = 0;  // 0 not downloaded, 1 downloaded
    int Percent = 0; // 0 to 100
};

struct TOMeineDatenDownload : TOParentMeineDatenDownload {
    std::string Dateipfad;
};

class TKVA_Form_Download {
public:
    static constexpr int kFortschrittSpalte = 5;
    static constexpr std::uint32_t kRahmenFarbe = 0xE2C25F; // RGB 226, 194, 95
    static constexpr std::uint32_t kBalkenFarbe = 0xF6E07B; // RGB 246, 224, 123
    static constexpr int kHinweisDauerMs = 5000;
    static constexpr int kSymbolGroesse = 16; // the state images of the grid

    TKVA_Form_Download();
    ~TKVA_Form_Download();
    TKVA_Form_Download(const TKVA_Form_Download&) = delete;
    TKVA_Form_Download& operator=(const TKVA_Form_Download&) = delete;

    ui::ModalResult ShowModal();

    // Appends a row: IDN is IDNode read as an integer and written back, not downloaded, 0 %.
    void addToVST(const std::string& IDNode, const std::string& Aktenzeichen,
                  const std::string& Bezeichnung, const std::string& Speicherort,
                  const std::string& Kaufdatum);
    // The first row with that IDN gets the state (100 % when downloaded, else 0 %) and, when
    // Speicherort is not empty, the folder. Aktenzeichen, Bezeichnung and Kaufdatum are unused.
    void updateNode(const std::string& IDNode, const std::string& Aktenzeichen,
                    const std::string& Bezeichnung, const std::string& Speicherort,
                    const std::string& Kaufdatum, int Status);
    bool hatZeile(const std::string& IDN) const;
    const std::vector<TOMeineDatenDownload>& zeilen() const { return zeilen_; }

    // The bar and percentage of the progress cell, painted after the cell.
    static void zeichneFortschritt(ui::Canvas& canvas, int Percent, const ui::CellRect& zelle);
    // The closing tip: success, or the products whose rows were not downloaded.
    std::string hinweisText() const;

    ui::Form& form() { return form_; }

private:
    void build();
    void zeigeZeile(std::size_t index);
    void Timer1Timer();
    void zeigeHinweis();
    // The names of the products not downloaded, each once, in row order.
    std::vector<std::string> nichtHeruntergeladen() const;

    ui::Form form_;
    std::vector<TOMeineDatenDownload> zeilen_;
    std::chrono::steady_clock::time_point hinweisBis_{};
};

} // namespace kva::dialogs
