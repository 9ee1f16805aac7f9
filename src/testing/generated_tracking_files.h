// Tracking files made for tests that hold two ways of reading against each
// other: records of the shapes that move, end or surprise, mixed in at
// random among usual ones.
#ifndef QUILMAR_TESTING_GENERATED_TRACKING_FILES_H_
#define QUILMAR_TESTING_GENERATED_TRACKING_FILES_H_

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace quilmar::test_support {

// A file's worth of records with the shapes that move or end records,
// every so often: a sixth or a missing field, a blank line, a quoted line
// end, a line feed alone, the end-of-file mark; names from a few to many,
// each named first in turn; minutes whole, halves (ties), other fractions,
// negative, huge, and texts that are no number.
struct Shapes {
  int records = 200;
  int doors = 12;
  int oddPerMille = 30;    // records with a shape of their own
  int fractionPercent = 20;
  bool bigMinutes = false;  // minutes near 10^9, so that sums overflow
  bool endMark = false;
  int nameBytes = 0;  // added to each name
  // Records with a fault that quilmar reads on through but a reader of the
  // report would not expect: a NUL byte, minutes "12 min", in quotes or
  // empty, a name in other case, a name the report's column cuts inside a
  // character, names alike in the report.
  int surprisePerMille = 0;
};

// Lines that look like usual records but for one shape that has a rule of
// its own, which no fast path may take as a usual line: each must be left
// to the slower ways at exactly its first byte.
inline const std::vector<std::string>& linesWithRulesOfTheirOwn() {
  using namespace std::string_literals;
  static const std::vector<std::string> kLines = {
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r",            // carriage return alone
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\n",            // line feed alone
      "01-01-26, 00:02:09,TRIVIA,Sam Ruiz,7\r\n",         // blank after a comma
      "01-01-26,00:02:09 ,TRIVIA,Sam Ruiz,7\r\n",         // blank before a comma
      " 01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r\n",         // blank at the start
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7 \r\n",         // blank after the number
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz, 7\r\n",         // blank before the number
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,1 2\r\n",        // blank inside the number
      "01-01-26,00:02:09,\"TRIVIA\",Sam Ruiz,7\r\n",      // quoted
      "01-01-26,00:02:09,TRI\"VIA,Sam Ruiz,7\r\n",        // quote inside
      "01-01-26,00:02:09,TRI\tVIA,Sam Ruiz,7\r\n",        // tab
      "01-01-26,00:02:09,TRI\0VIA,Sam Ruiz,7\r\n"s,       // NUL
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7,extra\r\n",    // a sixth field
      "01-01-26,00:02:09,TRIVIA,7\r\n",                   // a field short
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,1.5E3\r\n",      // exponent
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,-7\r\n",         // sign
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,&H1F\r\n",       // radix
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,123456789\r\n",  // nine digits
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,12.345\r\n",     // decimals
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,\r\n",           // empty number
      ",,,,\r\n",                                         // all empty
      "\r\n",                                             // blank line
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r\n\x1a",      // end-of-file mark
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,3E39\r\n",       // overflow
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,40000%\r\n",     // type mismatch
      "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7",              // the end without a line end
  };
  return kLines;
}

// A usual record of a length that varies with `r`, for one of eight
// doors (one of them longer than a key's 16 bytes), some with decimals.
inline std::string plainRecordLine(int r) {
  static const char* const kDoors[] = {"TRIVIA",  "CHESS",        "POKER",
                                       "MAIL 2",  "STARSHIP 10",  "HANGMAN",
                                       "STOCKS",  "THE DRAGON CAVE BOARD"};
  std::string minutes = std::to_string(1 + r * 7 % 60);
  if (r % 9 == 4) minutes += ".5";
  if (r % 13 == 6) minutes += "25";
  return "01-0" + std::to_string(1 + r % 9) + "-26,00:" + std::to_string(10 + r % 50) + "," +
         kDoors[r % 8] + ",User" + std::string(static_cast<size_t>(r % 11), 'x') + "," +
         minutes + "\r\n";
}

// Lines the block step leaves to the record loop, each for a reason of
// its own: those with a rule of their own, and those the block step
// leaves for what the line holds. The last four end a file.
inline const std::vector<std::string>& linesTheBlockStepLeaves() {
  static const std::vector<std::string> kLines = [] {
    std::vector<std::string> lines;
    for (const std::string& line : linesWithRulesOfTheirOwn())
      if (line.find('\x1a') == std::string::npos && line.back() == '\n') lines.push_back(line);
    for (const char* line : {
             "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r\r\n",   // two carriage returns
             "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\rx\n",    // a byte between them
             // two records on one line: the second starts inside it
             "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7,01-01-26,00:02:09,CHESS,Sam Ruiz,5\r\n",
             " 1-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r\n",     // a blank first, of the date's length
             "01-01-26,00:02:09,\"TRI\r\nVIA\",Sam Ruiz,7\r\n",  // a quoted line end
             "01-01-26,00:02:09,TRI\x01VIA,Sam Ruiz,7\r\n",  // another control byte
             "01-01-26,00:02:09,TRIVIA,Sam Ruiz,16777217\r\n",  // rounded to single precision
             "01-01-26,00:02:09,TRIVIA,Sam Ruiz,12.0\r\n",  // a point, whole
             "1-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r\n",      // a date of another length
             "01-01-26,00:02:09,NEW DOOR,Sam Ruiz,7\r\n",   // a door not yet known
             "01-01-26,00:02:09,A NEW DOOR OF A LONG NAME,Sam Ruiz,7\r\n",
             "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r",        // the end after a carriage return
             "\x1a",                                        // end-of-file mark
             "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7\r\n\x1a",  // the mark after a record
             "01-01-26,00:02:09,TRIVIA,Sam Ruiz,7",         // the end without a line end
         })
      lines.push_back(line);
    return lines;
  }();
  return kLines;
}

inline std::string minutesText(std::mt19937& random, const Shapes& shapes) {
  if (shapes.bigMinutes) return std::to_string(400000000 + random() % 300000000);
  const unsigned pick = random() % 100;
  if (pick < static_cast<unsigned>(shapes.fractionPercent)) {
    static const char* const kFractions[] = {"2.5", "3.5", "-2.5", "0.5", "12.25", "7.75",
                                             "1.3", "-0.5", "9.999", "1e1", "&H10", "n/a"};
    return kFractions[random() % std::size(kFractions)];
  }
  if (pick < 25) return "-" + std::to_string(random() % 40);
  return std::to_string(random() % 60);
}

inline std::string trackingFile(std::mt19937& random, const Shapes& shapes) {
  std::string bytes;
  for (int r = 0; r < shapes.records; ++r) {
    std::string fields[5] = {
        std::string("0") + std::to_string(1 + random() % 9) + "-" + std::to_string(10 + r % 18) + "-26",
        "00:" + std::to_string(10 + random() % 50), "DOOR " + std::string(static_cast<size_t>(shapes.nameBytes), '-') +
            std::to_string(r < shapes.doors ? r : random() % shapes.doors),
        r % 3 == 0 ? "Sam Ruiz" : "K", minutesText(random, shapes)};
    std::string lineEnd = "\r\n";
    if (static_cast<int>(random() % 1000) < shapes.oddPerMille) {
      switch (random() % 8) {
        case 0: fields[3] += ",extra"; break;                 // six fields
        case 1: fields[3] = ""; fields[4] = "4\r\n,x"; break;  // a field moves
        case 2: lineEnd = "\r\n\r\n"; break;                   // a blank line
        case 3: fields[2] = "\"DOOR\r\n" + std::to_string(random() % 3) + "\""; break;
        case 4: fields[3] = "\"a, \r\nb\"  "; break;
        case 5: lineEnd = "\n"; break;                         // a line feed alone
        case 6: fields[2] = "  " + fields[2] + "  "; break;
        default: fields[1] = "\"open"; lineEnd = "\r\n\"\r\n"; break;
      }
    }
    if (shapes.surprisePerMille != 0 && static_cast<int>(random() % 1000) < shapes.surprisePerMille) {
      switch (random() % 7) {
        case 0: fields[3] = std::string("K\0K", 3); break;
        case 1: fields[4] = "12 min"; break;
        case 2: fields[4] = "\"" + fields[4] + "\""; break;
        case 3: fields[4] = ""; break;
        case 4: fields[2].replace(0, 4, "Door"); break;
        case 5: fields[2] = "ABCDEFGHIJKL\xC3\xA9" + std::to_string(random() % 3); break;
        default: fields[2] = random() % 2 ? "Legend of the Red Dragon" : "Legend of the Green Dragon"; break;
      }
    }
    bytes += fields[0] + "," + fields[1] + "," + fields[2] + "," + fields[3] + "," + fields[4] +
             lineEnd;
  }
  if (shapes.endMark) bytes.insert(random() % bytes.size(), "\x1a");
  return bytes;
}

}  // namespace quilmar::test_support

#endif  // QUILMAR_TESTING_GENERATED_TRACKING_FILES_H_
