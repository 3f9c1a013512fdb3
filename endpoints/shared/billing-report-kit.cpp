// The billing report kit: filters, the ordered walk, the keyed work file,
// masks and whole-peso sums.
#include "endpoints/shared/billing-report-kit.h"

#include "frame/work_names.h"
#include "records/factura-servicios.h"
#include "routines/common/con003-operator-name-lookup.h"
#include "vouchers/voucher_file.h"

namespace ips::report {

long long number_field(Request& req, std::string_view name, size_t width) {
  return kept_in(text_to_unsigned_whole(req.field(name)), width, 0).to_int();
}

// The count returned includes the records passed over and the one that ended the walk: verdicts
// Take, End give 2 read and 1 taken. The file must already be open and positioned.
long long walk(File& f, const std::function<Verdict(Record&)>& test, const std::function<void(Record&)>& take) {
  long long read = 0;
  while (f.next()) {
    ++read;
    const Verdict v = test(f.rec);
    if (v == Verdict::End) break;
    if (v == Verdict::Take) take(f.rec);
  }
  return read;
}

NameField work_file_name(const Request& req, std::string_view operator_code) {
  return private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", operator_code, req.now14(), ".TMP");
}

void create_work_file(File& work) {
  work.remove_at_end = true;
  work.open_output();
  work.close();
  work.open_io();
  work.rec.initialize();
}

// Exactly one of the two callbacks runs for each call, so `fresh` must enter the first amounts
// itself and not only set up the record for a later `update`.
void add_to_work(File& work, std::string_view key, const std::function<void(Record&)>& fresh,
                 const std::function<void(Record&)>& update) {
  if (work.read_by_key(key)) {
    update(work.rec);
    work.rewrite_must();
    return;
  }
  work.rec.initialize();
  const Layout& l = work.rec.layout();
  // The key goes in after initialize(), which would wipe it, and before `fresh`, which must leave
  // it as it is.
  work.rec.put(l.keys[0].offset, l.keys[0].length, key);
  fresh(work.rec);
  work.write_must();
}

void reopen_for_reading(File& work) {
  work.close();
  work.open_input();
}

Decimal add_whole(const Decimal& sum, const Decimal& v, size_t width) {
  return kept_in((sum + v).rescaled(0), width, 0);
}

Decimal item_lines_total(const Record& voucher, size_t width) {
  namespace fs = rec::factura_servicios;
  Decimal total;
  for (int n = 1; n <= fs::kItemLines; ++n) total = total + voucher.num(fs::VLR(n));
  return kept_in(total, width, 2);
}

// Each line passes through add_whole, so fractions are dealt with line by line and the result can
// differ from item_lines_total brought to whole pesos once.
Decimal item_lines_whole_total(const Record& voucher, size_t width) {
  namespace fs = rec::factura_servicios;
  Decimal total;
  for (int n = 1; n <= fs::kItemLines; ++n) total = add_whole(total, voucher.num(fs::VLR(n)), width);
  return total;
}

// The result tells only that some class file could be positioned. With a relation other than equal
// it can be true although `same` refused the first record and `each` never ran.
bool run_class_pass(Request& req, const ClassPass& pass) {
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    if (!pass.error_detail.empty()) facturas.error_detail = pass.error_detail;
    facturas.open_input();
    facturas.rec.initialize();
    const files::KeySpec& k = rec::FACTURA_SERVICIOS.keys[static_cast<size_t>(pass.key)];
    facturas.rec.put(k.offset, k.length, pass.value);
    if (!facturas.start(pass.key, pass.relation, pass.length)) {
      facturas.close();
      // Only the last class can tell that none was found, so the failure waits for digit 7;
      // without a `none_code` the caller just gets false.
      if (!found && digit == '7' && !pass.none_code.empty())
        req.fail(pass.none_code, pass.none_text, pass.none_detail.empty() ? req.identifier() : pass.none_detail);
      continue;
    }
    found = true;
    if (pass.positioned) pass.positioned(digit);
    while (facturas.next()) {
      // Ends this class file at the first record outside the selection, which relies on matching
      // records lying together along the key.
      if (!pass.same(facturas.rec)) break;
      pass.each(facturas.rec);
    }
    facturas.close();
  }
  return found;
}

// Names are kept under the code as given, while the lookup uses it fitted to four characters, so
// the same code with and without trailing blanks is looked up twice.
const std::string& OperatorNames::name(std::string_view code) {
  auto it = names_.find(code);
  if (it != names_.end()) return it->second;
  routines::Con003Block b;
  b.server = fit(req_.data_root().name(), 30);
  b.operator_code = fit(code, 4);
  routines::CON003(req_, b);
  if (!b.ok()) req_.fail(b.code + "  ", b.message, req_.identifier());
  return names_.emplace(std::string(code), b.name).first->second;
}

}  // namespace ips::report
