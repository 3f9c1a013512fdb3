// bill-header-import-first: the first version of the invoice-header import.
// It reads the outside system's fixed file "EncabezadoFE.csv" of the
// flat-file folder, lines of 277 characters whose fields end at a comma or a
// semicolon (double quotes are dropped), and creates or rewrites the invoice
// header "A" and the invoice number of every line that passes the checks: an
// invoice number, a payer on file, an invoice date written day first.
//
// No session: "datosh" is the company directory alone.  Answers the list
// "NUM-PLANO": one entry per line, then a blank closing entry.
#include <string>

#include "frame/endpoint.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/invoice-header-csv.h"

namespace {
using namespace ips;
namespace nu = rec::numeracion;

// The fields of a line the import uses, as the scanner leaves them: a field
// the line does not reach is blank, its numbers zero.
struct FirstLine {
  std::string number = std::string(6, ' ');        // field 2
  std::string identification = std::string(9, ' ');  // field 3: nine digits
  std::string reference = std::string(7, ' ');     // field 5
  std::string name = std::string(30, ' ');         // field 6
  std::string observations = std::string(180, ' ');  // field 7
  std::string date = std::string(10, ' ');         // field 9: DD?MM?YYYY
  Decimal value = Decimal(0, 2);                   // field 15
};

// The digits of the first 20 characters, right to left, into ten places
// (letters and every other character passed over).
std::string ten_digits(std::string_view text) {
  std::string out(10, '0');
  std::string_view s = text.substr(0, std::min<size_t>(20, text.size()));
  size_t place = 10;
  for (size_t i = s.size(); i > 0 && place > 0; --i)
    if (s[i - 1] >= '0' && s[i - 1] <= '9') out[--place] = s[i - 1];
  return out;
}

void store(FirstLine& l, int field, const std::string& text) {
  switch (field) {
    case 2: l.number = fit(text, 6); break;
    case 3: l.identification = ten_digits(text).substr(0, 9); break;
    case 5: l.reference = fit(text, 7); break;
    case 6: l.name = fit(text, 30); break;
    case 7: l.observations = fit(text, 180); break;
    case 9: {
      l.date = fit(text, 10);
      for (char& c : l.date)
        if (c == ' ' || c == '-') c = '0';
      break;
    }
    case 15: l.value = Decimal::whole(std::stoll(ten_digits(text))).rescaled(2); break;
    default: break;
  }
}

// The scanner: the first 250 characters of the upper-cased line; a field
// ends at "," or ";" (or at 240 characters); the last one is stored only when
// a separator follows it.
FirstLine scan(std::string_view line) {
  FirstLine l;
  const std::string area = upper_ascii(fit(line, 260));
  std::string text;
  int field = 1;
  for (size_t pos = 0; pos < 250 && field <= 16; ++pos) {
    char c = area[pos];
    if (c == '"') continue;
    if (c == ',' || c == ';' || text.size() == 240) {
      store(l, field++, text);
      text.clear();
      continue;
    }
    text += c;
  }
  return l;
}

int month_days(std::string_view mm) {
  if (one_of(mm, {"01", "03", "05", "07", "08", "10", "12"})) return 31;
  if (one_of(mm, {"04", "06", "09", "11"})) return 30;
  if (mm == "02") return 28;
  return 0;
}

std::string entry(std::string_view nro, std::string_view nit, std::string_view fecha, std::string_view error,
                  char last) {
  std::string s = "{\"NROFACT\":\"" + fit(nro, 6) + "\",\"NITENT\":\"" + fit(nit, 10) + "\",\"FECHAFACT\":\"" +
                  fit(fecha, 12) + "\",\"ERROR\":\"" + fit(error, 30) + "\"}" + std::string(1, last);
  replace_all(s, '\0', ' ');
  return s;
}

void work(Request& req) {
  std::string folder = Request::flat_file_folder();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  File plano(req, rec::PLANO_CAR_PRIMERA, NameField(std::max<size_t>(35, folder.size() + 16), folder + "EncabezadoFE.csv"));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  terceros.error_detail = "bill-header-import-first-TER";
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  plano.open_input();
  terceros.open_input();
  numeracion.open_io();
  req.line("{\"NUM-PLANO\":[");

  std::string text;
  while (plano.read_line(&text)) {
    FirstLine l = scan(text);
    std::string code = "00", holder = std::string(40, ' ');
    bool zero = true;
    for (char c : l.number) zero = zero && digit_value(c) == 0;
    if (zero) code = "01";
    terceros.rec.initialize();
    if (terceros.read_by_key("0" + l.identification))
      holder = terceros.rec.str(rec::terceros::NOMBRE).substr(0, 40);
    else
      code = "06";
    const std::string dd = l.date.substr(0, 2), mm = l.date.substr(3, 2), yyyy = l.date.substr(6, 4);
    if (!all_digits(dd) || !all_digits(mm) || !all_digits(yyyy) || std::stoi(yyyy) < 1990 || std::stoi(dd) < 1)
      code = "04";
    const int limit = month_days(mm);
    if (limit == 0 || (all_digits(dd) && std::stoi(dd) > limit)) code = "04";
    if (code != "00") {
      const char* why = code == "01" ? "NUMERO DE FACTURA EN CERO" : code == "04" ? "ERROR EN FECHA DE FACTURA"
                                                                              : "ERROR EN NIT TERCERO";
      req.line(entry(l.number, l.identification, l.date, why, ','));
      continue;
    }

    Record& h = numeracion.rec;
    std::string number = l.number;
    number[5] = as_digit(number[5]);
    h.initialize();
    const bool existing = numeracion.read_by_key("A" + number);
    if (!existing) {
      h.initialize();
      h.put(nu::LLAVE, "A" + number);
      h.put(at(1423, 16), std::string(16, '0'));
    }
    const std::string date = yyyy + mm + dd;
    h.put(nu::CONVENIO_NUM, terceros.rec.str(rec::terceros::CONVENIO));
    h.put(nu::ESTADO_NUM, "1");
    h.put(nu::NIT_NUM, "0" + l.identification);
    h.put(nu::DESCRIP_NUM, holder);
    h.put(nu::PACIENTE_NUM, l.name);
    h.put(nu::IDPAC_NUM, "00000000000001 ");
    h.put(nu::FECHA_ING, date);
    h.put(nu::FECHA_RET, date);
    h.put(at(155, 60), l.observations.substr(0, 60));
    h.put(at(939, 20), l.reference);
    h.put(at(1908, 4), yyyy);
    h.put(at(1912, 2), mm);
    h.set(at(1914, 14, Kind::Signed, 2), l.value);
    if (existing)
      numeracion.rewrite_must();
    else
      numeracion.write_must();
    req.line(entry(l.number, l.identification, l.date, "", ','));
  }
  req.line(entry("", "", "", "", ' '));
  req.line("]}");
  plano.close();
  terceros.close();
  numeracion.close();
  req.end_list();
}

const Endpoint kBillHeaderImportFirst{
    "bill-header-import-first",
    {kCompanyDir},
    frames::kCompanyImport,
    work,
    {&rec::PLANO_CAR_PRIMERA, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION},
    {answers::kList},
    "Imports invoice headers from the first header layout \"EncabezadoFE.csv\""};
}  // namespace

IPS_MODULE(kBillHeaderImportFirst)
