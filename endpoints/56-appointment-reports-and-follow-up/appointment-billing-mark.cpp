// appointment-billing-mark: writes on the appointments that one service
// voucher billed the voucher's billing mark (branch and number, service date
// and time, third party, entity when blank, purpose, the request's billing
// flag), or takes it off again (billing flag "S" on an appointment carrying
// the voucher's number).
//
// The appointments are those of the voucher's patient with its professional
// on its service date (the voucher date when the service month is not a
// month): the first 34 key characters equal the search key, whose billing
// type is the voucher's, then "1" to "7", then "A" to "U", until one
// positioning finds an appointment.  The walk goes on in key order while the
// professional stays and the key's first 34 characters equal the search key;
// an appointment of billing type "A" needs only its date, professional and
// patient to equal it (another patient's appointment is never marked).
// Under strict matching (a company of the setting
// appointment-mark-strict-company) an appointment of another billing type
// than the voucher's is passed over, and for a promotion voucher (type "7")
// one of another purpose too.  Each appointment is read for update and
// rewritten through the walking handle, and committed unless the flag is
// "S".  A voucher that does not exist answers "KQ-1" / "01"; otherwise
// "Proceso terminado", marked or not.
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-citas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace f = rec::factura_servicios;

constexpr uint32_t kSearch = 34;      // date, professional, patient, billing type
constexpr uint32_t kSameVisit = 33;   // date, professional, patient
constexpr std::string_view kRetries = "1234567ABCDEFGHIJKLMNOPQRSTU";

// What a mark writes, from the voucher and the request.
struct Mark {
  std::string branch, number, service_date, time, third_party, entity, flag, purpose;
  char billing_type;
};

// The three cases, in order: take-off, mark, unchanged; true when the
// appointment was rewritten.
bool apply(File& citas, const Mark& m) {
  Record& a = citas.rec;
  if (m.flag == "S" && a.get(c::COMPROB) == std::string_view(m.number)) {
    a.put(c::COMPROB, "");
    a.put(c::TERCERO_FACT, m.third_party);
    a.put(c::MARCA_FACT, m.flag);
    citas.rewrite_must();
    return true;
  } else if (is_blank(a.get(c::COMPROB)) || a.get(c::SUC_FACT) != std::string_view(m.branch)) {
    if (is_blank(a.get(c::EPS))) a.put(c::EPS, m.entity);
    a.put(c::SUC_FACT, m.branch);
    a.put(c::COMPROB, m.number);
    a.put(c::FECHA_262, m.service_date);
    a.put(c::HORA_FACT, m.time);
    a.put(c::TERCERO_FACT, m.third_party);
    a.put(c::MARCA_FACT, m.flag);
    a.put(c::FINALIDAD, m.purpose);
    citas.rewrite_must();
    return true;
  }
  return false;
}

void work(Request& req) {
  const std::string key(req.item("voucher-key"));
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, digits(req.item_number("agenda-year") % 100, 2)));
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  citas.open_io();
  facturas.open_input();
  terceros.open_input();
  if (!facturas.read_by_key(key)) {
    citas.close();
    terceros.close();
    facturas.close();
    req.fail_kq1("01");
  }
  const Record& v = facturas.rec;

  // A service month that is not a month takes the voucher date.
  std::string service_date(v.get(f::FECHA_ING_ESTAD));
  const std::string month = service_date.substr(4, 2);
  if (!all_digits(month) || month == "00") service_date = v.str(f::FECHA);

  Mark m;
  m.branch = key.substr(0, 2);
  m.number = key.substr(3, 6);
  m.billing_type = key[2];
  m.service_date = service_date;
  m.time = v.str(f::HORA_ATEN_ESTAD);
  m.third_party = unsigned_image(v.get(f::NIT)) + "  ";
  m.flag = std::string(req.item("billing-flag"));
  m.purpose = m.billing_type == '7' ? std::string(req.item("purpose")) : "10";
  if (terceros.read_by_key(unsigned_image(v.get(f::NIT)))) m.entity = terceros.rec.str(rec::terceros::ENTIDAD);

  const Field& professional = m.billing_type == '1' ? f::MED_CIR : f::MED_OTR;
  std::string search = service_date + unsigned_image(v.get(professional)) + v.str(f::ID_HISTORIA) + key[2];
  bool found = false;
  for (size_t n = 0; !found && n <= kRetries.size(); ++n) {
    if (n > 0) search[kSearch - 1] = kRetries[n - 1];
    citas.rec.put(c::LLAVE_34, search);
    found = citas.start(0, Relation::Equal, kSearch);
  }

  const bool strict =
      listed_number(settings::get("appointment-mark-strict-company"), req.company().num(rec::usuarios::NIT));
  const Decimal search_professional = read_unsigned(search.data() + 8, 10, 0);
  while (found && citas.next()) {
    const Record& a = citas.rec;
    if (a.num(c::MEDICO) != search_professional) break;
    const std::string_view leading = a.get(c::LLAVE_34);
    if (a.get(c::TIPO_FACT) == "A") {
      if (leading.substr(0, kSameVisit) != std::string_view(search).substr(0, kSameVisit)) break;
    } else if (leading != std::string_view(search)) {
      break;
    }
    if (strict && a.get(c::TIPO_FACT)[0] != m.billing_type) continue;
    if (strict && m.billing_type == '7' && a.get(c::FINALIDAD) != std::string_view(m.purpose)) continue;
    // A mark is committed as it is made: a failure keeps the appointments
    // marked before it, and the request sent again finds them marked.  A
    // request with the flag "S" lands whole: sent again, it would mark
    // again what it had taken off.
    if (apply(citas, m) && m.flag != "S") req.commit_writes();
  }
  citas.close();
  terceros.close();
  facturas.close();
  answer_done_page(req, "Proceso terminado");
}

const Endpoint kAppointmentBillingMark{
    "appointment-billing-mark",
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}, {"purpose", 2, true}, {"billing-flag", 1},
     {"agenda-year", 18, true}},
    frames::current({.session_equal = true, .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::vali(missing::kUsers), .all_slashes = true, .company_record = true}),
    work,
    {&rec::ARCHIVO_CITAS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TERCEROS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Records in the appointment book which service voucher billed an appointment, or clears the mark"};
}  // namespace

IPS_MODULE(kAppointmentBillingMark)
