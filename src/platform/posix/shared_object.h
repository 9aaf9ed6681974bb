#pragma once

// Whether a file is a whole shared object of this machine, looked at before the dynamic loader
// maps it: the loader maps segments straight from the file, so one cut short ends the process
// with SIGBUS on its first touch instead of failing the load.

#include <string>

namespace mavelt {

// True when the file of the descriptor is an ELF shared object of this program's class, byte
// order and machine whose program headers, loadable segments and section header table all lie
// within the file; false with *why (when given) otherwise. Reads with pread only.
bool IsWholeSharedObject(int fd, std::string* why = nullptr);

}  // namespace mavelt
