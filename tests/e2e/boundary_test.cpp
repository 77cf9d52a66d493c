// The host boundary in-process: string blocks, out-values, the error text mapping and the factor
// frame with a flow of the test's own (the real factor flow cannot yet produce counters).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/error.h"
#include "library/factor_export.h"
#include "library/guarded_steps.h"
#include "library/host_out_values.h"
#include "library/host_strings.h"
#include "library/offline_meldung.h"
#include "ports/host.h"

using namespace kva::library;

namespace {

// A host string block as the host's runtime lays it out.
struct HostString {
    // Header and characters share one buffer, so the header lies directly in front of the text and
    // ansiHeader(chars()) finds it. "Datei.fdb" takes the header plus 10 bytes, the last one for
    // the terminating zero. A reference count of -1 marks a constant.
    explicit HostString(const std::string& ansi, std::int32_t refCount = 1)
        : storage(sizeof(AnsiStringHeader) + ansi.size() + 1) {
        auto* header = reinterpret_cast<AnsiStringHeader*>(storage.data());
        *header = {0, 1, refCount, static_cast<std::int32_t>(ansi.size())};
        std::memcpy(storage.data() + sizeof(AnsiStringHeader), ansi.c_str(), ansi.size() + 1);
    }
    // The host passes the address of the first character, not of the block. The memory belongs to
    // the vector, so the library must not free it.
    char* chars() { return storage.data() + sizeof(AnsiStringHeader); }
    std::int32_t refCount() { return ansiHeader(chars())->refCount; }
    std::vector<char> storage;
};

// The inner block ends the argument's life: the count is 2 while it exists and 1 again afterwards.
TEST(HostStringsTest, ArgumentHoldsAReferenceAndGivesItBack) {
    HostString s("Datei.fdb");
    {
        const AnsiArgument argument(s.chars());
        EXPECT_EQ(s.refCount(), 2);
        EXPECT_EQ(argument.text(), "Datei.fdb");
    }
    EXPECT_EQ(s.refCount(), 1);
}

// A constant is counted neither up nor down, since its -1 is a mark and not a number of
// references. Null pointers read as empty text in both kinds of string.
TEST(HostStringsTest, ConstantKeepsItsMarkAndNullIsEmpty) {
    HostString constant("fest", -1);
    {
        const AnsiArgument argument(constant.chars());
        EXPECT_EQ(argument.text(), "fest");
    }
    EXPECT_EQ(constant.refCount(), -1);
    EXPECT_EQ(AnsiArgument(nullptr).text(), "");
    EXPECT_EQ(wideArgument(nullptr), "");
}

// The limit counts characters of the host's text, not bytes of the result: 300 are cut to 255, and
// each becomes two bytes in UTF-8, 510 in all.
TEST(HostStringsTest, AnsiTextIsConvertedAndCutTo255Characters) {
    HostString s(std::string(300, '\xE4')); // "ä" in Windows-1252
    const std::string text = AnsiArgument(s.chars()).text();
    EXPECT_EQ(text.size(), 255u * 2);
    EXPECT_EQ(text.substr(0, 2), "ä");
}

TEST(HostStringsTest, WideTextIsNotCut) {
    const std::u16string wide(300, u'ß');
    EXPECT_EQ(wideArgument(wide.c_str()).size(), 300u * 2);
}

TEST(HostOutValuesTest, StringReplacesAndReleasesThePreviousBlock) {
    KvaAnsiStringVar variable = nullptr;
    writeAnsiString(&variable, "erste");
    ASSERT_NE(variable, nullptr);
    const AnsiStringHeader* header = ansiHeader(variable);
    EXPECT_EQ(header->codePage, 0);
    EXPECT_EQ(header->elementSize, 1);
    EXPECT_EQ(header->refCount, 1);
    EXPECT_EQ(header->length, 5);
    EXPECT_EQ(variable[5], '\0');
    // The host took a second reference: replacing only drops the library's one.
    ansiHeader(variable)->refCount = 2;
    char* shared = variable;
    writeAnsiString(&variable, "zweite");
    EXPECT_EQ(ansiHeader(shared)->refCount, 1);
    EXPECT_STREQ(variable, "zweite");
    // The test now acts as the host, the last holder, and frees the block itself. freeMem() gets
    // the header's address, where the block begins.
    kva::platform::host::freeMem(ansiHeader(shared));
    writeAnsiString(&variable, ""); // the last reference: freed (ASan reports a leak otherwise)
    EXPECT_EQ(variable, nullptr);
}

// The block lies in a vector, not in the host's heap, so freeing it would break the run. The
// variable is emptied and the constant's mark stays.
TEST(HostOutValuesTest, ConstantPreviousValueIsNeverFreed) {
    HostString constant("Konstante", -1);
    KvaAnsiStringVar variable = constant.chars();
    writeAnsiString(&variable, "");
    EXPECT_EQ(variable, nullptr);
    EXPECT_EQ(constant.refCount(), -1);
}

TEST(HostOutValuesTest, ByteArrayLayoutAndRelease) {
    KvaByteArray variable = nullptr;
    writeByteArray(&variable, {0x89, 'P', 'N', 'G'});
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(byteArrayHeader(variable)->refCount, 1);
    EXPECT_EQ(byteArrayHeader(variable)->length, 4);
    EXPECT_EQ(variable[1], 'P');
    writeByteArray(&variable, {});
    EXPECT_EQ(variable, nullptr);
}

TEST(HostOutValuesTest, SystemStringReplacesThePreviousOne) {
    KvaSysString variable = kva::platform::host::sysAllocString(u"alt", 3);
    writeSysString(&variable, "Miete übernommen");
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(std::u16string(variable), u"Miete übernommen");
    writeSysString(&variable, "");
    EXPECT_EQ(variable, nullptr);
}

TEST(HostOutValuesTest, Counters) {
    struct Fall {
        std::string text;
        std::int32_t erwartet;
    };
    // Empty text becomes -1; a leading blank and a minus sign are accepted. The start value 4711
    // is none of the expected results, so a write that did not happen would show.
    for (const Fall& fall : {Fall{"", -1}, Fall{"3", 3}, Fall{" 12", 12}, Fall{"-5", -5}}) {
        std::int32_t value = 4711;
        writeCounter(&value, fall.text);
        EXPECT_EQ(value, fall.erwartet) << fall.text;
    }
    std::int32_t value = 4711;
    // A text that can't be converted raises the error before anything is stored, so the host's
    // variable keeps its value.
    EXPECT_THROW(writeCounter(&value, "drei"), kva::KvaError);
    EXPECT_EQ(value, 4711);
}

TEST(OfflineMeldungTest, TransportWordsBecomeTheOfflineMessage) {
    const std::string offline = "Der Korvana und das Online-Bewertungs-System sind derzeit "
                                "offline. Bitte versuchen Sie es zu einem späteren Zeitpunkt "
                                "noch einmal.";
    struct Fall {
        const char* text;
        bool offline;
    };
    for (const Fall& fall :
         {Fall{"Verbindung zu host:8080 abgelehnt", true},
          Fall{"kein gültiger soapaction-Kopf", true}, Fall{"ZEITLIMIT überschritten", true},
          Fall{"wsdl nicht lesbar", true}, Fall{"Ungültiger header", true},
          Fall{"Port 8081 belegt", false}, Fall{"Anmeldedaten unbekannt", false}}) {
        // Transport words count inside longer words and in capitals too, as in "soapaction-Kopf"
        // and "ZEITLIMIT". A text without one passes unchanged, as "Port 8081 belegt" does.
        EXPECT_EQ(meldungFuerFehler(fall.text), fall.offline ? offline : fall.text) << fall.text;
    }
    EXPECT_EQ(fehlerboxText("X"), "Folgender Fehler ist aufgetreten: \r\nX");
}

// Every clean-up step runs whatever an earlier one raised, also an error of no known kind; the
// error from before the clean-up stays the first.
TEST(GuardedStepsTest, EveryStepRunsAndTheFirstErrorIsKept) {
    for (const bool vorher : {false, true}) {
        GuardedSteps steps;
        if (vorher) {
            steps.recordError("vorher");
        }
        std::vector<int> gelaufen;
        steps.run([&] {
            gelaufen.push_back(1);
            // An int is no std::exception, so it takes a catch-all handler to stop it, and having
            // no text it is reported as "Unbekannter Fehler."
            throw 42;
        });
        steps.run([&] {
            gelaufen.push_back(2);
            throw kva::KvaError("zweiter");
        });
        steps.run([&] { gelaufen.push_back(3); });
        EXPECT_EQ(gelaufen, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(steps.firstError(), vorher ? "vorher" : "Unbekannter Fehler.");
    }
}

// The factor frame with a flow that leaves the given counter texts.
struct FaktorLauf {
    double ergebnis = 0, kaufpreis = 0;
    KvaAnsiStringVar label = nullptr;
    KvaSysString sysLabel = nullptr;
    // 4711 shows in the end which counters the copy reached; ueberschreiben starts at 1 so that
    // its reset is visible.
    std::int32_t maxStd = 4711, maxAufrufe = 4711, aufrufeToDo = 4711;
    KvaBool ueberschreiben = 1;
    bool result = false;
    std::string escaped;
    // false: the flow ends before it has looked anything up and leaves the session untouched.
    bool flowSetsValues = true;

    // Runs one export as the host would. The variants differ in their targets: StarteKorvana takes
    // an ANSI label and no overwrite flag, the other a system string and the flag; a null pointer
    // stands for a target the variant lacks. The targets are filled by position, so their order
    // matters.
    void run(bool alsStarteKorvana, const std::string& a, const std::string& b,
             const std::string& c) {
        FaktorVariante v;
        v.mitProtokoll = alsStarteKorvana;
        v.ziele = {&ergebnis,
                   &kaufpreis,
                   alsStarteKorvana ? &label : nullptr,
                   alsStarteKorvana ? nullptr : &sysLabel,
                   &maxStd,
                   &maxAufrufe,
                   &aufrufeToDo,
                   alsStarteKorvana ? nullptr : &ueberschreiben};
        v.erzeugeSession = [] { return std::make_unique<kva::session::TKVA_Class>(); };
        v.ablauf = [&](kva::session::TKVA_Class& kva) {
            if (!flowSetsValues) {
                return;
            }
            kva.RP_Ergebnis = 12.5;
            kva.RP_Kaufpreis = 9.99;
            kva.RP_LabelText = "Vergleichsmiete ermittelt";
            kva.RP_MaxStd = a;
            kva.RP_MaxAufrufe = b;
            kva.RP_AufrufeToDo = c;
            kva.VergleichsmieteUeberschreiben = true;
        };
        result = runFaktorExport(1, v);
        // An error kept by the frame is first reported to the host and then taken from there; the
        // other way round escaped would miss it.
        reportEscapedError();
        escaped = kva::platform::host::takeEscapedError();
    }
    // Writing an empty string releases the label blocks, also after a failed assertion. A copied
    // FaktorLauf would release the same block twice, so it is used in place.
    ~FaktorLauf() {
        writeAnsiString(&label, "");
        writeSysString(&sysLabel, "");
    }
};

TEST(FaktorRahmenTest, CopiesTheSessionsResults) {
    FaktorLauf lauf;
    lauf.run(true, "24", "", "3");
    EXPECT_TRUE(lauf.result);
    EXPECT_EQ(lauf.ergebnis, 12.5);
    EXPECT_EQ(lauf.kaufpreis, 9.99);
    EXPECT_STREQ(lauf.label, "Vergleichsmiete ermittelt");
    EXPECT_EQ(lauf.maxStd, 24);
    EXPECT_EQ(lauf.maxAufrufe, -1);
    EXPECT_EQ(lauf.aufrufeToDo, 3);
    EXPECT_EQ(lauf.escaped, "");
}

TEST(FaktorRahmenTest, FlowEndingBeforeALookUpHandsOverTheSessionsInitialValues) {
    for (const bool alsStarteKorvana : {true, false}) {
        FaktorLauf lauf;
        lauf.flowSetsValues = false;
        lauf.run(alsStarteKorvana, "", "", "");
        EXPECT_TRUE(lauf.result) << alsStarteKorvana;
        // 0.0 of the new session, not the -1.0 the call started with.
        EXPECT_EQ(lauf.ergebnis, 0.0) << alsStarteKorvana;
        EXPECT_EQ(lauf.kaufpreis, 0.0) << alsStarteKorvana;
        EXPECT_EQ(lauf.label, nullptr);
        EXPECT_EQ(lauf.sysLabel, nullptr);
        EXPECT_EQ((std::array{lauf.maxStd, lauf.maxAufrufe, lauf.aufrufeToDo}),
                  (std::array{-1, -1, -1}))
            << alsStarteKorvana;
        EXPECT_EQ(lauf.escaped, "");
    }
}

// Values are copied one after another and the first failure ends it: maxStd has its 24, "viele" is
// refused, and the two counters from there on keep 4711. This variant still reports success and
// passes no error to the host.
TEST(FaktorRahmenTest, NonNumericCounterStopsCopyingButStarteKorvanaSucceeds) {
    FaktorLauf lauf;
    lauf.run(true, "24", "viele", "3");
    EXPECT_TRUE(lauf.result);
    EXPECT_EQ(lauf.maxStd, 24);
    EXPECT_EQ(lauf.maxAufrufe, 4711);
    EXPECT_EQ(lauf.aufrufeToDo, 4711);
    EXPECT_EQ(lauf.escaped, "");
}

// The same failure in the other variant: result is false and the error text carries the offending
// word. The label is already there, so it is copied before the failing counter, while the
// overwrite flag would come after it.
TEST(FaktorRahmenTest, NonNumericCounterInCalcVergleichsmieteReachesTheHost) {
    FaktorLauf lauf;
    lauf.run(false, "24", "viele", "3");
    EXPECT_FALSE(lauf.result);
    EXPECT_NE(lauf.escaped.find("viele"), std::string::npos);
    EXPECT_EQ(lauf.maxStd, 24);
    EXPECT_EQ(lauf.aufrufeToDo, 4711);
    EXPECT_EQ(lauf.ueberschreiben, 0); // reset at the start, not reached by the copy
    EXPECT_EQ(std::u16string(lauf.sysLabel), u"Vergleichsmiete ermittelt");
}

} // namespace
