// The temporary files of long answers: a bound on how many are open at once;
// the one file of the answers waiting for their clients, in blocks.
#include "platform/web/answer_spill.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ips::web {
namespace {

// Puts back no bound at the end of the test.
struct MostOpen {
  explicit MostOpen(size_t most) { AnswerSpill::set_most_open(most); }
  ~MostOpen() { AnswerSpill::set_most_open(0); }
};

TEST(AnswerSpill, PastTheBoundOfFilesOpenNoFileIsMade) {
  MostOpen bound(2);
  std::unique_ptr<AnswerSpill> a = AnswerSpill::make();
  std::unique_ptr<AnswerSpill> b = AnswerSpill::make();
  ASSERT_TRUE(a && b) << "no temporary file could be made";
  EXPECT_EQ(AnswerSpill::make(), nullptr);  // the answer stays in memory
  a.reset();
  std::unique_ptr<AnswerSpill> c = AnswerSpill::make();  // the place given back is taken again
  ASSERT_TRUE(c);
  const std::string text(300 * 1024, 'x');  // past what is gathered before a write
  ASSERT_TRUE(c->append(text));
  std::string back(text.size(), '\0');
  EXPECT_EQ(c->read(0, back.data(), back.size()), text.size());
  EXPECT_EQ(back, text);
  EXPECT_EQ(AnswerSpill::make(), nullptr);
}

// The temporary files of the answers hold at most the room they are given,
// the spills and the file of the answers together: a write past it is
// refused (the spill takes nothing more), and the room comes back as they go.
TEST(AnswerSpill, TheTemporaryFilesHoldNoMoreThanTheirRoom) {
  struct PutBack {
    AnswerLimits was = answer_limits();
    ~PutBack() { set_answer_limits(was); }
  } put_back;
  const uint64_t before = spilled_bytes();
  set_answer_limits({put_back.was.one_answer, before + 1024 * 1024});
  {
    std::unique_ptr<AnswerSpill> a = AnswerSpill::make();
    ASSERT_TRUE(a);
    const std::string text(300 * 1024, 'x');
    ASSERT_TRUE(a->append(text)) << a->why();
    ASSERT_TRUE(a->append(text)) << a->why();
    EXPECT_EQ(spilled_bytes(), before + 600 * 1024);
    {
      // The answers waiting take whole blocks of what is left.
      AnswerFile::Writer w;
      EXPECT_TRUE(w.append(std::string(6 * AnswerFile::kBlock, 'w'))) << w.why();
      EXPECT_FALSE(w.append(std::string(AnswerFile::kBlock, 'w')));
      EXPECT_EQ(w.why(), "the temporary files of the answers hold their limit (spill-limit, " +
                             std::to_string(before + 1024 * 1024) + " bytes)");
    }
    EXPECT_EQ(spilled_bytes(), before + 600 * 1024) << "the refused answer's blocks are given back";
    ASSERT_TRUE(a->append(text)) << a->why();
    EXPECT_FALSE(a->append(text));
    EXPECT_FALSE(a->why().empty());
    EXPECT_FALSE(a->append("more")) << "a spill refused takes nothing more";
    std::string back(10, '\0');
    EXPECT_EQ(a->read(0, back.data(), back.size()), 0u);
  }
  EXPECT_EQ(spilled_bytes(), before);
}

TEST(AnswerSpill, WithoutABoundAnyNumberIsMade) {
  std::vector<std::unique_ptr<AnswerSpill>> spills;
  for (int i = 0; i < 40; ++i) {
    spills.push_back(AnswerSpill::make());
    ASSERT_TRUE(spills.back()) << i;
  }
}

// An answer of the file, read back as the web server reads it: pieces from
// where the last ended, each within a block.
std::string read_back(const AnswerFile::Stored& stored) {
  std::string out;
  std::string piece(100 * 1024, '\0');
  for (;;) {
    const size_t n = stored.read(out.size(), piece.data(), piece.size());
    if (n == 0) break;
    EXPECT_LE(n, AnswerFile::kBlock);
    out.append(piece.data(), n);
  }
  return out;
}

// Bytes that differ from block to block and answer to answer.
std::string bytes_of(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 + i / 4093);
  return s;
}

std::unique_ptr<AnswerFile::Stored> stored_of(const std::string& text) {
  AnswerFile::Writer writer;
  EXPECT_TRUE(writer.append(text)) << writer.why();
  std::unique_ptr<AnswerFile::Stored> stored = writer.finish();
  EXPECT_TRUE(stored) << writer.why();
  return stored;
}

TEST(AnswerFile, AnswersTakeWholeBlocksAndComeBackByteForByte) {
  const uint64_t before = AnswerFile::blocks_taken();
  const size_t k = AnswerFile::kBlock;
  struct Case {
    size_t size;
    uint64_t blocks;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {k - 1, 1}, {k, 1}, {k + 1, 2}, {5 * k + 17, 6}};
  std::vector<std::unique_ptr<AnswerFile::Stored>> kept;
  uint64_t blocks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string text = bytes_of(c.size, static_cast<char>(c.size));
    kept.push_back(stored_of(text));
    ASSERT_TRUE(kept.back());
    blocks += c.blocks;
    EXPECT_EQ(AnswerFile::blocks_taken() - before, blocks);
    EXPECT_EQ(kept.back()->size(), c.size);
    EXPECT_TRUE(read_back(*kept.back()) == text);
    char past = 0;
    EXPECT_EQ(kept.back()->read(c.size, &past, 1), 0u);
  }
  // The first ones dropped: their blocks are taken by the next answer, and
  // the answers kept are untouched.
  const uint64_t in_file = AnswerFile::blocks_in_file();
  kept[4].reset();
  kept[5].reset();
  const std::string next = bytes_of(7 * k, 'n');
  std::unique_ptr<AnswerFile::Stored> later = stored_of(next);
  ASSERT_TRUE(later);
  EXPECT_EQ(AnswerFile::blocks_in_file(), in_file);  // 7 of the 8 given back
  EXPECT_TRUE(read_back(*later) == next);
  EXPECT_TRUE(read_back(*kept[3]) == bytes_of(k, static_cast<char>(k)));
  later.reset();
  kept.clear();
  EXPECT_EQ(AnswerFile::blocks_taken(), before);
  if (before == 0) {
    EXPECT_EQ(AnswerFile::blocks_in_file(), 0u);  // emptied
  }
}

TEST(AnswerFile, AnswersWrittenTogetherKeepTheirOwnBytes) {
  AnswerFile::Writer a, b;
  std::string text_a, text_b;
  for (int i = 0; i < 40; ++i) {
    const std::string piece_a = bytes_of(9000 + i, 'a'), piece_b = bytes_of(20000 - i, 'b');
    ASSERT_TRUE(a.append(piece_a));
    ASSERT_TRUE(b.append(piece_b));
    text_a += piece_a;
    text_b += piece_b;
  }
  std::unique_ptr<AnswerFile::Stored> stored_a = a.finish(), stored_b = b.finish();
  ASSERT_TRUE(stored_a && stored_b);
  EXPECT_TRUE(read_back(*stored_a) == text_a);
  EXPECT_TRUE(read_back(*stored_b) == text_b);
}

// Read out as the web server sends it, 16 KB at a time: a block is given
// back once the reads have passed it, every block with the last byte, and
// a block given back is taken by the next answer while the rest of this
// one still comes back exact; what was passed cannot be read again.
TEST(AnswerFile, AnAnswerReadOutGivesItsBlocksBackAsItGoes) {
  const uint64_t before = AnswerFile::blocks_taken();
  const size_t k = AnswerFile::kBlock, piece = 16 * 1024;
  const std::string text = bytes_of(3 * k + 100, 'r');
  std::unique_ptr<AnswerFile::Stored> stored = stored_of(text);
  ASSERT_TRUE(stored);
  ASSERT_EQ(AnswerFile::blocks_taken() - before, 4u);
  std::string out, buffer(piece, '\0');
  std::unique_ptr<AnswerFile::Stored> next;
  std::string next_text;
  while (out.size() < text.size()) {
    const uint64_t at = out.size();
    const size_t n = stored->read_out(at, buffer.data(), buffer.size());
    ASSERT_GT(n, 0u) << at;
    out.append(buffer.data(), n);
    const uint64_t held = out.size() == text.size() ? 0 : 4 - at / k;
    EXPECT_EQ(AnswerFile::blocks_taken() - before, held + (next ? 1 : 0)) << at;
    if (at / k == 2 && !next) {
      // Two blocks given back: the next answer takes one of them.
      next_text = bytes_of(k, 'x');
      next = stored_of(next_text);
      ASSERT_TRUE(next);
    }
  }
  EXPECT_TRUE(out == text);
  ASSERT_TRUE(next);
  EXPECT_TRUE(read_back(*next) == next_text);
  char first = 0;
  EXPECT_EQ(stored->read(0, &first, 1), 0u);
  EXPECT_EQ(stored->read_out(text.size() - 1, &first, 1), 0u);
  stored.reset();  // nothing more to give back
  EXPECT_EQ(AnswerFile::blocks_taken() - before, 1u);
  next.reset();
  EXPECT_EQ(AnswerFile::blocks_taken(), before);
}

}  // namespace
}  // namespace ips::web
