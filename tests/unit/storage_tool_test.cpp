// mavelt-arc's packing and extraction: the engine's encoders against the engine's decoders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "authoring/archive_tool.h"
#include "authoring/tka_writer.h"
#include "graphics/bmp.h"
#include "graphics/spb_surface.h"
#include "platform/files.h"
#include "storage/archive.h"
#include "storage/spb.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

namespace fs = std::filesystem;

// Parent folders are created first because an output stream does not make them. The stream is a
// temporary, so it is flushed and closed by the end of the statement and the file is complete when
// Put returns.
void Put(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be read comes back as an empty vector, so a comparison with expected bytes
// fails cleanly instead of dereferencing an empty optional. Absence itself has to be checked with
// fs::exists.
std::vector<uint8_t> Get(const fs::path& path) {
  return ReadHostFile(path.string()).value_or(std::vector<uint8_t>{});
}

// Each of the four inputs takes its own way through the packer: repetitive text becomes LZSS,
// noise and a one-byte file stay stored although LZSS is on, and the 24-bit picture becomes SPB.
// The same archive is then read twice, by the extractor and by the engine.
TEST(ArcTool, PackExtractAndEngineReadBack) {
  TestGame g;
  fs::path src = fs::path(g.dir()) / "src";
  // The line is 20 characters long, so the loop stops at exactly 5000 bytes after 250 rounds. The
  // listing below expects that number, so a change to the line can break it.
  std::string text;
  while (text.size() < 5000) text += "line of script data\n";
  std::vector<uint8_t> noise(4000);
  // A fixed seed gives the same noise in every run, so whether it can be compressed does not vary.
  std::mt19937 rng(3);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  Surface picture;
  // 37 pixels of 3 bytes make rows of 111 bytes, which a BMP pads to 112, so the round trip also
  // covers row padding.
  picture.Create(37, 21, 24);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      for (int c = 0; c < 3; ++c)
        picture.At(x, y)[c] = static_cast<uint8_t>(x * 7 + y * 3 + c * 50);
    }
  }
  std::vector<uint8_t> bmp = EncodeBmp(picture);
  // The mixed case is deliberate: the listing, the extracted path and the engine's lookup all use
  // the lowered name.
  Put(src / "Data" / "Script.TXT", {text.begin(), text.end()});
  Put(src / "noise.bin", noise);
  Put(src / "cg" / "ev01.bmp", bmp);
  // The name is UTF-8 on disk and in the listing, while the engine is asked for it in Shift-JIS
  // further down, so packing has to convert it.
  Put(src / "文字" / "名前.dat", {'j'});

  std::vector<uint8_t> archive;
  std::string error;
  PackOptions both;
  both.lzss = true;
  both.spb = true;
  ASSERT_TRUE(PackFolder(src.string(), both, archive, error)) << error;
  std::string listing;
  ASSERT_TRUE(ListArchive(archive, 0, listing, error));
  size_t lzss = listing.find("data/script.txt\tlzss\t");
  ASSERT_NE(lzss, std::string::npos) << listing;
  // 21 is the length of the searched text, "data/script.txt", a tab, "lzss" and a tab, so this
  // cuts out the field up to the next tab. The encoder's exact size is not fixed here, only kept
  // under 5000 / 4 = 1250.
  std::string packed_size = listing.substr(lzss + 21, listing.find('\t', lzss + 21) - lzss - 21);
  EXPECT_LT(std::stoul(packed_size), text.size() / 4);
  // The fields are name, kind, packed size and unpacked size, with the entries in name order. For
  // the SPB entry the unpacked size is that of the whole BMP file, not of the bare pixels.
  EXPECT_EQ(listing, "cg/ev01.bmp\tspb\t" + std::to_string(EncodeSpb(picture).size()) + "\t" +
                         std::to_string(bmp.size()) + "\ndata/script.txt\tlzss\t" + packed_size +
                         "\t5000\nnoise.bin\tstored\t4000\t4000\n文字/名前.dat\tstored\t1\t1\n");

  fs::path out = fs::path(g.dir()) / "out";
  ASSERT_TRUE(ExtractArchive(archive, {}, out.string(), error)) << error;
  EXPECT_EQ(Get(out / "data" / "script.txt"), std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(Get(out / "noise.bin"), noise);
  // The archive holds only the SPB stream, so equal bytes mean that extraction decodes it and
  // writes the same BMP that EncodeBmp gave.
  EXPECT_EQ(Get(out / "cg" / "ev01.bmp"), bmp);
  EXPECT_EQ(Get(out / "文字" / "名前.dat"), std::vector<uint8_t>{'j'});

  // The engine finds the same entries: data decoded, the picture through SPB.
  g.Write("arc.tka", std::string(archive.begin(), archive.end()));
  g.Script("tka\n", "end\n");
  // The run has to come after arc.tka is written and before the lookups, since its definition
  // block switches the archives on and the index is built during it.
  ASSERT_EQ(g.Run(), 0);
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadResource(g.engine(), "DATA\\script.txt", data));
  EXPECT_EQ(data, std::vector<uint8_t>(text.begin(), text.end()));
  ASSERT_TRUE(ReadResource(g.engine(), Sjis("文字/名前.dat"), data));
  EXPECT_EQ(data, std::vector<uint8_t>{'j'});
  auto entry = LocateArchiveEntry(g.engine(), "cg/EV01.bmp");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->kind, kArchiveSpb);
  // For an SPB entry this hands back the stream still coded, which is why DecodeSpb follows. The
  // text entry above came out of ReadResource already decoded.
  ASSERT_TRUE(ReadArchiveEntry(g.engine(), *entry, data));
  Surface back;
  ASSERT_TRUE(DecodeSpb(data.data(), data.size(), back));
  EXPECT_EQ(back.pixels, picture.pixels);
}

TEST(ArcTool, ExtractRefusesNamesThatLeaveTheFolder) {
  TestGame g;
  fs::path src = fs::path(g.dir()) / "src";
  Put(src / "ok.txt", {'o'});
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(PackFolder(src.string(), {}, archive, error)) << error;
  // Rename the entry in place to "..\\k.txt" / "/tmp.txt"-like names of the same length.
  for (std::string bad : {"..\\k.t", "\\ok.tx", "c:ok.tx"}) {
    std::vector<uint8_t> evil = archive;
    // The directory starts with a two-byte count and a four-byte base, so the first name begins at
    // byte 6. "ok.txt" fills six bytes, and copying exactly six keeps its closing zero and the
    // numbers after it intact; "c:ok.tx" therefore goes in as "c:ok.t".
    std::copy(bad.begin(), bad.begin() + 6, evil.begin() + 6);
    fs::path out = fs::path(g.dir()) / "out";
    EXPECT_FALSE(ExtractArchive(evil, {}, out.string(), error)) << bad;
    // This is where "..\k.t" would land if it were resolved from the out folder.
    EXPECT_FALSE(fs::exists(fs::path(g.dir()) / "k.t"));
  }
}

std::vector<uint8_t> Archive(const std::vector<TkaFileEntry>& entries) {
  return BuildTkaArchive(entries);
}

// Stored data is not coded, so the unpacked size is simply the length of the data.
TkaFileEntry StoredEntry(const std::string& name, const std::string& data) {
  return {name, kArchiveStored, {data.begin(), data.end()}, static_cast<uint32_t>(data.size())};
}

// Links planted in the target folder are never written through: not a folder link on an
// entry's path, not a link at the entry's own name.
TEST(ArcTool, ExtractNeverWritesThroughLinks) {
  TestGame g;
  const fs::path out = fs::path(g.dir()) / "out";
  const fs::path elsewhere = fs::path(g.dir()) / "elsewhere";
  fs::create_directories(out);
  fs::create_directories(elsewhere);
  Put(elsewhere / "victim", {'v'});
  fs::create_directory_symlink(elsewhere, out / "cg");
  fs::create_symlink(elsewhere / "victim", out / "note.txt");
  std::string error;
  // The result is false because of the entry under cg, yet note.txt, which comes after it, is
  // still written: one refused entry does not end the extraction.
  EXPECT_FALSE(
      ExtractArchive(Archive({StoredEntry("cg\\a.txt", "aaa"), StoredEntry("note.txt", "new")}), {},
                     out.string(), error));
  EXPECT_NE(error.find("cg"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(elsewhere / "a.txt"));
  EXPECT_EQ(Get(elsewhere / "victim"), std::vector<uint8_t>{'v'});
  // The link at the entry's name was replaced by the entry itself.
  EXPECT_FALSE(fs::is_symlink(out / "note.txt"));
  EXPECT_EQ(Get(out / "note.txt"), (std::vector<uint8_t>{'n', 'e', 'w'}));
}

// Four bytes of SPB make a 1024 x 1024 picture (3 MiB as a BMP): extraction stops before the
// entry that would pass the limit, and says so.
TEST(ArcTool, ExtractStopsBeforeTheOutputPassesItsLimit) {
  TestGame g;
  // Width and height are 16-bit values, high byte first: 0x0400 is 1024.
  const std::vector<uint8_t> tiny = {0x04, 0x00, 0x04, 0x00};  // 1024 x 1024, the rest all ones
  std::vector<TkaFileEntry> entries;
  // Each entry claims an unpacked size of 1, so a limit that trusted the directory would let all
  // three through. The size of the decoded picture has to count.
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
    entries.push_back({name, kArchiveSpb, tiny, 1});
  ExtractOptions options;
  // Two pictures take a little over 6 MiB and fit into 7 MiB; the third would bring the total
  // above 9 MiB.
  options.maxOutputBytes = 7u << 20;
  std::string error;
  const fs::path out = fs::path(g.dir()) / "out";
  EXPECT_FALSE(ExtractArchive(Archive(entries), options, out.string(), error));
  EXPECT_NE(error.find("stopped before c.bmp"), std::string::npos) << error;
  EXPECT_NE(error.find("--max-output"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists(out / "b.bmp"));
  EXPECT_FALSE(fs::exists(out / "c.bmp"));
}

TEST(ArcTool, ExtractReportsEntriesCutShortByTheEnd) {
  TestGame g;
  std::vector<uint8_t> archive =
      Archive({StoredEntry("a.txt", "aaaa"), StoredEntry("b.txt", "bbbb")});
  // Data lies in entry order, so the lost byte is the last one of b.txt and a.txt stays whole.
  archive.resize(archive.size() - 1);
  std::string error;
  const fs::path out = fs::path(g.dir()) / "out";
  EXPECT_FALSE(ExtractArchive(archive, {}, out.string(), error));
  EXPECT_EQ(error, "b.txt: cut short by the end of the archive (3 of 4 bytes); not written\n");
  EXPECT_EQ(Get(out / "a.txt"), (std::vector<uint8_t>{'a', 'a', 'a', 'a'}));
  // The extractor drops a shortened entry entirely, unlike the engine, whose ReadResource returns
  // the bytes that are there.
  EXPECT_FALSE(fs::exists(out / "b.txt"));
}

// The coding each kind of file gets, and the forced codings the engine could not read.
struct CodingCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // The extension decides both what the test writes into the file and which coding the packer
  // picks.
  const char* file;
  bool lzss;
  bool spb;
  const char* forced;  // "ext=coding" or ""
  const char* kind;    // listed kind, or the start of the refusal
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const CodingCase& c, std::ostream* os) {
  *os << c.name;
}

class PackCodings : public ::testing::TestWithParam<CodingCase> {};

TEST_P(PackCodings, EveryEntryIsOneTheEngineReads) {
  const CodingCase& c = GetParam();
  TestGame g;
  const fs::path src = fs::path(g.dir()) / "src";
  Surface picture;
  // Only 24-bit pictures can be SPB-coded, since EncodeSpb returns nothing for an 8-bit one.
  // grey.bmp checks that the packer then falls back to LZSS.
  picture.Create(8, 8, std::string_view(c.file) == "grey.bmp" ? 8 : 24);
  // One repeated letter compresses well, so a "stored" result comes from the packer's rule and not
  // from LZSS failing to help. The .jpg, .ogg and .png files hold this text too.
  const std::string text(400, 'x');
  Put(src / c.file, std::string_view(c.file).ends_with(".bmp")
                        ? EncodeBmp(picture)
                        : std::vector<uint8_t>(text.begin(), text.end()));
  PackOptions options;
  options.lzss = c.lzss;
  options.spb = c.spb;
  const std::string_view forced = c.forced;
  if (!forced.empty()) {
    const size_t eq = forced.find('=');
    const std::string_view coding = forced.substr(eq + 1);
    // The key is the extension without its dot. A coding other than "stored" or "lzss" is taken as
    // SPB.
    options.forced[std::string(forced.substr(0, eq))] = coding == "stored" ? EntryCoding::Stored
                                                        : coding == "lzss" ? EntryCoding::Lzss
                                                                           : EntryCoding::Spb;
  }
  std::vector<uint8_t> archive;
  std::string error;
  // Not asserted, because the refusal cases expect false here and are judged by their message.
  const bool packed = PackFolder(src.string(), options, archive, error);
  std::string listing;
  if (packed) ListArchive(archive, 0, listing, error);
  // On success this is the text between the first two tabs of the listing, "lzss" in
  // "a.txt\tlzss\t...". On refusal it is what follows the first ": ", which skips the file name in
  // front of the reason.
  const std::string got =
      packed ? listing.substr(listing.find('\t') + 1,
                              listing.find('\t', listing.find('\t') + 1) - listing.find('\t') - 1)
             : error.substr(error.find(": ") + 2);
  EXPECT_TRUE(got.starts_with(c.kind)) << got;
}

// BmpLzssByDefault has LZSS off and still expects it, as the engine refuses plain BMP entries;
// JpegStored is the reverse, with LZSS on but not applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackCodings,
    ::testing::Values(CodingCase{"BmpLzssByDefault", "a.bmp", false, false, "", "lzss"},
                      CodingCase{"BmpSpbWhenAsked", "a.bmp", false, true, "", "spb"},
                      CodingCase{"EightBitBmpStaysLzss", "grey.bmp", false, true, "", "lzss"},
                      CodingCase{"JpegStored", "a.jpg", true, false, "", "stored"},
                      CodingCase{"OggStored", "a.ogg", true, false, "", "stored"},
                      CodingCase{"PngStoredByDefault", "a.png", false, false, "", "stored"},
                      CodingCase{"DataStoredByDefault", "a.txt", false, false, "", "stored"},
                      CodingCase{"DataLzssWhenAsked", "a.txt", true, false, "", "lzss"},
                      CodingCase{"ForcedLzssOnData", "a.txt", false, false, "txt=lzss", "lzss"},
                      CodingCase{"ForcedLzssOnJpegRefused", "a.jpg", false, false, "jpg=lzss",
                                 "the engine reads .jpg entries only stored"},
                      CodingCase{"ForcedStoredBmpRefused", "a.bmp", false, false, "bmp=stored",
                                 "the engine refuses BMP entries stored plain"},
                      CodingCase{"ForcedSpbOnDataRefused", "a.txt", false, false, "txt=spb",
                                 "only BMP pictures can be SPB-coded"}),
    [](const ::testing::TestParamInfo<CodingCase>& info) { return std::string(info.param.name); });

// What the packer writes by default, the engine shows: a BMP picture from the archive.
TEST(ArcTool, DefaultPackOfABmpLoadsInTheEngine) {
  TestGame g;
  const fs::path src = fs::path(g.dir()) / "src";
  Surface picture;
  picture.Create(4, 4, 24);
  Put(src / "cg" / "a.bmp", EncodeBmp(picture));
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(PackFolder(src.string(), {}, archive, error)) << error;
  g.Write("arc.tka", std::string(archive.begin(), archive.end()));
  // The loose picture lies under src, not at cg\a.bmp in the game folder, so the sprite can only
  // come from arc.tka.
  g.Script("tka\n", "lsp 1,\"cg\\a.bmp\",0,0\nend\n");
  EXPECT_EQ(g.Run(), 0) << g.errorText();
}

TEST(ArcTool, CommandLine) {
  TestGame g;
  std::string tool = (fs::path(MAVELT_BINARY).parent_path() / "mavelt-arc").string();
  if (!fs::exists(tool)) GTEST_SKIP() << "mavelt-arc not built";
  fs::path src = fs::path(g.dir()) / "src";
  Put(src / "a" / "b.txt", std::vector<uint8_t>(300, 'b'));
  std::string archive = (src / "arc.tka").string();  // inside the packed folder: left out
  std::string run = tool + " pack " + src.string() + " " + archive + " --lzss";
  ASSERT_EQ(std::system(run.c_str()), 0);
  // The second pack runs while arc.tka from the first already lies in the source folder. The
  // listing below must show neither that file nor LZSS, which proves that the archive was left out
  // and replaced.
  ASSERT_EQ(std::system((tool + " pack " + src.string() + " " + archive).c_str()), 0);
  std::string listing = (fs::path(g.dir()) / "list.txt").string();
  ASSERT_EQ(std::system((tool + " list " + archive + " > " + listing).c_str()), 0);
  auto text = ReadHostFile(listing);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(std::string(text->begin(), text->end()), "a/b.txt\tstored\t300\t300\n");
  ASSERT_EQ(std::system((tool + " extract " + archive + " " + g.dir() + "/x").c_str()), 0);
  EXPECT_EQ(Get(fs::path(g.dir()) / "x" / "a" / "b.txt"), std::vector<uint8_t>(300, 'b'));
  EXPECT_NE(std::system((tool + " bogus 2>/dev/null").c_str()), 0);
  // An archive cut short: a line on standard error and a failing exit.
  auto whole = ReadHostFile(archive);
  ASSERT_TRUE(whole.has_value());
  // The only entry's data ends the archive, so losing one byte leaves 299 of 300.
  whole->pop_back();
  Put(fs::path(g.dir()) / "cut.tka", *whole);
  const std::string errors = (fs::path(g.dir()) / "errors.txt").string();
  EXPECT_NE(std::system(
                (tool + " extract " + g.dir() + "/cut.tka " + g.dir() + "/y 2>" + errors).c_str()),
            0);
  auto said = ReadHostFile(errors);
  ASSERT_TRUE(said.has_value());
  EXPECT_EQ(std::string(said->begin(), said->end()),
            "mavelt-arc: a/b.txt: cut short by the end of the archive (299 of 300 bytes); not "
            "written\n");
}

}  // namespace
}  // namespace mavelt::test
