/*
 * Caches each directory's file names under the directory string as given, then under the lowered
 * name, so a lookup in any ASCII case needs no second listing. New files are entered by directory
 * identity, because two spellings such as x/ and x/./ hold separate listings of one directory.
 */
#include "wrt/dictionary/directory_listing.h"

namespace lomix {

std::string lowerAscii(const std::string& text) {
  std::string lowered = text;
  for (char& ch : lowered)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  return lowered;
}

const std::set<std::string>& DirectoryListing::namesLike(const std::string& directory, const std::string& name) {
  // Shared empty result: the function returns a reference, so a miss needs a set that outlives the
  // call.
  static const std::set<std::string> kNone;
  auto found = listings_.find(directory);
  if (found == listings_.end()) {
    Listing listing;
    listing.identity = platform::directoryIdentity(directory);
    for (const std::string& entry : platform::listDirectory(directory, "*"))
      listing.byLoweredName[lowerAscii(entry)].insert(entry);
    ++listingsMade_;
    found = listings_.emplace(directory, std::move(listing)).first;
  }
  const auto names = found->second.byLoweredName.find(lowerAscii(name));
  return names == found->second.byLoweredName.end() ? kNone : names->second;
}

void DirectoryListing::noteCreated(const std::string& path) {
  if (listings_.empty()) return;
  const std::size_t slash = path.rfind('/');
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  if (leaf.empty()) return;
  const platform::DirectoryIdentity parent =
      platform::directoryIdentity(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
  for (auto& [directory, listing] : listings_)
    if (listing.identity == parent) listing.byLoweredName[lowerAscii(leaf)].insert(leaf);
}

}  // namespace lomix
