#pragma once

// What the process was running when a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL) ends it. While a
// FaultNote lives, a fault on its thread first prints "mavelt: SIGNAL during TEXT" to standard
// error, then ends the process as the fault would have: the handler that was there before (the
// default action, or a sanitizer's) takes the signal again. The engine notes every call into a
// plug-in, so that a plug-in that crashes is named with its function.
//
// The note is kept in one process-wide slot: a signal handler has no other way in to what the
// engine is doing. Notes nest (a plug-in calls back into the engine, which calls another
// plug-in); the innermost one is printed.

#include <cstddef>
#include <string>

namespace mavelt {

class FaultNote {
 public:
  // text: what runs, e.g. "the call of F in the plug-in P"; it must outlive the note and stay
  // unchanged. A null text notes nothing (the outer note stays).
  explicit FaultNote(const std::string* text);
  ~FaultNote();
  FaultNote(const FaultNote&) = delete;
  FaultNote& operator=(const FaultNote&) = delete;

  const char* text() const { return text_; }
  size_t size() const { return size_; }
  long thread() const { return thread_; }

 private:
  const char* text_ = nullptr;
  size_t size_ = 0;
  long thread_ = 0;
  const FaultNote* outer_ = nullptr;
  bool noted_ = false;
};

// Installs the fault handlers, once for the process (later calls do nothing). Until then a
// note prints nothing.
void WatchFaults();

}  // namespace mavelt
