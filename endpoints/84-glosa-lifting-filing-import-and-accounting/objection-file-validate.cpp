// objection-file-validate: the first step of a payer's glosa file import.
// The file lies in the temp folder under the name the request gives; its
// rows are checked one by one against the invoice headers, the patients, the
// glosa reasons and the glosas, and each row that passes is added to the
// validated glosa work file (one record per invoice, patient and reason, the
// values of the rows of one key summed).  The answer names the work file
// ("NOMBRE_TEM", which the front end posts back to objection-file-commit)
// and lists the rejected rows with the text of the first check each failed.
// Import kind "2" answers glosas already recorded (accepted and supported
// values and a response text); any other kind brings new glosas.
//
// A row is put into capitals, must begin with a month's name ("ENER" ...
// "DICI") and must close its 27th column with "FIN"; either fault stops the
// import at that row.  Only the first 998 characters of a row are taken
// apart; double quotes are dropped; number columns keep their digits.
//
// Where the system left it open or plainly wrong: a value written with a
// decimal separator followed by one or two final digits ("12.50", "80,5")
// reads its decimals as decimals, not as more whole pesos: zero decimals
// give the whole pesos, other decimals reject the row ("ERROR VALOR GLOSA"
// for the glosa value, "ERROR VALOR ACEPTADO" for the accepted or supported
// value); a failed operation on the work file is answered (its status, name
// and this identifier), never a row lost; an empty control file gives the
// current year as the latest process year.  The work file is made only
// while no file has its name; a name that is taken moves to the next second.
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-glosa-validada.h"
#include "records/archivo-terceros.h"
#include "records/plano-glosa.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace v = rec::glosa_validada;

constexpr const char* kIdentifier = "objection-file-validate";
constexpr const char* kAnyPayer = "0000000099";
constexpr int kObjectionInvoiceKey = 2;  // the glosas' invoice-and-patient key

// ---- a row --------------------------------------------------------------------------

// A value column read by digit extraction, and whether its text ended in a
// decimal separator with one or two digits that are not zero.
struct Amount {
  Decimal value;
  bool bad_decimals = false;
};

// The digits among the first 20 characters of a column (letters count as
// blanks), at most 15 from the right, as a 15-digit text.
std::string extracted_digits(std::string_view column) {
  std::string s = fit(column.substr(0, std::min<size_t>(column.size(), 20)), 20);
  std::string out;
  for (size_t i = s.size(); i-- > 0 && out.size() < 15;)
    if (s[i] >= '0' && s[i] <= '9') out.insert(out.begin(), s[i]);
  return std::string(15 - out.size(), '0') + out;
}

// A value column: a final "." or "," with one or two digits after it is the
// decimal point; any other separator is a thousands separator.
Amount amount_of(std::string_view column) {
  std::string s = fit(column.substr(0, std::min<size_t>(column.size(), 20)), 20);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = ' ';
  const std::string_view t = rtrim(s);
  Amount a;
  std::string_view whole = t;
  for (size_t decimals : {size_t(1), size_t(2)}) {
    if (t.size() <= decimals) continue;
    const std::string_view tail = t.substr(t.size() - decimals);
    const char separator = t[t.size() - decimals - 1];
    if ((separator != '.' && separator != ',') || !all_digits(tail)) continue;
    whole = t.substr(0, t.size() - decimals - 1);
    a.bad_decimals = tail.find_first_not_of('0') != std::string_view::npos;
    break;
  }
  const std::string d = extracted_digits(whole);
  a.value = Decimal::whole(std::stoll(d.substr(3)));  // the last 12 digits, whole pesos
  return a;
}

struct Row {
  std::string month = fit("", 10), year = fit("", 4), filing = fit("", 10), second_date = fit("", 10);
  std::string reference = fit("", 20), prefix = " ", number = "000000", patient = std::string(15, '0');
  std::string text = fit("", 800), reason = fit("", 3), response = fit("", 800), end = fit("", 3);
  Amount objected, accepted, supported;

  std::string invoice_key() const { return prefix + number; }
};

// The row taken apart: its first 998 characters, double quotes dropped, a
// comma closing each column; columns 23 to 25 only with import kind "2".
Row split(std::string_view line, bool answers) {
  Row r;
  std::string value;
  int column = 1;
  auto store = [&] {
    switch (column) {
      case 1: r.month = fit(value, 10); break;
      case 2: r.year = fit(value, 4); break;
      case 3: r.filing = fit(value, 10); break;
      case 4: r.second_date = fit(value, 10); break;
      case 9: r.reference = fit(value, 20); break;
      case 10: r.prefix = fit(value, 1); break;
      case 11: r.number = extracted_digits(value).substr(9); break;
      case 13: r.patient = extracted_digits(value); break;
      case 20: r.text = fit(value, 800); break;
      case 21: r.reason = fit(value, 3); break;
      case 22: r.objected = amount_of(value); break;
      case 23: if (answers) r.accepted = amount_of(value); break;
      case 24: if (answers) r.supported = amount_of(value); break;
      case 25: if (answers) r.response = fit(value, 800); break;
      case 27: r.end = fit(value, 3); break;
      default: break;
    }
  };
  for (size_t i = 0; i < std::min(line.size(), rec::plano_glosa::kSplit) && column <= rec::plano_glosa::kColumns; ++i) {
    const char c = line[i];
    if (c == '"') continue;
    if (c == ',') {
      store();
      value.clear();
      ++column;
      continue;
    }
    value += c;
  }
  return r;
}

bool is_month(std::string_view four) {
  for (const char* m : {"ENER", "FEBR", "MARZ", "ABRI", "MAYO", "JUNI", "JULI", "AGOS", "SEPT", "OCTU", "NOVI", "DICI"})
    if (four == m) return true;
  return false;
}

// A filing date "DD?MM?AAAA": digits, a month 01 to 12, a day of that month
// (February 29 in every year).
bool filing_date_ok(std::string_view d) {
  const std::string_view day = d.substr(0, 2), month = d.substr(3, 2), year = d.substr(6, 4);
  if (!all_digits(day) || !all_digits(month) || !all_digits(year)) return false;
  const int m = std::stoi(std::string(month)), dd = std::stoi(std::string(day));
  static constexpr int kLast[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m >= 1 && m <= 12 && dd >= 1 && dd <= kLast[m - 1];
}

// ---- the validation -------------------------------------------------------------------

struct Validation {
  Request& req;
  JsonList& list;
  File& plano;
  File& temp;
  File& pacientes;
  File& numeracion;
  File& motivos;
  File& glosas;
  const std::string latest_year;
  const Decimal payer;  // the payer checked, when one is named
  const bool answers = req.item("import-kind") == "2";
  const std::string payer_item = fit(req.item("payer-code"), 10);
  const bool any_payer = payer_item == kAnyPayer;

  void run() {
    std::string line;
    long long number = 0;
    while (plano.read_line(&line)) {
      if (++number == 1) continue;  // the header line
      std::string row = upper_ascii(fit(line, 2004));
      if (!is_month(std::string_view(row).substr(0, 4)))
        req.fail("KQ-2", "MES MAL DIGITADO EN LA FILA: " + row_number(number), row.substr(0, 4));
      Row r = split(std::string_view(row).substr(0, 2000), answers);
      if (r.end != "FIN")
        req.fail("KQ-2", "ESTRUCTURA DEL PLANO INCORRECTA EN LA FILA: " + row_number(number), r.end);
      const std::string message = checked(r);
      if (message.empty())
        add(r);
      else
        reject(r, message);
    }
    // The closing object, then the end of both lists.
    list.close_line(error_object(Row{}, "", std::string(15, '0')), "]}]}");
  }

  static std::string row_number(long long n) { return fit(edit(Decimal::whole(n), "ZZZZZZZZZZZZZZZ"), 15); }

  // The message of the first check the row fails; empty when it passes.
  std::string checked(Row& r) {
    if (!all_digits(r.year) || r.year < "2000" || r.year > latest_year) return "ERROR EN ANO DE PROCESO";
    if (!filing_date_ok(r.filing)) return "ERROR EN FECHA RADICACION";
    if (r.objected.bad_decimals) return "ERROR VALOR GLOSA";
    if (r.accepted.bad_decimals || r.supported.bad_decimals) return "ERROR VALOR ACEPTADO";
    if (answers && r.accepted.value > r.objected.value) return "VALOR ACEPTADO MAYOR A VALOR GLOSA";
    if (answers && r.supported.value > r.objected.value) return "VALOR SOPORTADO MAYOR A VALOR GLOSA";
    if (r.prefix[0] < 'A' || r.prefix[0] > 'Z' || r.prefix == "C" || r.prefix == "E") return "ERROR EN PREFIJO FACTURA";
    if (!numeracion.read_by_key(r.invoice_key())) return "ERROR FACTURA NO EXISTE";
    const Record& h = numeracion.rec;
    if (is_blank(h.get(n::CUFE_NUM)) && r.prefix != "Z") return "FACTURA NO TIENE CUFE";
    if (r.prefix != "A") r.patient = h.str(n::IDPAC_NUM);
    if (!any_payer && h.num(n::NIT_NUM) != payer) return "ERROR FACTURA DE OTRA ENTI";
    if (h.get(n::ESTADO_NUM) != "1") return "ERROR FACTURA ABIERTA";
    if (!pacientes.read_by_key(r.patient)) return "ERROR PACIENTE NO EXISTE";
    if (!motivos.read_by_key(r.reason)) return "ERROR CODIGO MOTIVO GLOSA";
    if (!answers && r.objected.value.is_zero()) return "ERROR VALOR GLOSA";
    const Decimal balance = balance_of(h);
    if (balance.is_zero()) return "ERROR CARTERA EN CERO";
    if (r.objected.value > balance) return "ERROR VALOR ACEPTADO";
    glosas.rec.put(rec::glosas::CTA_PACIENTE, r.invoice_key() + r.patient);
    const bool recorded = glosas.start(kObjectionInvoiceKey, Relation::Equal);
    if (answers && !recorded) return "ERROR GLOSA NO EXISTE!";
    if (!answers && recorded) return "ERROR GLOSA YA EXISTE!";
    return "";
  }

  // The invoice's receivable: its value table and its entries, each sum in
  // whole pesos (the cents of the running sum dropped after each addition),
  // less its deducted value.
  static Decimal balance_of(const Record& h) {
    Decimal values, entries;
    for (int i = 1; i <= n::kValueEntries; ++i) values = (values + h.num(n::VLR_FACT(i))).rescaled(0);
    for (int i = 1; i <= n::kPayments; ++i) entries = (entries + h.num(n::VLR_ABON(i))).rescaled(0);
    return kept_in(values + entries - h.num(n::COPAGOS_NUM), 15, 0);
  }

  // A row that passed: a new record of its key, or its values added to the
  // record of the key.
  void add(const Row& r) {
    Record& w = temp.rec;
    std::string reason = r.reason;
    reason[2] = as_digit(reason[2]);
    w.initialize();
    w.put(v::CTA, r.invoice_key());
    w.put(v::PACIENTE, r.patient);
    w.put(v::MOTIVO, reason);
    if (temp.read()) {
      w.set(v::VLR_GLOSA, w.num(v::VLR_GLOSA) + r.objected.value);
      if (answers) {
        w.set(v::VLR_ACEPTADO, w.num(v::VLR_ACEPTADO) + r.accepted.value);
        w.set(v::VLR_SOPORTADO, w.num(v::VLR_SOPORTADO) + r.supported.value);
      }
      temp.rewrite_must();
      return;
    }
    w.initialize();
    w.put(v::CTA, r.invoice_key());
    w.put(v::PACIENTE, r.patient);
    w.put(v::MOTIVO, reason);
    w.set(v::NIT, numeracion.rec.num(n::NIT_NUM));
    w.put(v::ANO, r.year);
    w.put(v::FECHA_RADICACION, r.filing.substr(6, 4) + r.filing.substr(3, 2) + r.filing.substr(0, 2));
    w.put(v::REFERENCIA, r.reference);
    w.put(v::TEXTO_GLOSA, r.text);
    w.set(v::VLR_GLOSA, r.objected.value);
    if (answers) {
      w.set(v::VLR_ACEPTADO, r.accepted.value);
      w.set(v::VLR_SOPORTADO, r.supported.value);
      w.put(v::TEXTO_RESPUESTA, r.response);
    }
    temp.write_must();
  }

  static std::string error_object(const Row& r, std::string_view message, const std::string& value) {
    JsonElement e;
    e.pair("FACTURA", r.prefix == " " && r.number == "000000" && message.empty() ? fit("", 7) : r.invoice_key(), 7)
        .pair("PACIENTE", message.empty() ? fit("", 15) : r.patient, 15)
        .pair("VALOR", value, 15)
        .pair("FECHA", r.second_date, 10)
        .pair("MOTIVO", r.reason, 3)
        .pair("MENSAJE_ERROR", message, 40);
    return e.closed();
  }

  void reject(const Row& r, const std::string& message) {
    list.send(error_object(r, message, digits(r.objected.value.to_int(), 15)));
    list.send(",");
  }
};

// The latest process year: 2000 and the control record's year, the current
// year when the file holds no record.
std::string latest_process_year(Request& req) {
  File regcont(req, rec::REGCONT, req.company_name(rec::REGCONT.default_name));
  std::string year = req.now14().substr(0, 4);
  if (regcont.try_open(OpenMode::Input).ok()) {
    regcont.rec.clear();
    if (regcont.next()) year = digits(2000 + regcont.rec.num(rec::regcont::ANO).to_int(), 4);
    regcont.close();
  }
  return year;
}

// The work file "AAAA-GL-hhmmss.TMP" of the temp folder, made empty under
// the first such name from the request's second on that no file has.
NameField new_work_file(Request& req, File& temp, std::string* short_name) {
  std::string hhmmss = req.now14().substr(8, 6);
  for (int tries = 0; tries < 86400; ++tries) {
    NameField name = joined_work_file_name(Request::temp_folder(), {fit(req.item("operator-code"), 4), "-GL-", hhmmss},
                                           ".TMP", 35);
    temp.name = name;
    temp.hold();
    const Status s = temp.try_open(OpenMode::Input);
    if (s == files::status::kMissing) {
      temp.open_output();
      temp.close();
      temp.release_hold();
      *short_name = fit(req.item("operator-code"), 4) + "-GL-" + hhmmss + ".TMP";
      return name;
    }
    temp.check(s);
    temp.close();
    temp.release_hold();
    // The next second.
    const long long t = std::stoll(hhmmss.substr(0, 2)) * 3600 + std::stoll(hhmmss.substr(2, 2)) * 60 +
                        std::stoll(hhmmss.substr(4, 2)) + 1;
    hhmmss = digits((t / 3600) % 24, 2) + digits((t / 60) % 60, 2) + digits(t % 60, 2);
  }
  req.fail("KQ-2", "ERROR EN ARCHIVO TEMPORAL", kIdentifier);
}

void work(Request& req) {
  const std::string latest_year = latest_process_year(req);

  File plano(req, rec::PLANO_GLOSA, file_in_folder(Request::temp_folder(), req.item("glosa-file"), 51));
  if (!plano.open_input_or_missing()) req.fail("KQ-2", "ARCHIVO NO SE ENCONTRO EN SERVIDOR !", plano.name.field());

  Decimal payer;
  if (fit(req.item("payer-code"), 10) != kAnyPayer) {
    File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
    terceros.open_input();
    std::string key = fit(req.item("payer-code"), 10);
    key[9] = as_digit(key[9]);
    terceros.rec.put(rec::terceros::NIT, key);
    if (!terceros.read()) req.fail_kq1("Tercero no se encontro !", kIdentifier);
    payer = terceros.rec.num(rec::terceros::NIT);
    terceros.close();
  }

  JsonList list = JsonList::opened_with(req, "{\"INFO\":[", {.close_on_same_line = true});
  File temp(req, rec::ARCHIVO_TEMPORAL_GLOSA_VALIDADA);
  std::string short_name;
  new_work_file(req, temp, &short_name);
  list.send("{\"NOMBRE_TEM\":\"" + fit(json_text(short_name), 35) + "\",\"ERRORES\":[");

  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File motivos(req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name));
  File glosas(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  pacientes.open_input();
  numeracion.open_input();
  motivos.open_input();
  glosas.open_input();
  temp.open_io();
  Validation{req, list, plano, temp, pacientes, numeracion, motivos, glosas, latest_year, payer}.run();
  plano.close();
  temp.close();
  pacientes.close();
  numeracion.close();
  motivos.close();
  glosas.close();
  req.end_list();
}

constexpr FrameBuild validate_frame() {
  FrameBuild b = frames::current({.session_equal = true,
                                  .create = ConfigCreate::WriteOnUpdate,
                                  .create_sets_dot = true,
                                  .missing = missing::kq2_identified(),
                                  .company_record = true});
  b.config_test = false;
  return b;
}

const Endpoint kObjectionFileValidate{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"unused", 9}, {"operator-code", 4}, {"glosa-file", 35}, {"payer-code", 10},
     {"import-kind", 1}},
    validate_frame(),
    work,
    {&rec::REGCONT, &rec::PLANO_GLOSA, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_GLOSA_VALIDADA,
     &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_MOTIVOS_GLOSA, &rec::ARCHIVO_GLOSAS},
    {answers::kList},
    "Checks a payer's comma-separated objection file row by row"};

}  // namespace

IPS_MODULE(kObjectionFileValidate)
