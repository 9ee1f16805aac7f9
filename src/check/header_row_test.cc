#include "check/header_row.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace quilmar {
namespace {

std::string boardFile(const std::string& name) {
  std::ifstream in(std::string(QUILMAR_FIXTURES) + "/check/boards/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HeaderRowTest, TheBoardsFiles) {
  const struct {
    const char* file;
    size_t bytes;
  } cases[] = {
      {"header_row.trk", 29},          {"header_upper_quoted.trk", 39},
      {"header_words.trk", 44},        {"header_columns.trk", 41},
      {"clean.trk", 0},                {"spreadsheet_all_quoted.trk", 0},
      {"spreadsheet_text_quoted.trk", 0}, {"blank_lines_only.trk", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(headerRowBytes(boardFile(c.file), ','), c.bytes) << c.file;
}

TEST(HeaderRowTest, WordsAboveARecord) {
  const std::string record = "01-01-26,08:00,CHESS,Kate Moss,26\r\n";
  const struct {
    std::string start;
    char separator;
    size_t bytes;
  } cases[] = {
      {"Date;Time;Door;User;Minutes\r\n01-01-26;08:00;CHESS;Kate;26\r\n", ';', 29},
      {"date,time,door,user,minutes\n" + record, ',', 28},
      {" \"Date\" , Time,Door,User,Min\r" + record, ',', 29},
      // Minutes negative or a fraction below the names.
      {"Date,Time,Door,User,Minutes\r\n01-01-26,08:00,CHESS,Kate,-3\r\n", ',', 29},
      {"Date,Time,Door,User,Minutes\r\n01-01-26,08:00,CHESS,Kate,.5\r\n", ',', 29},
      // A first record, not names: it starts with a digit, or a field has
      // no letter, or its last field is a number.
      {record + record, ',', 0},
      {"Date,Time,Door,User,26\r\n" + record, ',', 0},
      {"Date,08:00,Door,User,Minutes\r\n" + record, ',', 0},
      // The next line is no record below them: other field counts, words,
      // or no line end yet.
      {"Date,Time,Door,User\r\n" + record, ',', 0},
      {"Date,Time,Door,User,Minutes\r\nDate,Time,Door,User,Minutes\r\n", ',', 0},
      {"Date,Time,Door,User,Minutes\r\n01-01-26,08:00,CHESS,Kate Moss,26", ',', 0},
      {"Date,Time,Door,User,Minutes", ',', 0},
      // Semicolons are no separator here.
      {"Date;Time;Door;User;Minutes\r\n01-01-26;08:00;CHESS;Kate;26\r\n", ',', 0},
  };
  for (const auto& c : cases) EXPECT_EQ(headerRowBytes(c.start, c.separator), c.bytes) << c.start;
}

}  // namespace
}  // namespace quilmar
