// The voucher scan, the answer, the site tables and the telehealth purpose
// of the Resolution 4505 builds.
#include "endpoints/shared/r4505-build.h"

#include "frame/endpoint.h"
#include "frame/frame_pages.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace ips::r4505 {

namespace f = rec::factura_servicios;

namespace {
constexpr int kKeyDate = 2;
}  // namespace

void check_class_files(Request& req) {
  for (char d = '0'; d <= '7'; ++d) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, d));
    facturas.open_input();
    facturas.close();
  }
}

void scan_class_files(Request& req, std::string_view start, std::string_view end, std::string_view identifier,
                      const std::function<void(const Record&)>& each) {
  bool positioned = false;
  for (char d = '0'; d <= '7'; ++d) {
    File facturas(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, d));
    facturas.open_input();
    Record& v = facturas.rec;
    v.clear();
    v.put(f::FECHA, start);
    if (!facturas.start(kKeyDate, Relation::GreaterEqual)) {
      facturas.close();
      if (!positioned && d == '7') req.fail("KQ-2", "08", identifier);
      continue;
    }
    positioned = true;
    while (facturas.next() && v.get(f::FECHA) <= end) each(v);
    facturas.close();
  }
}

void answer_work_file(Request& req, std::string name, std::string_view identifier) {
  replace_all(name, '\0', ' ');
  replace_all(name, '\\', '/');
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", name);
  req.set_cnv("programa-id", identifier);
  req.send(frame_pages::kErrorPage);
}

std::string site_of(const settings::List& table, std::string_view branch) {
  for (const std::string& entry : table.filled())
    if (entry.size() == 4 && std::string_view(entry).substr(0, 2) == branch) return entry.substr(2, 2);
  return "01";
}

void derive_consultation_purpose(Record& v) {
  const std::string_view unit = v.get(f::UNID_EDAD_ELAB);
  const long long age = read_signed(v.get(f::VLR_EDAD_ELAB).data(), 3, 0).to_int();
  std::string purpose = unit == "D" ? "02" : unit == "M" ? "04" : age < 11 ? "04" : age < 29 ? "05" : "07";
  const std::string_view diagnosis = v.get(f::COD_DIAG_ESTAD(1));
  const auto pregnant = [&v] { return one_of(v.get(f::EMBAR_ESTAD), {"1", "2", "3"}); };
  if (!pregnant() && one_of(diagnosis, {"Z340", "Z548", "Z33X", "Z349", "Z350", "Z351", "Z352", "Z353", "Z354",
                                        "Z357", "Z358", "Z359", "Z640", "Z875", "Z321", "Z355", "Z356", "Z320"}))
    v.put(f::EMBAR_ESTAD, "2");
  if (pregnant()) purpose = "06";
  if (diagnosis == "Z300" || diagnosis == "Z304") purpose = "03";
  v.put(f::FINALID_ESTAD, purpose);
}

bool read_payer(File& terceros, const Record& voucher) {
  std::string nit(voucher.get(rec::factura_servicios::NIT));
  nit.back() = as_digit(nit.back());
  Record& t = terceros.rec;
  t.initialize();
  t.put(rec::terceros::NIT, nit);
  if (!terceros.read()) {
    t.initialize();
    t.put(rec::terceros::NIT, nit);
  }
  const long long group = digits_value(t.get(rec::terceros::GRUPO));
  return group == 31 || group == 38;
}

long long digits_value(std::string_view bytes) {
  return bytes.empty() ? 0 : read_signed(bytes.data(), bytes.size(), 0).to_int();
}

bool is_installation(std::string_view nit, long long company_nit) {
  return !nit.empty() && text_to_unsigned_whole(nit).to_int() == company_nit;
}

}  // namespace ips::r4505
