/*
 * Cuts the command tail, capitalises it and splits it into words, keeping each word in both
 * spellings. Storage is charged for the tail first, then for each word.
 */
#include "command_line.h"

#include "textio/text_storage.h"

namespace quilmar {

// A tail of blanks alone gives an empty view. Only spaces are skipped here; a leading tab is left
// for the splitting.
std::string_view takeCommandTail(std::string_view tail) {
  const size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  tail.remove_prefix(start);
  const size_t end = tail.find_first_of(kTailEnds);
  return tail.substr(0, end);
}

std::string capitalise(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// Capitalising keeps the length, so byte k is the same place in both spellings.
CommandWords splitCommandLine(std::string_view tail, int16_t maxWords) {
  const std::string_view typed = takeCommandTail(tail);
  const std::string normalised = capitalise(typed);
  chargeText(normalised.size());

  CommandWords words;
  bool insideWord = false;
  for (size_t k = 0; k < normalised.size(); ++k) {
    const char byte = normalised[k];
    if (kWordSeparators.find(byte) == std::string_view::npos) {
      if (!insideWord) {
        // MaxArgs also bounds the count, so a larger maxWords cannot run past the array.
        if (words.count == maxWords || words.count == MaxArgs) break;
        ++words.count;
        insideWord = true;
      }
      CommandWord& word = words.word[words.count - 1];
      word.text += byte;
      word.typed += typed[k];
    } else {
      insideWord = false;
    }
  }
  for (int16_t i = 0; i < words.count; ++i) chargeText(words.word[i].text.size());
  return words;
}

}  // namespace quilmar
