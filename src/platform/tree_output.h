#pragma once

// Writing files into a folder tree that outside data names (the parts of an archive entry's
// name): nothing is ever written through a symbolic link. Each folder on the way is opened
// relative to the one before it without following links, and the file is written as a new
// file created exclusively there, flushed and renamed into place, so a link planted at any
// part of the path (or at the temporary name) is refused or replaced, never followed.

#include <cstddef>
#include <string>
#include <vector>

namespace mavelt {

// Writes root/parts[0]/.../parts[n-1] (host names, UTF-8, none empty, ".", ".." or holding
// '/'), making the root and the folders on the way when they are missing. The root itself is
// the caller's choice and may be reached through links. False, with *error in UTF-8, when a
// part is a link or no folder, or writing fails; the old file then stays.
bool WriteFileBeneath(const std::string& root, const std::vector<std::string>& parts,
                      const void* data, size_t size, std::string* error);

}  // namespace mavelt
