#include "platform/posix/fault_note.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>

namespace mavelt {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr const char* kFaultNames[] = {"SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL"};
constexpr size_t kFaults = std::size(kFaultSignals);
constexpr int kStandardError = 2;

// The process-wide state of the fault handler: a signal handler reaches nothing else. The
// innermost live note, the actions the handler replaced, and whether it is installed.
std::atomic<const FaultNote*> innermostNote{nullptr};
struct sigaction replacedActions[kFaults];
std::atomic<bool> watching{false};

void WriteAll(const char* text, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(kStandardError, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<size_t>(n);
  }
}

void WriteText(const char* text) {
  WriteAll(text, std::strlen(text));
}

// Only async-signal-safe calls: write, gettid, sigaction, raise.
void OnFault(int signal, siginfo_t* info, void*) {
  size_t which = 0;
  while (which < kFaults && kFaultSignals[which] != signal) ++which;
  if (which == kFaults) return;
  const FaultNote* note = innermostNote.load(std::memory_order_acquire);
  if (note && note->thread() == static_cast<long>(::gettid())) {
    WriteText("mavelt: ");
    WriteText(kFaultNames[which]);
    WriteText(" during ");
    WriteAll(note->text(), note->size());
    WriteText("\n");
  }
  ::sigaction(signal, &replacedActions[which], nullptr);
  // A fault comes again when the instruction runs again on return; a signal that a process sent
  // is sent again (it stays blocked until the handler returns).
  if (info->si_code <= 0) ::raise(signal);
}

}  // namespace

FaultNote::FaultNote(const std::string* text) {
  if (!text) return;
  text_ = text->c_str();
  size_ = text->size();
  thread_ = static_cast<long>(::gettid());
  outer_ = innermostNote.exchange(this, std::memory_order_acq_rel);
  noted_ = true;
}

FaultNote::~FaultNote() {
  if (noted_) innermostNote.store(outer_, std::memory_order_release);
}

void WatchFaults() {
  if (watching.exchange(true)) return;
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kFaults; ++i) ::sigaction(kFaultSignals[i], &action, &replacedActions[i]);
}

}  // namespace mavelt
