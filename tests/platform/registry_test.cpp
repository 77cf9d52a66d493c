/*
 * Exercises the registry functions through a fixture that gives each test a random key name and
 * points the store at a temporary folder through TestEnvironment. A missing key or value reads as
 * an empty optional, while writing into a missing key or reading a value of the wrong kind throws
 * KvaError. A test therefore calls createKey before it writes.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/error.h"
#include "ports/registry.h"
#include "test_folders.h"

namespace kva::platform::registry {
namespace {

// Every case works below a key of its own, in a store of its own on Linux.
class Registry : public ::testing::Test {
protected:
    kva::testing::TestEnvironment env;
    const std::string root = "Software\\KorvanaTests\\" + kva::testing::uniqueName("case");
    // Runs before env is destroyed, so the store is still in place.
    void TearDown() override {
        for (const char* name : {"Wert", "Zahl", "a", "b"}) {
            if (keyExists(root)) {
                deleteValue(root, name);
            }
        }
    }
};

TEST_F(Registry, CreateKeyMakesParentsAndPathsIgnoreCase) {
    EXPECT_FALSE(keyExists(root));
    createKey(root + "\\Sub\\Leaf");
    EXPECT_TRUE(keyExists(root));
    EXPECT_TRUE(keyExists(root + "\\Sub"));
    // "Software" has 8 letters, so substr(8) keeps root from its first backslash on.
    const std::string upper = "SOFTWARE" + root.substr(8);
    EXPECT_TRUE(keyExists(upper + "\\SUB\\leaf"));
    EXPECT_FALSE(keyExists(root + "\\Other"));
}

TEST_F(Registry, StringValuesRoundTrip) {
    createKey(root);
    EXPECT_FALSE(readString(root, "Wert").has_value());
    // The line break, tab and backslash would come back changed if a text-based store failed to
    // escape them.
    writeString(root, "Wert", "Zeile 1\nZeile\t2 \\ Grüße");
    EXPECT_EQ(readString(root, "Wert"), "Zeile 1\nZeile\t2 \\ Grüße");
    EXPECT_EQ(readString(root, "WERT"), "Zeile 1\nZeile\t2 \\ Grüße");
    writeString(root, "Wert", "");
    EXPECT_EQ(readString(root, "Wert"), "");
    EXPECT_FALSE(readString(root + "\\Missing", "Wert").has_value());
}

TEST_F(Registry, WritingIntoAMissingKeyRaises) {
    EXPECT_THROW(writeString(root, "Wert", "x"), KvaError);
    EXPECT_FALSE(keyExists(root));
}

TEST_F(Registry, AValueOfAnotherKindIsNoString) {
    createKey(root);
    writeDword(root, "Zahl", 7);
    EXPECT_THROW(readString(root, "Zahl"), KvaError);
}

TEST_F(Registry, DeleteValueReportsWhetherItWasThere) {
    createKey(root);
    writeString(root, "Wert", "x");
    EXPECT_TRUE(deleteValue(root, "wert"));
    EXPECT_FALSE(readString(root, "Wert").has_value());
    EXPECT_FALSE(deleteValue(root, "Wert"));
    EXPECT_FALSE(deleteValue(root + "\\Missing", "Wert"));
}

TEST_F(Registry, ConcurrentWritersKeepEveryValue) {
    createKey(root);
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        // Each thread has a key of its own but all share the store, so a writer that saved an
        // outdated copy would lose the others' values. t is copied, as the loop changes it.
        writers.emplace_back([&, t] {
            createKey(root + "\\T" + std::to_string(t));
            for (int i = 0; i < 10; ++i) {
                writeString(root + "\\T" + std::to_string(t), "V" + std::to_string(i),
                            std::to_string(t * 100 + i));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 10; ++i) {
            // Thread 3 with i = 7 must have left the text 307 in V7 below T3.
            EXPECT_EQ(readString(root + "\\T" + std::to_string(t), "V" + std::to_string(i)),
                      std::to_string(t * 100 + i));
        }
    }
}

} // namespace
} // namespace kva::platform::registry
