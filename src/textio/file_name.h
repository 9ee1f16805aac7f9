// The rules a file name must keep before any file is looked for.
#ifndef QUILMAR_TEXTIO_FILE_NAME_H_
#define QUILMAR_TEXTIO_FILE_NAME_H_

#include <cstddef>
#include <string_view>

namespace quilmar {

/// The index of the first byte of `name` that no file name may hold: a
/// wildcard (* ?), a double quote, one of + , ; < = > [ ] |, a colon other
/// than right after a leading drive letter. npos when there is none.
size_t badFileNameByte(std::string_view name);

/// Raises 64, "Bad file name", when `name` cannot be a file name: it holds
/// a byte that badFileNameByte finds.
void checkFileName(std::string_view name);

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_FILE_NAME_H_
