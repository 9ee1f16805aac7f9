// Texts that come from a file or a command line, made safe to print: the
// companion programs show every such text through escapedText, so that no
// byte of a tracking file or a name can move the cursor, retitle the
// window or write the clipboard of the terminal that shows the message.
#ifndef QUILMAR_COMPANION_TEXT_H_
#define QUILMAR_COMPANION_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/native_conventions.h"

namespace quilmar {

/// No limit on the bytes shown.
inline constexpr size_t kWholeText = static_cast<size_t>(-1);

/// `text` as printable UTF-8: well-formed UTF-8 characters from U+0020 on
/// pass, except DEL, the C1 controls U+0080 to U+009F and the characters
/// that draw nothing or reorder or break the line they stand in (the
/// direction controls, U+2028 and U+2029, the zero-width and other
/// invisible format characters: the list is in companion_text.cc); those,
/// every other control byte and every byte that is not part of a
/// well-formed character are written \xHH, byte by byte (\r, \n and \t by
/// their names), and a backslash is doubled (unless `backslashAsTyped`:
/// escapedPath), so that the text can be told back exactly. With `quote`,
/// a double quote is written \" and the whole is put in double quotes. A
/// text longer than `longest` bytes is cut before the character that would
/// pass the limit (the limit counts the text's own bytes, not the escapes),
/// and "..." marks the cut.
std::string escapedText(std::string_view text, bool quote, size_t longest = kWholeText,
                        bool backslashAsTyped = false);

/// The most bytes of a text from a file that a message quotes, unless it
/// asks for the whole: room for a long door name or a field with a mistake
/// in it, while a line of a file gone wrong (a whole file read as one
/// field) keeps its message to a line or two.
inline constexpr size_t kLongestQuotedText = 40;

/// `text` in double quotes, escaped (escapedText), cut after `longest`
/// bytes.
inline std::string quotedText(std::string_view text, size_t longest = kLongestQuotedText) {
  return escapedText(text, true, longest);
}

/// A path as typed, escaped as escapedText escapes a text, except that
/// where a backslash separates the parts of a path (`backslashSeparates`;
/// by default where the platform's paths do so, on Windows) it stands as
/// typed, so that C:\BBS\DOORS.TRK reads as the user wrote it. No Windows
/// name holds a control character: a \xHH there is an escaped byte, unless
/// a folder is named like one.
inline std::string escapedPath(std::string_view path, bool quote = false,
                               bool backslashSeparates = backslashSeparatesPaths()) {
  return escapedText(path, quote, kWholeText, backslashSeparates);
}

}  // namespace quilmar

#endif  // QUILMAR_COMPANION_TEXT_H_
