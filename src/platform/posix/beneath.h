#pragma once

// Opening a file by a name relative to a folder without ever leaving the folder: links on the
// way are followed only while they stay inside it. A link that leads out, an absolute link, a
// ".." above the folder or a link loop makes the open fail (errno EXDEV or ELOOP), so a link
// planted in a game folder cannot hand the engine a file from elsewhere. The kernel resolves
// the name where it can (openat2 with RESOLVE_BENEATH, Linux 5.6 and later); elsewhere the name
// is walked one part at a time, each opened without following links and every link read and
// walked in its place.

#include <string>
#include <string_view>

namespace mavelt {

enum class BeneathMethod {
  Auto,        // the kernel's resolution where it has it, else part by part
  PartByPart,  // the walk alone (what kernels without openat2 get; tests use it)
};

// A descriptor of relative (parts separated by '/') opened beneath folder with the open(2)
// flags (O_CREAT is not supported), or -1 with errno set. The folder itself is opened as named,
// links and all.
int OpenBeneath(const std::string& folder, std::string_view relative, int flags,
                BeneathMethod method = BeneathMethod::Auto);

// The same for a host path below folder (folder, '/', and the rest, as the game files resolve
// names); -1 with errno EXDEV when the path does not begin with the folder.
int OpenPathBeneath(const std::string& folder, const std::string& path, int flags);

// A host path below folder opened with the flags beneath its own folder: the folders on the
// way are followed as named, the file's last part only while it stays in that folder (the
// engine's own files, which players may keep in a linked folder).
int OpenInItsFolder(const std::string& path, int flags);

}  // namespace mavelt
