// The lines of a long list answer kept in an unlinked temporary file of the
// request, so that an answer holds a bounded amount of memory while it is
// made and while it goes out.  The file has no name: it goes with its last
// holder, also when the process is killed.
//
// The temporary files of the answers (the spills of the answers being made
// and the file of the answers waiting for their clients) hold at most
// spill_room() bytes together: a write past them is refused, as one that
// meets a full disk is, and never goes on in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ips::web {

// The limits of the answers (the host's settings answer-limit and
// spill-limit; these defaults where no host sets them).
struct AnswerLimits {
  uint64_t one_answer = uint64_t{1} << 30;  // the bytes of one answer
  uint64_t spill_room = uint64_t{4} << 30;  // the temporary files' bytes together
};
void set_answer_limits(const AnswerLimits& limits);
AnswerLimits answer_limits();
// The bytes the temporary files of the answers hold now (for tests).
uint64_t spilled_bytes();

class AnswerSpill {
 public:
  // A spill in the temporary folder ($TMPDIR, else /tmp); nullptr when no
  // file can be made there, or when the bound of spills open at once is
  // reached (the answer then stays in memory).
  static std::unique_ptr<AnswerSpill> make();
  // The most spills with a file open at once, in the process (0: no bound):
  // the host keeps that many descriptors for them (connection_room.h).
  static void set_most_open(size_t most);
  ~AnswerSpill();
  AnswerSpill(const AnswerSpill&) = delete;
  AnswerSpill& operator=(const AnswerSpill&) = delete;

  // Appends bytes.  False, with why(), when the file cannot take them (the
  // temporary files' room is taken, a full disk): the answer is lost then,
  // and the spill takes no more.
  bool append(std::string_view text);
  const std::string& why() const { return why_; }
  // The bytes appended so far.
  uint64_t size() const { return size_; }
  // Up to `room` bytes from `at` on; how many (0 past the end or when the
  // file cannot be read).
  size_t read(uint64_t at, char* out, size_t room) const;

 private:
  AnswerSpill() = default;
  bool flush();

  int fd_ = -1;
  std::string buffer_;     // bytes after the file's
  uint64_t written_ = 0;   // bytes in the file, counted in the room of the spills
  uint64_t size_ = 0;
  std::string why_;        // why the file took no more
};

// The answers that wait for their clients past the host's room for answers
// in memory, in one file without a name of the process, in the temporary
// folder ($TMPDIR, else /tmp): however many answers wait, they hold one
// descriptor, opened at the first of them and kept to the end (the reserve
// of connection_room.h counts it), and a few bytes of memory each.
//
// The file is cut in blocks of kBlock bytes; an answer takes whole blocks,
// each free again (its room given back to the file system) once the answer
// going out has been read past it, all of them once its last byte has been
// read (read_out), or when the answer is dropped; and the file is emptied
// whenever no answer is in it, so that it never holds more than the answers
// waiting, to a block each: by the time a client has the whole of its
// answer, the answer's room is free for the next one.
class AnswerFile {
 public:
  static constexpr size_t kBlock = 64 * 1024;

  // One answer in the file; its blocks are free again as it is read out,
  // and the rest when it is dropped.
  class Stored {
   public:
    ~Stored();
    Stored(const Stored&) = delete;
    Stored& operator=(const Stored&) = delete;
    uint64_t size() const { return size_; }
    // Up to `room` bytes from `at` on, within one block; how many (0 past
    // the end, before a block given back, or when the file cannot be read).
    size_t read(uint64_t at, char* out, size_t room) const;
    // As read, for an answer read once from start to end (as the web server
    // reads an answer it sends: each call from where the bytes it holds end,
    // never back): the blocks wholly before `at` are given back, and all of
    // them once the last byte is read.
    size_t read_out(uint64_t at, char* out, size_t room);

   private:
    friend class AnswerFile;
    Stored() = default;
    std::vector<uint32_t> blocks_;
    size_t given_ = 0;  // the first blocks_, given back already
    uint64_t size_ = 0;
  };

  // An answer being written: bytes appended, then the whole of it taken.
  class Writer {
   public:
    Writer();
    // False, with why(), when the file cannot take them (no file can be
    // made, the temporary files' room is taken, a full disk): nothing of
    // the answer is kept then.
    bool append(std::string_view text);
    // The answer with every byte appended; nullptr, with why(), when its
    // last block cannot be written.
    std::unique_ptr<Stored> finish();
    const std::string& why() const { return why_; }

   private:
    bool write_block();
    std::unique_ptr<Stored> stored_;
    std::string block_;  // bytes after the last block written
    std::string why_;
  };

  // Blocks taken by answers now, and the file's size in blocks (for tests).
  static uint64_t blocks_taken();
  static uint64_t blocks_in_file();
};

}  // namespace ips::web
