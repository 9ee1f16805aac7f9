// Text between the program's UTF-8 and the UTF-16 of Windows' own calls.
#ifndef QUILMAR_PLATFORM_WINDOWS_TEXT_H_
#define QUILMAR_PLATFORM_WINDOWS_TEXT_H_

#include <string>
#include <string_view>

namespace quilmar {

/// `text` in UTF-16; false when it is no valid UTF-8.
bool wideFromUtf8(std::string_view text, std::wstring& wide);

/// `wide` in UTF-8; a lone surrogate, which no UTF-8 can hold, becomes
/// U+FFFD.
std::string utf8FromWide(std::wstring_view wide);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_WINDOWS_TEXT_H_
