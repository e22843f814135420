#include "appserver/company_scope.h"
#include "appserver/database.h"
#include "appserver/delta_applier.h"
#include "appserver/schema.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    DatabaseTest()
        : path_((std::filesystem::temp_directory_path() /
                 ("zvexlora-db-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                    .string()),
          db_(path_, true)
    {
        appserver::createSchema(db_);
    }
    ~DatabaseTest() override
    {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
    }

    std::string path_;
    appserver::Database db_;
};

TEST_F(DatabaseTest, EachTextIsPreparedOncePerConnection)
{
    const std::string text = "select pat_prog from sv_progr where cod_modu = :modulo";
    sqlite3_stmt* first = db_.readOnlyStatement(text);
    EXPECT_EQ(db_.readOnlyStatement(text), first);
    const std::size_t prepared = db_.preparedCount();
    db_.readOnlyStatement(text);
    EXPECT_EQ(db_.preparedCount(), prepared);
}

TEST_F(DatabaseTest, AClientTextIsCheckedAgainWhenTheSessionsViewsChange)
{
    db_.exec("INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR) VALUES"
             " (1, 'A', 'Uno', 1), (2, 'B', 'Dos', 2);"
             "INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) VALUES ('CLERK', 1);");
    appserver::CompanyScope scope;
    scope.enter(db_, "CLERK");
    const std::string text = "select nom_empr from gn_empre";
    sqlite3_stmt* names = db_.readOnlyStatement(text);
    ASSERT_EQ(sqlite3_step(names), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)), "Uno");
    EXPECT_EQ(sqlite3_step(names), SQLITE_DONE);
    sqlite3_reset(names);

    // Without its view the name is the main table's, which a client text may not read.
    scope.leave(db_);
    EXPECT_THROW(db_.readOnlyStatement(text), appserver::DbError);
}

TEST_F(DatabaseTest, TheServersOwnWritingStatementsNeverServeAClientText)
{
    const std::string text = "DELETE FROM NM_MOVDE";
    db_.statement(text);  // prepared for the server's own use
    EXPECT_THROW(db_.readOnlyStatement(text), appserver::DbError);
    EXPECT_THROW(appserver::createSchema(db_), appserver::DbError) << "the schema exists already";
}

TEST_F(DatabaseTest, StatementCachesStayBoundedAndKeepWhatIsInUse)
{
    for (int i = 0; i < 3000; ++i) {
        db_.statement("SELECT " + std::to_string(i));
        db_.readOnlyStatement("select " + std::to_string(i) + " as n");
    }
    EXPECT_LE(db_.preparedCount(),
              appserver::Database::kMaxOwnStatements + appserver::Database::kMaxClientStatements);

    // The most recently used statement survives the ones asked for after it.
    sqlite3_stmt* kept = db_.statement("SELECT 'guardada'");
    for (int i = 0; i < 100; ++i) db_.statement("SELECT " + std::to_string(i) + " + 1");
    EXPECT_EQ(db_.statement("SELECT 'guardada'"), kept);
}

TEST_F(DatabaseTest, EqualChangesShareOneStatementWhateverTheFieldOrder)
{
    using wire::DeltaField;
    using wire::Value;
    db_.exec("INSERT INTO NM_MOVDE (COD_EMPR, FEC_PROC, COD_EMPL, VAL_TRAN, OBS_ERVA, NAT_TRAN) "
             "VALUES (1, '2024-01-31 00:00:00', 1001, 10, 'a', 'D')");
    appserver::DeltaApplier applier(db_, "NM_MOVDE");
    std::vector<DeltaField> fields = {
        {"COD_EMPR", 7, Value(std::int16_t{1}), Value()}, {"FEC_PROC", 7, Value::date(45322), Value()},
        {"COD_EMPL", 7, Value(1001.0), Value()},          {"VAL_TRAN", 7, Value(10.0), Value()},
        {"OBS_ERVA", 3, Value("a"), Value("b")},          {"NAT_TRAN", 3, Value("D"), Value("C")},
    };
    ASSERT_TRUE(applier.apply({{wire::ChangeKind::Modify, fields}}, 0).committed);
    const std::size_t prepared = db_.preparedCount();
    for (int round = 0; round < 20; ++round) {
        std::rotate(fields.begin(), fields.begin() + 1, fields.end());
        for (auto& f : fields) std::swap(f.oldValue, f.newValue.isEmpty() ? f.oldValue : f.newValue);
        const auto result = applier.apply({{wire::ChangeKind::Modify, fields}}, 0);
        ASSERT_TRUE(result.committed)
            << round << (result.errors.empty() ? "" : result.errors[0].message);
    }
    EXPECT_EQ(db_.preparedCount(), prepared);
}

}  // namespace
