#pragma once
// The part of the InterBase/Firebird client API (ISC C interface) the data modules use, declared
// here so that the product builds without the client's headers and loads the library at run time.
// Handle and status sizes follow the client: on 64-bit clients handles are 32-bit integers, on
// 32-bit clients they are pointers; a status word is pointer-sized on both.
#include <cstdint>
#include <type_traits>

#if defined(_WIN32) && !defined(_WIN64)
#define KVA_ISC_CALL __stdcall
#else
#define KVA_ISC_CALL
#endif

namespace kva::hostdb::isc {

using Status = std::intptr_t;
using Handle = std::conditional_t<sizeof(void*) == 8, unsigned int, void*>;
using Long = std::int32_t;

constexpr int kStatusLength = 20;

struct Quad {
    Long high;
    std::uint32_t low;
};

struct Timestamp {
    std::int32_t date;  // days since 17 November 1858
    std::uint32_t time; // units of 1/10000 second since midnight
};

struct XSQLVAR {
    short sqltype;
    short sqlscale;
    short sqlsubtype;
    short sqllen;
    char* sqldata;
    short* sqlind;
    short sqlname_length;
    char sqlname[32];
    short relname_length;
    char relname[32];
    short ownname_length;
    char ownname[32];
    short aliasname_length;
    char aliasname[32];
};

struct XSQLDA {
    short version;
    char sqldaid[8];
    Long sqldabc;
    short sqln;
    short sqld;
    XSQLVAR sqlvar[1];
};

constexpr short kSqldaVersion1 = 1;
constexpr unsigned short kDialect1 = 1;

// Column types (the lowest bit says whether the column may be NULL).
constexpr short kSqlText = 452;
constexpr short kSqlVarying = 448;
constexpr short kSqlShort = 500;
constexpr short kSqlLong = 496;
constexpr short kSqlFloat = 482;
constexpr short kSqlDouble = 480;
constexpr short kSqlDFloat = 530;
constexpr short kSqlTimestamp = 510;
constexpr short kSqlBlob = 520;
constexpr short kSqlTypeTime = 560;
constexpr short kSqlTypeDate = 570;
constexpr short kSqlInt64 = 580;
constexpr short kSqlBoolean = 32764;
constexpr short kSqlNull = 32766;

constexpr unsigned short kDsqlClose = 1;
constexpr unsigned short kDsqlDrop = 2;

// Database parameter block.
constexpr char kDpbVersion1 = 1;
constexpr char kDpbUserName = 28;
constexpr char kDpbPassword = 29;
constexpr char kDpbLcCtype = 48;
constexpr char kDpbSqlDialect = 63;

// Statement information.
constexpr char kInfoEnd = 1;
constexpr char kInfoSqlStmtType = 21;
constexpr int kStmtSelect = 1;
constexpr int kStmtSelectForUpdate = 12;
constexpr int kStmtExecProcedure = 8;

// Blob segment answers.
constexpr Status kSegment = 335544366L;
constexpr Status kSegstrEof = 335544367L;

extern "C" {
using AttachDatabase = Status(KVA_ISC_CALL*)(Status*, short, const char*, Handle*, short,
                                             const char*);
using DetachDatabase = Status(KVA_ISC_CALL*)(Status*, Handle*);
// Variadic, therefore cdecl on every platform.
using StartTransaction = Status (*)(Status*, Handle*, short, ...);
using EndTransaction = Status(KVA_ISC_CALL*)(Status*, Handle*);
using DsqlAllocateStatement = Status(KVA_ISC_CALL*)(Status*, Handle*, Handle*);
using DsqlPrepare = Status(KVA_ISC_CALL*)(Status*, Handle*, Handle*, unsigned short, const char*,
                                          unsigned short, XSQLDA*);
using DsqlDescribe = Status(KVA_ISC_CALL*)(Status*, Handle*, unsigned short, XSQLDA*);
using DsqlExecute2 = Status(KVA_ISC_CALL*)(Status*, Handle*, Handle*, unsigned short, const XSQLDA*,
                                           const XSQLDA*);
using DsqlFetch = Status(KVA_ISC_CALL*)(Status*, Handle*, unsigned short, const XSQLDA*);
using DsqlFreeStatement = Status(KVA_ISC_CALL*)(Status*, Handle*, unsigned short);
using DsqlSqlInfo = Status(KVA_ISC_CALL*)(Status*, Handle*, short, const char*, short, char*);
using OpenBlob2 = Status(KVA_ISC_CALL*)(Status*, Handle*, Handle*, Handle*, Quad*, unsigned short,
                                        const unsigned char*);
using CreateBlob2 = Status(KVA_ISC_CALL*)(Status*, Handle*, Handle*, Handle*, Quad*, short,
                                          const char*);
using GetSegment = Status(KVA_ISC_CALL*)(Status*, Handle*, unsigned short*, unsigned short, char*);
using PutSegment = Status(KVA_ISC_CALL*)(Status*, Handle*, unsigned short, const char*);
using CloseBlob = Status(KVA_ISC_CALL*)(Status*, Handle*);
using Interpret = Long(KVA_ISC_CALL*)(char*, unsigned int, const Status**);
using LegacyInterprete = Long(KVA_ISC_CALL*)(char*, Status**);
}

} // namespace kva::hostdb::isc
