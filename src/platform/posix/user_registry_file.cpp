/*
 * Looks values up in an INI file that is read and converted whole at each call, and works out
 * where that file lives. DefaultRegistryPath takes the first location that the environment gives;
 * if it finds none, its empty result makes Value answer nullopt without touching the disk.
 */
#include "platform/posix/user_registry_file.h"

#include <cstdlib>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/ini_reader.h"

namespace mavelt {

namespace {

constexpr const char* kRegistryVariable = "MAVELT_REGISTRY";
constexpr const char* kRegistryFile = "/mavelt/registry.ini";

}  // namespace

std::optional<std::string> UserRegistryFile::Value(std::string_view key_path_sjis,
                                                   std::string_view value_name_sjis,
                                                   size_t max_bytes) {
  if (path_.empty()) return std::nullopt;
  auto data = ReadHostFile(path_);
  if (!data) return std::nullopt;
  // The key path and value name come in Shift-JIS, so the text is converted before matching, and
  // max_bytes applies to Shift-JIS bytes.
  const std::string text =
      Utf8ToSjis(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  // An empty value and a missing one read alike here, as an empty registry string does.
  std::string value = ReadProfileString(text, key_path_sjis, value_name_sjis, max_bytes);
  if (value.empty()) return std::nullopt;
  return value;
}

std::string RegistryPathFromEnvironment() {
  const char* named = std::getenv(kRegistryVariable);
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return named ? std::string(named) : std::string();
}

std::string DefaultRegistryPath() {
  std::string named = RegistryPathFromEnvironment();
  if (!named.empty()) return named;
  // A variable set to an empty string counts as unset.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return std::string(config) + kRegistryFile;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.config" + kRegistryFile;
  }
  return {};
}

}  // namespace mavelt
