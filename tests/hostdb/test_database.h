#pragma once
// Fresh job databases for tests: the schema and seed data of tests/fixtures are loaded once per
// process into a template file; every test gets its own copy in a temporary folder, opened by
// the embedded engine (a path without a host name).
#include <string>

namespace kva::testing {

enum class Seed { Leer, Ravix, Bexo };

class TestDatabase {
public:
    explicit TestDatabase(Seed seed = Seed::Leer);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& path() const { return path_; }
    static const char* user() { return "SYSDBA"; }
    static const char* password() { return "masterkey"; }

    // Lock and temp folders the embedded engine may write to; called by the constructor.
    static void prepareEngine();
    // The folder of the fixture files.
    static std::string fixtureFolder();

private:
    std::string folder_;
    std::string path_;
};

} // namespace kva::testing
