#include "platform/compound_file.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/archive.h"
#include "testing/test_support.h"

namespace compound_file_test {

namespace {

using tsy::testing::PythonCommand;
using tsy::testing::ShellQuote;

vCompoundFile::Bytes BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string TextOf(const vCompoundFile::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// A stream larger than the small-block limit goes to the big blocks of the
// file, a small one to the mini stream: both ways must come back whole.
vCompoundFile TwoStreams() {
  std::string large(70000, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);
  vCompoundFile file;
  file.SetStream("Contents", BytesOf(std::string("\x75\x43\x00\x00tail", 8)));
  file.SetStream("Large", BytesOf(large));
  file.SetStream("Empty", {});
  return file;
}

std::string AsString(const vCompoundFile::Bytes& bytes) { return TextOf(bytes); }

TEST(CompoundFile, StreamsComeBackWholeAndInOrder) {
  const vCompoundFile written = TwoStreams();
  const vCompoundFile read = vCompoundFile::Parse(AsString(written.Build()));
  ASSERT_TRUE(read.HasStream("Contents"));
  ASSERT_TRUE(read.HasStream("Large"));
  ASSERT_TRUE(read.HasStream("Empty"));
  EXPECT_EQ(read.Stream("Contents"), written.Stream("Contents"));
  EXPECT_EQ(read.Stream("Large"), written.Stream("Large"));
  EXPECT_TRUE(read.Stream("Empty").empty());
  EXPECT_FALSE(read.HasStream("Other"));
  EXPECT_THROW(read.Stream("Other"), vArchiveError);
}

TEST(CompoundFile, SetStreamReplacesTheBytesOfAName) {
  vCompoundFile file;
  file.SetStream("Contents", BytesOf("one"));
  file.SetStream("Contents", BytesOf("two"));
  ASSERT_EQ(file.Streams().size(), 1u);
  EXPECT_EQ(TextOf(file.Stream("Contents")), "two");
}

TEST(CompoundFile, BuildingTwiceGivesTheSameBytes) {
  EXPECT_EQ(TwoStreams().Build(), TwoStreams().Build());
}

TEST(CompoundFile, AnIndependentReaderFindsTheStreams) {
  if (!tsy::testing::HasPythonModule("olefile")) GTEST_SKIP() << "python3-olefile is not installed";
  tsy::testing::ScratchDir dir;
  const auto path = dir / "two.cfb";
  tsy::testing::WriteFile(path, AsString(TwoStreams().Build()));
  const std::string script =
      "import olefile, sys\n"
      "ole = olefile.OleFileIO(sys.argv[1])\n"
      "for entry in sorted(ole.listdir()):\n"
      "    data = ole.openstream(entry).read()\n"
      "    print('/'.join(entry), len(data), data[:4].hex())\n";
  const auto result = tsy::testing::RunCommand(PythonCommand() + " -c " + ShellQuote(script) + " " +
                                               ShellQuote(path.string()));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output, "Contents 8 75430000\nEmpty 0 \nLarge 70000 001f3e5d\n");
}

TEST(CompoundFile, StreamsWrittenByAnIndependentWriterAreRead) {
  if (!tsy::testing::HasPythonModule("olefile")) GTEST_SKIP() << "python3-olefile is not installed";
  // olefile only rewrites streams of an existing file in place, so it is
  // given one of ours to change: the bytes it puts there must be the ones read.
  tsy::testing::ScratchDir dir;
  const auto path = dir / "changed.cfb";
  tsy::testing::WriteFile(path, AsString(TwoStreams().Build()));
  const std::string script =
      "import olefile, sys\n"
      "ole = olefile.OleFileIO(sys.argv[1], write_mode=True)\n"
      "ole.write_stream('Contents', b'ABCDEFGH')\n"
      "ole.close()\n";
  const auto result = tsy::testing::RunCommand(PythonCommand() + " -c " + ShellQuote(script) + " " +
                                               ShellQuote(path.string()));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const vCompoundFile read = vCompoundFile::Parse(tsy::testing::ReadFile(path));
  EXPECT_EQ(TextOf(read.Stream("Contents")), "ABCDEFGH");
}

// Embedded items live in storages beside the streams; they are passed over.
TEST(CompoundFile, StoragesArePassedOver) {
  GsfOutput* sink = gsf_output_memory_new();
  GsfOutfile* root = gsf_outfile_msole_new(sink);
  GsfOutput* contents = gsf_outfile_new_child(root, "Contents", FALSE);
  gsf_output_write(contents, 4, reinterpret_cast<const guint8*>("\x75\x43\0\0"));
  gsf_output_close(contents);
  g_object_unref(contents);
  GsfOutput* storage = gsf_outfile_new_child(root, "Embedding 1", TRUE);
  GsfOutput* inner = gsf_outfile_new_child(GSF_OUTFILE(storage), "Inner", FALSE);
  gsf_output_write(inner, 3, reinterpret_cast<const guint8*>("abc"));
  gsf_output_close(inner);
  g_object_unref(inner);
  gsf_output_close(storage);
  g_object_unref(storage);
  gsf_output_close(GSF_OUTPUT(root));
  g_object_unref(root);
  const std::string bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
                          static_cast<std::size_t>(gsf_output_size(sink)));
  g_object_unref(sink);

  const vCompoundFile read = vCompoundFile::Parse(bytes);
  ASSERT_EQ(read.Streams().size(), 1u);
  EXPECT_EQ(read.Streams()[0].first, "Contents");
  EXPECT_EQ(read.Streams()[0].second.size(), 4u);
}

// Bytes that never were a compound file, and one that was but is damaged
// or cut short: only the second kind raises vDamagedCompoundFile.
TEST(CompoundFile, DamagedFilesRaiseArchiveErrors) {
  const std::string good = AsString(TwoStreams().Build());
  struct Case {
    const char* name;
    std::string bytes;
    bool damaged;
  };
  const Case cases[] = {
      {"empty", std::string(), false},
      {"text", "not a compound file at all", false},
      {"all ones", std::string(good.size(), '\xff'), false},
      {"cut in its header", good.substr(0, 100), true},
      {"the header alone", good.substr(0, 512), true},
      {"cut in the middle", good.substr(0, good.size() / 2), true},
      {"one byte short", good.substr(0, good.size() - 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      vCompoundFile::Parse(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const vDamagedCompoundFile&) {
      EXPECT_TRUE(c.damaged);
    } catch (const vArchiveError&) {
      EXPECT_FALSE(c.damaged);
    }
  }
}

// Directories whose links make no tree: the library leaks what it built of
// them on the failed open, so they are refused before it reads them.
TEST(CompoundFile, LinksThatMakeNoTreeAreRefused) {
  // The root is its own sibling, and its one stream both its sibling and
  // its child.
  const std::string found =
      tsy::testing::ReadFile(tsy::testing::FixturePath("damaged/tsy-leak-msole-no-contents.tsy"));
  EXPECT_THROW(vCompoundFile::Parse(found), vArchiveError);

  // Its directory is sector 27; the links of entry i lie at 68 (left), 72
  // (right) and 76 (child) of its 128 bytes.
  const auto withLink = [](std::string bytes, std::size_t entry, std::size_t link, uint32_t to) {
    const std::size_t at = 512 + 27 * 512 + entry * 128 + link;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(to >> (8 * i) & 0xFF);
    return bytes;
  };
  std::string tree = withLink(withLink(found, 0, 68, 0xFFFFFFFF), 0, 72, 0xFFFFFFFF);
  const vCompoundFile mended = vCompoundFile::Parse(tree);
  ASSERT_EQ(mended.Streams().size(), 1u);
  EXPECT_EQ(mended.Streams()[0].first, "Contents");
  const std::string cases[] = {
      withLink(tree, 1, 68, 1),  // the stream is its own sibling
      withLink(tree, 1, 72, 0),  // the root is the stream's sibling
      withLink(tree, 1, 76, 2),  // a stream with a child, an unused entry
      withLink(tree, 0, 76, 2),  // the root's child is an unused entry
  };
  for (const std::string& bytes : cases) EXPECT_THROW(vCompoundFile::Parse(bytes), vArchiveError);
}

}  // namespace

}  // namespace compound_file_test
