// A database in memory with an SQL session on it, and results as text.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/sql/sql_session.h"
#include "database/storage/memory_file.h"

namespace quil::db::sql::test {

struct SqlFixture {
  SqlFixture();
  // Runs statements that must succeed.
  void run(const std::vector<std::string>& statements);
  // The rows of a SELECT, each as its values' texts joined by "|" ("-" for a
  // missing value); the error's code and message when it fails.
  std::vector<std::string> query(const std::string& text);

  MemoryFileSystem fs;
  std::unique_ptr<TableDatabase> db;
  std::unique_ptr<SqlSession> session;
};

}  // namespace quil::db::sql::test
