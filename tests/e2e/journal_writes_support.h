// The order in which a request's commits reach its indexed files, as the
// system reports the writes of each file's journal ("<file>-wal"): a commit
// writes its file's journal; besides, only a fold that empties a journal
// (the checkpoint thread's, for an earlier request) is reported.
//
//   JournalWrites w({{journal_path, 'J'}, {headers_path, 'H'}});
//   ... the request ...
//   EXPECT_EQ(w.order(), "JH");  // the journal's writes, then the headers'
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace ips::test {

class JournalWrites {
 public:
  // Watches the folders of the files (local paths), each file marked by its
  // letter.
  explicit JournalWrites(const std::vector<std::pair<std::string, char>>& files) : fd_(inotify_init1(IN_NONBLOCK)) {
    for (const auto& [path, mark] : files) {
      const size_t slash = path.rfind('/');
      const std::string folder = path.substr(0, slash);
      const int wd = fd_ < 0 ? -1 : inotify_add_watch(fd_, folder.c_str(), IN_MODIFY);
      marks_.push_back({wd, path.substr(slash + 1) + "-wal", mark});
    }
  }
  ~JournalWrites() {
    if (fd_ >= 0) close(fd_);
  }
  JournalWrites(const JournalWrites&) = delete;
  JournalWrites& operator=(const JournalWrites&) = delete;

  bool watching() const {
    for (const Mark& m : marks_)
      if (m.wd < 0) return false;
    return fd_ >= 0;
  }

  // The letters of the files whose journals were written since the last
  // call, in order, a letter again only after another file's.
  std::string order() {
    alignas(inotify_event) char buffer[1 << 16];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
      for (char* at = buffer; at < buffer + n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(at);
        if (ev->len != 0)
          for (const Mark& m : marks_)
            if (m.wd == ev->wd && m.wal == ev->name && (order_.empty() || order_.back() != m.mark))
              order_ += m.mark;
        at += sizeof(inotify_event) + ev->len;
      }
    return order_;
  }

 private:
  struct Mark {
    int wd;
    std::string wal;
    char mark;
  };
  int fd_;
  std::vector<Mark> marks_;
  std::string order_;
};

}  // namespace ips::test
