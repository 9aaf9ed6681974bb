// The archive setting words of the definition block and this folder's command table.

#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "platform/encoding.h"
#include "storage/storage_messages.h"

namespace mavelt {

namespace {

// A folder name without its trailing `\` (a second byte 0x5C of a double-byte character is no
// separator and stays).
std::string FolderName(std::string folder) {
  // Ends as the index of the last single-byte character, or npos when there is none. For "data\"
  // it is 4, the last index, so the backslash goes; for a name ending in the bytes 0x83 0x5C the
  // pair is skipped, last stays before it and the name is kept whole.
  size_t last = std::string::npos;
  for (size_t i = 0; i < folder.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folder[i]);
    if (IsSjisLead(c) && i + 1 < folder.size()) {
      ++i;
    } else {
      last = i;
    }
  }
  if (last != std::string::npos && last + 1 == folder.size() && folder[last] == '\\') {
    folder.pop_back();
  }
  return folder;
}

void CmdTka(Engine& engine) {
  engine.storage.archiveMode = 1;
}

// tk2 and tk3 set separate flags and neither clears the other's, so a script may use both, in
// either order.
void CmdTk2(Engine& engine) {
  engine.storage.archiveMode = 1;
  engine.storage.leadingBytesFlag1 = 1;
}

void CmdTk3(Engine& engine) {
  engine.storage.archiveMode = 1;
  engine.storage.leadingBytesFlag2 = 1;
}

void CmdTkadir(Engine& engine) {
  engine.storage.archiveFolder = FolderName(ReadStringExpression(engine));
}

void CmdAddtkadir(Engine& engine) {
  engine.storage.additionalArchiveFolder = FolderName(ReadStringExpression(engine));
}

void CmdArc(Engine& engine) {
  std::string registration = ReadStringExpression(engine);
  auto& list = engine.storage.registeredArchives;
  // Tested before the append: 50 registrations are accepted and the 51st is reported.
  if (list.size() >= kMaxRegisteredArchives) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgTooManySpi);
  }
  list.push_back(LowerSjisLetters(std::move(registration)));
}

constexpr CommandEntry kStorageCommands[] = {
    {"tka", CmdTka},
    {"tk2", CmdTk2},
    {"tk3", CmdTk3},
    {"tkadir", CmdTkadir},
    {"addtkadir", CmdAddtkadir},
    {"arc", CmdArc},
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run.
std::span<const CommandEntry> StorageCommands() {
  return kStorageCommands;
}

}  // namespace mavelt
