// Writes a realistic tracking file of about a given size: records of a date
// (MM-DD-YY), a time, a door name drawn from a Zipf-like popularity, a user
// name and minutes (mostly whole, a few with decimals), CR LF line ends.
// The same seed and size give the same bytes. With --long-lines every line
// is 64 bytes or longer (longer door and user names, a note in the fourth
// field), for the paths that only the usual short line takes. Two shapes
// that no line end helps to cut into pieces: --one-line ends every record
// with a comma instead of CR LF, so that the file is one line of records;
// --sparse-ends writes a megabyte of records at either end and leaves the
// rest a hole (zeros the file system does not store).
//
//   make_tracking_file [--long-lines|--one-line|--sparse-ends] <bytes> <output>
//                      [doors=50] [seed=1]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::string shape = argc > 1 && argv[1][0] == '-' ? argv[1] : "";
  const bool longLines = shape == "--long-lines";
  const bool oneLine = shape == "--one-line";
  const bool sparseEnds = shape == "--sparse-ends";
  if (!shape.empty()) --argc, ++argv;
  if (argc < 3 || !(shape.empty() || longLines || oneLine || sparseEnds)) {
    std::fprintf(stderr,
                 "usage: make_tracking_file [--long-lines|--one-line|--sparse-ends] <bytes> "
                 "<output> [doors] [seed]\n");
    return 2;
  }
  const long long targetBytes = std::atoll(argv[1]);
  const int doorCount = argc > 3 ? std::atoi(argv[3]) : 50;
  const unsigned seed = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::mt19937_64 random(seed);

  static const char* const kWords[] = {"TRIVIA", "CHESS", "POKER", "MAIL", "STARSHIP",
                                       "HANGMAN", "STOCKS", "DRAGON", "EMPIRE", "QUEST"};
  std::vector<std::string> doors;
  std::vector<double> popularity;
  for (int i = 0; i < doorCount; ++i) {
    std::string name = kWords[i % 10];
    if (i >= 10) name += " " + std::to_string(i / 10 + 1);
    if (longLines) name = "THE " + name + " BOARD";
    doors.push_back(name);
    popularity.push_back(1.0 / (i + 1));  // Zipf, s = 1
  }
  std::discrete_distribution<int> pickDoor(popularity.begin(), popularity.end());
  static const char* const kUsers[] = {"Sam Ruiz", "Kate Moss", "J Lang", "Rita Bell",
                                       "Old Timer", "Mike T", "Dee Dee", "Nova", "Ann Lee"};

  // The sparse file's records: the first and the last megabyte.
  const long long endBytes = 1000 * 1000;
  long long written = 0;
  int month = 1, day = 1, year = 26, minuteOfDay = 0;
  char line[256];
  while (written < targetBytes) {
    minuteOfDay += static_cast<int>(random() % 3);
    if (minuteOfDay >= 1440) {
      minuteOfDay -= 1440;
      if (++day > 28) day = 1, month = month % 12 + 1, year += month == 1;
    }
    const std::string& door = doors[pickDoor(random)];
    std::string user = kUsers[random() % 9];
    // A long line's fourth field: the user with a node and a note, so that
    // even the shortest line reaches 64 bytes.
    if (longLines) user += " @ node " + std::to_string(random() % 900 + 100) + " via telnet";
    const unsigned minutes = 1 + static_cast<unsigned>(random() % 60);
    int length;
    if (random() % 20 == 0) {
      length = std::snprintf(line, sizeof line, "%02d-%02d-%02d,%02d:%02d:%02d,%s,%s,%u.%u\r\n",
                             month, day, year % 100, minuteOfDay / 60, minuteOfDay % 60,
                             static_cast<int>(random() % 60), door.c_str(), user.c_str(), minutes,
                             static_cast<unsigned>(random() % 10));
    } else {
      length = std::snprintf(line, sizeof line, "%02d-%02d-%02d,%02d:%02d:%02d,%s,%s,%u\r\n", month,
                             day, year % 100, minuteOfDay / 60, minuteOfDay % 60,
                             static_cast<int>(random() % 60), door.c_str(), user.c_str(), minutes);
    }
    if (oneLine) std::memcpy(line + length - 2, ",", 2), length -= 1;
    std::fwrite(line, 1, static_cast<size_t>(length), out);
    written += length;
    if (sparseEnds && written >= endBytes && written < targetBytes - endBytes) {
      std::fseek(out, static_cast<long>(targetBytes - endBytes), SEEK_SET);
      written = targetBytes - endBytes;
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
