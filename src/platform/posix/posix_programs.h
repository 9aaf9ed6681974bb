#pragma once

// Programs started with posix_spawn from an argument vector (bare names found on PATH), and
// documents opened with xdg-open. Finished programs are reaped whenever a program is started
// or asked about, and when this object goes.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/programs.h"

namespace mavelt {

class PosixPrograms final : public Programs {
 public:
  PosixPrograms() = default;
  PosixPrograms(const PosixPrograms&) = delete;
  PosixPrograms& operator=(const PosixPrograms&) = delete;
  ~PosixPrograms() override;

  int Start(const std::vector<std::string>& arguments, const std::string& folder,
            bool maximised) override;
  bool Running(int handle) override;
  bool Open(const std::string& target, const std::string& folder) override;

 private:
  pid_t Spawn(const std::vector<std::string>& arguments, const std::string& folder);
  void ReapFinished();

  std::vector<pid_t> children_;
};

}  // namespace mavelt
