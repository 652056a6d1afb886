/*
 * Runs the promotion picture rules from the bare name up to the running game: first the name
 * check, then loading one picture, then a whole folder, then the manager dropping entries whose
 * cached picture is refused. The loading tests write real files, header-only files and links into
 * the fixture's temporary data folder, load them and compare the problem text. That text shows
 * which check refused the picture, so the cases also pin the order of the checks.
 */
#include "services/PromotionTexture.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/PromotionFixture.h"

namespace {

using namespace promotiontest;

// "../icon.png" breaks two rules and is reported for its separator, so that check comes before the
// one for "..". The last case, 65 letters, is one over the limit.
TEST(PromotionPictureNameTest, OnlyAPlainNameInsideItsFolderIsTaken) {
  struct Case {
    std::string name;
    std::string problem;  // empty: taken
  };
  const Case cases[] = {
      {"icon7.png", ""},
      {"Icon_7-b.PNG", ""},
      {"a", ""},
      {"", "picture name is empty"},
      {"../icon.png", "picture name holds a path separator"},
      {"/etc/passwd", "picture name holds a path separator"},
      {"sub/icon.png", "picture name holds a path separator"},
      {"..\\icon.png", "picture name holds a path separator"},
      {"..", "picture name holds \"..\""},
      {"icon..png", "picture name holds \"..\""},
      {".", "picture name is \".\""},
      {"icon 7.png", "picture name has a character other than letters, digits, '_', '-' and '.'"},
      {std::string("icon\0.png", 9),
       "picture name has a character other than letters, digits, '_', '-' and '.'"},
      {"ic\xC3\xB6n.png",
       "picture name has a character other than letters, digits, '_', '-' and '.'"},
      {std::string(65, 'a'), "picture name is longer than 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PromotionPictureNameProblem(c.name), c.problem);
  }
}

// The PNG signature and an IHDR chunk claiming width x height, with no pixels after it.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // Appends v with its high byte first, as PNG stores numbers: 5000 is 0x1388 and becomes 00 00 13
  // 88.
  const auto be32 = [&png](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      png += static_cast<char>((v >> shift) & 0xff);
    }
  };
  // The length of the IHDR data: 4 bytes of width, 4 of height and the 5 single bytes below.
  be32(13);
  png += "IHDR";
  be32(width);
  be32(height);
  png += {'\x08', '\x06', '\0', '\0', '\0'};  // 8 bits, RGBA, no interlace
  be32(0);                                    // the decoder does not check the chunk's CRC
  return png;
}

class PromotionPictureTest : public PromotionFixture {
 protected:
  // A subfolder of data, so a file put directly in data lies outside it and can serve as the
  // target of an escaping link.
  fs::path Folder() const { return data / "pictures"; }
};

TEST_F(PromotionPictureTest, PicturesAreDecodedOnlyWithinTheirLimits) {
  WritePng(Folder() / "good.png", 3, 2, 4);
  WritePng(Folder() / "wide.png", kMaxPromotionPictureSide + 1, 1, 1);
  WritePng(Folder() / "edge.png", kMaxPromotionPictureSide, 1, 1);
  // No pixels follow the header, so getting the size message rather than a decoding one shows that
  // the size is judged from the header alone.
  WriteFile(Folder() / "claims.png", PngHeaderOnly(5000, 5000));
  WriteFile(Folder() / "claims-more.png", PngHeaderOnly(100000, 100000));
  WriteFile(Folder() / "small-claim.png", PngHeaderOnly(2, 2));
  WriteFile(Folder() / "zero.png", PngHeaderOnly(0, 5));
  WriteFile(Folder() / "garbage.png", "not a picture at all");
  WriteFile(Folder() / "gif.png", "GIF89a");
  WriteFile(Folder() / "empty.png", "");
  const std::string good = ReadFile(Folder() / "good.png");
  // The first half still has a readable header, so the refusal has to come from the decoding step.
  WriteFile(Folder() / "cut.png", good.substr(0, good.size() / 2));
  // The front is a valid picture; the padding alone takes the file over the byte limit.
  WriteFile(Folder() / "heavy.png", good + std::string(kMaxPromotionPictureBytes, '\0'));
  fs::create_directories(Folder() / "folder.png");
  // A relative target is resolved from the link's own folder, so this one stays inside.
  fs::create_symlink("good.png", Folder() / "link-in.png");
  WritePng(data / "outside.png");
  fs::create_symlink("../outside.png", Folder() / "link-out.png");
  fs::create_symlink(data / "outside.png", Folder() / "link-absolute.png");

  struct Case {
    const char* name;
    std::string problem;  // empty: decoded
    // True for a missing file alone; a picture that is there but refused has a problem and is not
    // absent.
    bool absent = false;
  };
  const Case cases[] = {
      {"good.png", ""},
      {"edge.png", ""},
      {"link-in.png", ""},
      {"wide.png", "picture is 1025 x 1 pixels; at most 1024 a side are taken"},
      {"claims.png", "picture is 5000 x 5000 pixels; at most 1024 a side are taken"},
      {"claims-more.png", "picture has no readable PNG header"},
      {"small-claim.png", "picture could not be decoded: "},
      {"zero.png", "picture has no readable PNG header"},
      {"garbage.png", "picture is not a PNG file"},
      {"gif.png", "picture is not a PNG file"},
      {"empty.png", "picture is not a PNG file"},
      {"cut.png", "picture could not be decoded: "},
      {"heavy.png", "picture is larger than 2097152 bytes"},
      {"folder.png", "picture is not a regular file"},
      {"link-out.png", "picture leads outside its folder"},
      {"link-absolute.png", "picture leads outside its folder"},
      {"missing.png", "picture is missing", true},
      {"../outside.png", "picture name holds a path separator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asks for 3 channels whatever the file holds: good.png was written with 4 and edge.png with
    // 1. For good.png that makes 3 * 2 * 3 = 18 bytes.
    const PromotionPictureLoad loaded = LoadPromotionPicture(Folder(), c.name, 3);
    EXPECT_EQ(loaded.absent, c.absent);
    if (c.problem.empty()) {
      ASSERT_TRUE(loaded.texture) << loaded.problem;
      EXPECT_EQ(loaded.texture->channels, 3);
      EXPECT_EQ(loaded.texture->pixels.size(),
                static_cast<std::size_t>(loaded.texture->width) *
                    static_cast<std::size_t>(loaded.texture->height) * 3u);
    } else {
      EXPECT_FALSE(loaded.texture);
      // rfind from position 0 tests for a prefix, since some messages go on with details the table
      // leaves out.
      EXPECT_EQ(loaded.problem.rfind(c.problem, 0), 0u) << loaded.problem;
    }
  }
  const PromotionPictureLoad good3x2 = LoadPromotionPicture(Folder(), "good.png", 4);
  ASSERT_TRUE(good3x2.texture);
  EXPECT_EQ(good3x2.texture->name, "good");
  EXPECT_EQ(good3x2.texture->AsSprite(), (platform::Sprite{"good", 3.0f, 2.0f}));
}

TEST_F(PromotionPictureTest, AFolderGivesItsPngPicturesInNameOrderAndNamesTheOthers) {
  // Written in reverse, so the order of the list can't simply be the order of writing.
  WritePng(Folder() / "b.png");
  WritePng(Folder() / "a.png");
  WriteFile(Folder() / "c.png", "broken");
  WriteFile(Folder() / "notes.txt", "not a picture");
  std::vector<std::string> problems;
  const PromotionTextureList list = LoadPromotionPictures(Folder(), 4, problems);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->name, "a");
  EXPECT_EQ(list[1]->name, "b");
  // The text file is passed over without a problem; the broken .png is named.
  EXPECT_EQ(problems, (std::vector<std::string>{"c.png: picture is not a PNG file"}));
  EXPECT_TRUE(LoadPromotionPictures(data / "none", 4, problems).empty());
}

// A cached picture is named by a text: whatever it is, the entry goes with "Image Not Load"
// and the reason, and the rest of the list loads.
TEST_F(PromotionPictureTest, AnEntryWhoseCachedPictureIsRefusedIsDropped) {
  ShipIcons({"a"});
  WritePng(data / "secret.png");
  fs::create_directories(CachedIcons());
  // Three steps up from Cache/Texture/Common lead to the data folder, where secret.png lies.
  fs::create_symlink("../../../secret.png", CachedIcons() / "link.png");
  WriteFile(CachedIcons() / "bomb.png", PngHeaderOnly(5000, 5000));
  ShipTexts(MoreGamesText({{"Link", "link.png"}, {"Bomb", "bomb.png"}, {"A", "a.png"}}),
            HighlyText({}));
  PromotionGameManager& manager = StartManager();
  EXPECT_EQ(Names(manager.CommonPromotionGameInfoList()), (std::vector<std::string>{"A"}));
  EXPECT_EQ(CountLogged("Image Not Load"), 2);
  EXPECT_TRUE(Logged("Promotion: cached link.png: picture leads outside its folder"));
  EXPECT_TRUE(Logged("Promotion: cached bomb.png: picture is 5000 x 5000 pixels"));
}

}  // namespace
