// ordered-vs-billed-report: for the clinical-history folios of one patient,
// or of every patient ("id_paci" "99"), dated from "fecha_inicio" to
// "fecha_fin", what the professionals ordered in the folio's evolutions
// ("formulado": drugs, laboratory, imaging, medical orders, consultations)
// beside what was billed to the patient in the service vouchers
// ("facturado"), as the document {"DATOS":[ folio objects ]}.
// "filtrar_hc_sin_fact" "S" takes the folios without invoice and every
// voucher of the patient from the folio's date to "fecha_fin"; "N" the
// folios with an invoice and only the vouchers of that invoice; anything
// else takes no folio.  "tipo_formu" keeps the orders of one type, or all
// ("*"); incapacities are never listed.  "id_medico" and "unserv" are read
// and narrow nothing.
//
// A folio whose patient has no voucher keeps an empty "facturado" list and
// the report goes on: a folio ordered and not billed is what the report
// shows.  "programa-id" is "pc"; a file error carries the file's number.
//
// The older build (ordered-billed-older, IPS_ORDERED_BILLED_OLDER) reads no
// invoice filter and takes every folio of the range; it sends the folio
// objects with their ordered lists only, then one object per patient of the
// folios (from the work file, in identification order) with the patient's
// vouchers from "fecha_inicio" on in the company's one voucher file, every
// line named from the article master; it lists incapacities ("INCAPACIDAD",
// named from the medical orders catalogue) and has no "nro_factura".  It
// answers "history-order-audit", and "ordered-vs-billed-report" on errors.
//
// Every line goes through the answer-line conversion with the blank
// squeeze; stored values pass the JSON value rule.
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "vouchers/kept_class_files.h"
#include "vouchers/voucher_file.h"
#include "frame/work_names.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-formula.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-pos.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-temporal-hc.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/maestro-articulos.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace hc = rec::historia_clinica;
namespace ev = rec::evolucion_historia;
namespace fs = rec::factura_servicios;
namespace p = rec::pacientes;

#ifdef IPS_ORDERED_BILLED_OLDER
constexpr bool kOlder = true;
constexpr const char* kIdentifier = "history-order-audit";
#else
constexpr bool kOlder = false;
constexpr const char* kIdentifier = "pc";
#endif
// The detail of the older build's errors.
constexpr const char* kOlderErrors = "ordered-vs-billed-report";

// The detail of a file's error answers: its number in the report, or the
// older build's one detail.
std::string file_detail(int number) { return kOlder ? kOlderErrors : std::to_string(number); }

// ---- the request ----------------------------------------------------------------

struct Filters {
  std::string patient;   // 15
  bool every = false;    // "99" and 13 blanks
  long long from = 0;    // fecha_inicio, YYYYMMDD as a number
  long long to = 0;      // fecha_fin
  std::string type;      // tipo_formu, 1
  std::string invoiced;  // filtrar_hc_sin_fact, 1 ("S", "N")
};

Filters read_filters(Request& req) {
  Filters f;
  f.patient = req.field("id_paci", 15);
  f.every = f.patient == fit("99", 15);
  req.field("id_medico", 10);  // read, narrows nothing
  f.from = text_to_unsigned_whole(req.field("fecha_inicio", 8)).to_int() % 100000000;
  f.to = text_to_unsigned_whole(req.field("fecha_fin", 8)).to_int() % 100000000;
  req.field("unserv", 2);  // read, narrows nothing
  f.type = req.field("tipo_formu", 1);
  if (!kOlder) f.invoiced = req.field("filtrar_hc_sin_fact", 1);
  return f;
}

// ---- the answer lines ---------------------------------------------------------------

struct Report {
  Request& req;
  bool folio_sent = false;  // the folio flag
  bool item_sent = false;   // the item flag of the open list

  void send(std::string_view text) { req.line(routines::convert_answer_line(text, routines::line_form::kSqueezed)); }
  // The separator of the next folio object.
  char folio_separator() { return std::exchange(folio_sent, true) ? ',' : ' '; }
  // The separator of the next item of the open list.
  char item_separator() { return std::exchange(item_sent, true) ? ',' : ' '; }
  void open_list(std::string_view opening) {
    send(opening);
    item_sent = false;
  }
};

// The folio template: its sixteen values, reset before each folio.
struct FolioValues {
  std::string tipo_id, id, llave, apel1, apel2, nom1, nom2, eps, descrip_eps;
  std::string eps_fact = "0000000000", descrip_eps_fact, fecha = "00000000", hora = "0000", unserv = "00";
  std::string descrip_unserv, factura;

  std::string line(char separator) const {
    JsonElement e;
    e.pair("tipo_id_paci", tipo_id, 3)
        .pair("id_paci", id, 15)
        .pair("llave_hc", llave, 23)
        .pair("primer_apel_paci", apel1, 15)
        .pair("segundo_apel_paci", apel2, 15)
        .pair("primer_nom_paci", nom1, 12)
        .pair("segundo_nom_paci", nom2, 12)
        .pair("eps_paci", eps, 6)
        .pair("descrip_eps_paci", descrip_eps, 30)
        .pair("eps_fact", eps_fact, 10)
        .pair("descrip_eps_fact", descrip_eps_fact, 30)
        .pair("fecha", fecha, 8)
        .pair("hora", hora, 4)
        .pair("unserv", unserv, 2)
        .pair("descrip_unserv", " " + descrip_unserv, 31)
        .pair("factura", factura, 7);
    return separator + e.pairs() + ",";
  }
};

std::string ordered_item(char separator, std::string_view cod, std::string_view descrip, std::string_view metodo,
                         std::string_view manejo, std::string_view cant) {
  JsonElement e;
  e.pair("cod", cod, 13).pair("descrip", descrip, 30).pair("metodo", metodo, 20).pair("manejo", manejo, 20).pair(
      "cant_formu", cant, 6);
  return separator + e.closed();
}

std::string billed_item(char separator, std::string_view cod, std::string_view descrip, std::string_view voucher,
                        std::string_view invoice, std::string_view cant) {
  JsonElement e;
  e.pair("cod", cod, 15).pair("descrip", descrip, 30).pair("comprobante", voucher, 9);
  if (!kOlder) e.pair("nro_factura", invoice, 7);
  e.pair("cant_fact", cant, 16);
  return separator + e.closed();
}

// ---- the files ------------------------------------------------------------------------

struct Files {
  Request& req;
  File temporal, historia, pos, lab, imag, ord, cons, pacientes, profesionales, entidades, terceros, articulos,
      unid_serv;
  std::optional<File> cups;      // not in the older build
  std::optional<File> facturas;  // the older build's one voucher file

  explicit Files(Request& r)
      : req(r),
        temporal(r, rec::ARCHIVO_TEMPORAL_HC,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", r.item("operator"), r.now14(),
                                              ".TMP")),
        historia(r, rec::HISTORIA_CLINICA, r.data_name(rec::HISTORIA_CLINICA.default_name)),
        pos(r, rec::ARCHIVO_POS, r.data_name(rec::ARCHIVO_POS.default_name)),
        lab(r, rec::ARCHIVO_FORMULA_LAB, r.data_name(rec::ARCHIVO_FORMULA_LAB.default_name)),
        imag(r, rec::ARCHIVO_FORMULA_IMAG, r.data_name(rec::ARCHIVO_FORMULA_IMAG.default_name)),
        ord(r, rec::ARCHIVO_FORMULA_ORD, r.data_name(rec::ARCHIVO_FORMULA_ORD.default_name)),
        cons(r, rec::ARCHIVO_FORMULA_CONS, r.data_name(rec::ARCHIVO_FORMULA_CONS.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        profesionales(r, rec::ARCHIVO_PROFESIONALES, r.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
        entidades(r, rec::ARCHIVO_ENTIDADES, r.data_name(rec::ARCHIVO_ENTIDADES.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        unid_serv(r, rec::ARCHIVO_UNID_SERV, r.company_name(rec::ARCHIVO_UNID_SERV.default_name)) {
    if (!kOlder) cups.emplace(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name));
    if (kOlder) facturas.emplace(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r));
    temporal.remove_at_end = true;
    temporal.error_detail = kOlder ? kOlderErrors : kIdentifier;
    const std::pair<File*, int> numbered[] = {{&historia, 4},       {&pacientes, 7}, {&profesionales, 8}, {&pos, 9},
    {&lab, 10},           {&imag, 11},     {&ord, 12},          {&cons, 13},
    {&terceros, 14},      {&entidades, 15}, {&articulos, 16},   {&unid_serv, 17}};
    for (auto [f, n] : numbered) f->error_detail = file_detail(n);
    if (cups) cups->error_detail = file_detail(18);
    if (facturas) facturas->error_detail = file_detail(6);
  }

  void open() {
    temporal.open_output();
    temporal.close();
    temporal.open_io();
    for (File* f : {&historia, &pos, &lab, &imag, &ord, &cons, &pacientes, &profesionales, &entidades, &terceros,
                    &articulos, &unid_serv})
      f->open_input();
    if (cups) cups->open_input();
    if (facturas) facturas->open_input();
  }
  void close() {
    for (File* f : {&historia, &pos, &lab, &imag, &ord, &cons, &pacientes, &profesionales, &entidades, &terceros,
                    &articulos, &unid_serv, &temporal})
      if (f->is_open()) f->close();
    if (cups && cups->is_open()) cups->close();
    if (facturas && facturas->is_open()) facturas->close();
    for (auto& [year, y] : years)
      if (y->is_open()) y->close();
    classes.close();
  }

  // The files each folio reads again (the evolutions of each year, the
  // eight voucher class files): opened when a folio first needs them and
  // kept open until the run ends, so that every folio costs its reads only.
  std::map<int, std::unique_ptr<File>> years;
  KeptClassFiles classes;

  // The evolution file of `year` open for input; null while it is missing
  // (the open is tried again for the next folio that needs it).
  File* year_file(int year) {
    std::unique_ptr<File>& y = years[year];
    if (!y) {
      y = std::make_unique<File>(
          req, rec::EVOLUCION_HISTORIA,
          req.data_name(replace_text(rec::EVOLUCION_HISTORIA.default_name, "X1", digits(year % 100, 2))));
      y->error_detail = file_detail(5);
    }
    if (!y->is_open() && !y->open_input_or_missing()) return nullptr;
    return y.get();
  }
  // The voucher class file `n` ('0' to '7') open for input.
  File& class_file(char n) {
    return classes.input(n, [&] {
      auto c = std::make_unique<File>(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, n));
      c->error_detail = file_detail(6);
      return c;
    });
  }

  // The first 30 characters of the name a catalogue holds under `key`;
  // blank when it holds none.
  static std::string name_in(File& f, std::string_view key, const Field& name) {
    if (!f.read_by_key(key)) return std::string(30, ' ');
    return f.rec.str(name).substr(0, 30);
  }
};

// ---- the folio's patient and data ----------------------------------------------------------

// The patient's type and names; a missing patient has the identification as
// first surname and everything else blank.
void fill_patient(Files& f, std::string_view id, FolioValues& v) {
  Record& pa = f.pacientes.rec;
  if (!f.pacientes.read_by_key(id)) {
    pa.clear();
    pa.put(p::_1ER_APEL, id);
  }
  v.tipo_id = pa.str(p::TIPO_ID);
  v.apel1 = pa.str(p::_1ER_APEL);
  v.apel2 = pa.str(p::_2DO_APEL);
  v.nom1 = pa.str(p::_1ER_NOM);
  v.nom2 = pa.str(p::_2DO_NOM);
}

FolioValues folio_values(Files& f, const Record& folio) {
  FolioValues v;
  v.id = folio.str(hc::ID_PACIENTE);
  v.llave = folio.str(hc::LLAVE);
  fill_patient(f, v.id, v);
  v.eps = folio.str(hc::INSURER_ENTITY);
  v.descrip_eps = f.entidades.read_by_key(v.eps) ? f.entidades.rec.str(rec::entidades::NOMBRE) : v.eps;
  v.eps_fact = digits(folio.whole(hc::INSURER), 10);
  v.descrip_eps_fact = f.terceros.read_by_key(v.eps_fact) ? f.terceros.rec.str(rec::terceros::NOMBRE) : v.eps_fact;
  v.fecha = folio.str(hc::DATE);
  v.hora = folio.str(hc::TIME);
  v.unserv = folio.str(hc::SERVICE_UNIT);
  if (f.unid_serv.read_by_key(unsigned_image(v.unserv))) v.descrip_unserv = f.unid_serv.rec.str(rec::unid_serv::DESCRIP);
  v.factura = folio.str(hc::ACCOUNT);
  return v;
}

// ---- the ordered items -------------------------------------------------------------------

// One kept order entry of an evolution as its item line.
void order_entry(Report& r, Files& f, const Record& e, int n) {
  const std::string_view code = e.get(ev::order_item(n));
  const int type = digit_value(e.get(ev::order_kind(n))[0]);
  std::string metodo, descrip(30, ' ');
  switch (type) {
    case 1:
      metodo = "DROGUERIA";
      descrip = Files::name_in(f.pos, code, rec::pos::DESCRIP);
      break;
    case 2:
      metodo = "LABORATORIO";
      descrip = Files::name_in(f.lab, code.substr(0, 7), rec::formula::NOMBRE);
      break;
    case 3:
      metodo = "IMAGENOLOGIA";
      descrip = Files::name_in(f.imag, code.substr(0, 7), rec::formula::NOMBRE);
      break;
    case 4:
      metodo = "ORDENES MEDICAS";
      descrip = Files::name_in(f.ord, code.substr(0, 7), rec::formula::NOMBRE);
      break;
    case 5:
      metodo = "CONSULTA";
      descrip = Files::name_in(f.cons, code.substr(0, 7), rec::formula::NOMBRE);
      break;
    case 6:  // the older build only
      metodo = "INCAPACIDAD";
      descrip = Files::name_in(f.ord, code.substr(0, 7), rec::formula::NOMBRE);
      break;
    default:
      break;
  }
  const std::string_view setting = e.get(ev::care_setting(n));
  const std::string manejo = setting == "1" ? "Intrahospitalario" : setting == "2" ? "Ambulatorio" : "";
  const std::string cant = edit(e.num(ev::order_quantity(n)).abs(), "9999.9");
  r.send(ordered_item(r.item_separator(), code, descrip, metodo, manejo, cant));
}

// The ordered items of the folio in one year file, positioned on the folio.
void evolutions(Report& r, Files& f, File& year_file, const Filters& filters, std::string_view folio_key) {
  const Record& e = year_file.rec;
  while (year_file.next() && e.get(ev::FOLIO_KEY) == folio_key) {
    const std::string_view kind = e.get(ev::TYPE);
    if (kind != "1" && kind != "2") continue;
    for (int n = 1; n <= ev::kOrders; ++n) {
      const std::string_view code = e.get(ev::order_item(n));
      if (is_unwritten(code)) continue;
      const char type = e.get(ev::order_kind(n))[0];
      if (!kOlder && digit_value(type) == 6) continue;
      if (filters.type != "*" && filters.type[0] != type) continue;
      order_entry(r, f, e, n);
    }
  }
}

// The folio's evolution files, from the folio's year to this year's.
void ordered_list(Report& r, Files& f, const Record& folio, const Filters& filters) {
  r.open_list("\"formulado\":[");
  const std::string folio_key = folio.str(hc::LLAVE);
  const int first = static_cast<int>(folio.whole(hc::DATE) / 10000);
  const int last = std::stoi(r.req.date().substr(0, 4));
  for (int year = first; year <= last; ++year) {
    File* year_file = f.year_file(year);
    if (!year_file) continue;  // a missing year adds nothing
    year_file->rec.put(ev::FOLIO_KEY, folio_key);
    if (year_file->start(0, Relation::GreaterEqual, 23)) evolutions(r, f, *year_file, filters, folio_key);
  }
}

// ---- the billed items -----------------------------------------------------------------------

bool article_code(std::string_view code) {
  const std::string_view group = code.substr(0, 2);
  return group == "NP" || group == "PO" || group == "MQ" || group == "MX";
}

// The lines of one voucher with a quantity above zero.
void voucher_lines(Report& r, Files& f, const Record& v) {
  for (int n = 1; n <= fs::kLines; ++n) {
    const Decimal quantity = v.num(fs::CANT(n));
    if (quantity <= Decimal(0, 2)) continue;
    // The item code is the first 15 characters of the line's article, which
    // with the two that complete it make the article key.
    const std::string_view article = v.get(fs::ART(n));
    const std::string_view code = article.substr(0, 15);
    std::string descrip;
    if (kOlder || article_code(code)) {
      f.articulos.rec.clear();
      descrip = Files::name_in(f.articulos, "0" + std::string(article), rec::maesart::ART_DESCRIPCION);
    } else {
      descrip = Files::name_in(*f.cups, code.substr(0, 12), rec::cups::DESCRIP);
    }
    r.send(billed_item(r.item_separator(), code, descrip, v.get(fs::LLAVE), v.get(fs::FACTURA),
                       edit(quantity, "B999999999999.99")));
  }
}

// The patient's vouchers in one file; `take` says which are listed.
template <typename Take>
void patient_vouchers(Report& r, Files& f, File& vouchers, std::string_view patient, Take take) {
  vouchers.rec.clear();
  vouchers.rec.put(fs::ID_HISTORIA, patient);
  if (!vouchers.start(5, Relation::Equal)) return;
  while (vouchers.next() && vouchers.rec.get(fs::ID_HISTORIA) == patient)
    if (take(vouchers.rec)) voucher_lines(r, f, vouchers.rec);
}

// What was billed to the folio's patient from the folio's date to
// "fecha_fin", in the eight class files; under "N" only the folio's invoice.
void billed_list(Report& r, Files& f, const Record& folio, const Filters& filters) {
  r.open_list("],\"facturado\":[");
  const std::string patient = folio.str(hc::ID_PACIENTE);
  const std::string from = folio.str(hc::DATE);
  const std::string to = digits(filters.to, 8);
  const std::string invoice = folio.str(hc::ACCOUNT);
  for (char n = '0'; n <= '7'; ++n)
    patient_vouchers(r, f, f.class_file(n), patient, [&](const Record& v) {
      const std::string_view date = v.get(fs::FECHA_ING_ESTAD);
      if (date < from || date > to) return false;
      return filters.invoiced == "S" || v.get(fs::FACTURA) == invoice;
    });
  r.send("]}");
}

// The older build's patient objects: each patient of the folios taken, with
// the vouchers from "fecha_inicio" on.
void patient_objects(Report& r, Files& f, const Filters& filters) {
  const std::string from = digits(filters.from, 8);
  f.temporal.close();
  f.temporal.open_input();
  while (f.temporal.next()) {
    FolioValues v;
    v.id = f.temporal.rec.str(rec::temporal_hc::ID_PACIENTE);
    fill_patient(f, v.id, v);
    r.send(v.line(r.folio_separator()));
    r.open_list("\"facturado\":[");
    patient_vouchers(r, f, *f.facturas, v.id,
                     [&](const Record& voucher) { return voucher.get(fs::FECHA_ING_ESTAD) >= from; });
    r.send("]}");
  }
}

// ---- the folio scan ---------------------------------------------------------------------------

bool without_invoice(const Record& folio) {
  return is_blank(folio.get(hc::ACCOUNT_PREFIX)) && folio.num(hc::ACCOUNT_NUMBER).is_zero();
}
bool with_invoice(const Record& folio) {
  return !is_blank(folio.get(hc::ACCOUNT_PREFIX)) && !folio.num(hc::ACCOUNT_NUMBER).is_zero();
}
bool invoice_taken(const Record& folio, const Filters& filters) {
  if (kOlder) return true;
  if (filters.invoiced == "S") return without_invoice(folio);
  if (filters.invoiced == "N") return with_invoice(folio);
  return false;
}

// The work file keeps what the run took once: the folio key, or the
// older build's patient.
void remember(Files& f, std::string_view what) {
  Record& t = f.temporal.rec;
  t.clear();
  t.put(rec::temporal_hc::CLAVE, what);
  if (!f.temporal.read(0)) {
    t.clear();
    t.put(rec::temporal_hc::CLAVE, what);
    f.temporal.write();
  }
}

void work(Request& req) {
  const Filters filters = read_filters(req);
  Files f(req);
  f.open();
  Report r{req};

  Record& folio = f.historia.rec;
  folio.initialize();
  bool positioned;
  if (filters.every) {
    folio.set(hc::DATE, filters.from);
    positioned = f.historia.start(2, Relation::GreaterEqual);
  } else {
    folio.put(hc::ID_PACIENTE, filters.patient);
    positioned = f.historia.start(0, Relation::Equal, 15);
  }
  if (!positioned) {
    f.close();
    req.fail("KQ-2", "No existe historia clinica!", kOlder ? kOlderErrors : "eh");
  }

  r.send("{\"DATOS\":[");
  while (f.historia.next()) {
    if (!filters.every && folio.get(hc::ID_PACIENTE) != filters.patient) break;
    const long long date = folio.whole(hc::DATE);
    // In date order nothing after "fecha_fin" is taken.
    if (filters.every && date > filters.to) break;
    if (date < filters.from || date > filters.to) continue;
    if (!invoice_taken(folio, filters)) continue;
    const FolioValues v = folio_values(f, folio);
    remember(f, kOlder ? folio.get(hc::ID_PACIENTE) : folio.get(hc::LLAVE));
    r.send(v.line(r.folio_separator()));
    ordered_list(r, f, folio, filters);
    if (kOlder)
      r.send("]}");
    else
      billed_list(r, f, folio, filters);
  }
  if (kOlder) patient_objects(r, f, filters);
  f.close();
  r.send("]}");
  req.end_list();
}

constexpr MissingConfig kMissing{"KQ-2", "diagnosis-code-list", missing::kUser, missing::kUser};

#if defined(IPS_ORDERED_BILLED_OLDER)
constexpr std::string_view kBuildSummary = "Sets what a patient's evolutions ordered beside what was billed (older build)";
#else
constexpr std::string_view kBuildSummary = "Sets what the evolutions of a patient's folios ordered beside what was billed";
#endif
const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}},
                       frames::current({.session_equal = true,
                                        .create = ConfigCreate::AnswerOnly,
                                        .missing = kMissing,
                                        .company_record = true,
                                        .frame_detail = kOlder ? kOlderErrors : "1",
                                        .company_detail = kOlder ? kOlderErrors : "3",
                                        .session_detail = kOlder ? kOlderErrors : "2"}),
                       work,
                       {&rec::ARCHIVO_TEMPORAL_HC, &rec::HISTORIA_CLINICA, &rec::ARCHIVO_POS,
                        &rec::ARCHIVO_FORMULA_LAB, &rec::ARCHIVO_FORMULA_IMAG, &rec::ARCHIVO_FORMULA_ORD,
                        &rec::ARCHIVO_FORMULA_CONS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_PROFESIONALES,
                        &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_TERCEROS, &rec::MAESTRO_ARTICULOS,
                        &rec::ARCHIVO_UNID_SERV, &rec::FACTURA_SERVICIOS, &rec::EVOLUCION_HISTORIA, &rec::ARCHIVO_CUPS},
                       {answers::kList},
                       kBuildSummary};

}  // namespace

IPS_MODULE(kReport)
