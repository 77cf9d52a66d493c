// Without a client library the modules fail with a text that names the libraries tried.
#include <gtest/gtest.h>

#include "common/error.h"
#include "hostdb/dm_datenbank.h"
#include "hostdb/dm_datenbank_bexo.h"
#include "hostdb/fb_client.h"

using namespace kva::hostdb;

TEST(Clientbibliothek, MissingClientIsAClearError) {
    try {
        FbClient::get();
        GTEST_SKIP() << "a client library is installed here";
    } catch (const kva::KvaError& e) {
        for (const std::string& name : FbClient::libraryNames()) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    Tdm_datenbanken_bexo b;
    EXPECT_FALSE(b.Connect_Ravix("C:\\job.fdb", "SYSDBA", "x"));
    Tdm_datenbanken a;
    EXPECT_THROW(a.Connect_Ravix("C:\\job.fdb", "SYSDBA", "x"), kva::KvaError);
}
