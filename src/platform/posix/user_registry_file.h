#pragma once

// The per-user value store kept in a file: MAVELT_REGISTRY names it, else
// $XDG_CONFIG_HOME/mavelt/registry.ini ($HOME/.config/... without XDG_CONFIG_HOME). The file is
// read afresh at every question, so an edit shows at once; a missing file holds no values.

#include <string>

#include "platform/programs.h"

namespace mavelt {

class UserRegistryFile final : public UserRegistry {
 public:
  // An empty path: no file, no values.
  explicit UserRegistryFile(std::string path) : path_(std::move(path)) {}

  std::optional<std::string> Value(std::string_view key_path_sjis, std::string_view value_name_sjis,
                                   size_t max_bytes) override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The file that MAVELT_REGISTRY names, or "" when it is not set.
std::string RegistryPathFromEnvironment();
// RegistryPathFromEnvironment, else the file of the user's configuration folder.
std::string DefaultRegistryPath();

}  // namespace mavelt
