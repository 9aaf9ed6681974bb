#pragma once

// What `--version` prints: the program's version and build, and the versions of the libraries
// it runs on (linked ones as they report themselves, the optional modules' as loaded now).

#include <string>
#include <string_view>

namespace mavelt {

// "NAME VERSION", then the build and one line per library.
std::string VersionText(std::string_view program);

}  // namespace mavelt
