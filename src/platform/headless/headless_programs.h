#pragma once

// Headless programs: what a game starts is recorded (the dump lists it) and nothing is run. A
// started program counts as finished at once, so a wait for it ends straight away.

#include "platform/programs.h"

namespace mavelt {

class HeadlessPrograms final : public Programs {
 public:
  int Start(const std::vector<std::string>& arguments, const std::string& folder,
            bool maximised) override {
    Record({StartedProgram::Kind::Program, arguments});
    return static_cast<int>(started().size());
  }
  bool Running(int handle) override { return false; }
  bool Open(const std::string& target, const std::string& folder) override {
    Record({StartedProgram::Kind::Document, {target}});
    return true;
  }
};

}  // namespace mavelt
