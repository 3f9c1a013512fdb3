// What the commit of several files keeps of each (commit_log.h): the rows
// a file's pending transaction changes, as the file holds them committed
// and as the transaction leaves them, so that a file committed before
// another failed, or before a crash, can be put back as it stood.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ips::files {

// The rows of one table of a file: those of the prime keys `keys` (one
// row each, "" where none is), or every row of the table (`whole`).  A row
// is its columns one after another, each a kind byte and its bytes
// (encode_value in the engine).
struct TableImage {
  std::string table;
  std::string columns;  // the column names, comma separated, in the rows' order
  bool whole = false;
  std::vector<std::string> keys;
  std::vector<std::string> before;
  std::vector<std::string> after;
};

struct FileImage {
  std::string path;  // the local path
  std::vector<TableImage> tables;
};

// What a file holds of its image.
struct ImageState {
  bool before = false;  // every row as before the transaction
  bool after = false;   // every row as the transaction left it
};

// The images as bytes, and back ("false": not an image's bytes).
void encode_images(const std::vector<FileImage>& images, std::string* out);
bool decode_images(const std::string& in, std::vector<FileImage>* images);

}  // namespace ips::files
