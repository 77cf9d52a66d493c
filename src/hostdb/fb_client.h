#pragma once
// The database client library, loaded once per process at the first connect.
#include <memory>
#include <string>
#include <vector>

#include "hostdb/isc_api.h"
#include "ports/dynamic_library.h"

namespace kva::hostdb {

class FbClient {
public:
    // The loaded client; raises DbError (KeinClient) naming the libraries tried when none loads.
    static FbClient& get();
    // The libraries tried in this order on this platform.
    static std::vector<std::string> libraryNames();
    // A client of its own from the first of names that loads; raises DbError (KeinClient)
    // naming every library tried when none does. get() loads libraryNames() this way.
    static std::unique_ptr<FbClient> load(const std::vector<std::string>& names);

    // Raises DbError of the status's kind, with the database's error text, when the status
    // vector holds an error; beimVerbinden: the status of an attach.
    void check(const isc::Status* status, bool beimVerbinden = false) const;
    std::string errorText(const isc::Status* status) const;

    isc::AttachDatabase attachDatabase = nullptr;
    isc::DetachDatabase detachDatabase = nullptr;
    isc::StartTransaction startTransaction = nullptr;
    isc::EndTransaction commitTransaction = nullptr;
    isc::EndTransaction rollbackTransaction = nullptr;
    isc::DsqlAllocateStatement allocateStatement = nullptr;
    isc::DsqlPrepare prepare = nullptr;
    isc::DsqlDescribe describe = nullptr;
    isc::DsqlDescribe describeBind = nullptr;
    isc::DsqlExecute2 execute2 = nullptr;
    isc::DsqlFetch fetch = nullptr;
    isc::DsqlFreeStatement freeStatement = nullptr;
    isc::DsqlSqlInfo sqlInfo = nullptr;
    isc::OpenBlob2 openBlob2 = nullptr;
    isc::CreateBlob2 createBlob2 = nullptr;
    isc::GetSegment getSegment = nullptr;
    isc::PutSegment putSegment = nullptr;
    isc::CloseBlob closeBlob = nullptr;

private:
    explicit FbClient(std::unique_ptr<platform::DynamicLibrary> library);
    void* require(const char* symbol) const;

    std::unique_ptr<platform::DynamicLibrary> library_;
    isc::Interpret interpret_ = nullptr;
    isc::LegacyInterprete legacyInterprete_ = nullptr;
};

} // namespace kva::hostdb
