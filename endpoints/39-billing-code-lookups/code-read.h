// The code reads of the older billing screens: one keyed read of one master
// file, answered through the older page set as a record of "|" fields, the
// status "00" (found) or "01" first and every field at its stored width.  A
// lookup module is a row of this table:
//
//   const CodeRead kCostCentres{.layout = &rec::ARCHIVO_COSTO, 
//                               .under = Root::Company, .key_width = 4, .fields = {{rec::costo::NOMBRE}}};
//   const Endpoint kCostCenterLookup = code_read_endpoint("cost-center-lookup", kCostCentres);
//
// A key that no record carries is answered "01" with the key sent and the
// other fields blank (zeros for digits), or, where the row names one, with
// its message record ("99" "NO EXISTE GRUPO"); the found record then always
// carries "00".
#pragma once

#include <string_view>
#include <vector>

#include "frame/endpoint.h"
#include "frame/lookup.h"

namespace ips::codes {

// A field of the answer: the stored bytes of `field` (or of its `count`
// characters from `from`), blank-padded to `width` (0: as stored).
struct Answered {
  Field field;
  size_t width = 0;
  size_t from = 0;
  size_t count = 0;
};

// How the key sent becomes the record's key.
enum class KeyForm {
  AsSent,     // the text, cut or blank-padded
  LastDigit,  // the text, its last character made a digit (its low four bits)
};

struct NotFound {
  std::string_view code;  // empty: the answer record with "01"
  std::string_view text;
};

struct CodeRead {
  const Layout* layout;
  std::string_view file = {};         // the file's name under its root; none: the layout's declared name
  Root under = Root::Company;
  std::string_view file_setting = {}; // a setting naming the file instead (a full name or one under the root)
  size_t key_width = 0;
  KeyForm key_form = KeyForm::AsSent;
  bool year_item = true;              // "datosh" carries a year item before the key
  std::vector<Answered> fields;
  NotFound not_found = {};
  bool closing_bar = false;           // a "|" after the last field too
};

// The older page set of the billing lookups: "datosh" cut to `buffer`
// characters, the notices of 50 / 60 / 60 characters (a session file that
// does not open among them), a missing web configuration created and
// answered as a notice (or by the endpoint's message record), every "/" of
// the server item turned into a backslash (or only the first).
constexpr FrameBuild older_lookup_frame(bool all_slashes = true, size_t buffer = 100,
                                        MissingConfig missing = missing::vali(missing::kUsers)) {
  return frames::older_page_set({.buffer = buffer,
                                 .create = ConfigCreate::WriteOnOutput,
                                 .missing = missing,
                                 .all_slashes = all_slashes,
                                 .notice_width = 60,
                                 .session_open_notice = true});
}
inline constexpr FrameBuild kCodeReadFrame = older_lookup_frame();

// An answer record being built: its first field, then "|" and each field.
class BarRecord {
 public:
  explicit BarRecord(std::string_view first) : s_(first) {}
  BarRecord& add(std::string_view v) {
    s_ += '|';
    s_.append(v);
    return *this;
  }
  BarRecord& add(std::string_view v, size_t width) { return add(fit(v, width)); }
  BarRecord& bar() {
    s_ += '|';
    return *this;
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// The record key made from the key sent.
std::string record_key(std::string_view sent, size_t width, KeyForm form);
// The answer record of a record area: the status and the fields.
std::string answer_record(std::string_view status, const Record& r, const std::vector<Answered>& fields,
                          bool closing_bar = false);
// The file of a setting: a full name as it stands ("\\SERVER\..." or a
// drive), else a name under the company root; 100 characters.
NameField setting_file(const Request& req, std::string_view setting, std::string_view fallback);

void read_code(Request& req, const CodeRead& row);
// The module's endpoint; `row` must outlive it (a constant of its source).
Endpoint code_read_endpoint(const char* identifier, const CodeRead& row, std::string_view summary,
                            const FrameBuild& frame = kCodeReadFrame);

}  // namespace ips::codes
