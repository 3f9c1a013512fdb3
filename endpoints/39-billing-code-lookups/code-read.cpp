/*
 * Runs a keyed lookup described by a CodeRead row. code_read_endpoint wraps the row in an endpoint
 * whose handler calls read_code for each request. read_code picks the file name, reads one record
 * by the key from record_key, and passes the record area to answer_record, or fails with the row's
 * own message.
 */
#include "endpoints/39-billing-code-lookups/code-read.h"

namespace ips::codes {

std::string record_key(std::string_view sent, size_t width, KeyForm form) {
  std::string key = fit(sent, width);
  // The empty check matters because back() on an empty string is undefined. With the low four bits
  // kept, "12C" becomes "123".
  if (form == KeyForm::LastDigit && !key.empty()) key.back() = as_digit(key.back());
  return key;
}

std::string answer_record(std::string_view status, const Record& r, const std::vector<Answered>& fields,
                          bool closing_bar) {
  std::string out(status);
  for (const Answered& a : fields) {
    out += '|';
    std::string_view stored = r.get(a.field);
    // A count of 0 means the whole field, and from is then ignored.
    if (a.count > 0) stored = stored.substr(a.from, a.count);
    out += a.width > 0 ? fit(stored, a.width) : std::string(stored);
  }
  if (closing_bar) out += '|';
  return out;
}

NameField setting_file(const Request& req, std::string_view setting, std::string_view fallback) {
  std::string name = Request::setting(setting, fallback);
  // The size test guards name[1] when the setting is a single character.
  bool full = name.rfind("\\\\", 0) == 0 || (name.size() > 1 && name[1] == ':');
  return full ? NameField(100, name) : req.company_name(name);
}

void read_code(Request& req, const CodeRead& row) {
  const std::string_view file = row.file.empty() ? std::string_view(row.layout->default_name) : row.file;
  // A file setting wins over the row's root: its relative names go under the company root even
  // when the row says Root::Data.
  NameField name = !row.file_setting.empty() ? setting_file(req, row.file_setting, file)
                   : row.under == Root::Company ? req.company_name(file)
                                                : req.data_name(file);
  File master(req, *row.layout, name);
  master.open_input();
  // Every request starts from a blank record: a key not found answers the
  // key sent and blanks, never a record of an earlier request.
  master.rec.initialize();
  const files::KeySpec& key = row.layout->keys.at(0);
  // The layout's key length sizes the key here; the row's key_width sizes only the request item.
  bool found = master.read_by_key(record_key(req.item("code"), key.length, row.key_form));
  if (!found && !row.not_found.code.empty()) {
    master.close();
    req.fail(row.not_found.code, row.not_found.text, req.identifier());
  }
  std::string answer = answer_record(found ? "00" : "01", master.rec, row.fields, row.closing_bar);
  master.close();
  req.answer(answer);
}

Endpoint code_read_endpoint(const char* identifier, const CodeRead& row, std::string_view summary,
                            const FrameBuild& frame) {
  std::vector<Item> items{kSessionKey, kCompanyDir, {"month", 2}};
  if (row.year_item) items.push_back({"year", 4});
  items.push_back({"code", static_cast<uint16_t>(row.key_width)});
  // The handler keeps this pointer, not a copy, and follows it on every request, so a temporary
  // row would dangle.
  const CodeRead* r = &row;
  return Endpoint{identifier, items, frame, [r](Request& req) { read_code(req, *r); }, {row.layout},
                  {answers::record_of(frame)}, summary};
}

}  // namespace ips::codes
