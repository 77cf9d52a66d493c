// Files from the shop reach their final name only complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/error.h"
#include "shop/base64.h"
#include "shop/shop_datei.h"

namespace fs = std::filesystem;

namespace kva::shop {
namespace {

// Gives each test a temporary folder of its own. The two random numbers in its name keep test
// processes that run at the same time out of each other's files.
class ShopDatei : public testing::Test {
protected:
    ShopDatei() {
        std::random_device seed;
        folder_ = fs::temp_directory_path() /
                  ("kva-shopdatei-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        fs::create_directories(folder_);
    }
    ~ShopDatei() override {
        // With an error code the removal reports failure instead of throwing; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Lists whatever lies in the folder, so a forgotten temporary file shows up in the comparison.
    // The sorting is needed because a directory is read in no fixed order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            out.push_back(entry.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
};

TEST_F(ShopDatei, WritesUnderTheSafeNameAndLeavesNoTemporaryFile) {
    const std::string pfad = speichereShopDatei(folder_.string(), "../T1/Z1.png", {'a', 'b'});
    EXPECT_EQ(pfad, (folder_ / "_T1_Z1~9927858B.png").string());
    EXPECT_EQ(names(), std::vector<std::string>{"_T1_Z1~9927858B.png"});
    EXPECT_EQ(read(pfad), "ab");
    speichereShopDatei(folder_.string(), "../T1/Z1.png", {'c'}); // replaced
    EXPECT_EQ(read(pfad), "c");
    speichereShopDatei(folder_.string(), "leer.pdf", {}); // an empty document is a file too
    EXPECT_EQ(names(), (std::vector<std::string>{"_T1_Z1~9927858B.png", "leer.pdf"}));
}

// Base64 text of a product of size bytes whose every byte tells its place.
std::pair<ByteArray, std::string> produkt(std::size_t size) {
    ByteArray bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return {bytes, base64Encode(bytes)};
}

// A product written while it is decoded: in pieces of any size, through moves of the output
// (announced too small), the kept file holds exactly the product and no temporary is left; the
// file is written anew when it followed more than one decoding, and without behalten nothing
// of it stays, an earlier file of the name untouched.
TEST_F(ShopDatei, FileWrittenWhileDecodingHoldsExactlyTheProduct) {
    const auto [bytes, text] = produkt(9 * 1024 * 1024 + 5);
    for (const std::size_t piece : {std::size_t{4093}, std::size_t{1024 * 1024}}) {
        SCOPED_TRACE(piece);
        ByteArray output;
        MitlaufendeShopDatei datei(folder_.string(), "T1_Z1.png");
        {
            Base64Decoder decoder(output, 1024 * 1024, &datei);
            for (std::size_t at = 0; at < text.size(); at += piece) {
                decoder.feed(std::string_view(text).substr(at, piece));
            }
            decoder.finish();
        }
        output.shrink_to_fit();
        ASSERT_TRUE(output == bytes);
        const std::string pfad = datei.behalten(output);
        EXPECT_EQ(names(), std::vector<std::string>{"T1_Z1.png"});
        EXPECT_TRUE(read(pfad) == std::string(bytes.begin(), bytes.end()));
    }
    {
        const auto [zweites, zweitesText] = produkt(3 * 1024 * 1024);
        MitlaufendeShopDatei datei(folder_.string(), "T1_Z1.png");
        ByteArray erstes;
        ByteArray ausgabe;
        Base64Decoder(erstes, 0, &datei).feed(text);
        Base64Decoder(ausgabe, 0, &datei).feed(zweitesText);
        datei.behalten(ausgabe);
        EXPECT_TRUE(read(folder_ / "T1_Z1.png") == std::string(zweites.begin(), zweites.end()));
    }
    {
        MitlaufendeShopDatei datei(folder_.string(), "T1_Z1.png");
        ByteArray verworfen;
        Base64Decoder(verworfen, 0, &datei).feed(text.substr(0, 4 * 1024 * 1024));
    }
    EXPECT_EQ(names(), std::vector<std::string>{"T1_Z1.png"});
    EXPECT_EQ(fs::file_size(folder_ / "T1_Z1.png"), 3u * 1024 * 1024);
}

// The name becomes part of the test's name and so may hold only letters, digits and underscores.
// The folder is prepared by a function because the fixture's folder does not exist yet when the
// cases are listed.
struct Fehlerfall {
    const char* name;
    std::function<std::string(const fs::path&)> ordner; // prepares the folder, returns it
};

class ShopDateiFehler : public ShopDatei, public testing::WithParamInterface<Fehlerfall> {};

// A write that cannot complete leaves neither a half file under the final name nor a temporary.
TEST_P(ShopDateiFehler, FailsWithoutAHalfFile) {
    const std::string ordner = GetParam().ordner(folder_);
    // Taken after the preparation, so that what the case itself created is not mistaken for
    // something the failed write left behind.
    const auto vorher = names();
    EXPECT_THROW(speichereShopDatei(ordner, "T1_Z1.pdf", {'x'}), KvaError);
    EXPECT_EQ(names(), vorher);
    // The listing covers only the top level. Where a folder already holds the final name, a file
    // moved into it by mistake would go unnoticed without this look inside.
    if (fs::is_directory(fs::path(ordner) / "T1_Z1.pdf")) {
        EXPECT_TRUE(fs::is_empty(fs::path(ordner) / "T1_Z1.pdf"));
    }
}

// The cases fail for different reasons: there is no folder to write to, the final name is taken by
// a folder, or the target folder is really a file.
INSTANTIATE_TEST_SUITE_P(Cases, ShopDateiFehler,
                         testing::Values(Fehlerfall{"MissingFolder",
                                                    [](const fs::path& f) {
                                                        return (f / "fehlt").string();
                                                    }},
                                         Fehlerfall{"FinalNameIsAFolder",
                                                    [](const fs::path& f) {
                                                        fs::create_directory(f / "T1_Z1.pdf");
                                                        return f.string();
                                                    }},
                                         Fehlerfall{"FolderIsAFile",
                                                    [](const fs::path& f) {
                                                        std::ofstream(f / "datei") << "x";
                                                        return (f / "datei").string();
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kva::shop
