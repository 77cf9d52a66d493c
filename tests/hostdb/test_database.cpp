/*
 * Builds job databases for tests by running an isql script once per seed and copying the resulting
 * file for each TestDatabase. The constructor sets up the engine folders, makes a numbered folder
 * and copies the template into it; the destructor removes that folder again. Templates and copies
 * share one folder per process, which goes when the process ends.
 */
#include "hostdb/test_database.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kva::testing {
namespace {

// The process id keeps test programs that run side by side out of each other's folders.
fs::path processFolder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("kva_hostdb_" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// Removes the process's folder with the templates when the tests end.
struct Cleanup {
    ~Cleanup() {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        fs::remove_all(processFolder(), ignored);
    }
};

const char* seedFile(Seed seed) {
    switch (seed) {
    case Seed::Ravix:
        return "seed_ravix.sql";
    case Seed::Bexo:
        return "seed_bexo.sql";
    // Seed::Leer ends here: a null name means schema only, with no seed script.
    default:
        return nullptr;
    }
}

fs::path createTemplate(Seed seed) {
    const fs::path file = processFolder() / ("template_" + std::to_string(int(seed)) + ".fdb");
    const fs::path script = processFolder() / ("template_" + std::to_string(int(seed)) + ".sql");
    {
        // The block closes the stream, so the script is complete on disk before isql reads it.
        std::ofstream out(script);
        out << "SET SQL DIALECT 1;\nSET NAMES UTF8;\n"
            << "CREATE DATABASE '" << file.string() << "' USER '" << TestDatabase::user()
            << "' DEFAULT CHARACTER SET WIN1252;\n"
            << "INPUT '" << TestDatabase::fixtureFolder() << "/job_schema.sql';\n";
        if (const char* seedName = seedFile(seed)) {
            out << "INPUT '" << TestDatabase::fixtureFolder() << "/" << seedName << "';\n";
        }
        out << "COMMIT;\n";
    }
    // With -b isql stops at the first failing statement and returns non-zero; its output lands in
    // the .log file beside the script.
    const std::string command =
        "isql-fb -q -b -i '" + script.string() + "' > '" + script.string() + ".log' 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(file)) {
        throw std::runtime_error("Die Testdatenbank konnte nicht angelegt werden: " + command);
    }
    return file;
}

fs::path templateFor(Seed seed) {
    // The constructor calls processFolder() before templateFor(), so the folder's static path is
    // built first and destroyed last, and is still there when cleanup reads it.
    static Cleanup cleanup;
    static std::mutex mutex;
    static std::map<Seed, fs::path> templates;
    std::lock_guard lock(mutex);
    auto it = templates.find(seed);
    if (it == templates.end()) {
        // If createTemplate throws, no entry is added, so the map holds finished templates only.
        it = templates.emplace(seed, createTemplate(seed)).first;
    }
    return it->second;
}

} // namespace

std::string TestDatabase::fixtureFolder() {
    return KVA_FIXTURE_DIR;
}

void TestDatabase::prepareEngine() {
    // Has no process id, so all test processes share these folders; the final 0 passed to setenv
    // keeps values already set outside.
    const fs::path engine = fs::temp_directory_path() / "kva_firebird";
    fs::create_directories(engine / "lock");
    fs::create_directories(engine / "tmp");
    ::setenv("FIREBIRD_LOCK", (engine / "lock").c_str(), 0);
    ::setenv("FIREBIRD_TMP", (engine / "tmp").c_str(), 0);
}

TestDatabase::TestDatabase(Seed seed) {
    prepareEngine();
    static int counter = 0;
    const fs::path folder = processFolder() / ("db_" + std::to_string(++counter));
    fs::create_directories(folder);
    folder_ = folder.string();
    path_ = (folder / "job.fdb").string();
    // Copying the template file spares each test from running the schema script again.
    fs::copy_file(templateFor(seed), path_);
}

TestDatabase::~TestDatabase() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

} // namespace kva::testing
