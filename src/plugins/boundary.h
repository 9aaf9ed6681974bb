#pragma once

// Exceptions never cross a plug-in's C frames. A function that the engine exports to plug-ins
// runs its body through PluginBoundary::Guard, which keeps any exception (an error box, the
// program's end, a host stopping the run) instead of letting it unwind through C code; the
// engine calls the plug-in through PluginBoundary::Call, which raises the kept exception again
// once the plug-in has returned. The engine then unwinds to the top of the run as usual.
//
//   // exported to plug-ins (extern "C"):
//   int32_t ExportedGetNumber(int32_t n) {
//     return boundary.Guard([&] { return CheckedNumber(engine, n); }, 0);
//   }
//   // calling into a plug-in:
//   boundary.Call([&] { entry(args); });
//
// After an exception is kept, later exported calls made by the same plug-in call return their
// fallback at once: the engine is unwinding and runs no more script work.

#include <exception>
#include <type_traits>
#include <utility>

namespace mavelt {

class PluginBoundary {
 public:
  // Runs body for a plug-in; returns its result, or fallback when it threw (or an earlier call
  // threw), keeping the exception.
  template <typename Body, typename Result = std::invoke_result_t<Body>>
  Result Guard(Body&& body, Result fallback) noexcept {
    if (pending_) return fallback;
    try {
      return std::forward<Body>(body)();
    } catch (...) {
      pending_ = std::current_exception();
      return fallback;
    }
  }
  // The same for exported functions that return nothing.
  template <typename Body>
  void Guard(Body&& body) noexcept {
    if (pending_) return;
    try {
      std::forward<Body>(body)();
    } catch (...) {
      pending_ = std::current_exception();
    }
  }

  // Calls into a plug-in, then raises what its calls back into the engine threw.
  template <typename PluginCall>
  auto Call(PluginCall&& call) {
    if constexpr (std::is_void_v<std::invoke_result_t<PluginCall>>) {
      std::forward<PluginCall>(call)();
      RaisePending();
    } else {
      auto result = std::forward<PluginCall>(call)();
      RaisePending();
      return result;
    }
  }

  // Raises the kept exception (and forgets it); does nothing when there is none.
  void RaisePending() {
    if (!pending_) return;
    std::exception_ptr e = std::exchange(pending_, nullptr);
    std::rethrow_exception(e);
  }
  bool pending() const { return pending_ != nullptr; }

 private:
  std::exception_ptr pending_;
};

}  // namespace mavelt
