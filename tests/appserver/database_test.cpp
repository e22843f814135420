#include "appserver/database.h"
#include "appserver/schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  DatabaseTest()
      : path_((std::filesystem::temp_directory_path() /
               ("zvexlora-db-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                  .string()),
        db_(path_, true) {
    appserver::createSchema(db_);
  }
  ~DatabaseTest() override {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }

  std::string path_;
  appserver::Database db_;
};

TEST_F(DatabaseTest, EachTextIsPreparedOncePerConnection) {
  const std::string text = "select pat_prog from sv_progr where cod_modu = :modulo";
  sqlite3_stmt* first = db_.readOnlyStatement(text);
  EXPECT_EQ(db_.readOnlyStatement(text), first);
  const std::size_t prepared = db_.preparedCount();
  db_.readOnlyStatement(text);
  EXPECT_EQ(db_.preparedCount(), prepared);
}

TEST_F(DatabaseTest, TheServersOwnWritingStatementsNeverServeAClientText) {
  const std::string text = "DELETE FROM NM_MOVDE";
  db_.statement(text);  // prepared for the server's own use
  EXPECT_THROW(db_.readOnlyStatement(text), appserver::DbError);
  EXPECT_THROW(appserver::createSchema(db_), appserver::DbError) << "the schema exists already";
}

}  // namespace
