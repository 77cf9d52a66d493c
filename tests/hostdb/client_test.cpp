// Without a client library the modules fail with a text that names the libraries tried.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "hostdb/fb_client.h"

using namespace kva::hostdb;

TEST(Clientbibliothek, MissingClientIsAClearError) {
    const std::vector<std::string> names = {"libkva-kein-client.so.9", "kva-auch-keiner.dll"};
    try {
        FbClient::load(names);
        FAIL() << "a library that does not exist was loaded";
    } catch (const kva::KvaError& e) {
        for (const std::string& name : names) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    // Whether the client is missing (under Wine) or the file is (here), connecting fails: module
    // B with false, module A with the error.
    Tdm_datenbanken_bexo b;
    EXPECT_FALSE(b.Connect_Ravix("/kva-gibt-es-nicht/job.fdb", "SYSDBA", "x"));
    Tdm_datenbanken a;
    EXPECT_THROW(a.Connect_Ravix("/kva-gibt-es-nicht/job.fdb", "SYSDBA", "x"), kva::KvaError);
}
