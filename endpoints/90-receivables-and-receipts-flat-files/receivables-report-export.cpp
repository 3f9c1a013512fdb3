// receivables-report-export: the receivables of a period of the configured
// client company (the setting receivables-export-client), one list line per
// invoice and one export line per group of invoices (same grouping code,
// name, group code and contract flag) in the export file: the export folder,
// the company's tax number, the character after it, the month and year of
// the period's end, the report code (receivables-export-report-code) and
// ".txt"; seven "|" fields, every blank removed.  It reads and writes nothing
// else: the grouping work file is the request's own and goes with it.
//
// An invoice header counts from the date "19980101" of its discharge date on
// when its third party number is 800000000 to 999999999 or 10000 to 200000,
// a dated entry of it lies in the period with the code "1R" or "7R", its
// discharge month is set, its state is "1" and it refers to no other invoice.
//
// "datosh": session key, company directory, path piece, period start and end
// (YYYYMMDD), operator, a year.  Answers as "triage-report" the object
// "receivables-report-export": the list "LISTADO" and the file name "TXT".
#include <string>

#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-entidades.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/receivables-export.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace nu = rec::numeracion;
namespace te = rec::terceros;
namespace cn = rec::cartera_nit;

inline constexpr Item kStart{"period-start", 8};
inline constexpr Item kEnd{"period-end", 8};
inline constexpr Item kOperator{"operator", 4};
inline constexpr Item kYear{"year", 4, true};

// The payer class of a group code.
char payer_class(int group) {
  switch (group) {
    case 21: return '1';
    case 23: return '2';
    case 22: case 24: case 25: case 27: return '3';
    case 30: return '4';
    case 26: return '7';
    case 32: return '8';
    case 28: case 34: return '9';
    default: return '5';
  }
}

// A whole number's magnitude in `n` places, leading zeros as blanks (all
// blank when zero).
std::string edited_whole(const Decimal& v, size_t n) {
  long long m = v.abs().to_int();
  if (m == 0) return std::string(n, ' ');
  return fit(std::string(n, ' ').substr(0, n - std::min(n, std::to_string(m).size())) + std::to_string(m), n);
}

// Each amount of a table added by its whole part, kept in nine digits.
Decimal whole9(const Decimal& total, const Decimal& amount) {
  return kept_in(total + Decimal::whole(amount.to_int()), 9, 0);
}

void work(Request& req) {
  const std::string start(req.item("period-start")), end(req.item("period-end"));
  Record& company = req.company();
  File regcont(req, rec::REGCONT, [&] {
    NameField n(100, req.data_root().name());
    n.append_item(rtrim(req.company_dir()));
    n.append_path_item(rtrim(req.item("path-piece")));
    n.append("KQ-REGCONT.DAT");
    return n;
  }());
  regcont.open_input();
  regcont.next();
  regcont.close();

  // The request's own work file: the operator, the time and its hundredths;
  // held for the request, removed at its end.
  NameField work_name(60, Request::temp_folder());
  work_name.append_item(rtrim(req.item("operator")));
  work_name.append(req.time() + req.time_hundredths().substr(6, 2) + ".TMP");
  File work(req, rec::ARCHIVO_TEMPORAL_CARTERA_NIT, work_name);
  work.remove_at_end = true;
  work.hold();
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  numeracion.open_input();
  terceros.open_input();
  entidades.open_input();
  work.open_output();
  work.close();
  work.open_io();

  Record& h = numeracion.rec;
  h.initialize();
  h.put(nu::FECHA_RET, "19980101");
  if (!numeracion.start(8, Relation::GreaterEqual)) req.fail("KQ-1", "01", req.identifier());
  req.line("{\"receivables-report-export\":{\"LISTADO\":[");
  const bool client = listed_number(Request::setting("receivables-export-client", ""), company.num(rec::usuarios::NIT));
  const char type = company.get(at(297, 1))[0];

  while (numeracion.next()) {
    const Decimal third = h.num(at(21, 10, Kind::Signed));
    if (!((third >= Decimal::whole(800000000) && third <= Decimal::whole(999999999)) ||
          (third >= Decimal::whole(10000) && third <= Decimal::whole(200000))))
      continue;
    bool in_period = false, coded = false;
    for (int k = 1; k <= 35; ++k) {
      const uint32_t e = 2275 + 33 * k;
      const std::string date(h.bytes(e, 8));
      if (date >= start && date <= end) {
        in_period = true;
        if (one_of(h.bytes(e + 8, 2), {"1R", "7R"})) coded = true;
      }
    }
    if (!client || !coded || text_to_unsigned_whole(h.get(at(143, 2))).is_zero() || h.str(nu::ESTADO_NUM) != "1") continue;
    const bool referenced = !text_to_unsigned_whole(h.get(at(729, 6))).is_zero();
    if (referenced && h.get(at(728, 7)) != h.get(nu::LLAVE)) continue;
    const std::string contract = referenced ? "1" : "2";

    // The third party (or its related one), its group and the grouping code.
    Record& t = terceros.rec;
    t.initialize();
    if (!terceros.read_by_key(digits(third.abs().to_int(), 10))) {
      t.initialize();
      t.set(te::GRUPO, 90);
    }
    const Decimal related = t.num(te::NIT_FACTURA);
    if (related > Decimal()) {
      if (!terceros.read_by_key(digits(related.to_int(), 10))) {
        t.initialize();
        t.set(te::GRUPO, 90);
      }
    }
    int group = static_cast<int>(t.num(te::GRUPO).to_int());
    if ((type == '4' || type == '6') && group >= 41 && group <= 46) group = 31;
    const std::string entity(t.get(te::ENTIDAD));
    if (!is_unwritten(entity) && entity != "SIN001") entidades.read_by_key(entity);  // not found: no fault
    const Decimal grouping = t.num(te::NIT_FACTURA).is_zero() ? third.abs() : t.num(te::NIT_FACTURA);
    std::string name = t.str(te::NOMBRE).substr(0, 40);
    replace_all(name, '*', ' ');

    Decimal monthly, income;
    for (int k = 1; k <= 10; ++k) {
      const uint32_t e = 1888 + 20 * k;
      const std::string period(h.bytes(e, 6));
      if (period >= start.substr(0, 6) && period <= end.substr(0, 6))
        monthly = whole9(monthly, h.num(at(e + 6, 14, Kind::Signed, 2)));
    }
    const Decimal value = kept_in(monthly - h.num(at(916, 9, Kind::Signed)), 9, 0);
    for (int k = 1; k <= 35; ++k) {
      const uint32_t e = 2275 + 33 * k;
      const std::string date(h.bytes(e, 8));
      if (date >= start && date <= end && one_of(h.bytes(e + 8, 2), {"1R", "2R", "3R", "4R", "5R", "6R"}))
        income = whole9(income, h.num(at(e + 19, 14, Kind::Signed, 2)));
    }

    Record& w = work.rec;
    w.initialize();
    w.set(cn::AGRUPA, grouping);
    w.put(cn::NOMBRE, name);
    w.set(cn::GRUPO, group);
    w.put(cn::CONTRATO, contract);
    w.put(cn::PERIODO, in_period ? "S" : "N");
    w.set(cn::INGRESOS, income);
    w.set(cn::VALOR, value);
    w.put(cn::FACTURA, h.get(nu::LLAVE));
    req.line("{\"NIT\":\"" + digits(grouping.to_int(), 10) + "\",\"DESCRIPCION\":\"" + fit(name, 40) +
             "\",\"TIPASEGURA\":\"" + std::string(1, payer_class(group)) + "\",\"CONTRATO\":\"" + contract +
             "\",\"ACTIVIDAD\":\"" + digits(group, 2) + "\",\"FACTURA\":\"" + std::string(h.get(nu::LLAVE)) +
             "\",\"VALOR\":\"  " + edited_whole(value, 12) + "\",\"INGRESOS\":\"" + digits(income.abs().to_int(), 12) +
             "\"},");
    const Record fresh = w;
    if (work.read()) {
      w.set(cn::INGRESOS, w.num(cn::INGRESOS) + income);
      w.set(cn::VALOR, w.num(cn::VALOR) + value);
      work.rewrite_must();
    } else {
      w.assign(fresh.bytes());
      work.write_must();
    }
  }
  req.line("{\"OTRO\":\"\"}]");

  // The export file.
  std::string nit = edited_whole(company.num(rec::usuarios::NIT), 10);
  const std::string month_year = end.substr(4, 2) + end.substr(0, 4);  // from the request: checked
  const std::string shown = nit + std::string(company.get(at(60, 1))) + month_year +
                            fit(Request::setting("receivables-export-report-code", "CARTE"), 5) + ".txt";
  NameField file_name(100, Request::export_folder() + shown);
  if (!safe_name_piece(month_year)) file_name.refuse();
  File plano(req, rec::ARCHIVO_PLANO_CARTERA, file_name);
  plano.open_output();
  work.close();
  work.open_input();
  req.line(",\"TXT\":\"" + fit(shown, 26) + "\"");
  while (work.next()) {
    const Record& w = work.rec;
    const Decimal income = w.num(cn::INGRESOS);
    std::string line = edited_whole(w.num(cn::AGRUPA), 10) + "|" + fit(w.get(cn::NOMBRE), 50) + "|" +
                       std::string(1, payer_class(static_cast<int>(w.num(cn::GRUPO).to_int()))) + "|" +
                       std::string(w.get(cn::CONTRATO)) + "|" + fit("NA", 50) + "|" +
                       (income.is_zero() ? fit("0", 12) : edited_whole(income, 12)) + "|" +
                       edited_whole(w.num(cn::VALOR), 12);
    std::string kept;
    for (char c : line)
      if (c != ' ' && c != '\0') kept += c;
    plano.write_line(kept);
  }
  req.line("}}");
  work.close();
  numeracion.close();
  terceros.close();
  entidades.close();
  plano.close();
  req.end_list();
}

const Endpoint kReceivablesReportExport{
    "triage-report",
    {kSessionKey, kCompanyDir, kPathPiece, kStart, kEnd, kOperator, kYear},
    frames::current({.missing = missing::vali(), .company_record = true, .description_names = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_TEMPORAL_CARTERA_NIT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_PLANO_CARTERA},
    {answers::kList},
    "Writes a period's receivables of the configured client by third party into an export file"};
}  // namespace

IPS_MODULE(kReceivablesReportExport)
