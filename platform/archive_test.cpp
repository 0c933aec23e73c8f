/*
 * Pins the archive's byte layout by comparing stored bytes with literal values, then loads them
 * back to show that reading mirrors writing. Further cases check that truncated data and
 * impossible counts raise vArchiveError.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace archive_test {

namespace {

std::vector<uint8_t> Store(const std::string& text) {
  vArchive ar;
  ar << text;
  return ar.Bytes();
}

TEST(Archive, IntegersAreLittleEndian) {
  vArchive ar;
  // The negative values show two's complement storage: -2 becomes FE FF.
  ar << uint8_t{0x12} << uint16_t{0x3456} << uint32_t{0x789ABCDE} << int16_t{-2} << int32_t{-3};
  const std::vector<uint8_t> expected = {0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78,
                                         0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ar.Bytes(), expected);

  vArchive in(ar.Bytes());
  uint8_t a;
  uint16_t b;
  uint32_t c;
  int16_t d;
  int32_t e;
  in >> a >> b >> c >> d >> e;
  EXPECT_EQ(a, 0x12);
  EXPECT_EQ(b, 0x3456);
  EXPECT_EQ(c, 0x789ABCDEu);
  EXPECT_EQ(d, -2);
  EXPECT_EQ(e, -3);
  EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, DoubleIsIeeeLittleEndian) {
  vArchive ar;
  ar << 1.0;
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(ar.Bytes(), expected);
}

TEST(Archive, TextLengthPrefixes) {
  struct Case {
    std::size_t length;
    std::vector<uint8_t> prefix;
  };
  // The lengths sit on both sides of each switch in prefix form. The last one, 70000, is 0x11170,
  // stored as 70 11 01 00 after the two escapes.
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    // Names the failing length in the test output, since all cases share the same assertions.
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'x');
    const auto bytes = Store(text);
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
    vArchive in(bytes);
    EXPECT_EQ(in.ReadString(), text);
    EXPECT_TRUE(in.AtEnd());
  }
}

TEST(Archive, TextKeepsRawBytes) {
  // The explicit size keeps the embedded zero byte and the x after it; without it the string would
  // end at the zero.
  const std::string text("caf\xE9\0x", 6);
  vArchive in(Store(text));
  EXPECT_EQ(in.ReadString(), text);
  EXPECT_EQ(Windows1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(Archive, TruncatedInputIsAnError) {
  auto bytes = Store("hello");
  // The prefix still promises five bytes while only four remain.
  bytes.pop_back();
  vArchive in(bytes);
  EXPECT_THROW(in.ReadString(), vArchiveError);

  vArchive shortWord(std::vector<uint8_t>{0x01});
  EXPECT_THROW(shortWord.ReadU16(), vArchiveError);
  vArchive empty(std::vector<uint8_t>{});
  EXPECT_THROW(empty.ReadDouble(), vArchiveError);
  // A length that points past the end must not allocate or read.
  vArchive huge(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  // The two escapes lead to a 32-bit length of 0x7FFFFFFF with no text behind it.
  EXPECT_THROW(huge.ReadString(), vArchiveError);
}

TEST(Archive, CountMustFitTheRemainingBytes) {
  vArchive in(std::vector<uint8_t>(10, 0));
  EXPECT_NO_THROW(in.CheckCount(5, 2, "points"));
  EXPECT_THROW(in.CheckCount(6, 2, "points"), vArchiveError);
  // Ten bytes hold no 26-byte record, so any count above zero fails here.
  EXPECT_THROW(in.CheckCount(0xFFFFFFFFu, 26, "vectors"), vArchiveError);
}

TEST(Archive, DateTimeIsStatusThenDays) {
  vArchive ar;
  ar << vDateTime{0, 36526.5};
  // Four bytes of status and eight of days, with no padding between them.
  ASSERT_EQ(ar.Bytes().size(), 12u);
  vArchive in(ar.Bytes());
  EXPECT_EQ(in.ReadDateTime(), (vDateTime{0, 36526.5}));
}

}  // namespace

}  // namespace archive_test
