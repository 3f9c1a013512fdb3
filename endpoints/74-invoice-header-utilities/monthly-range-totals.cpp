// monthly-range-totals: the statutory invoice report list {"LISTADO":[ ...
// ]}: one line per filed invoice with the company's tax number, the control
// record's month and year, the invoice's filing period, type, number,
// reported value, payer code, city and direct-payment value.
//
// The request names a month ("ENE" to "DIC" and six blanks), which is only
// checked; the control date may not lie past today with its month plus one
// (no carry: December gives month 13).  The headers are read by closing date
// from 1 January of the year before the control year to the end of the file.
// An invoice is reported unless it is annulled, has no filing month, belongs
// to another invoice, or its payer's group is left out for the company (the
// settings below); or when its net value (the ten value entries less the
// copayment) is not above zero.  Movements dated up to the reference date
// (the second filing date when it has a month, else the filing date) count:
// branch receipts ("2R" to "9R"; "3R" to "9R" for one company) into the
// reported value, the others into the direct-payment value.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace u = rec::usuarios;

constexpr const char* kIdentifier = "monthly-range-totals";
constexpr int kClosingDateKey = 8;
constexpr int kMovements = 50;

bool month_name(std::string_view item) {
  for (const char* m : {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"})
    if (item == std::string(m) + std::string(6, ' ')) return true;
  return false;
}

// The reported value: a sign, eight digits, "," and two digits of the ten
// lowest digits of the whole part, leading zeros (and a "," with none before
// it) blank; twelve blanks for zero.
std::string edited_value(const Decimal& v) {
  const long long ten = (v.negative() ? -v.to_int() : v.to_int()) % 10000000000LL;
  if (ten == 0) return std::string(12, ' ');
  return (v.negative() ? "-" : " ") + edit(Decimal::whole(ten), "ZZZZZZZZ,ZZ");
}

// The value slots of one line; all blank in the closing element.
struct Slots {
  std::string nit = std::string(9, ' '), dv = " ", month = "  ", year = "    ", period = "     ", type = " ",
              key = std::string(7, ' '), value = std::string(16, ' '), payer = std::string(6, ' '),
              city = std::string(5, ' '), direct = std::string(16, ' ');

  std::string line(char separator) const {
    std::string l = "{\"NIT-IPS\":\"" + nit + "\",\"DV-IPS\":\"" + dv + "\",\"MES-REPORTE\":\"" + month +
                    "\",\"A\xD1O-REPORTE\":\"" + year + "\",\"FECHA-RADICACION\":\"" + period +
                    "\",\"TIPO-FACT\":\"" + type + "\",\"NRO-FACT\":\"" + key + "\",\"VLR-FACT\":\"" + value +
                    "\",\"EPS-FACT\":\"" + payer + "\",\"CIUDAD\":\"" + city + "\",\"GIRO-DIR\":\"" + direct +
                    "\"} " + separator;
    star_quotes(l);
    return l;
  }
};

// What the installation's settings leave out of the report.
struct Filters {
  Decimal company;
  std::string excluded_groups;  // the company's groups, two characters each
  bool receipt_2r_other = false;
  std::string group_21_payers = settings::get("invoice-report-group-21-payers");
  std::string group_23_payer = settings::get("invoice-report-group-23-excluded-payer");
  std::string dropped = settings::get("invoice-report-dropped-groups");

  explicit Filters(const Decimal& nit) : company(nit) {
    for (const settings::Row& row : *settings::rows("invoice-report-excluded-company-groups"))
      if (listed_number(row.number, nit))
        for (const settings::RowItem& item : row.items)
          if (item.name == "groups") excluded_groups += item.parts[0];
    receipt_2r_other = listed_number(settings::get("invoice-report-2r-exception-company"), nit);
  }

  bool keeps(const Record& p) const {
    const std::string_view group = p.get(t::GRUPO);
    for (size_t k = 0; k + 2 <= excluded_groups.size(); k += 2)
      if (group == std::string_view(excluded_groups).substr(k, 2)) return false;
    const Decimal reference = p.num(t::NIT_FACTURA);
    if (group == "21" && listed_number(group_21_payers, reference)) return true;
    if (group == "23" && listed_number(group_23_payer, reference)) return false;
    return !listed_code(dropped, group);
  }
  bool branch_receipt(std::string_view code) const {
    if (code.size() != 2 || code[1] != 'R' || code[0] < '2' || code[0] > '9') return false;
    return !(receipt_2r_other && code[0] == '2');
  }
};

Decimal whole11(const Decimal& v) { return kept_in(Decimal::whole(v.to_int()), 11, 0); }

void work(Request& req) {
  File regcont(req, rec::REGCONT, req.company_name(rec::REGCONT.default_name));
  regcont.open_input();
  // A control file without a record: it is closed at its end, and the close
  // that ends the step finds it closed.
  if (!regcont.next()) regcont.check(Status::of("42"));
  regcont.close();
  const Record control = regcont.rec;

  if (!month_name(req.item("month-name"))) req.fail_kq1("32");
  const std::string today = req.date();
  const std::string bound = dates::year_text(today) + digits(dates::month(today) + 1, 2) + dates::day_text(today);
  const std::string control_date = control.str(rec::regcont::ANO_CONTROL) + control.str(rec::regcont::MES_CONTROL) +
                                   control.str(rec::regcont::DIA_CONTROL);
  if (control_date > bound) req.fail_kq1("32");
  const long long year = control.whole(rec::regcont::ANO_CONTROL);
  const std::string scan_start = digits(year > 0 ? year - 1 : 1 - year, 4) + "0101";

  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  numeracion.open_input();
  terceros.open_input();
  req.line("{\"LISTADO\":[");
  const Record& company = req.company();
  const Filters filters(company.num(u::NIT));
  numeracion.rec.put(n::FECHA_RET, scan_start);
  if (!numeracion.start(kClosingDateKey, Relation::GreaterEqual)) req.fail_kq1("08");

  while (numeracion.next()) {
    const Record& h = numeracion.rec;
    const std::string reference(dates::month(h.get(n::FECHA_RAD2)) > 0 ? h.get(n::FECHA_RAD2) : h.get(n::FECHA_PRE));
    if (h.get(n::ESTADO_NUM) == "2") continue;
    if (dates::month(reference) == 0) continue;
    const bool linked = h.whole(n::FACTCAPIT_NRO) > 0;
    if (linked && h.get(n::FACTCAPIT_NUM) != h.get(n::LLAVE_NUM)) continue;
    if (!terceros.read_by_key(h.get(n::NIT_NUM))) req.fail("KQ-2", "90", kIdentifier);
    const Record& p = terceros.rec;
    if (!filters.keeps(p)) continue;

    Decimal values;
    for (int k = 1; k <= n::kMonths; ++k) values = values + h.num(n::VLR_FACT(k));
    const Decimal net = whole11(values - h.num(n::COPAGOS_NUM));
    if (net <= Decimal()) continue;
    Decimal branch, other;
    for (int k = 1; k <= kMovements; ++k) {
      if (h.get(n::FECHA_ABON(k)) > std::string_view(reference)) continue;
      if (filters.branch_receipt(h.get(n::CLASE_ABON(k))))
        branch = whole11(branch + h.num(n::VLR_ABON(k)));
      else
        other = whole11(other + h.num(n::VLR_ABON(k)));
    }
    const Decimal reported = kept_in(net + branch, 14, 2);

    Slots s;
    s.nit = star_text(company.get(u::NIT).substr(1));
    s.dv = star_text(company.get(u::DV));
    s.month = star_text(control.get(rec::regcont::MES_CONTROL));
    s.year = star_text(control.get(rec::regcont::ANO_CONTROL));
    s.period = star_text(reference.substr(2, 2)) + "/" + star_text(reference.substr(4, 2));
    s.type = linked ? "1" : "2";
    s.key = star_text(h.get(n::LLAVE_NUM));
    s.value = edited_value(reported) + std::string(4, ' ');
    s.payer = star_text(p.get(t::ENTIDAD));
    s.city = star_text(linked ? p.get(t::CIUDAD) : company.get(u::CIUDAD));
    s.direct = other.is_zero() ? s.value : digits(other.abs().to_int(), 11) + std::string(5, ' ');
    req.line(s.line(','));
  }
  req.line(Slots{}.line(' '));
  req.line("]}");
  numeracion.close();
  terceros.close();
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, {"month-name", 9}},
                       frames::kSessionEqualCompanyCreatedKq2Described,
                       work,
                       {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS},
                       {answers::kList},
                       "Lists the filed invoice headers for the statutory invoice report"};

}  // namespace

IPS_MODULE(kReport)
