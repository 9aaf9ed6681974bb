// Archive lookup: the TKA archives before and after the index, temporary copies, registered
// archives, the archive setting words and the plug-in cache.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "authoring/tka_writer.h"
#include "core/error_box.h"
#include "platform/files.h"
#include "storage/archive.h"
#include "storage/lzss.h"
#include "storage/storage.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}
std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TkaFileEntry Stored(const std::string& name, const std::string& data) {
  return {name, kArchiveStored, Bytes(data), static_cast<uint32_t>(data.size())};
}

std::string Archive(const std::vector<TkaFileEntry>& entries, size_t leading = 0) {
  return Text(BuildTkaArchive(entries, leading));
}

// A game that ran its definition block (with the given lines) and ended; its engine stays for
// direct calls.
class ArchiveGame : public ::testing::Test {
 protected:
  void Start(const std::string& define) {
    g.Script(define, "end\n");
    ASSERT_EQ(g.Run(), 0) << g.errorText();
  }
  Engine& engine() { return g.engine(); }
  // As during the definition block: no index yet, lookups scan.
  void ForgetIndex() {
    engine().storage.archiveIndexBuilt = 0;
    engine().storage.archiveIndex.Clear();
  }
  std::string Fetched(const std::string& name) {
    std::string path = name;
    if (!FetchResourceToTemp(engine(), path)) return "<missing>";
    auto data = ReadHostFile(path);
    return data ? Text(*data) : "<unreadable>";
  }
  // Where a name is found, before and after the index: "archive path:data" or "".
  std::string Where(const std::string& name) {
    auto entry = LocateArchiveEntry(engine(), name);
    if (!entry) return "";
    std::vector<uint8_t> data;
    EXPECT_TRUE(ReadArchiveEntry(engine(), *entry, data));
    return entry->archivePath + ":" + Text(data);
  }
  TestGame g;
};

TEST_F(ArchiveGame, SearchOrderBeforeAndAfterTheIndex) {
  g.Write("arc.tka", Archive({Stored("both.txt", "first"), Stored("cg\\ev01.bmp", "ev")}));
  g.Write("arc1.tka", Archive({Stored("both.txt", "second"), Stored("only1.txt", "one"),
                               Stored("CG\\EV02.BMP", "upper")}));
  // arc2.tka is missing, so arc3.tka is never read.
  g.Write("arc3.tka", Archive({Stored("only3.txt", "three")}));
  Start("tka\n");
  ASSERT_EQ(engine().storage.archiveIndexBuilt, 1);
  struct Case {
    const char* name;
    const char* indexed;
    const char* scanned;
  } cases[] = {
      {"both.txt", "arc.tka:first", "arc.tka:first"},
      {"only1.txt", "arc1.tka:one", "arc1.tka:one"},
      {"only3.txt", "", ""},
      {"Cg/Ev01.BMP", "arc.tka:ev", "arc.tka:ev"},
      // Stored in upper case: the index lowers stored names, a scan compares them as stored.
      {"cg\\ev02.bmp", "arc1.tka:upper", ""},
      {"missing.txt", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Where(c.name), c.indexed) << c.name;
  ForgetIndex();
  for (const Case& c : cases) EXPECT_EQ(Where(c.name), c.scanned) << c.name;
}

TEST_F(ArchiveGame, FoldersLeadingBytesAndEmptyArchives) {
  // tk2: one leading byte; the reported offset is B + offset without it.
  g.Write("data/arc.tka", Archive({}, 1));  // N = 0: nothing, and arc1 is still read
  g.Write("data/arc1.tka", Archive({Stored("a.txt", "alpha"), Stored("b.txt", "beta")}, 1));
  g.Write("more/arc.tka", Archive({Stored("extra.txt", "x")}, 1));
  g.Write("more/arc1.tka", Archive({Stored("scan1.txt", "y")}, 1));
  Start("tk2\ntka\ntkadir \"data\\\"\naddtkadir \"more\"\n");
  Storage& st = engine().storage;
  EXPECT_EQ(st.LeadingBytes(), 1u);  // tka after tk2 keeps the flag
  EXPECT_EQ(st.archiveFolder, "data");
  auto b = LocateArchiveEntry(engine(), "B.TXT");
  ASSERT_TRUE(b.has_value());
  // B = 6 + two entries of 5 + 14 bytes; b.txt follows alpha's five bytes.
  EXPECT_EQ(b->offset, 6u + 2 * 19 + 5);
  EXPECT_EQ(Where("b.txt"), "data\\arc1.tka:beta");
  EXPECT_EQ(ResolveArchivePath(engine(), b->archivePath), g.dir() + "/data/arc1.tka");
  // The additional folder: its arc.tka is indexed (number 10), its other archives scanned.
  EXPECT_EQ(Where("extra.txt"), "more\\arc.tka:x");
  EXPECT_EQ(Where("scan1.txt"), "more\\arc1.tka:y");
  EXPECT_EQ(Fetched("a.txt"), "alpha");
  ForgetIndex();
  EXPECT_EQ(Where("b.txt"), "data\\arc1.tka:beta");
  EXPECT_EQ(Where("scan1.txt"), "more\\arc1.tka:y");
}

TEST_F(ArchiveGame, DamagedDirectories) {
  std::string first = Archive({Stored("a.txt", "A"), Stored("b.txt", "B")});
  // A third entry that the file cannot hold: its name runs into the data and the file's end.
  std::string damaged = first;
  damaged[1] = 3;
  g.Write("arc.tka", damaged);
  g.Write("arc1.tka", Archive({Stored("c.txt", "C")}));
  Start("tka\n");
  // Index building stops at the damage and keeps what it had.
  EXPECT_EQ(engine().storage.archiveIndex.size(), 2u);
  EXPECT_EQ(Where("a.txt"), "arc.tka:A");
  EXPECT_EQ(Where("c.txt"), "");
  // A scan ends the whole search at the damage.
  ForgetIndex();
  EXPECT_EQ(Where("a.txt"), "arc.tka:A");
  EXPECT_EQ(Where("c.txt"), "");
  // A name longer than 255 bytes is damage too.
  std::string directory = first.substr(0, 6) + std::string(300, 'n') + '\0';
  uint32_t base = 0;
  int seen = 0;
  EXPECT_FALSE(ReadTkaDirectory(reinterpret_cast<const uint8_t*>(directory.data()),
                                directory.size(), 0, base, [&](const TkaEntry&) {
                                  ++seen;
                                  return true;
                                }));
  EXPECT_EQ(seen, 0);
}

TEST_F(ArchiveGame, TemporaryCopies) {
  std::string text(3000, 'z');
  text += "tail";
  std::vector<uint8_t> packed =
      EncodeLzss(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  g.Write("arc.tka",
          Archive({Stored("bgm\\title.ogg", "music"),
                   Stored("se\\title.ogg", "effect"),
                   {"data\\packed.txt", kArchiveLzss, packed, static_cast<uint32_t>(text.size())},
                   Stored("..\\escape.txt", "no"),
                   Stored("loose.txt", "archived")}));
  g.Write("loose.txt", "on disk");
  Start("tka\n");
  std::string name = "bgm/title.ogg";
  ASSERT_TRUE(FetchResourceToTemp(engine(), name));
  const std::string& temp = engine().storage.resources.tempFolder.path();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(name, temp + "/title.ogg");
  // Same base name, same copy.
  EXPECT_EQ(Fetched("se\\title.ogg"), "effect");
  EXPECT_EQ(Text(*ReadHostFile(temp + "/title.ogg")), "effect");
  EXPECT_EQ(Fetched("data\\packed.txt"), text);
  // Names that could leave the temporary folder are refused and left unchanged.
  for (std::string bad : {"..\\escape.txt", "/etc/passwd", "c:\\x.txt", "dir\\", "a\\..\\b"}) {
    std::string copy = bad;
    EXPECT_FALSE(FetchResourceToTemp(engine(), copy)) << bad;
    EXPECT_EQ(copy, bad);
  }
  // ReadResource: the loose file first, then the archives, LZSS decoded.
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadResource(engine(), "LOOSE.TXT", data));
  EXPECT_EQ(Text(data), "on disk");
  ASSERT_TRUE(ReadResource(engine(), "data/packed.txt", data));
  EXPECT_EQ(Text(data), text);
  EXPECT_FALSE(ReadResource(engine(), "nowhere.txt", data));
  // The folder goes with the run.
  StorageProgramEnd(engine());
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(ArchiveGame, SpbEntryRefusedForData) {
  g.Write("arc.tka", Archive({{"cg\\pic.spb", kArchiveSpb, Bytes("xxxx"), 4}}));
  Start("tka\n");
  std::string name = "cg/pic.spb";
  EXPECT_THROW(FetchResourceToTemp(engine(), name), FatalError);
  EXPECT_EQ(g.errorTitle(), "エラー");
  EXPECT_EQ(g.errorMessage(), "cg\\pic.spbが開けませんでした。");
}

TEST_F(ArchiveGame, ArchiveModeOffSkipsTka) {
  g.Write("arc.tka", Archive({Stored("a.txt", "A")}));
  Start("");
  EXPECT_EQ(engine().storage.archiveIndexBuilt, 0);
  std::vector<uint8_t> data;
  EXPECT_FALSE(ReadResource(engine(), "a.txt", data));
}

// The mvunarc.dll format: N, B, then name, offset, length; data at B + offset.
std::string Mvunarc(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string dir;
  for (const auto& [name, data] : files) dir += name + '\0' + std::string(8, '\0');
  std::string out;
  out += static_cast<char>(files.size() >> 8);
  out += static_cast<char>(files.size());
  uint32_t base = static_cast<uint32_t>(6 + dir.size());
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(base >> s);
  uint32_t offset = 0;
  for (const auto& [name, data] : files) {
    out += name + '\0';
    for (uint32_t v : {offset, static_cast<uint32_t>(data.size())}) {
      for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s);
    }
    offset += static_cast<uint32_t>(data.size());
  }
  for (const auto& f : files) out += f.second;
  return out;
}

TEST_F(ArchiveGame, RegisteredArchives) {
  g.Write("pack/data.arc", Mvunarc({{"se\\ding.wav", "ding"}, {"voice\\a.wav", "aaa"}}));
  Start("arc \"Pack\\DATA.arc|C:\\Plug\\MVUNARC.DLL\"\n");
  ASSERT_EQ(engine().storage.registeredArchives.size(), 1u);
  // The registration is lowered: the built-in reader takes it.
  EXPECT_EQ(engine().storage.registeredArchives[0], "pack\\data.arc|c:\\plug\\mvunarc.dll");
  EXPECT_EQ(Fetched("SE/Ding.wav"), "ding");
  EXPECT_EQ(Fetched("voice\\a.wav"), "aaa");
  EXPECT_EQ(Fetched("voice\\b.wav"), "<missing>");
  // The built-in reader is chosen by the exact base name: MVUNARC.DLL goes to the plug-in
  // loader, which finds no such library, and the archive is skipped.
  engine().storage.registeredArchives = {"pack\\data.arc|MVUNARC.DLL",
                                         "pack\\data.arc|plug\\mvunarc.dll"};
  std::string name = "se\\ding.wav";
  ASSERT_TRUE(FetchResourceToTemp(engine(), name));
  engine().storage.registeredArchives = {"pack\\data.arc|MVUNARC.DLL"};
  name = "se\\ding.wav";
  EXPECT_FALSE(FetchResourceToTemp(engine(), name));
  EXPECT_EQ(name, "se\\ding.wav");
}

// A stand-in archive plug-in: one archive "pack.xyz" holding "bgm\\song.ogg" at position 7.
struct FakeSpi {
  static inline std::string lastArchive, lastName, lastDestination;
  static inline uint32_t lastFlags = 0;
  static inline bool writes = true;
  static int32_t GetFileInfo(const char* archive, intptr_t, const char* name, uint32_t flags,
                             SpiFileInfo* info) {
    lastArchive = archive;
    lastName = name;
    lastFlags = flags;
    if (std::string(name) != "bgm\\song.ogg") return 1;
    info->position = 7;
    return 0;
  }
  static int32_t GetFile(const char* archive, intptr_t position, const char* destination, uint32_t,
                         void*, intptr_t) {
    lastDestination = destination;
    if (position != 7) return 1;
    if (writes) std::ofstream(std::string(destination) + "song.ogg") << "sung";
    return 0;
  }
  static void* Lookup(const char* entry) {
    std::string e = entry;
    if (e == "GetFileInfo") return reinterpret_cast<void*>(&GetFileInfo);
    if (e == "GetFile") return reinterpret_cast<void*>(&GetFile);
    return nullptr;
  }
};

TEST_F(ArchiveGame, ArchivePlugins) {
  g.Write("pack.xyz", "anything");
  Start("arc \"none.arc|missing.dll\"\narc \"Pack.XYZ|plug\\fake.spi\"\n");
  ASSERT_TRUE(engine().plugins.cache.AddBuiltin("plug\\fake.spi", &FakeSpi::Lookup));
  std::string name = "bgm/song.ogg";
  ASSERT_TRUE(FetchResourceToTemp(engine(), name));
  EXPECT_EQ(FakeSpi::lastArchive, g.dir() + "/pack.xyz");
  EXPECT_EQ(FakeSpi::lastName, "bgm\\song.ogg");
  EXPECT_EQ(FakeSpi::lastFlags, kSpiIgnoreCase);
  EXPECT_EQ(FakeSpi::lastDestination, engine().storage.resources.tempFolder.path() + "/");
  EXPECT_EQ(name, engine().storage.resources.tempFolder.path() + "/song.ogg");
  EXPECT_EQ(Text(*ReadHostFile(name)), "sung");
  EXPECT_EQ(Fetched("bgm\\other.ogg"), "<missing>");
  // A plug-in that reports success without writing the copy has not delivered it.
  std::filesystem::remove(name);
  FakeSpi::writes = false;
  EXPECT_EQ(Fetched("bgm\\song.ogg"), "<missing>");
  FakeSpi::writes = true;
}

// A game kept in memory reads its archives through the same streams: entries are read where
// they lie, a directory larger than one read buffer is indexed and scanned whole, an entry cut
// short by the archive's end gives what is there.
TEST(ArchiveInMemory, EntriesReadWhereTheyLie) {
  TestGame g(TestGame::kInMemory);
  constexpr int kEntries = 4000;  // a directory of about 100 KB
  std::vector<TkaFileEntry> entries;
  for (int i = 0; i < kEntries; ++i) {
    entries.push_back(Stored("cg\\picture" + std::to_string(i) + ".bmp", std::to_string(i)));
  }
  std::string text(5000, 'q');
  std::vector<uint8_t> packed =
      EncodeLzss(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  entries.push_back({"packed.txt", kArchiveLzss, packed, static_cast<uint32_t>(text.size())});
  entries.push_back(Stored("last.txt", "the end"));
  std::string archive = Archive(entries, 2);
  // The last entry claims more than the archive holds.
  archive.resize(archive.size() - 3);
  g.Write("arc.tka", archive);
  g.Script("tk3\ntka\n", "end\n");
  ASSERT_EQ(g.Run(), 0) << g.errorText();
  Engine& engine = g.engine();
  EXPECT_EQ(engine.storage.archiveIndex.size(), entries.size());

  auto read = [&](const std::string& name) -> std::string {
    std::vector<uint8_t> data;
    if (!ReadResource(engine, name, data)) return "<missing>";
    return Text(data);
  };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "indexed" : "scanned");
    EXPECT_EQ(read("cg/picture0.bmp"), "0");
    EXPECT_EQ(read("cg/picture3999.bmp"), "3999");
    EXPECT_EQ(read("packed.txt"), text);
    EXPECT_EQ(read("last.txt"), "the ");
    EXPECT_EQ(read("cg/picture4000.bmp"), "<missing>");
    engine.storage.archiveIndexBuilt = 0;
    engine.storage.archiveIndex.Clear();
  }
  // Copies are files on disk: a game in memory has none.
  std::string name = "last.txt";
  EXPECT_FALSE(FetchResourceToTemp(engine, name));
}

TEST(ArchiveCommands, TooManyRegistrations) {
  TestGame g;
  std::string define;
  for (int i = 0; i <= 50; ++i) define += "arc \"a" + std::to_string(i) + ".arc|x.dll\"\n";
  g.Script(define, "end\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), "エラー");
  EXPECT_EQ(g.errorMessage(), "SPI設定が多すぎます。");
  EXPECT_EQ(g.engine().storage.registeredArchives.size(), 50u);
}

TEST(ArchiveIndexTable, BucketHashAndFirstEntryWins) {
  // Signed bytes times their positions: "ab" is 98, a double-byte character counts negative.
  EXPECT_EQ(ArchiveIndex::Bucket(""), 0u);
  EXPECT_EQ(ArchiveIndex::Bucket("ab"), 98u);
  EXPECT_EQ(ArchiveIndex::Bucket("a\x82\xa0"), static_cast<size_t>((-126 + 2 * -96) & 255));
  ArchiveIndex index;
  index.Insert({"x", 1, 0, 10, 1, 1});
  index.Insert({"x", 2, 0, 20, 1, 1});
  ASSERT_NE(index.Find("x"), nullptr);
  EXPECT_EQ(index.Find("x")->archive, 1);
  EXPECT_EQ(index.Find("X"), nullptr);
  // Lowering touches every byte 'A'..'Z', second bytes of double-byte characters too.
  EXPECT_EQ(NormaliseArchiveName("CG/\x83\x41.BMP"), "cg\\\x83\x61.bmp");
  EXPECT_EQ(ArchiveBaseName("bgm\\\x95\x5c.ogg"), "\x95\x5c.ogg");
}

#ifdef MAVELT_TEST_TOOL_PLUGIN
TEST(PluginCache, MapsDllNamesToSharedObjects) {
  TestGame g;
  g.Script("", "end\n");
  ASSERT_EQ(g.Run(), 0);
  std::filesystem::create_directories(g.dir() + "/plug");
  std::filesystem::copy_file(MAVELT_TEST_TOOL_PLUGIN, g.dir() + "/plug/libm.so");
  Engine& e = g.engine();
  EXPECT_NE(GetPluginProc(e, "plug\\m.dll", "MvltPlugInMain"), nullptr);
  EXPECT_NE(GetPluginProc(e, "Plug/M.DLL", "MvltConnect"), nullptr);
  EXPECT_EQ(GetPluginProc(e, "plug\\m.dll", "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetPluginProc(e, "plug\\none.dll", "MvltPlugInMain"), nullptr);
  // An absolute Windows path looks in the game folder by base name.
  EXPECT_EQ(PluginCandidates(*e.platform.files, "C:\\plug\\m.dll").size(), 0u);
  std::filesystem::copy_file(MAVELT_TEST_TOOL_PLUGIN, g.dir() + "/m.so");
  EXPECT_EQ(PluginCandidates(*e.platform.files, "C:\\plug\\m.dll").size(), 1u);
}
#endif

}  // namespace
}  // namespace mavelt::test
