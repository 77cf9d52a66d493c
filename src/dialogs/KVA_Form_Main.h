#pragma once
// TKVA_Form_Main: the map window. Mode 1 sells the map and register products offered for the
// object (grid, configuration tabs created at run time, ordering); mode 3 shows the position-
// marker page; modes 2 and 5 list bought products for the receipts and for a re-download.
#include <memory>
#include <string>
#include <vector>

#include "common/constanten.h"
#include "shop/shop_records.h"
#include "ui/browser.h"
#include "ui/form.h"
#include "ui/progress_window.h"

namespace kva::dialogs {

// What the window needs of its session: the purchase steps of mode 1 and the names of the
// listed products of modes 2 and 5.
class KartenSitzung {
public:
    virtual ~KartenSitzung() = default;
    virtual bool CheckDoppelbestellungen(const std::string& idservice) = 0;
    // Buys the products; on success replaces them by the shop's answer and returns true.
    virtual bool kaufeKartenprodukte(shop::dienstleistungWSListe& produkte) = 0;
    // The shop's delivery state of a bought product (getErgebnis "STATUS").
    virtual std::shared_ptr<shop::kartenWS> lieferstatus(const shop::dienstleistungWS& produkt) = 0;
    virtual void insertGekaufteProdukte(const shop::dienstleistungWSListe& kauf) = 0;
    virtual std::string getProduktName(const std::string& serviceID) = 0;
    virtual std::string getAktenzeichen(const std::string& IDAuftrag) = 0;
};

struct TOParentMeineDaten {
    bool Checked = false;
    std::string Bezeichnung;
    std::string InfoText;
    std::string Preis;
    std::string KonfigURL;
    std::string Status;
    std::string transaktionsID;
    std::string zugriffslogID;
    std::string kaufdatum;
    std::string AZ;
};

struct TOMeineDaten : TOParentMeineDaten {
    std::string Dateipfad;
};

// The validation messages a product tab's page reported through its script-error notification.
struct BrowserMeldung {
    bool fMessageReceived = false;
    bool fErrorOccured = false;
};

class TKVA_Form_Main {
public:
    static constexpr int kHilfeThema = 10622;
    static constexpr int kValidierungsIntervallMs = 5000;

    // AOwnerObject is the session in modes 1, 2 and 5; none in mode 3. KonfigUrl is the shop's
    // base address (GetKonfigDatei), read when the window is created.
    TKVA_Form_Main(int Mode, KartenSitzung* AOwnerObject, std::string KonfigUrl);
    ~TKVA_Form_Main();
    TKVA_Form_Main(const TKVA_Form_Main&) = delete;
    TKVA_Form_Main& operator=(const TKVA_Form_Main&) = delete;

    ui::ModalResult ShowModal();

    void setProdukte(const shop::dienstleistungWSListe& pProdukte);
    void setKonfigURL(const std::string& URL);
    void setDownloads(const DownloadObjektListe& value);
    bool addProductsToGrid();
    bool addDownloadsToGrid();
    shop::dienstleistungWSListe getCheckedProducts() const;
    static std::string withouttags(const std::string& Zeile);

    // The page of a product tab's browser reported a script error with this message text.
    void scriptFehler(const std::string& browserName, const std::string& errorMessage);

    void PageControl1Change();
    void pcKonfigChange();
    void timerCheckGrundbuchValidationTimer();

    ui::Form& form() { return form_; }
    const std::vector<TOMeineDaten>& zeilen() const { return zeilen_; }
    const shop::dienstleistungWSListe& fKartenprodukte() const { return kartenprodukte_; }
    const shop::dienstleistungWSListe& gekaufteProdukte() const { return gekaufte_; }
    int fZaehlerTimerDurchlauf() const { return zaehlerTimerDurchlauf_; }

private:
    struct KonfigTab {
        std::string seite;      // component name of the tab page
        std::string browser;    // component name of its browser
        std::size_t produkt{0}; // position of its product in fKartenprodukte
    };

    void build();
    void baueSpalten();
    void ordneProdukte();
    void addZeile(TOMeineDaten zeile, bool haken);
    void toggleKonfigTab(const std::string& Bezeichnung, const std::string& KonfigURL,
                         std::size_t produkt);
    void VirtualStringTree1Checked(std::size_t zeile);
    void VirtualStringTree1NodeClick();
    void BestellungAusloesen(bool mitValidierung);
    void bestelle(bool mitValidierung);
    // The checked rows of mode 1, in grid order.
    std::vector<std::size_t> gewaehlteZeilen() const;
    bool zeigeLieferstatus(const shop::dienstleistungWSListe& kauf,
                           const std::vector<std::size_t>& gekaufteZeilen);
    void startGrundbuchValidation(const shop::dienstleistungWS* produkt);
    void schliesseValidierungsFortschritt();
    // Records the address as the browser's location and, while the window is shown, opens it.
    void navigiere(const std::string& browser, const std::string& URL);
    // The shown window's browser of the control; the product tabs' browsers report their
    // pages' script errors to scriptFehler.
    std::shared_ptr<ui::Browser> browserVon(const std::string& browser);
    void FormShow();

    std::vector<ui::Control*> seiten(const std::string& pageControl);
    ui::Control* aktiveSeite(const std::string& pageControl);
    void setzeAktiveSeite(const std::string& pageControl, const ui::Control& seite);

    ui::Form form_;
    shop::dienstleistungWSListe kartenprodukte_;
    std::string fKonfigURL;
    DownloadObjektListe gekaufteListe_;
    int fMode = 0;
    KartenSitzung* fObject = nullptr;
    int zaehlerTimerDurchlauf_ = 0;
    std::unique_ptr<ui::TForm_Progress> progressFormGrundbuchValidation;
    shop::dienstleistungWSListe gekaufte_;
    std::string KonfigUrl_;
    std::vector<TOMeineDaten> zeilen_;
    std::vector<KonfigTab> tabs_;
    std::vector<std::pair<std::string, BrowserMeldung>> meldungen_;
    bool angezeigt_ = false;
};

} // namespace kva::dialogs
