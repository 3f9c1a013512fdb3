/*
 * Puts file statuses into words by searching a fixed table for the status code. explained() builds
 * on meaning(): it starts with the code and adds a colon and the text only if one was found, so a
 * code outside the table comes out bare. Neither keeps any state.
 */
#include "platform/files/status_meaning.h"

namespace ips::files {

std::string_view meaning(Status s) {
  struct Entry {
    const char* code;
    const char* text;
  };
  // The views handed out point at these string literals, which last as long as the program, so a
  // caller may keep them.
  static constexpr Entry kMeanings[] = {
      {"00", "done"},
      {"02", "done; another record has the same value of an alternate key"},
      {"04", "done; the last record was shorter than the layout"},
      {"05", "done; the optional file did not exist"},
      {"10", "no further record"},
      {"21", "the records are out of key order, or the prime key was changed"},
      {"22", "a record with that key is already in the file"},
      {"23", "no record has that key"},
      {"30", "the disk or the storage engine failed (a full disk among them)"},
      {"35", "the file does not exist"},
      {"36", "a file of that name exists already (an open for a new file)"},
      {"37", "the system refuses this access to the file"},
      {"39", "the file's record length or keys differ from the layout"},
      {"41", "the file is already open"},
      {"42", "the file is not open"},
      {"43", "no record was read through the file before the rewrite or delete"},
      {"46", "a read after the end of the file"},
      {"47", "the file is not open for reading"},
      {"48", "the file is not open for writing"},
      {"49", "the file is not open for update"},
      {"51", "another request holds the record"},
  };
  // Codes are compared one by one, and the first match wins.
  for (const Entry& e : kMeanings)
    if (s.is(e.code)) return e.text;
  return "";
}

std::string explained(Status s) {
  std::string out(s.str());
  std::string_view m = meaning(s);
  if (!m.empty()) {
    out += ": ";
    out += m;
  }
  return out;
}

}  // namespace ips::files
