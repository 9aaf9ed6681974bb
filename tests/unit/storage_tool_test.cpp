// mavelt-arc's packing and extraction: the engine's encoders against the engine's decoders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "authoring/archive_tool.h"
#include "graphics/bmp.h"
#include "graphics/spb_surface.h"
#include "platform/files.h"
#include "storage/archive.h"
#include "storage/spb.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Get(const fs::path& path) {
  return ReadHostFile(path.string()).value_or(std::vector<uint8_t>{});
}

TEST(ArcTool, PackExtractAndEngineReadBack) {
  TestGame g;
  fs::path src = fs::path(g.dir()) / "src";
  std::string text;
  while (text.size() < 5000) text += "line of script data\n";
  std::vector<uint8_t> noise(4000);
  std::mt19937 rng(3);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  Surface picture;
  picture.Create(37, 21, 24);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      for (int c = 0; c < 3; ++c)
        picture.At(x, y)[c] = static_cast<uint8_t>(x * 7 + y * 3 + c * 50);
    }
  }
  std::vector<uint8_t> bmp = EncodeBmp(picture);
  Put(src / "Data" / "Script.TXT", {text.begin(), text.end()});
  Put(src / "noise.bin", noise);
  Put(src / "cg" / "ev01.bmp", bmp);
  Put(src / "文字" / "名前.dat", {'j'});

  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(PackFolder(src.string(), {true, true, 0, {}}, archive, error)) << error;
  std::string listing;
  ASSERT_TRUE(ListArchive(archive, 0, listing, error));
  size_t lzss = listing.find("data/script.txt\tlzss\t");
  ASSERT_NE(lzss, std::string::npos) << listing;
  std::string packed_size = listing.substr(lzss + 21, listing.find('\t', lzss + 21) - lzss - 21);
  EXPECT_LT(std::stoul(packed_size), text.size() / 4);
  EXPECT_EQ(listing, "cg/ev01.bmp\tspb\t" + std::to_string(EncodeSpb(picture).size()) + "\t" +
                         std::to_string(bmp.size()) + "\ndata/script.txt\tlzss\t" + packed_size +
                         "\t5000\nnoise.bin\tstored\t4000\t4000\n文字/名前.dat\tstored\t1\t1\n");

  fs::path out = fs::path(g.dir()) / "out";
  ASSERT_TRUE(ExtractArchive(archive, 0, out.string(), error)) << error;
  EXPECT_EQ(Get(out / "data" / "script.txt"), std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(Get(out / "noise.bin"), noise);
  EXPECT_EQ(Get(out / "cg" / "ev01.bmp"), bmp);
  EXPECT_EQ(Get(out / "文字" / "名前.dat"), std::vector<uint8_t>{'j'});

  // The engine finds the same entries: data decoded, the picture through SPB.
  g.Write("arc.tka", std::string(archive.begin(), archive.end()));
  g.Script("tka\n", "end\n");
  ASSERT_EQ(g.Run(), 0);
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadResource(g.engine(), "DATA\\script.txt", data));
  EXPECT_EQ(data, std::vector<uint8_t>(text.begin(), text.end()));
  ASSERT_TRUE(ReadResource(g.engine(), Sjis("文字/名前.dat"), data));
  EXPECT_EQ(data, std::vector<uint8_t>{'j'});
  auto entry = LocateArchiveEntry(g.engine(), "cg/EV01.bmp");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->kind, kArchiveSpb);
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
    std::copy(bad.begin(), bad.begin() + 6, evil.begin() + 6);
    fs::path out = fs::path(g.dir()) / "out";
    EXPECT_FALSE(ExtractArchive(evil, 0, out.string(), error)) << bad;
    EXPECT_FALSE(fs::exists(fs::path(g.dir()) / "k.t"));
  }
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
  ASSERT_EQ(std::system((tool + " pack " + src.string() + " " + archive).c_str()), 0);
  std::string listing = (fs::path(g.dir()) / "list.txt").string();
  ASSERT_EQ(std::system((tool + " list " + archive + " > " + listing).c_str()), 0);
  auto text = ReadHostFile(listing);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(std::string(text->begin(), text->end()), "a/b.txt\tstored\t300\t300\n");
  ASSERT_EQ(std::system((tool + " extract " + archive + " " + g.dir() + "/x").c_str()), 0);
  EXPECT_EQ(Get(fs::path(g.dir()) / "x" / "a" / "b.txt"), std::vector<uint8_t>(300, 'b'));
  EXPECT_NE(std::system((tool + " bogus 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace mavelt::test
