// receivables-csv-load: loads a receivables file as invoice headers owed to
// the company.  The file (a bare name in the flat-file folder) holds one
// invoice a line: the paying entity's name and NIT, the invoice reference,
// its value, the invoice date, the filing date (DD/MM/YYYY), a second amount
// and a third date.  A line that passes its checks creates its invoice
// header in state "1" under the company's prefix letter (the setting
// receivables-load-prefixes; "Z" for a company it does not name) and its
// third party when missing; an invoice already on file is loaded once more
// under the prefix "X", and one on file under both is listed and written
// nowhere.  Existing records are never changed.  The load commits a
// thousand lines at a time and counts them in a mark beside the file while
// it runs ("...CARGADO", frame/load_marker.h), removed at its end: a request
// after a crash loads only the lines the run cut short did not, and a later
// one loads the file again as ever.
//
// No session: "datosh" is the company directory, a path piece and the file's
// name.  Answers the list "ERRORES": one object per line with its result
// code ("0" loaded, "1" no invoice number, "4" the invoice date, "5" the
// filing date, "9" the key on file), closed by a copy of the last object.
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "frame/load_marker.h"
#include "frame/setting_lists.h"
#include "records/archivo-cargado.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/invoice-detail-csv.h"
#include "records/plano-car.h"

namespace {
using namespace ips;
namespace nu = rec::numeracion;

inline constexpr Item kFileName{"file-name", 50};
constexpr long kLinesPerStep = 1000;

// One line: the eight fields and their values.
struct Receivable {
  std::string name, nit, number, invoice_date, filing_date, third_date;
  Decimal value, second;
};

Receivable read_line(std::string_view raw) {
  const std::string area = upper_ascii(fit(raw, 277));
  std::vector<std::string> f(8);
  size_t pos = 0;
  for (int i = 0; i < 8; ++i) {
    size_t comma = area.find(',', pos);
    f[i] = area.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  Receivable r;
  r.name = fit(f[0], 40);
  r.nit = digits(rec::written_amount(fit(f[1], 10)).abs().to_int() % 10000000000LL, 10);
  std::string ref = fit(f[2], 7);
  for (char& c : ref)
    if (one_of(c, "PGCX")) c = ' ';
  r.number = digits(rec::written_amount(ref).abs().to_int() % 1000000, 6);
  r.value = kept_in(rec::written_amount(fit(f[3], 16)), 14, 2);
  r.invoice_date = fit(f[4], 10);
  r.filing_date = fit(f[5], 10);
  if (is_unwritten(r.filing_date)) r.filing_date = "00 00 0000";
  r.second = Decimal::whole(rec::written_amount(fit(f[6], 16)).abs().to_int() % 10000000000LL);
  r.third_date = fit(f[7], 10);
  return r;
}

int number_or(std::string_view s, int none) { return all_digits(s) ? std::stoi(std::string(s)) : none; }

// The invoice date: digits, a year from 1990, a day of its month (February 29).
bool invoice_date_ok(const std::string& d) {
  const int day = number_or(d.substr(0, 2), -1), month = number_or(d.substr(3, 2), -1), year = number_or(d.substr(6, 4), -1);
  if (day < 0 || month < 0 || year < 0 || year < 1990 || day == 0 || month < 1 || month > 12) return false;
  static const int kLast[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= kLast[month];
}

// The filing date: digits, a month to 12, a day of its month (February 28,
// the month 00 only with the day 00); the zero date passes.
bool filing_date_ok(const std::string& d) {
  const int day = number_or(d.substr(0, 2), -1), month = number_or(d.substr(3, 2), -1), year = number_or(d.substr(6, 4), -1);
  if (day < 0 || month < 0 || year < 0 || month > 12 || day > 31) return false;
  static const int kLast[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= kLast[month];
}

std::string yyyymmdd(const std::string& d) {
  std::string out = d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2);
  for (char& c : out) c = as_digit(c);
  return out;
}

// The list object of a line: 135 characters.
std::string object(std::string_view code, const Receivable& r, bool with_value) {
  std::string s = "{\"ERROR\":\"" + fit(code, 1) + "\",\"NRO_FACT\":\"" + fit(r.number, 6) + "\",\"FECHA_FACT\":\"" +
                  fit(r.invoice_date, 10) + "\",\"FECHA_RAD\":\"" + fit(r.filing_date, 10) + "\",\"NIT_ENT\":\"" +
                  fit(r.nit, 10) + "\",\"VALOR\":  \"" +
                  (with_value ? edited_amount(r.value, 12) : std::string(15, ' ')) + "\"}";
  replace_all(s, '\0', ' ');
  return s;
}

// The company's prefix letter: "TAXNUMBER:LETTER" pairs separated by ",".
std::string prefix_of(const Decimal& nit) {
  std::string table = Request::setting("receivables-load-prefixes", "");
  size_t start = 0;
  while (start < table.size()) {
    size_t end = table.find(',', start);
    if (end == std::string::npos) end = table.size();
    std::string_view pair = trim(std::string_view(table).substr(start, end - start));
    size_t colon = pair.find(':');
    if (colon != std::string_view::npos && listed_number(pair.substr(0, colon), nit)) return fit(trim(pair.substr(colon + 1)), 1);
    start = end + 1;
  }
  return "Z";
}

void work(Request& req) {
  // The file: a bare name in the flat-file folder (no folder of the request).
  std::string folder = Request::flat_file_folder();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  NameField name(std::max<size_t>(50, folder.size() + 50), folder);
  name.append_item(rtrim(req.item("file-name")));
  File plano(req, rec::PLANO_CAR, name);
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  LoadMarker marker(req, plano.name);
  marker.refuse_when_loaded();
  plano.open_input();
  terceros.open_io();
  numeracion.open_io();
  marker.keep_progress_in(numeracion);
  req.line("{\"ERRORES\":[");
  const std::string prefix = prefix_of(req.company().num(rec::usuarios::NIT));

  std::string text, last = object(" ", Receivable{}, false);
  auto send = [&](const std::string& o) {
    req.line(o);
    req.line(",");
    last = o;
  };
  while (plano.read_line(&text)) {
    if (marker.lines() > 0 && marker.lines() % kLinesPerStep == 0) marker.step();
    marker.add(text);
    if (marker.stored_before()) continue;  // loaded by a run cut short
    const Receivable r = read_line(text);
    std::string code = "0";
    if (text_to_unsigned_whole(r.number).is_zero()) code = "1";
    if (!invoice_date_ok(r.invoice_date)) code = "4";
    if (!filing_date_ok(r.filing_date)) code = "5";
    if (code != "0") {
      send(object(code, r, false));
      continue;
    }
    Record& h = numeracion.rec;
    h.initialize();
    std::string key = prefix + r.number;
    if (numeracion.read_by_key(key)) {
      send(object("9", r, true));
      h.initialize();
      if (numeracion.read_by_key("X" + r.number)) continue;  // loaded under both already: listed, not written
      key = "X" + r.number;
    }
    h.initialize();
    h.put(nu::LLAVE, key);
    h.put(nu::CONVENIO_NUM, "SO");
    h.put(nu::ESTADO_NUM, "1");
    h.put(nu::NIT_NUM, r.nit);
    h.put(nu::DESCRIP_NUM, r.name);
    h.put(nu::IDPAC_NUM, "0000000000001  ");
    h.put(nu::FECHA_ING, yyyymmdd(r.invoice_date));
    h.put(nu::FECHA_RET, yyyymmdd(r.invoice_date));
    h.put(nu::FECHA_PRE, yyyymmdd(r.filing_date));
    h.set(at(739, 9, Kind::Unsigned), r.second);
    h.put(at(931, 8), yyyymmdd(r.third_date));
    h.put(at(1908, 6), yyyymmdd(r.invoice_date).substr(0, 6));
    h.set(at(1914, 14, Kind::Signed, 2), r.value);
    numeracion.write_must();
    Record& t = terceros.rec;
    t.initialize();
    if (!terceros.read_by_key(r.nit)) {
      t.initialize();
      t.put(rec::terceros::NIT, r.nit);
      t.put(rec::terceros::NOMBRE, r.name);
      terceros.write_must();
    }
    send(object("0", r, true));
  }
  req.line(last + "]}");
  plano.close();
  terceros.close();
  numeracion.close();
  marker.remove();
  req.end_list();
}

const Endpoint kReceivablesCsvLoad{
    "receivables-csv-load",
    {kCompanyDir, kPathPiece, kFileName},
    frames::no_session_import({.create = ConfigCreate::WriteOnUpdate,
                               .create_sets_dot = true,
                               .missing = missing::kq2_identified(missing::kUser),
                               .company_record = true}),
    work,
    {&rec::PLANO_CAR, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_CARGADO},
    {answers::kList},
    "Loads a receivables CSV as invoice headers with their missing third parties"};
}  // namespace

IPS_MODULE(kReceivablesCsvLoad)
