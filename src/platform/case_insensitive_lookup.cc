#include "platform/case_insensitive_lookup.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/native_directory.h"

namespace quilmar {

namespace {

bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    if (!isAsciiLetter(x) || (x | 0x20) != (y | 0x20)) return false;
  }
  return true;
}

std::string joinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

// The first entry of `directory` (reached as `resolved`), in byte order,
// that matches `name` regardless of case; none when there is none or the
// directory cannot be listed, and `failure` then says why. A link that
// another user planted in a folder open to all is no match: typed in its
// own spelling, the system would refuse to follow it.
std::optional<std::string> findEntryIgnoringCase(const std::string& directory,
                                                 const std::string& resolved,
                                                 std::string_view name, FileFailure& failure) {
  std::vector<std::string> names;
  failure = listDirectory(directory, names);
  std::optional<std::string> best;
  for (std::string& candidate : names)
    if (equalIgnoringCase(candidate, name) && (!best || candidate < *best) &&
        !isLinkPlantedByOthers(directory, joinPath(resolved, candidate)))
      best = std::move(candidate);
  return best;
}

}  // namespace

FoundPath findIgnoringCase(std::string_view typed) {
  std::string resolved = typed.starts_with('/') ? "/" : "";
  size_t start = 0;
  while (start < typed.size()) {
    size_t end = typed.find('/', start);
    if (end == std::string_view::npos) end = typed.size();
    const std::string_view component = typed.substr(start, end - start);
    const bool isLast = typed.find_first_not_of('/', end) == std::string_view::npos;
    start = end + 1;
    if (component.empty()) continue;
    const std::string directory = resolved.empty() ? "." : resolved;
    if (component == "." || component == "..") {
      resolved = joinPath(resolved, component);
      continue;
    }
    std::string asTyped = joinPath(resolved, component);
    const EntryState state = probeEntry(asTyped);
    if (state == EntryState::kExists) {
      resolved = std::move(asTyped);
      continue;
    }
    if (state == EntryState::kUnknown) {
      // Not ours to judge (a component that is no directory, a directory
      // that may not be searched): the system reports it when it is opened.
      resolved = std::move(asTyped);
      if (start < typed.size()) resolved += typed.substr(start - 1);
      return {FoundPath::kFound, resolved};
    }
    FileFailure listing;
    if (std::optional<std::string> match =
            findEntryIgnoringCase(directory, resolved, component, listing)) {
      resolved = joinPath(resolved, *match);
      continue;
    }
    // Out of descriptors, the directory could not be searched: to say "not
    // found" would be wrong.
    if (listing == FileFailure::kTooManyOpen) return {FoundPath::kTooManyOpen, asTyped};
    if (!isLast) return {FoundPath::kMissingDirectory, asTyped};
    // A name typed as a directory ("new/") stays one, so that creating it
    // as a file is refused instead of making a file of another name.
    if (typed.ends_with('/')) asTyped += '/';
    return {FoundPath::kMissingFile, asTyped};
  }
  if (typed.ends_with('/') && !resolved.ends_with('/')) resolved += '/';
  return {FoundPath::kFound, resolved};
}

}  // namespace quilmar
