// The preview map, geocoding and the map product purchase with the real map module on an
// embedded job database, the shop simulator on loopback and the headless user.
#include "common/error.h"
#include "karten_fixture.h"
#include "ports/crypto.h"

using kva::testing::Json;
using kva::ui::Form;
using kva::ui::ModalResult;

namespace {

// Binding this reference at namespace scope runs hostFolder() during static initialization, before
// a fixture is built. The reference only borrows the folder and is not meant to be read elsewhere;
// removing it as unused would delay the call to the first use inside a test.
const TempFolder& kSetBeforeTheFirstTest = hostFolder();

// Joins the log files below the host folder into one text, in whatever order the directory
// iterator yields them. Callers may therefore search for a fragment but must not rely on the order
// of lines from different files.
std::string logText() {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hostFolder().path())) {
        // The fragment is looked for in the file name alone, so a folder with "log" in its path
        // does not pull in its other files. The match is case-sensitive.
        if (entry.is_regular_file() &&
            entry.path().filename().string().find("log") != std::string::npos) {
            // Binary mode keeps carriage returns and UTF-8 bytes as written, so a searched text
            // compares byte for byte on Windows too.
            std::ifstream in(entry.path(), std::ios::binary);
            text += std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return text;
}

// Builds one service as the simulated shop lists it. The price stays a string, so a test can send
// an unpadded value such as "12.5" and see what the client makes of it; the page address ends in
// the id unless a test overwrites it.
Json dienst(const std::string& id, const std::string& name, bool karte, const std::string& status,
            const std::string& preis = "10.00") {
    return {{"idservice", id},
            {"preis", preis},
            {"name", name},
            {"status", status},
            {"configUrl", "/QZKorvana/konfig/" + id},
            {"beschreibung", "<b>" + name + "</b>"},
            {"istKartenprodukt", karte}};
}

// Five services at the location of order 802: three offered, two not.
Json angebot() {
    // The order is part of the contract: the window lists the first three entries as rows 0, 1 and
    // 2, and tests untick rows or patch entry 2 by that index. Being a map product is neither
    // needed nor enough: 28 is offered without the flag, 26 has the flag but fails on its status,
    // and 12 is OK yet left out.
    return Json::array({dienst("25", "Stadtplan", true, "OK", "12.5"),
                        dienst("27", "Bodenrichtwertkarte", true, "OK", "30.00"),
                        dienst("28", "Grundbuchauszug", false, "OK", "25.00"),
                        dienst("12", "Vergleichsmiete", false, "OK"),
                        dienst("26", "Übersichtskarte", true, "FEHLER")});
}

class Vorschau : public kva::testing::KartenFixture {};

// Calls the preview twice in one session, first with the order's stored position and then without
// a latitude, and reads the recorded SOAP requests to see what was sent each time. The picture is
// compared as raw bytes.
TEST_F(Vorschau, StoredPositionTravelsWithTheAddressAndTheBytesComeBackUnchanged) {
    Json s = kva::testing::kartenSzenario();
    s["stadtplan"] = {{"status", "OK"}, {"ergebnis", "PNG-Bild"}};
    auto& kva = verbinde(s);
    const auto bild = kva.getStadtplan();
    EXPECT_EQ(std::string(bild.begin(), bild.end()), "PNG-Bild");
    const auto anfrage = soap("getStadtplan");
    ASSERT_EQ(anfrage.size(), 1u);
    const std::string body = anfrage[0]["body"];
    // A prefix of the latitude is enough here, so the check does not depend on how many digits the
    // client writes after it.
    EXPECT_NE(body.find("52.531"), std::string::npos) << body;
    EXPECT_NE(body.find("10115"), std::string::npos);
    // Without a latitude no position is sent, whatever the longitude holds.
    kva.OP_Lat = 0.0;
    kva.OP_Lon = 7.5;
    EXPECT_EQ(kva.getStadtplan().size(), bild.size());
    // The request log grows over the session, so index 1 is the call made after the latitude was
    // cleared.
    const std::string ohne = soap("getStadtplan")[1]["body"];
    EXPECT_EQ(ohne.find("position"), std::string::npos) << ohne;
    EXPECT_NE(ohne.find("10115"), std::string::npos);
}

// One way for the preview to fail: a null stadtplan means the shop has no map, an empty faults
// object injects no failure, and log is a fragment that has to turn up in the log files.
struct VorschauFall {
    const char* name;
    Json stadtplan;
    Json faults;
    const char* log;
};

class VorschauFehler : public Vorschau, public testing::WithParamInterface<VorschauFall> {};

// A failed preview is quiet: getStadtplan returns an empty picture instead of throwing, the reason
// goes to the log, and the user gets no message.
TEST_P(VorschauFehler, GiveAnEmptyPictureAndALogLine) {
    Json s = kva::testing::kartenSzenario();
    s["stadtplan"] = GetParam().stadtplan;
    s["faults"] = GetParam().faults;
    auto& kva = verbinde(s);
    EXPECT_TRUE(kva.getStadtplan().empty());
    EXPECT_NE(logText().find(GetParam().log), std::string::npos);
    EXPECT_TRUE(gezeigt().empty());
}

// The last two cases still carry picture bytes "x". The empty result must therefore come from the
// status or from the fault, not from a missing picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, VorschauFehler,
    testing::Values(VorschauFall{"NoMap", nullptr, Json::object(), "Kartenobjekt nil"},
                    VorschauFall{"StatusNotOK",
                                 {{"status", "DATEN_VORHANDEN"}, {"ergebnis", "x"}},
                                 Json::object(),
                                 "Status nicht OK"},
                    VorschauFall{
                        "ShopFault",
                        {{"status", "OK"}, {"ergebnis", "x"}},
                        {{"getStadtplan", {{"kind", "soapfault"}, {"faultstring", "kaputt"}}}},
                        "kaputt"}),
    [](const auto& info) { return std::string(info.param.name); });

// Plays the user in the geocoding window and keeps the page address that window showed, so tests
// can compare the search text sent to the shop, the page opened and the order row afterwards.
class Geokodierung : public kva::testing::KartenFixture {
protected:
    // The shop reports a different postal code and street from the order's, so a takeover is
    // visible in the row. The house number is empty on purpose: it shows what is stored when
    // street and number are joined.
    Json szenario() {
        Json s = kva::testing::kartenSzenario();
        s["geocodingResult"] = {{"adresseWS",
                                 {{"postleitzahl", "10117"},
                                  {"ort", "Berlin"},
                                  {"strasse", "Chausseestraße"},
                                  {"hausnummer", ""}}},
                                {"position", {{"lat", 52.52}, {"lon", 13.38}, {"qualitaet", 1}}}};
        return s;
    }
    // Installs the reaction to the next main windows; it must be set before the flow starts,
    // because the flow runs the window inside its own call. The button name is captured by value
    // since the handler outlives this function. An empty name closes the window without a click.
    void antworte(const std::string& knopf) {
        formUsers_["TKVA_Form_Main"] = [this, knopf](Form& form) {
            // The address is noted before the click, while the window is still open. The hidden
            // product tab shows that the shared main form was opened for geocoding and not for a
            // purchase.
            adresse_ = form.control("wbKonfig").text;
            EXPECT_FALSE(form.control("tsProdukte").visible);
            if (knopf.empty()) {
                form.close(ModalResult::Cancel); // the close box
            } else {
                form.click(knopf);
            }
        };
    }
    // Cuts the search text out of the latest getGeocodingURL request, so it needs at least one
    // such request. The 12 is the length of "suchAdresse>", which puts the start just behind the
    // tag; the text ends at the next "<". Blanks at either end are kept.
    std::string gesucht() const {
        const std::string body = soap("getGeocodingURL").back()["body"];
        const auto a = body.find("suchAdresse>") + 12;
        return body.substr(a, body.find('<', a) - a);
    }
    // Reads the column from the database and not from the session, because the session keeps its
    // old address after a takeover. NULL comes back as an empty string.
    std::string strasse802() {
        return kva::hostdb::asText(
                   zeilen("SELECT STRASSE FROM AUFTRAG WHERE ID = 802").first("STRASSE"))
            .value_or("");
    }

    std::string adresse_;
};

TEST_F(Geokodierung, TakesOverTheAddressAndPositionTheShopReports) {
    auto& kva = verbinde(szenario());
    antworte("Button_OK1");
    // With false as second argument the flow builds the search text from the session's address and
    // ignores the first argument; with true it sends the first argument as it stands.
    EXPECT_TRUE(kva.ablaufGeocoding("wird nicht benutzt", false));
    // A map call trims the street it split the house number from: one blank before the number.
    EXPECT_EQ(kva.OP_Strasse, "Invalidenstraße");
    EXPECT_EQ(gesucht(), "10115 Berlin, Invalidenstraße 44");
    // The search text is percent-encoded as UTF-8: a blank becomes %20, the comma %2C, and "ß" its
    // two bytes %C3%9F.
    EXPECT_EQ(adresse_, sim_->baseAddress() +
                            "/QZKorvana/geocoding.xhtml?adresse=10115%20Berlin%2C%20Invalidenstra%"
                            "C3%9Fe%2044");
    const auto r = zeilen("SELECT * FROM AUFTRAG WHERE ID = 802");
    EXPECT_EQ(kva::hostdb::asText(r.first("POSTLEITZAHL")), "10117");
    EXPECT_EQ(kva::hostdb::asText(r.first("STRASSE")), "Chausseestraße "); // street, blank, number
    EXPECT_EQ(kva::hostdb::asNumber(r.first("LAT")), 52.52);
    EXPECT_EQ(kva::hostdb::asInteger(r.first("QUALITAET")), 1);
    // Accepting the position also marks the order to use the location, which the purchase flow
    // later reads to choose between location and address services.
    EXPECT_EQ(kva::hostdb::asInteger(r.first("NEHMESTANDORT")), 1);
    EXPECT_EQ(kva.OP_PLZ, "10115"); // the session keeps the address it read
}

// Reading the order's address after the position was taken gives the shop's street and house
// number, whichever column held the order's number before.
TEST_F(Geokodierung, TheOrdersAddressReadsBackAsTheShopReportedIt) {
    // Each case gives the order's two columns before, the shop's answer, and what a fresh read
    // must return. An order may hold its number inside the street or in its own column, and both
    // forms have to end in the same split.
    struct Fall {
        const char* strasse;    // the order's before
        const char* hausnummer; // the order's before, nullptr: NULL
        const char* neueStrasse;
        const char* neueNummer; // the shop's
        const char* gelesenStrasse;
        const char* gelesenNummer;
    };
    const Fall faelle[] = {
        {"Invalidenstraße 44", nullptr, "Chausseestraße", "14", "Chausseestraße", "14"},
        {"Invalidenstraße", "44", "Chausseestraße", "14", "Chausseestraße", "14"},
        {"Invalidenstraße", "44", "Chausseestraße", "14b", "Chausseestraße", "14b"},
        // Without a number from the shop the order keeps its own.
        {"Invalidenstraße", "44", "Chausseestraße", "", "Chausseestraße", "44"},
    };
    for (const Fall& f : faelle) {
        // The row is rewritten for each case because the previous takeover changed it. This has to
        // come before verbinde, which gives the session the address it works with. A null pointer
        // becomes a real SQL NULL, not an empty string.
        sql("UPDATE AUFTRAG SET STRASSE = :S, HAUSNUMMER = :H WHERE ID = 802",
            {{"S", std::string(f.strasse)},
             {"H", f.hausnummer ? kva::hostdb::DbValue(std::string(f.hausnummer))
                                : kva::hostdb::DbValue()}});
        Json s = szenario();
        s["geocodingResult"]["adresseWS"]["strasse"] = f.neueStrasse;
        s["geocodingResult"]["adresseWS"]["hausnummer"] = f.neueNummer;
        auto& kva = verbinde(s);
        antworte("Button_OK1");
        ASSERT_TRUE(kva.ablaufGeocoding("", false));
        // The takeover leaves the session's own fields alone, so the address must be read again
        // before comparing. For the last case the shop sends no number: the street becomes
        // "Chausseestraße" and the 44 of the order survives.
        ASSERT_TRUE(kva.Objektdaten_ermitteln()) << kva.RP_LabelText.text();
        EXPECT_EQ(kva.OP_Strasse, f.gelesenStrasse) << f.strasse << " " << f.neueNummer;
        EXPECT_EQ(kva.OP_HNR, f.gelesenNummer) << f.strasse << " " << f.neueNummer;
        EXPECT_EQ(kva.OP_PLZ, "10117");
    }
}

// Runs the same flow once with the cancel button and once with the close box. Both must return
// false, leave the row as it was and not even ask the shop for the result, since that request
// belongs to the OK path.
TEST_F(Geokodierung, CancelOrCloseBoxWritesNothing) {
    for (const std::string knopf : {"Button_Cancel1", ""}) {
        auto& kva = verbinde(szenario());
        antworte(knopf);
        EXPECT_FALSE(kva.ablaufGeocoding("", false));
        EXPECT_EQ(strasse802(), "Invalidenstraße 44");
        EXPECT_TRUE(soap("getGeocodingResult").empty());
    }
}

TEST_F(Geokodierung, SearchTextOfAnEmptyStreetOrAsGiven) {
    auto& kva = verbinde(szenario());
    antworte("Button_Cancel1");
    // Clearing the field in the session is enough, because the search text is built from it and
    // not from the database. Without a street its comma goes too, leaving "10115 Berlin 44".
    kva.OP_Strasse.clear();
    kva.ablaufGeocoding("", false);
    EXPECT_EQ(gesucht(), "10115 Berlin 44"); // no comma, one blank
    // Both calls share one session; gesucht() reads the latest request, so each check sees the
    // call just before it. The missing blank after the comma shows that the given text is not
    // rebuilt.
    kva.ablaufGeocoding(" 10115 Berlin,Invalidenstraße 44 ", true);
    EXPECT_EQ(gesucht(), " 10115 Berlin,Invalidenstraße 44 "); // not trimmed
}

// An empty page address from the shop is not an error: the window still opens, on the bare base
// address with no path appended.
TEST_F(Geokodierung, EmptyPageAnswerOpensTheBaseAddress) {
    Json s = szenario();
    s["geocodingUrl"] = "";
    auto& kva = verbinde(s);
    antworte("Button_Cancel1");
    EXPECT_FALSE(kva.ablaufGeocoding("", false));
    EXPECT_EQ(adresse_, sim_->baseAddress());
}

// A broken geocoding result and the complete error text it must lead to; the text is compared
// whole, not as a fragment.
struct GeoFehler {
    const char* name;
    Json ergebnis;
    std::string fehler;
};

class GeokodierungFehler : public Geokodierung, public testing::WithParamInterface<GeoFehler> {};

// Here the user does press OK, and the fault lies in what the shop then reports. The flow leaves
// by exception, so a normal return is recorded as a failure, and the street must be unchanged
// because nothing may be stored from a partial result.
TEST_P(GeokodierungFehler, EndsTheFlowWithItsCodeAndWritesNothing) {
    Json s = szenario();
    s["geocodingResult"] = GetParam().ergebnis;
    auto& kva = verbinde(s);
    antworte("Button_OK1");
    try {
        kva.ablaufGeocoding("", false);
        ADD_FAILURE() << "no error";
    } catch (const kva::KvaError& e) {
        EXPECT_EQ(e.what(), GetParam().fehler);
    }
    EXPECT_EQ(strasse802(), "Invalidenstraße 44");
}

// The common start of the messages that end in a number; each case appends its own code, such as
// "40". The purchase errors further down use it as well, so a change of wording reaches both
// suites.
const std::string kGeoText = "Für die erfasste Objektadresse konnte keine Geokodierung "
                             "durchgeführt werden.\r\nAbruf der Daten aus dem Korvanaportal nicht "
                             "möglich.\r\nFehlercode: ";

// Null stands for no location at all and gives 40; a position without an address gives 30. An
// address without a position has a message of its own with no code.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeokodierungFehler,
    testing::Values(GeoFehler{"NoLocation", nullptr, kGeoText + "40"},
                    GeoFehler{"NoAddress",
                              {{"position", {{"lat", 1.0}, {"lon", 2.0}, {"qualitaet", 1}}}},
                              kGeoText + "30"},
                    GeoFehler{"NoPosition",
                              {{"adresseWS", {{"postleitzahl", "1"}}}},
                              "Der Standort des Korvanaportals enthält keine Position."}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets up the purchase window's product list and reads its rows; the land-register suite builds on
// the same scenario.
class Kartenkauf : public kva::testing::KartenFixture {
protected:
    // A finished result exists for T1_Z1 alone. The second product of a purchase is recorded under
    // T2 and finds none, which lets one test see a deliverable and an undeliverable product side
    // by side.
    Json szenario() {
        Json s = kva::testing::kartenSzenario();
        s["dienstleistungenFuerStandort"] = {{"*", angebot()}};
        s["ergebnisse"] = {
            {"T1_Z1", {{"status", "OK"}, {"png", "PNG-Stadtplan"}, {"report", "PDF-Stadtplan"}}}};
        return s;
    }
    // Column 1 of the product tree holds the name; column 4, read by the purchase test, holds the
    // status after buying.
    std::vector<std::string> zeilenNamen(Form& form) {
        std::vector<std::string> namen;
        for (const auto& row : form.control("VirtualStringTree1").rows) {
            namen.push_back(row.cells[1]);
        }
        return namen;
    }
};

// Follows one purchase from the product list through the shop request and the database rows to the
// files on disk. The flow returns false even though the purchase succeeds, so the return value
// does not tell whether something was bought.
TEST_F(Kartenkauf, BuysThePickedProductsAndDownloadsTheDeliverableOne) {
    auto& kva = verbinde(szenario());
    std::vector<std::string> angezeigt, status;
    bool downloadVorKauf = true;
    formUsers_["TKVA_Form_Main"] = [&](Form& form) {
        angezeigt = zeilenNamen(form);
        // Read before the order is placed: nothing can be downloaded until a purchase has
        // delivered something.
        downloadVorKauf = form.control("btnStartDownload").enabled;
        // Rows start ticked, so a test removes what it does not want instead of adding what it
        // does.
        form.tick("VirtualStringTree1", {2}, false); // not the land-register extract
        form.click("Button_OK1");
        // The click on the order button returns after the purchase is done, so the status column
        // can be read at once. An unticked row keeps an empty status.
        for (const auto& row : form.control("VirtualStringTree1").rows) {
            status.push_back(row.cells[4]);
        }
        form.click("btnStartDownload");
    };
    // The download runs in a second form, opened from within the handler of the first; its handler
    // must be in place before the flow begins.
    formUsers_["TKVA_Form_Download"] = [](Form& form) { form.click("Button_OK1"); };
    antworten_ = {ModalResult::OK}; // both were bought for the order before
    EXPECT_FALSE(kva.ablaufKaufeKartenprodukte());
    EXPECT_EQ(angezeigt,
              (std::vector<std::string>{"Stadtplan", "Bodenrichtwertkarte", "Grundbuchauszug"}));
    EXPECT_FALSE(downloadVorKauf);
    EXPECT_EQ(status,
              (std::vector<std::string>{"Sofort lieferbar", "Bitte an den Support wenden!", ""}));
    const std::string kauf = soap("dienstleistungenKaufen").at(0)["body"];
    // The scenario lists this price as "12.5"; the request carries it with two decimals.
    EXPECT_NE(kauf.find("12.50"), std::string::npos) << kauf; // the padded price is sent
    EXPECT_EQ(kauf.find("Grundbuchauszug"), std::string::npos);
    // The bound on ID leaves out the order's purchases from before, so the two rows are those of
    // this flow. Sorting by ID makes row 0 the city map and row 1 the land-value map.
    const auto r = zeilen("SELECT TRANSAKTIONSID, ZUGRIFFSLOGID, SERVICEID, ABGESCHLOSSEN FROM "
                          "KORVANA_PRODUKTE WHERE IDAUFTRAG = 802 AND ID < 9000 ORDER BY ID");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(kva::hostdb::asText(r.value(0, "SERVICEID")), "25");
    EXPECT_EQ(kva::hostdb::asInteger(r.value(0, "ABGESCHLOSSEN")), 1); // downloaded
    EXPECT_EQ(kva::hostdb::asText(r.value(1, "TRANSAKTIONSID")), "T2");
    // The product without a result stays open, while the downloaded one was set to 1: completion
    // is tracked per row, not per purchase.
    EXPECT_EQ(kva::hostdb::asInteger(r.value(1, "ABGESCHLOSSEN")), 0);
    EXPECT_EQ(dateien(ordner()),
              (std::vector<std::string>{"T1_Z1.pdf", "T1_Z1.png", "T1_Z1_Nachweis.pdf"}));
    // With true the list also holds windows and forms; without it, as in the last check, only
    // messages are left, so index 0 is the first message.
    const auto gesehen = gezeigt(true);
    EXPECT_NE(
        std::find(gesehen.begin(), gesehen.end(), "window: Abrufen der verfügbaren Produkte ..."),
        gesehen.end());
    EXPECT_NE(std::find(gesehen.begin(), gesehen.end(), "form: TFormAGB"), gesehen.end());
    EXPECT_TRUE(gezeigt()[0].starts_with("message: Sie haben zu dieser Objektadresse"));
}

// Cancelling must neither buy nor fetch a result, and it still ends the flow normally with false.
TEST_F(Kartenkauf, ClosingTheWindowEndsWithoutDownload) {
    auto& kva = verbinde(szenario());
    formUsers_["TKVA_Form_Main"] = [](Form& form) { form.click("Button_Cancel1"); };
    EXPECT_FALSE(kva.ablaufKaufeKartenprodukte());
    EXPECT_TRUE(soap("dienstleistungenKaufen").empty());
    EXPECT_TRUE(soap("getErgebnis").empty());
}

// Whether the address is the one whose position the user fixed decides where the offer comes
// from: the location, or the address query. Location and address offer products of their own
// names, so the window shows which list was taken.
struct Herkunft {
    const char* name;
    const char* auftrag;
    // The parts follow each other without separators: 04109, Leipzig, Markt and 1 give
    // "04109LeipzigMarkt1". For order 802 the "ß" is read as "?", so the hash matches only with
    // that spelling.
    const char* adresse;  // the order's address as its fingerprint reads it
    const char* position; // LAT, LON, QUALITAET of the order ("": the seed's)
    // Decides which hash is stored before the flow runs: that of adresse when true, that of a
    // neighbouring house number when false.
    bool unveraendert;
    std::vector<std::string> angezeigt; // empty: no window
    // How often the location service must be asked; the count tells apart paths that show the same
    // list.
    std::size_t standortAnfragen;
};

class KartenkaufHerkunft : public Kartenkauf, public testing::WithParamInterface<Herkunft> {};

TEST_P(KartenkaufHerkunft, UnchangedAddressTakesTheLocationsServices) {
    const Herkunft& fall = GetParam();
    Json s = szenario();
    // None of these names occurs in angebot(), so a window showing them can only have taken the
    // address list.
    Json adresse = Json::array(
        {dienst("30", "Liegenschaftskarte", true, "OK"), dienst("31", "Luftbild", true, "OK")});
    const int auftrag = std::stoi(fall.auftrag);
    if (*fall.position != '\0') {
        // A rated address: the client then asks at the position again for the unchanged one.
        adresse[0]["coordinatesWS"] = {{"lat", 51.34}, {"lon", 12.37}, {"qualitaet", 2}};
        // The fragment is pasted into the statement because it names columns as well as values;
        // the id is bound as a parameter. An empty fragment skips the update and keeps the
        // position the order already has.
        sql(std::string("UPDATE AUFTRAG SET ") + fall.position + " WHERE ID = :ID",
            {{"ID", auftrag}});
    }
    s["dienstleistungenFuerAdresse"] = {{"*", adresse}};
    // The stored fingerprint: of this address, or of the one before it.
    sql("UPDATE AUFTRAG SET HASH = :H WHERE ID = :ID",
        {{"H", kva::platform::md5Hex(fall.unveraendert ? fall.adresse : "04109LeipzigMarkt2")},
         {"ID", auftrag}});
    // The hash and position must be in the row before this line, since the session is to work with
    // the prepared order.
    auto& kva = verbinde(s, fall.auftrag);
    std::vector<std::string> angezeigt;
    formUsers_["TKVA_Form_Main"] = [&](Form& form) {
        angezeigt = zeilenNamen(form);
        form.click("Button_Cancel1");
    };
    EXPECT_FALSE(kva.ablaufKaufeKartenprodukte());
    // The flow sets the flag from the hash comparison: equal gives 1 and the location's services,
    // different gives 0 and the address query.
    EXPECT_EQ(kva.OP_NehmeStandort, fall.unveraendert ? 1 : 0);
    EXPECT_EQ(angezeigt, fall.angezeigt);
    EXPECT_EQ(soap("dienstleistungenFuerStandort").size(), fall.standortAnfragen);
    // Without a product window the handler never runs, so angezeigt stays empty and a single
    // message has to explain why.
    if (fall.angezeigt.empty()) {
        const auto gesehen = gezeigt();
        ASSERT_EQ(gesehen.size(), 1u);
        EXPECT_TRUE(gesehen[0].starts_with("message: Für die angegebene Adresse sind keine "
                                           "Kartenprodukte verfügbar."))
            << gesehen[0];
    }
}

const std::vector<std::string> kAmStandort = {"Stadtplan", "Bodenrichtwertkarte",
                                              "Grundbuchauszug"};
const std::vector<std::string> kZurAdresse = {"Liegenschaftskarte", "Luftbild"};
const std::vector<std::string> kKeinFenster;

// An unchanged address with a latitude asks the location twice, without one only once; a changed
// address does not ask it at all. The last case has a rated address but no longitude, so it ends
// with the message instead of a window.
INSTANTIATE_TEST_SUITE_P(
    Cases, KartenkaufHerkunft,
    testing::Values(
        Herkunft{"StoredPosition", "802", "10115BerlinInvalidenstra?e44", "", true, kAmStandort, 2},
        // Without a position the client leaves its flags: only the flow's choice counts.
        Herkunft{"NoPositionUnchanged", "803", "04109LeipzigMarkt1", "", true, kAmStandort, 1},
        Herkunft{"NoPositionChanged", "803", "04109LeipzigMarkt1", "", false, kZurAdresse, 0},
        // Without a longitude only the unchanged address asks at the position again.
        Herkunft{"NoLongitudeUnchanged", "803", "04109LeipzigMarkt1",
                 "LAT = 51.34, LON = 0, QUALITAET = 2", true, kAmStandort, 2},
        Herkunft{"NoLongitudeChanged", "803", "04109LeipzigMarkt1",
                 "LAT = 51.34, LON = 0, QUALITAET = 2", false, kKeinFenster, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The two service lists the shop offers, by location and by address, and the full text of the
// expected error.
struct KaufFehler {
    const char* name;
    Json standort, adresse;
    std::string fehler;
};

class KartenkaufFehler : public Kartenkauf, public testing::WithParamInterface<KaufFehler> {};

// An error here leaves the flow as an exception; a missing exception is reported by the failure
// inside the try block.
TEST_P(KartenkaufFehler, EndsWithItsCode) {
    Json s = szenario();
    s["dienstleistungenFuerStandort"] = {{"*", GetParam().standort}};
    s["dienstleistungenFuerAdresse"] = {{"*", GetParam().adresse}};
    auto& kva = verbinde(s, "803"); // no stored location: the address decides
    try {
        kva.ablaufKaufeKartenprodukte();
        ADD_FAILURE() << "no error";
    } catch (const kva::KvaError& e) {
        EXPECT_EQ(e.what(), GetParam().fehler);
    }
}

// Code 80 means that no service came back at all. Code 70 means that services came back but none
// can be offered: one is no map product, the other is one with a failed status.
INSTANTIATE_TEST_SUITE_P(
    Cases, KartenkaufFehler,
    testing::Values(KaufFehler{"NoServices", Json::array(), Json::array(), kGeoText + "80"},
                    KaufFehler{"NoMapProducts", Json::array(),
                               Json::array({dienst("12", "Vergleichsmiete", false, "OK"),
                                            dienst("26", "Übersichtskarte", true, "FEHLER")}),
                               "Für die erfasste Objektadresse wurden im Korvanaportal keine "
                               "Kartenprodukte gefunden.\r\nBitte überprüfen Sie die "
                               "eingegebene Adresse.\r\n\r\nAbruf der Daten aus dem "
                               "Korvanaportal nicht möglich.\r\nFehlercode: 70"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the flow twice with the same scenario, first declining and then accepting the offer to fix
// the position by hand. The location list has one product and the address list several, and the
// shop answers the marker with the order's own address at a new position.
TEST_F(Kartenkauf, ImpreciseAddressOffersThePositionMarker) {
    Json s = szenario();
    s["dienstleistungenFuerStandort"] = {
        {"*", Json::array({dienst("25", "Stadtplan", true, "OK")})}};
    s["dienstleistungenFuerAdresse"] = {{"*", angebot()}};
    s["geocodingResult"] = {{"adresseWS",
                             {{"postleitzahl", "10115"},
                              {"ort", "Berlin"},
                              {"strasse", "Invalidenstraße"},
                              {"hausnummer", "44"}}},
                            {"position", {{"lat", 52.5315}, {"lon", 13.3845}, {"qualitaet", 3}}}};
    // No: the flow ends without a message.
    auto& kva = verbinde(s);
    EXPECT_FALSE(kva.ablaufKaufeKartenprodukte());
    const auto gesehen = gezeigt();
    ASSERT_EQ(gesehen.size(), 1u);
    EXPECT_EQ(gesehen[0], "message: Für die angegebene Adresse sind keine Kartenprodukte "
                          "verfügbar.\r\nMöchten sie die Adresse über die Positionsmarkierung "
                          "festlegen?");
    // Yes: the position marker, then the products at the new location.
    auto& zweite = verbinde(s);
    // Taken before the flow changes the row. The marker confirms the same address, so the hash
    // stored afterwards must equal this one; a difference would make the next purchase treat the
    // address as changed.
    const std::string alterHash = zweite.adressHash();
    antworten_ = {ModalResult::Yes};
    std::vector<std::string> fenster;
    // Position marker and product list use the same form name, so one handler serves both and
    // tells them apart by the visible tab. The order of the entries proves that the products
    // follow the marker.
    formUsers_["TKVA_Form_Main"] = [&](Form& form) {
        fenster.push_back(form.control("tsKonfig").visible ? "Position" : "Produkte");
        form.click(form.control("tsKonfig").visible ? "Button_OK1" : "Button_Cancel1");
    };
    EXPECT_FALSE(zweite.ablaufKaufeKartenprodukte());
    EXPECT_EQ(fenster, (std::vector<std::string>{"Position", "Produkte"}));
    const std::string body = soap("getGeocodingURL").back()["body"];
    // The text has no blank after its comma, unlike the one the geocoding flow builds itself. The
    // "<" in the pattern pins the end, so nothing may follow the house number.
    EXPECT_NE(body.find("10115 Berlin,Invalidenstraße 44<"), std::string::npos) << body;
    const auto r = zeilen("SELECT HASH, LAT, NEHMESTANDORT FROM AUFTRAG WHERE ID = 802");
    EXPECT_EQ(kva::hostdb::asText(r.first("HASH")), alterHash);
    EXPECT_EQ(kva::hostdb::asNumber(r.first("LAT")), 52.5315);
    EXPECT_EQ(zweite.OP_Lat, 52.5315); // read again from the database
}

} // namespace

namespace {

// The land-register extract: its page on the shop validates the order details the user typed.
class Grundbuchauszug : public Kartenkauf {
protected:
    // This hides the base version rather than overriding it, hence the qualified call. Entry 2 is
    // the extract; its page address now ends in the word by which bestelle() finds the browser.
    Json szenario() {
        Json s = Kartenkauf::szenario();
        Json liste = angebot();
        liste[2]["configUrl"] = "/QZKorvana/konfig/Grundbuchauszug";
        s["dienstleistungenFuerStandort"] = {{"*", liste}};
        return s;
    }
    // Picks only the extract, types into its page, orders and lets the timer read the page.
    void bestelle(const std::string& bezirk, int ticks) {
        // The handler does the whole order inside the open window and stores what it saw in the
        // members, because the form is no longer at hand when the flow has returned. bezirk and
        // ticks are captured by value.
        formUsers_["TKVA_Form_Main"] = [this, bezirk, ticks](Form& form) {
            form.tick("VirtualStringTree1", {0}, false);
            form.tick("VirtualStringTree1", {1}, false);
            form.select("pcKonfig", 2); // the user opens the extract's tab
            std::string browser;
            // The browser control is found by its kind and the end of its address, since its name
            // is not fixed in the test.
            for (const auto& c : form.controls) {
                if (c->kind == kva::ui::ControlKind::Browser &&
                    c->text.ends_with("Grundbuchauszug")) {
                    browser = c->name;
                }
            }
            const auto seite = ui_->headlessBrowser(form, browser);
            // A failed ASSERT leaves only the handler, not the test, so the flow goes on with an
            // unanswered window.
            ASSERT_NE(seite, nullptr);
            seite->setField("form", "grundbuchbezirk", bezirk);
            seite->setField("form", "blatt", "4711");
            form.click("Button_OK1");
            okNachKlick_ = form.control("Button_OK1").enabled;
            // The timer is fired by hand, so the test does not wait on the clock; each round is
            // one look at the page's verdict.
            for (int i = 0; i < ticks; ++i) {
                form.fireTimer("timerCheckGrundbuchValidation");
            }
            okAmEnde_ = form.control("Button_OK1").enabled;
            timerAmEnde_ = form.timer("timerCheckGrundbuchValidation").enabled;
            form.click("Button_Cancel1");
        };
        // Bought for the order before: asked before the validation and again before the purchase.
        antworten_ = {ModalResult::OK, ModalResult::OK};
        // Uses the session in kva_, so verbinde must have been called before bestelle().
        kva_->ablaufKaufeKartenprodukte();
    }

    // The start values are the opposite of what the validation tests expect. If the handler does
    // not run or stops early, the checks fail instead of passing on defaults.
    bool okNachKlick_ = true, okAmEnde_ = false, timerAmEnde_ = true;
};

// A single look is enough when the page accepts the entries: the same tick that reads the verdict
// also buys, stops the timer and turns the button on again.
TEST_F(Grundbuchauszug, ValidatedEntriesAreBought) {
    verbinde(szenario());
    bestelle("Mitte", 1);
    EXPECT_FALSE(okNachKlick_); // off while the page validates
    EXPECT_TRUE(okAmEnde_);
    EXPECT_FALSE(timerAmEnde_);
    // The page's requests are kept apart from the SOAP calls. The last one carries the typed
    // values form-encoded, which shows that the entries reached the shop before the purchase.
    const auto posts = sim_->webRequests("/QZKorvana/konfig/Grundbuchauszug");
    ASSERT_FALSE(posts.empty());
    const std::string body = posts.back()["body"];
    EXPECT_NE(body.find("grundbuchbezirk=Mitte"), std::string::npos) << body;
    const auto kauf = soap("dienstleistungenKaufen");
    ASSERT_EQ(kauf.size(), 1u);
    EXPECT_NE(std::string(kauf[0]["body"]).find("Grundbuchauszug"), std::string::npos);
    const auto gesehen = gezeigt(true);
    EXPECT_NE(std::find(gesehen.begin(), gesehen.end(), "window: Validiere Eingaben ..."),
              gesehen.end());
}

// The empty district is refused by the page. The check ends as it does on success, with button on
// and timer off, so only the missing purchase request tells the two apart.
TEST_F(Grundbuchauszug, ValidationErrorBuysNothingAndGivesTheButtonBack) {
    verbinde(szenario());
    bestelle("", 1);
    EXPECT_TRUE(okAmEnde_);
    EXPECT_FALSE(timerAmEnde_);
    EXPECT_TRUE(soap("dienstleistungenKaufen").empty());
}

} // namespace

namespace {

// Whether the user opened the extract's tab or not, the order validates its page; a page that
// never reports gives up after three looks and says so.
TEST_F(Grundbuchauszug, TheCheckLoadsAnUnopenedTabAndTellsWhenItGivesUp) {
    const std::string aufgegeben =
        "message: Die Angaben zum Grundbuchauszug konnten nicht geprüft werden, da die Seite des "
        "Korvanaportals nicht geantwortet hat.\r\nBitte prüfen Sie die Angaben im Register "
        "\"Grundbuchauszug\" und bestellen Sie erneut.";
    // Crosses the opened and unopened tab with a page that answers and one that stays silent; name
    // only labels a failing case.
    struct Fall {
        const char* name;
        const char* seite; // the extract's configuration page
        bool tabGeoeffnet;
        bool aufgegeben; // the check gave up and said so
    };
    const Fall faelle[] = {
        // A page without the land register's validation never reports.
        {"opened, silent page", "Grundbuchauszug_alt", true, true},
        {"never opened, silent page", "Grundbuchauszug_alt", false, true},
        // The page loads at the order and reports its empty entries.
        {"never opened, validating page", "Grundbuchauszug", false, false},
    };
    for (const Fall& f : faelle) {
        Json s = szenario();
        // Replaces the page of the extract alone; the two map products keep theirs.
        s["dienstleistungenFuerStandort"]["*"][2]["configUrl"] =
            std::string("/QZKorvana/konfig/") + f.seite;
        verbinde(s);
        formUsers_["TKVA_Form_Main"] = [this, f](Form& form) {
            form.tick("VirtualStringTree1", {0}, false);
            form.tick("VirtualStringTree1", {1}, false);
            if (f.tabGeoeffnet) {
                form.select("pcKonfig", 2);
            } else {
                // Selecting the first tab leaves the extract's tab unopened, so its page can only
                // be loaded by the order itself.
                form.select("pcKonfig", 0);
            }
            form.click("Button_OK1");
            // One tick more than the three looks allowed. By then the silent page must have been
            // given up, and the extra tick must not bring the message a second time.
            for (int i = 0; i < 4; ++i) {
                form.fireTimer("timerCheckGrundbuchValidation");
            }
            okAmEnde_ = form.control("Button_OK1").enabled;
            timerAmEnde_ = form.timer("timerCheckGrundbuchValidation").enabled;
            form.click("Button_Cancel1");
        };
        // One answer suffices, for the question before the validation; no case here gets as far as
        // the purchase, where it would be asked again.
        antworten_ = {ModalResult::OK};
        kva_->ablaufKaufeKartenprodukte();
        EXPECT_TRUE(okAmEnde_) << f.name;
        EXPECT_FALSE(timerAmEnde_) << f.name;
        EXPECT_TRUE(soap("dienstleistungenKaufen").empty()) << f.name;
        const auto gesehen = gezeigt();
        EXPECT_EQ(std::count(gesehen.begin(), gesehen.end(), aufgegeben), f.aufgegeben ? 1 : 0)
            << f.name;
        // A request for the page must exist in each case. For the unopened tab this proves that
        // the order loaded it, and did not report silence about a page never asked for.
        EXPECT_FALSE(sim_->webRequests(std::string("/QZKorvana/konfig/") + f.seite).empty())
            << f.name;
    }
}

// Each order of the extract in one window has looks of its own and waits for the page's new
// verdict: the fourth order after three refused ones is still validated and bought.
TEST_F(Grundbuchauszug, EveryOrderInOneWindowIsValidatedAnew) {
    // Places four orders without closing the window. A look counter or verdict carried over from
    // an earlier round would show here: three refused looks would use up the fourth order's, or
    // the old refusal would be read again.
    verbinde(szenario());
    std::vector<bool> knopf;
    formUsers_["TKVA_Form_Main"] = [&](Form& form) {
        form.tick("VirtualStringTree1", {0}, false);
        form.tick("VirtualStringTree1", {1}, false);
        form.select("pcKonfig", 2);
        std::string browser;
        for (const auto& c : form.controls) {
            if (c->kind == kva::ui::ControlKind::Browser && c->text.ends_with("Grundbuchauszug")) {
                browser = c->name;
            }
        }
        const auto seite = ui_->headlessBrowser(form, browser);
        ASSERT_NE(seite, nullptr);
        // Three empty districts are refused, then "Mitte" is accepted. Each round types both
        // fields again and gets exactly one look.
        for (const char* bezirk : {"", "", "", "Mitte"}) {
            seite->setField("form", "grundbuchbezirk", bezirk);
            seite->setField("form", "blatt", "4711");
            form.click("Button_OK1");
            form.fireTimer("timerCheckGrundbuchValidation");
            knopf.push_back(form.control("Button_OK1").enabled);
        }
        form.click("Button_Cancel1");
    };
    // Four orders each ask before their validation, and the accepted one asks again before buying:
    // 4 + 1 = 5 answers.
    antworten_ = {ModalResult::OK, ModalResult::OK, ModalResult::OK, ModalResult::OK,
                  ModalResult::OK};
    kva_->ablaufKaufeKartenprodukte();
    // The button is back after each round, refused or bought; otherwise the next click could not
    // start an order.
    EXPECT_EQ(knopf, (std::vector<bool>{true, true, true, true}));
    const auto kauf = soap("dienstleistungenKaufen");
    ASSERT_EQ(kauf.size(), 1u);
    EXPECT_NE(std::string(kauf[0]["body"]).find("Grundbuchauszug"), std::string::npos);
}

// Makes the shop fail at the purchase itself, after the offer was loaded normally. The flow must
// not throw: the error becomes a message, the order button works again and the download stays off.
TEST_F(Kartenkauf, FailedPurchaseIsShownAndTheWindowStaysUsable) {
    Json s = szenario();
    s["faults"] = {{"dienstleistungenKaufen", {{"kind", "http500"}}}};
    auto& kva = verbinde(s);
    // Both flags start with the value that would fail, so a handler that never ran is noticed.
    bool okDanach = false, downloadDanach = true;
    formUsers_["TKVA_Form_Main"] = [&](Form& form) {
        form.tick("VirtualStringTree1", {2}, false);
        form.click("Button_OK1");
        okDanach = form.control("Button_OK1").enabled;
        downloadDanach = form.control("btnStartDownload").enabled;
        form.click("Button_Cancel1");
    };
    antworten_ = {ModalResult::OK};
    kva.ablaufKaufeKartenprodukte();
    EXPECT_TRUE(okDanach);
    EXPECT_FALSE(downloadDanach);
    const auto gesehen = gezeigt();
    // The first message is the question about the earlier purchase, the second the error. The user
    // reads the offline text, not the bare HTTP status.
    ASSERT_EQ(gesehen.size(), 2u);
    EXPECT_EQ(gesehen[1], "message: Folgender Fehler ist aufgetreten: Der Korvana und das "
                          "Online-Bewertungs-System sind derzeit offline. Bitte versuchen Sie es "
                          "zu einem späteren Zeitpunkt noch einmal.");
    // No row may remain from the failed purchase; the ID bound again leaves out the order's
    // earlier ones.
    EXPECT_TRUE(zeilen("SELECT ID FROM KORVANA_PRODUKTE WHERE ID < 9000").empty());
}

} // namespace
