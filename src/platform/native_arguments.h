// The seam to the command line the companion programs read as separate
// words, in the UTF-8 every other text of the program is in.
#ifndef QUILMAR_PLATFORM_NATIVE_ARGUMENTS_H_
#define QUILMAR_PLATFORM_NATIVE_ARGUMENTS_H_

#include <string>
#include <vector>

namespace quilmar {

/// The words that followed the program's name, in UTF-8 (`argc` and `argv`
/// as main got them). Where the system hands them over in another
/// character set, they are taken from the command line itself.
std::vector<std::string> commandArguments(int argc, char** argv);

}  // namespace quilmar

#endif  // QUILMAR_PLATFORM_NATIVE_ARGUMENTS_H_
