// What the commit of several files writes of each into the commit log's
// entry (commit_log.h): the rows a file's pending transaction changes, as
// the transaction leaves them, so that a file whose own commit did not
// reach the disk (a crash, a power cut) is brought to them at the next
// start.  Nothing of how the rows stood before is kept: an entry counts
// only once it is on disk, and from then on the request is done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ips::files {

// The rows of one table of a file: those of the prime keys `keys` (one
// row each, "" where the transaction leaves none), or every row of the
// table (`whole`).  A row is its columns one after another, each a kind
// byte and its bytes (encode_value in the engine).
struct TableImage {
  std::string table;
  std::string columns;  // the column names, comma separated, in the rows' order
  std::string create;   // the statement that makes the table (a table the transaction may have made)
  bool whole = false;
  std::vector<std::string> keys;
  std::vector<std::string> after;
};

struct FileImage {
  std::string path;  // the local path
  // A file the transaction made anew (its tables made again): the
  // statements that make its tables and indexes, in order; its tables'
  // images are then whole.
  std::vector<std::string> schema;
  uint32_t record_bytes = 0;  // a record with its keys, for a file made again from nothing
  std::vector<TableImage> tables;
};

// The images as bytes, and back ("false": not an image's bytes).
void encode_images(const std::vector<FileImage>& images, std::string* out);
bool decode_images(const std::string& in, std::vector<FileImage>* images);

}  // namespace ips::files
