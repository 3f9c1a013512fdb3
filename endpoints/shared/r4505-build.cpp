// The voucher scan, the answer, the site tables and the telehealth purpose
// of the Resolution 4505 builds.
#include "endpoints/shared/r4505-build.h"

#include "endpoints/shared/class-files.h"
#include "frame/endpoint.h"
#include "frame/frame_pages.h"
#include "frame/shared_lock.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace ips::r4505 {

namespace f = rec::factura_servicios;

namespace {
// An 8-digit date of a named field: the whole part of its first eight
// characters read as a number.
std::string date_field(Request& req, std::string_view name) {
  return digits(text_to_unsigned_whole(req.field(name, 8)).to_int(), 8);
}
}  // namespace

std::string read_request(Request& req, BuildRequest& b) {
  namespace u = rec::usuarios;
  b.period_start = date_field(req, "fecha_ini");
  b.period_end = date_field(req, "fecha_fin");
  b.separate = req.field("separar", 1)[0];
  b.branch_filter = req.field("sucursal", 2);
  b.telehealth = req.field("telesalud", 1)[0];
  const Record& company = req.company();
  b.company_nit = company.whole(u::NIT);
  b.company_branch = company.str(u::SUCURSAL);
  std::string server(up_to_blank(req.web_config().get(rec::usunet::SERVIDOR)));
  // Each pass turns the first slash still there, so two at most are changed: "a/b/c/d" becomes
  // "a\b\c/d".
  for (int turned = 0; turned < 2; ++turned) {
    const size_t slash = server.find('/');
    if (slash != std::string::npos) server[slash] = '\\';
  }
  b.server_prefix = fit("\\\\" + server + "\\", 30);
  b.company_dir = fit(req.company_dir(), 30);
  // The caller gets the server name alone, without the backslashes around it and the fixed width
  // of 30 that server_prefix has.
  return server;
}

BuildArea::BuildArea(File& pacientes_file, File& terceros_file, File& nacimientos_file, File& trabajo_file)
    : voucher(rec::FACTURA_SERVICIOS),
      pacientes(pacientes_file),
      terceros(terceros_file),
      nacimientos(nacimientos_file),
      trabajo(trabajo_file) {}

// The work file is built without a name here; run_build gives it the request's work_file_name
// before using it.
BuildFiles::BuildFiles(Request& req, const Layout& work)
    : trabajo(req, work),
      pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name()),
      terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name()),
      nacimientos(req, rec::ARCHIVO_NACIMIENTOS, req.company_name(rec::ARCHIVO_NACIMIENTOS.default_name)) {}

void run_build(Request& req, const BuildRequest& b, BuildFiles& files, std::string_view identifier,
               const std::function<void(const Record&)>& each) {
  files.trabajo.name = b.work_file_name;
  // The name must be set before this line, since the lock is taken on that file. The lock stays in
  // scope until the function returns, so it also covers the answer.
  SharedFileLock lock(files.trabajo);

  // Everything the build reads is there before the earlier report is emptied.
  files.pacientes.open_input();
  files.terceros.open_input();
  files.nacimientos.open_input();
  check_class_files(req);
  // Opening for output leaves the file empty, and reopening it for input and output lets `each`
  // look up rows it has already written as well as add new ones.
  files.trabajo.open_output();
  files.trabajo.close();
  files.trabajo.open_io();

  scan_class_files(req, b.period_start, b.period_end, identifier, each);
  files.pacientes.close();
  files.terceros.close();
  files.nacimientos.close();
  files.trabajo.close();
  // Answered after the close, so the file named in the answer is complete.
  answer_work_file(req, b.report_name, identifier);
}

void check_class_files(Request& req) { class_files::check(req); }

void scan_class_files(Request& req, std::string_view start, std::string_view end, std::string_view identifier,
                      const std::function<void(const Record&)>& each) {
  class_files::scan(req, start, end, each, [&] { req.fail("KQ-2", "08", identifier); });
}

void answer_work_file(Request& req, std::string name, std::string_view identifier) {
  replace_all(name, '\0', ' ');
  replace_all(name, '\\', '/');
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", name);
  req.set_cnv("programa-id", identifier);
  // A finished build goes out through kErrorPage too; the status "00" set above marks it as a
  // success.
  req.send(frame_pages::kErrorPage);
}

// The payer must already be in terceros.rec, for instance from read_payer. The result is false
// when the patient is not found, with `origin` left as it was, or when ENTIDAD is still blank
// after both ways of filling it. The changes to the patient and payer are made in their record
// buffers.
bool patient_and_entity(File& pacientes, File& terceros, const Record& voucher, bool by_municipality,
                        long long company_nit, std::string& origin) {
  namespace pa = rec::pacientes;
  namespace te = rec::terceros;
  Record& p = pacientes.rec;
  p.clear();
  if (!pacientes.read_by_key(voucher.get(f::ID_HISTORIA))) return false;
  origin = voucher.str(f::SUC);
  if (is_installation(Request::setting("r4505-classification-client", ""), company_nit)) {
    if (is_blank(p.get(pa::CLASIF))) p.put(pa::CLASIF, "JL");
    if (p.get(pa::CLASIF) == "CA") p.put(pa::CLASIF, "CV");
    // At this installation the classification takes the place of the voucher's branch; report_site
    // looks it up in r4505-classification-sites for the same company.
    origin = p.str(pa::CLASIF);
  }
  Record& t = terceros.rec;
  // The municipality replaces whatever ENTIDAD held, while the patient's EPS below only fills a
  // blank one, so a patient without a city still falls back to the EPS.
  if (!is_installation(Request::setting("r4505-site-01-client", ""), company_nit) && by_municipality)
    t.put(te::ENTIDAD, p.str(pa::CIUDAD) + " ");
  if (is_blank(t.get(te::ENTIDAD))) t.put(te::ENTIDAD, p.get(pa::EPS));
  return !is_blank(t.get(te::ENTIDAD));
}

// The branch stands unless a rule for the installation applies. The rules run in order and a later
// one overwrites an earlier one: if both settings tested under 'S' name the same company,
// r4505-branch-sites decides.
std::string report_site(char separate, std::string_view branch, std::string_view origin, long long company_nit) {
  std::string site(branch);
  if (separate == 'S' && is_installation(Request::setting("r4505-classification-client", ""), company_nit))
    site = site_of(*settings::list("r4505-classification-sites"), origin);
  if (separate == 'S' && is_installation(Request::setting("r4505-sites-client", ""), company_nit))
    site = site_of(*settings::list("r4505-branch-sites"), origin);
  if (separate == 'N' && is_installation(Request::setting("r4505-site-01-client", ""), company_nit)) site = "01";
  return site;
}

std::string regime_digit(const Record& tercero) {
  const long long group = digits_value(tercero.get(rec::terceros::GRUPO));
  return group == 23 || group == 57 ? "2" : "1";
}

std::string site_of(const settings::List& table, std::string_view branch) {
  // An entry is two characters of branch and two of site, so "0305" gives "05" for branch "03".
  // Entries of another length are skipped, the first match wins, and an unlisted branch gets "01".
  for (const std::string& entry : table.filled())
    if (entry.size() == 4 && std::string_view(entry).substr(0, 2) == branch) return entry.substr(2, 2);
  return "01";
}

void derive_consultation_purpose(Record& v) {
  const std::string_view unit = v.get(f::UNID_EDAD_ELAB);
  const long long age = read_signed(v.get(f::VLR_EDAD_ELAB).data(), 3, 0).to_int();
  // With a unit other than "D" or "M", 10 gives "04", 11 and 28 give "05", and 29 gives "07". This
  // is only the starting value: pregnancy overrides it, and diagnosis Z300 or Z304 overrides both.
  std::string purpose = unit == "D" ? "02" : unit == "M" ? "04" : age < 11 ? "04" : age < 29 ? "05" : "07";
  const std::string_view diagnosis = v.get(f::COD_DIAG_ESTAD(1));
  const auto pregnant = [&v] { return one_of(v.get(f::EMBAR_ESTAD), {"1", "2", "3"}); };
  // The "2" must be stored before the next test, because pregnant() reads the record again: at age
  // 30 with a blank EMBAR_ESTAD, Z340 sets "2" and the purpose goes from "07" to "06". A mark of
  // 1, 2 or 3 already there is kept.
  if (!pregnant() && one_of(diagnosis, {"Z340", "Z548", "Z33X", "Z349", "Z350", "Z351", "Z352", "Z353", "Z354",
                                        "Z357", "Z358", "Z359", "Z640", "Z875", "Z321", "Z355", "Z356", "Z320"}))
    v.put(f::EMBAR_ESTAD, "2");
  if (pregnant()) purpose = "06";
  if (diagnosis == "Z300" || diagnosis == "Z304") purpose = "03";
  v.put(f::FINALID_ESTAD, purpose);
}

bool read_payer(File& terceros, const Record& voucher) {
  std::string nit(voucher.get(rec::factura_servicios::NIT));
  // The key must be plain digits, so the last character is converted before the lookup.
  nit.back() = as_digit(nit.back());
  Record& t = terceros.rec;
  t.initialize();
  t.put(rec::terceros::NIT, nit);
  // After a failed read the payer is initialized again and holds just the number, so the group
  // tested below cannot come from an earlier payer.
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
  // Compared as numbers, so leading zeros in the setting make no difference.
  return !nit.empty() && text_to_unsigned_whole(nit).to_int() == company_nit;
}

}  // namespace ips::r4505
