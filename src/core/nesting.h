#pragma once

// Bounds the depth of nested operands, brackets and parentheses, so that a pathological script
// is an error box instead of a stack overflow.

#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"

namespace mavelt {

class NestingGuard {
 public:
  explicit NestingGuard(Engine& engine) : depth_(engine.interp.nesting) {
    if (++depth_ > kMaxNestingDepth) {
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgNestingTooDeep);
    }
  }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace mavelt
