#include "platform/case_insensitive_lookup.h"

#include <algorithm>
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

// The first entry of `folder`, in byte order, that matches `name`
// regardless of case; none when there is none or the folder cannot be
// listed, and `failure` then says why. A link that another user planted in
// a folder open to all is no match: typed in its own spelling, the system
// would refuse to follow it. `isLink` tells whether the match is a link.
std::optional<std::string> findEntryIgnoringCase(NativeFile folder, std::string_view name,
                                                 FileFailure& failure, bool& isLink) {
  std::vector<std::string> names;
  failure = listDirectory(folder, names);
  std::erase_if(names, [name](const std::string& candidate) {
    return !equalIgnoringCase(candidate, name);
  });
  std::sort(names.begin(), names.end());
  for (std::string& candidate : names) {
    const EntryState state = probeEntry(folder, candidate);
    if (state == EntryState::kExists || state == EntryState::kLink) {
      isLink = state == EntryState::kLink;
      return std::move(candidate);
    }
  }
  return std::nullopt;
}

// What the lookup found: the path alone, or the path and the folder that
// holds the file with its name there.
FoundPath pathOnly(FoundPath::Status status, std::string path) {
  return {status, std::move(path), HeldFolder(), std::string(), false};
}

FoundPath inFolder(FoundPath::Status status, const std::string& resolved, HeldFolder& folder,
                   std::string name, bool refuseLink = false) {
  std::string path = joinPath(resolved, name);
  return {status, std::move(path), std::move(folder), std::move(name), refuseLink};
}

// A path the lookup cannot follow further (a part that is no directory, a
// folder that may not be searched): `rest`, from the part on, is left to
// the open to look up in `folder` and to report.
FoundPath leftToTheOpen(const std::string& resolved, HeldFolder& folder, std::string rest) {
  return inFolder(FoundPath::kFound, resolved, folder, std::move(rest));
}

// Opens the longest leading part of `typed` before a '/' that is a folder
// as it is spelt, else the folder the path starts from ("/" or "."): the
// system follows that part as it follows any path typed, links and all,
// and the lookup goes on from there. Sets `resolved` to that part and
// returns where the rest of `typed` starts.
size_t openTypedFolder(std::string_view typed, HeldFolder& folder, std::string& resolved,
                       FileFailure& opening) {
  const bool fromRoot = typed.starts_with('/');
  // A '/' that only ends the path (as in "new/") leaves its last part out.
  const size_t lastPart = typed.find_last_not_of('/');
  size_t slash = lastPart == std::string_view::npos ? lastPart : typed.find_last_of('/', lastPart);
  for (; slash != std::string_view::npos && slash > 0; slash = typed.find_last_of('/', slash - 1)) {
    const std::string prefix(typed.substr(0, slash));
    opening = openFolder(prefix, folder.handle);
    if (opening == FileFailure::kTooManyOpen) return 0;
    if (opening == FileFailure::kNone) {
      resolved = prefix;
      return slash + 1;
    }
  }
  resolved.assign(fromRoot ? 1 : 0, '/');
  opening = openFolder(fromRoot ? "/" : ".", folder.handle);
  return 0;
}

}  // namespace

FoundPath findIgnoringCase(std::string_view typed) {
  std::string resolved;
  // The folder that `resolved` names, held while its entries are looked at
  // and the next one is entered.
  HeldFolder folder;
  FileFailure opening = FileFailure::kNone;
  size_t start = openTypedFolder(typed, folder, resolved, opening);
  if (opening == FileFailure::kTooManyOpen)
    return pathOnly(FoundPath::kTooManyOpen, std::string(typed));
  if (opening != FileFailure::kNone) return pathOnly(FoundPath::kFound, std::string(typed));
  const bool typedAsFolder = typed.ends_with('/');
  while (start < typed.size()) {
    size_t end = typed.find('/', start);
    if (end == std::string_view::npos) end = typed.size();
    const std::string_view component = typed.substr(start, end - start);
    const size_t componentStart = start;
    const bool isLast = typed.find_first_not_of('/', end) == std::string_view::npos;
    start = end + 1;
    if (component.empty()) continue;
    std::string entry(component);
    // Whether a link found at the entry from now on can only have been
    // planted since it was looked at, and is refused (FoundPath::refuseLink).
    bool refuseLink = false;
    if (component != "." && component != "..") {
      const EntryState state = probeEntry(folder.handle, entry);
      if (state == EntryState::kUnknown)
        // Not ours to judge (no search permission, say): the system
        // reports it when the file is opened.
        return leftToTheOpen(resolved, folder, std::string(typed.substr(componentStart)));
      if (state == EntryState::kMissing) {
        FileFailure listing;
        bool isLink = false;
        std::optional<std::string> match =
            findEntryIgnoringCase(folder.handle, component, listing, isLink);
        const bool shared = isSharedFolder(folder.handle);
        if (!match) {
          // Out of descriptors, the folder could not be searched: to say
          // "not found" would be wrong.
          if (listing == FileFailure::kTooManyOpen)
            return pathOnly(FoundPath::kTooManyOpen, joinPath(resolved, component));
          if (!isLast) return pathOnly(FoundPath::kMissingDirectory, joinPath(resolved, component));
          // A name typed as a directory ("new/") stays one, so that
          // creating it as a file is refused instead of making a file of
          // another name.
          if (typedAsFolder) entry += '/';
          return inFolder(FoundPath::kMissingFile, resolved, folder, std::move(entry), shared);
        }
        entry = std::move(*match);
        refuseLink = shared && !isLink;
      }
    }
    if (isLast) {
      if (typedAsFolder) entry += '/';
      return inFolder(FoundPath::kFound, resolved, folder, std::move(entry), refuseLink);
    }
    HeldFolder next;
    const FileFailure entering = openSubfolder(folder.handle, entry, refuseLink, next.handle);
    if (entering == FileFailure::kTooManyOpen)
      return pathOnly(FoundPath::kTooManyOpen, joinPath(resolved, entry));
    // A folder matched where links are refused that is no folder to enter
    // now is none (a link swapped in after the check is never followed).
    if (entering != FileFailure::kNone && refuseLink)
      return pathOnly(FoundPath::kMissingDirectory, joinPath(resolved, entry));
    if (entering != FileFailure::kNone)
      return leftToTheOpen(resolved, folder, entry + std::string(typed.substr(end)));
    folder = std::move(next);
    resolved = joinPath(resolved, entry);
  }
  // Nothing but separators, or nothing at all.
  if (typedAsFolder && !resolved.ends_with('/')) resolved += '/';
  return pathOnly(FoundPath::kFound, std::move(resolved));
}

}  // namespace quilmar
