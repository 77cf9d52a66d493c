// The hand-written client declarations must match the client's own header on this target.
#include <gtest/gtest.h>

#include <cstddef>
#include <ibase.h>

#include "hostdb/isc_api.h"

namespace isc = kva::hostdb::isc;

// Compares the project's own client declarations with those of ibase.h in the same build, so a
// mismatch shows on the very target being compiled. The first test covers sizes and member
// offsets, the second the numeric codes. Both matter because the client reads and writes these
// structures by position and receives the codes as plain numbers.
TEST(IscLayout, TypesMatchTheClientHeader) {
    EXPECT_EQ(sizeof(isc::Handle), sizeof(isc_db_handle));
    EXPECT_EQ(sizeof(isc::Status), sizeof(ISC_STATUS));
    EXPECT_EQ(isc::kStatusLength, ISC_STATUS_LENGTH);
    EXPECT_EQ(sizeof(isc::Quad), sizeof(ISC_QUAD));
    EXPECT_EQ(sizeof(isc::Timestamp), sizeof(ISC_TIMESTAMP));
    EXPECT_EQ(sizeof(isc::XSQLVAR), sizeof(XSQLVAR));
    EXPECT_EQ(sizeof(isc::XSQLDA), sizeof(XSQLDA));
    // Equal sizes alone would not reveal swapped members or padding in a different place, so
    // single offsets are compared as well.
    EXPECT_EQ(offsetof(isc::XSQLVAR, sqldata), offsetof(XSQLVAR, sqldata));
    EXPECT_EQ(offsetof(isc::XSQLVAR, sqlind), offsetof(XSQLVAR, sqlind));
    EXPECT_EQ(offsetof(isc::XSQLVAR, aliasname_length), offsetof(XSQLVAR, aliasname_length));
    EXPECT_EQ(offsetof(isc::XSQLDA, sqld), offsetof(XSQLDA, sqld));
    // The column descriptors start at sqlvar, so a wrong offset here would shift every one of
    // them.
    EXPECT_EQ(offsetof(isc::XSQLDA, sqlvar), offsetof(XSQLDA, sqlvar));
}

TEST(IscLayout, ConstantsMatchTheClientHeader) {
    EXPECT_EQ(isc::kSqlVarying, SQL_VARYING);
    EXPECT_EQ(isc::kSqlText, SQL_TEXT);
    EXPECT_EQ(isc::kSqlDouble, SQL_DOUBLE);
    EXPECT_EQ(isc::kSqlLong, SQL_LONG);
    EXPECT_EQ(isc::kSqlInt64, SQL_INT64);
    EXPECT_EQ(isc::kSqlTimestamp, SQL_TIMESTAMP);
    EXPECT_EQ(isc::kSqlTypeDate, SQL_TYPE_DATE);
    EXPECT_EQ(isc::kSqlBlob, SQL_BLOB);
    EXPECT_EQ(isc::kDpbUserName, isc_dpb_user_name);
    EXPECT_EQ(isc::kDpbPassword, isc_dpb_password);
    EXPECT_EQ(isc::kDpbLcCtype, isc_dpb_lc_ctype);
    EXPECT_EQ(isc::kDpbSqlDialect, isc_dpb_sql_dialect);
    EXPECT_EQ(isc::kInfoSqlStmtType, isc_info_sql_stmt_type);
    EXPECT_EQ(isc::kStmtSelect, isc_info_sql_stmt_select);
    EXPECT_EQ(isc::kStmtExecProcedure, isc_info_sql_stmt_exec_procedure);
    EXPECT_EQ(isc::kSegment, isc_segment);
    EXPECT_EQ(isc::kSegstrEof, isc_segstr_eof);
}
