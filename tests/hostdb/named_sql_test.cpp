/*
 * Checks how named SQL parameters become question marks, by comparing the rewritten statement and
 * the collected names with a table of expected results. Names come back in upper case, in order of
 * use, and once per use.
 */
#include <gtest/gtest.h>

#include "hostdb/named_sql.h"

using kva::hostdb::toPositional;

TEST(NamedSql, NamesBecomePositions) {
    struct Case {
        const char *named, *positional;
        std::vector<std::string> names;
    };
    // Colons inside quotes or comments stay text, and so does a colon followed by a blank, as in
    // "a: FROM".
    const Case cases[] = {
        {"SELECT A FROM T WHERE ID =:ID", "SELECT A FROM T WHERE ID =?", {"ID"}},
        {"UPDATE T SET A = :a, B = :Id_2 WHERE ID = :a",
         "UPDATE T SET A = ?, B = ? WHERE ID = ?",
         {"A", "ID_2", "A"}},
        {"SELECT ':X' FROM T WHERE A = :Y", "SELECT ':X' FROM T WHERE A = ?", {"Y"}},
        {"SELECT 'it''s :X' FROM T", "SELECT 'it''s :X' FROM T", {}},
        {"SELECT \"A:B\" FROM T -- :C\nWHERE A=:D /* :E */",
         "SELECT \"A:B\" FROM T -- :C\nWHERE A=? /* :E */",
         {"D"}},
        {"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :TABELLE",
         "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?",
         {"TABELLE"}},
        {"SELECT a: FROM T", "SELECT a: FROM T", {}},
    };
    for (const Case& c : cases) {
        const auto p = toPositional(c.named);
        EXPECT_EQ(p.sql, c.positional);
        EXPECT_EQ(p.names, c.names) << c.named;
    }
}
