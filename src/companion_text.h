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
/// pass, except DEL and the C1 controls U+0080 to U+009F; those, every
/// other control byte and every byte that is not part of a well-formed
/// character are written \xHH (\r, \n and \t by their names), and a
/// backslash is doubled (unless `backslashAsTyped`: escapedPath), so that
/// the text can be told back exactly. With `quote`, a double quote is
/// written \" and the whole is put in double quotes. A text longer than
/// `longest` bytes is cut at the character that would pass the limit, and
/// "..." marks the cut.
std::string escapedText(std::string_view text, bool quote, size_t longest = kWholeText,
                        bool backslashAsTyped = false);

/// `text` in double quotes, escaped (escapedText), cut after `longest`
/// bytes.
inline std::string quotedText(std::string_view text, size_t longest = 40) {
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
