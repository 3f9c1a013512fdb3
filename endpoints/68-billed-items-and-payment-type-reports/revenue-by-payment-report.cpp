// revenue-by-payment-report: the revenue of a period's service vouchers by
// service line (the voucher class: pharmacy sales, surgery, laboratory,
// imaging, other services, consultations and therapies, cytology and
// pathology, promotion and prevention) and payment type, one object per
// service line and voucher (per service line alone with "fact" "N"), then
// the general total, as the list {"LISTADO":[ ... ]}.
//
// The eight voucher files ("KQ-FACEX-" with "tipo_fact" 2, else "KQ-FACSA-")
// are read in date order from the period start to the first voucher after
// the period end; re-billed vouchers and those of another third party
// ("nit" 99: every one) are left out.  A voucher's value is its item lines
// 1 to 30 cut to whole pesos after each, plus its VAT, less its discount, cut
// once more; a zero value is not counted.  A voucher whose invoice prefix is
// none of E, C, P, A, T has no payment type and is not counted.  Each
// counted voucher adds one and its value to the entry of its payment type
// in the work record of its line (and voucher); the answer shows E and C
// together as cash.  Quantities and amounts are shown without sign.  The
// work file is the request's own and is removed at its end; its failures
// are answered as its file error.
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-ingresos-pago.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace w = rec::temporal_ingresos_pago;

constexpr const char* kIdentifier = "revenue-by-payment-report";
constexpr int kDateKey = 2;
constexpr int kPayments = w::kPayments;

// The names of the service lines "0" to "7", 20 characters each.
std::string line_name(char linea, const std::string& previous) {
  static constexpr const char* kNames[] = {"VENTAS DE DROGUERIA",  "CIRUGIA",         "LABORATORIO CLINICO",
                                           "IMAGENOLOGIA",         "OTROS SERVICIOS", "CONSULTAS Y TERAPIAS",
                                           "CITOLOGIAS-PATOLOGIA", "PROMOCION Y PREVENC."};
  if (linea < '0' || linea > '7') return previous;
  return fit(kNames[linea - '0'], 20);
}

// The payment entry of an invoice prefix (1 to 5), 0 for none.
int payment_type(char prefijo) {
  switch (prefijo) {
    case 'E': return 1;
    case 'C': return 2;
    case 'P': return 3;
    case 'A': return 4;
    case 'T': return 5;
    default: return 0;
  }
}

// The edited quantity: the low six digits, leading zeros blank, no sign.
std::string quantity_edit(const Decimal& q) { return edit(kept_in(q.abs(), 6, 0), "Z(6)"); }
// The edited whole amount: 14 positions, the 11-digit amount right-aligned,
// leading zeros blank, no sign.
std::string amount_edit(const Decimal& v) { return "   " + edit(kept_in(v.abs(), 11, 0), "Z(11)"); }

// The patient's short name: the first surname (15) and 15 blanks, the
// first blank marked, the first run of 12 blanks given the first name (12),
// the mark a blank again.
std::string short_name(std::string_view surname, std::string_view given) {
  std::string name = fit(surname, 15) + std::string(15, ' ');
  const size_t mark = name.find(' ');
  if (mark != std::string::npos) name[mark] = '*';
  const size_t run = name.find(std::string(12, ' '));
  if (run != std::string::npos) name.replace(run, 12, fit(given, 12));
  const size_t star = name.find('*');
  if (star != std::string::npos) name[star] = ' ';
  return name;
}

// A form field's numeric value: the number its first `width` characters
// write, the fraction dropped, its low `width` digits.
long long form_number(Request& req, std::string_view name, size_t width) {
  return kept_in(text_to_unsigned_whole(req.field(name, width)), width, 0).to_int();
}

struct Totals {
  Decimal quantity[kPayments + 1], amount[kPayments + 1];  // 1 cash (E and C), 3, 4, 5; 0 the total amount
};

struct Report {
  Request& req;
  File pacientes, terceros, temporal;
  const char detail = req.field("fact", 1)[0];
  const std::string from = digits(form_number(req, "fecha_inicial", 8), 8);
  const std::string to = digits(form_number(req, "fecha_final", 8), 8);
  const long long nit = form_number(req, "nit", 10);

  explicit Report(Request& r)
      : req(r),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        temporal(r, rec::ARCHIVO_TEMPORAL_INGRESOS_PAGO, report::work_file_name(r, r.field("admin_w", 4))) {
    temporal.remove_at_end = true;
  }

  std::string third_party_name(long long code) {
    if (!terceros.read_by_key(digits(code, 10))) return std::string(30, ' ');
    return terceros.rec.str(rec::terceros::NOMBRE).substr(0, 30);
  }

  // The names of the voucher's record with detail (the vouchers that make a record).
  void names(const Record& v, Record& r) {
    r.put(w::ENTIDAD, third_party_name(v.whole(fs::NIT)));
    r.put(w::IDENTIFICACION, v.get(fs::ID_HISTORIA));
    std::string surname(15, ' '), given(12, ' ');
    if (pacientes.read_by_key(v.get(fs::ID_HISTORIA))) {
      surname = pacientes.rec.bytes(18, 15);
      given = pacientes.rec.bytes(48, 12);
    }
    r.put(w::PACIENTE, short_name(surname, given));
    r.put(w::MEDICO, third_party_name(v.get(fs::CL) == "1" ? v.whole(fs::MED_CIR) : v.whole(fs::MED_OTR)));
  }

  void voucher(const Record& v) {
    if (v.whole(fs::REFACTURA_CON_SIGNO) > 0) return;
    if (nit != 99 && v.whole(fs::NIT) != nit) return;
    const int type = payment_type(v.get(fs::PREFIJO)[0]);
    if (type == 0) return;
    const Decimal value = kept_in(
        (report::item_lines_whole_total(v) + v.num(fs::VLR_IVA) - v.num(fs::VALOR_DES_CON_SIGNO)).rescaled(0), 11, 0);
    if (value.is_zero()) return;
    const std::string fact = detail == 'N' ? "000000" : std::string(v.get(fs::NRO));
    report::add_to_work(
        temporal, std::string(v.get(fs::CL)) + fact,
        [&](Record& r) {
          r.put(w::PERIODO, from.substr(0, 6));
          if (detail != 'N') names(v, r);
          r.set(w::CANTIDAD(type), 1);
          r.set(w::VALOR(type), value);
        },
        [&](Record& r) {
          r.set(w::CANTIDAD(type), kept_in(r.num(w::CANTIDAD(type)) + Decimal::whole(1), 5, 0));
          r.set(w::VALOR(type), kept_in(r.num(w::VALOR(type)) + value, 11, 0));
        });
  }

  // The 455-character object of a line and its separator.
  static std::string object(std::string_view name, std::string_view fact, const Totals& t, std::string_view id,
                            std::string_view patient, std::string_view entity, std::string_view doctor, char last) {
    std::string o = "{\"DESCRIPCION\":\"" + fit(name, 20) + "\",\"FACT\":\"" + fit(fact, 6) + "\",\"CANTIDAD1\":\"" +
                    quantity_edit(t.quantity[1]) + "\",\"CONTADO\":\"" + amount_edit(t.amount[1]) +
                    "\",\"CANTIDAD2\":\"" + quantity_edit(t.quantity[3]) + "\",\"HOSPITALIZADOS\":\"" +
                    amount_edit(t.amount[3]) + "\",\"CANTIDAD3\":\"" + quantity_edit(t.quantity[4]) +
                    "\",\"AMBULATORIO\":\"" + amount_edit(t.amount[4]) + "\",\"CANTIDAD4\":\"" +
                    quantity_edit(t.quantity[5]) + "\",\"ACCID. TRANSITO\":\"" + amount_edit(t.amount[5]) +
                    "\",\"TOTAL\":\"" + amount_edit(t.amount[0]) + "\",\"IDENTIFICACION\":\"" + fit(id, 15) +
                    "\",\"PACIENTE\":\"" + fit(patient, 30) + "\",\"ENTIDAD\":\"" + fit(entity, 30) +
                    "\",\"MEDICO\":\"" + fit(doctor, 30) + "\"}";
    o.push_back(last);
    for (char& c : o)
      if (c == '\0') c = ' ';
    return o;
  }

  void answer() {
    Totals general;
    std::string name(20, ' ');
    Record& r = temporal.rec;
    while (temporal.next()) {
      name = line_name(r.get(w::LINEA)[0], name);
      Totals t;
      t.quantity[1] = kept_in(r.num(w::CANTIDAD(1)) + r.num(w::CANTIDAD(2)), 8, 0);
      t.amount[1] = kept_in(r.num(w::VALOR(1)) + r.num(w::VALOR(2)), 11, 0);
      for (int e = 3; e <= kPayments; ++e) {
        t.quantity[e] = r.num(w::CANTIDAD(e));
        t.amount[e] = r.num(w::VALOR(e));
      }
      for (int e = 1; e <= kPayments; ++e) t.amount[0] = kept_in(t.amount[0] + r.num(w::VALOR(e)), 11, 0);
      for (int e : {1, 3, 4, 5}) {
        general.quantity[e] = kept_in(general.quantity[e] + t.quantity[e], 8, 0);
        general.amount[e] = kept_in(general.amount[e] + t.amount[e], 11, 0);
      }
      general.amount[0] = kept_in(general.amount[0] + t.amount[0], 11, 0);
      const std::string fact = r.whole(w::FACT) > 0 ? std::string(r.get(w::FACT)) : std::string(6, ' ');
      req.line(object(name, fact, t, r.get(w::IDENTIFICACION), r.get(w::PACIENTE), r.get(w::ENTIDAD),
                      r.get(w::MEDICO), ','));
    }
    req.line(object("TOTAL GENERAL", "", general, "", "", "", "", ' '));
  }
};

void work(Request& req) {
  Report rep(req);
  const char kind = static_cast<char>('0' + form_number(req, "tipo_fact", 1));
  req.line("{\"LISTADO\":[");
  rep.pacientes.open_input();
  rep.terceros.open_input();
  report::create_work_file(rep.temporal);
  walk_numbered_voucher_files(
      req, kind == '2' ? 'B' : 'A',
      [&](File& f) {
        f.rec.put(fs::FECHA, rep.from);
        return f.start(kDateKey, Relation::GreaterEqual);
      },
      [&](File& f) {
        // The records written so far stay: the work file is opened again for update.
        rep.temporal.close();
        rep.temporal.open_io();
        while (f.next() && f.rec.get(fs::FECHA) <= std::string_view(rep.to)) rep.voucher(f.rec);
      });
  report::reopen_for_reading(rep.temporal);
  rep.answer();
  rep.temporal.close();
  rep.pacientes.close();
  rep.terceros.close();
  req.line("]}");
  req.end_list();
}

const Endpoint kRevenue{kIdentifier,
                        {kSessionKey, kCompanyDir, kPathPiece},
                        frames::kNewestCheckedCompany,
                        work,
                        {&rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_INGRESOS_PAGO,
                         &rec::FACTURA_SERVICIOS},
                        {answers::kList},
                        "Reports the revenue of a period's vouchers by form of payment"};

}  // namespace

IPS_MODULE(kRevenue)
