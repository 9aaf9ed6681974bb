#include "platform/posix/shared_object.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace mavelt {

namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

// This program's own ELF header, which the linker places at the start of its first segment: the
// class, byte order and machine every plug-in must share.
extern "C" const Header __ehdr_start;

bool Fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

bool ReadExactly(int fd, uint64_t offset, void* out, size_t size) {
  auto* p = static_cast<uint8_t*>(out);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, p + got, size - got, static_cast<off_t>(offset + got));
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Whether count entries of entry_size bytes from offset lie within a file of size bytes.
bool TableFits(uint64_t offset, uint64_t count, uint64_t entry_size, uint64_t size) {
  if (offset > size) return false;
  return entry_size == 0 || count <= (size - offset) / entry_size;
}

}  // namespace

bool IsWholeSharedObject(int fd, std::string* why) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(why, "not a regular file");
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  Header h;
  if (size < sizeof(h) || !ReadExactly(fd, 0, &h, sizeof(h))) return Fail(why, "too short");
  if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return Fail(why, "not an ELF file");
  if (h.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS] ||
      h.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA] ||
      h.e_machine != __ehdr_start.e_machine) {
    return Fail(why, "made for another machine");
  }
  if (h.e_type != ET_DYN) return Fail(why, "not a shared object");
  if (h.e_phentsize != sizeof(ProgramHeader) || h.e_phnum == 0 ||
      !TableFits(h.e_phoff, h.e_phnum, sizeof(ProgramHeader), size)) {
    return Fail(why, "its program headers are missing or cut short");
  }
  for (uint16_t i = 0; i < h.e_phnum; ++i) {
    ProgramHeader ph;
    if (!ReadExactly(fd, h.e_phoff + uint64_t{i} * sizeof(ph), &ph, sizeof(ph)))
      return Fail(why, "its program headers cannot be read");
    if (ph.p_type == PT_LOAD && (ph.p_offset > size || ph.p_filesz > size - ph.p_offset))
      return Fail(why, "a loadable segment lies past its end");
  }
  if (h.e_shoff != 0) {
    // With more than 0xff00 sections the count is kept in the first section header, which must
    // be there at least.
    const uint64_t sections = h.e_shnum == 0 ? 1 : h.e_shnum;
    if (h.e_shentsize != sizeof(SectionHeader) ||
        !TableFits(h.e_shoff, sections, sizeof(SectionHeader), size)) {
      return Fail(why, "its section headers lie past its end");
    }
  }
  return true;
}

}  // namespace mavelt
