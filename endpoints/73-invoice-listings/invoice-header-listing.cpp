// invoice-header-listing: the closed invoice headers marked "S" (MYT) whose
// opening date lies in a range, narrowed by payer (99: every payer),
// remittance (99: every remittance) and blocking operator ("****": every
// operator), each with its payer, patient, room, dates, hospital service,
// the patient's city and its invoiced, co-payment and payment totals up to
// the final date, as the list {"FACTURA":[ ... ]}, two lines a header.  A
// request kind other than "2" only checks that some header opens on or after
// the initial date ("PROCESO TERMINADO").
//
// The payments and co-payments counted are the header's movements dated up
// to the final date, which is also the co-payment cut-off.
#include <string>
#include <vector>

#include "endpoints/shared/control-record.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "vocabulary/record.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace p = rec::pacientes;

constexpr const char* kIdentifier = "invoice-header-listing";
constexpr int kOpeningDateKey = 7;
constexpr int kMovements = 20;

// The amount edit: the magnitude at twelve integer positions, "." and two
// decimals; fifteen blanks for zero.
std::string amount(const Decimal& v) { return v.is_zero() ? std::string(15, ' ') : edit(v.abs(), "Z(12).99"); }
// The percentage edit of four stored digits, two of them decimals.
std::string percentage(const Decimal& v) { return v.is_zero() ? std::string(5, ' ') : edit(v.abs(), "ZZ.99"); }
// A whole-peso addition kept to twelve digits.
Decimal add12(const Decimal& sum, const Decimal& amount) { return kept_in(sum + amount, 12, 0); }

// The row of one header: the keys as the front end reads them, each value at
// its width.  Sent as two lines: up to the value of "CNCAP" and its quote and
// comma, then from "OBSERV" on; the four characters between are never sent.
struct Row {
  struct Slot {
    const char* before;
    size_t width;
  };
  static const std::vector<Slot>& slots() {
    static const std::vector<Slot> s = {
        {"{\"ORDEN\":\"", 10},        {"\",\"FACTURA\":\"", 7},      {"\",\"CONVENIO\": \"", 2},
        {"\",\"ESTADO\": \"", 1},     {"\",\"NIT\":\"", 10},         {"\",\"DESCRIP\":\"", 40},
        {"\",\"NOMBRE\": \"", 40},    {"\",\"ID\":\"", 15},          {"\",\"HAB\":\"", 4},
        {"\",\"ENVIO\":\"", 6},       {"\",\"FECHA_ING\":\"", 8},    {"\",\"FECHA_RET\":\"", 8},
        {"\",\"FECHA_PRE\":\"", 8},   {"\",\"FECHA_ENV\":\"", 8},    {"\",\"FECHA_ABO\":\"", 8},
        {"\",\"OPER\":\"", 4},        {"\",\"OPER_MOD\": \"", 4},    {"\",\"OPER_BLO\": \"", 4},
        {"\",\"FECHA_BLO\":\"", 8},   {"\",\"SERHO\":\"", 2},        {"\",\"SERVIC\":\"", 20},
        {"\",\"DIRECC\":\"", 30},     {"\",\"TEL\":\"", 10},         {"\",\"CIUDAD\":\"", 16},
        {"\",\"POLIZA\":\"", 30},     {"\",\"FACT_CAPITA\":\"", 7},  {"\",\"COSTO\":\"", 4},
        {"\",\"VLRBRUTO\":\"", 15},   {"\",\"VLRCOPAGOS\":\"", 15},  {"\",\"VLRABONOS\":\"", 15},
        {"\",\"COPAGOEST\":\"", 15},  {"\",\"PORCCOPAGO\":\"", 5},   {"\",\"CNCAP\":\"", 4},
        {"\",", 4},                   {"\"OBSERV\":\"", 100},        {"\",\"AUTORI\":\"", 15},
        {"\",\"APEL1\": \"", 15},     {"\",\"APEL2\": \"", 15},      {"\",\"NOMB1\": \"", 12},
        {"\",\"NOMB2\": \"", 12},     {"\",\"TIPOID\":\"", 3},       {"\",\"REGIMEN\":\"", 1},
        {"\",\"CAUSA\": \"", 1},      {"\",\"ITEM\":  \"", 3},       {"\"}", 1}};
    return s;
  }
  enum Slot_ { ORDEN, FACTURA, CONVENIO, ESTADO, NIT, DESCRIP, NOMBRE, ID, HAB, ENVIO, FECHA_ING, FECHA_RET,
               FECHA_PRE, FECHA_ENV, FECHA_ABO, OPER, OPER_MOD, OPER_BLO, FECHA_BLO, SERHO, SERVIC, DIRECC, TEL,
               CIUDAD, POLIZA, FACT_CAPITA, COSTO, VLRBRUTO, VLRCOPAGOS, VLRABONOS, COPAGOEST, PORCCOPAGO, CNCAP,
               UNSENT, OBSERV, AUTORI, APEL1, APEL2, NOMB1, NOMB2, TIPOID, REGIMEN, CAUSA, ITEM, SEPARATOR };

  std::vector<std::string> values = std::vector<std::string>(slots().size());
  Row() { clear(); }
  void clear() {
    for (size_t i = 0; i < values.size(); ++i) values[i] = std::string(slots()[i].width, ' ');
  }
  // Stored values go in by the JSON value rule.
  void set(int slot, std::string_view v) {
    values[static_cast<size_t>(slot)] = fit(json_text(v), slots()[static_cast<size_t>(slot)].width);
  }
  std::string text() const {
    std::string t;
    for (size_t i = 0; i < values.size(); ++i) t += std::string(slots()[i].before) + values[i];
    for (char& c : t)
      if (c == '\0') c = ' ';
    return t;
  }
  void send(Request& req) const {
    const std::string t = text();
    req.line(t.substr(0, 812));
    req.line(t.substr(816));
  }
};

struct Listing {
  Request& req;
  File numeracion, ciudades, pacientes, servicios, envios;
  const std::string initial = std::string(req.item("initial-date")), final_date = std::string(req.item("final-date"));
  const Decimal payer = text_to_unsigned_whole(req.item("payer")),
                remittance = text_to_unsigned_whole(req.item("remittance"));
  const std::string blocking = std::string(req.item("blocking-operator"));
  int counter = 1;
  bool listed = false;
  Row row;

  explicit Listing(Request& r)
      : req(r),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        ciudades(r, rec::ARCHIVO_CIUDAD, r.data_name(rec::ARCHIVO_CIUDAD.default_name)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        servicios(r, rec::ARCHIVO_SERV_HOSP, r.data_name(rec::ARCHIVO_SERV_HOSP.default_name)),
        envios(r, rec::ARCHIVO_ENVIOS, r.company_name(rec::ARCHIVO_ENVIOS.default_name)) {}

  // The header's payer looked up in the third party file, opened for it: a
  // payer that is not there is no error.
  void third_party_check(const Record& h) {
    File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
    terceros.open_input();
    terceros.read_by_key(unsigned_image(h.get(n::NIT_NUM)));
    terceros.close();
  }

  // The filters after the date range: false passes the header over.
  bool selected(const Record& h) const {
    if (payer != Decimal::whole(99) && h.num(n::NIT_NUM) != payer) return false;
    if (remittance != Decimal::whole(99) && h.num(n::ENVIO_NUM) != remittance) return false;
    if (h.get(n::MYT_NUM) != "S" || h.get(n::ESTADO_NUM) != "1") return false;
    return blocking == "****" || h.get(n::OPERBLOQ_NUM) == std::string_view(blocking);
  }

  // The invoiced total: value-table entries 1 to 10 of periods up to the
  // final date's month.
  Decimal invoiced(const Record& h) const {
    Decimal total;
    const std::string month = fit(final_date, 8).substr(0, 6);
    for (int k = 1; k <= n::kMonths; ++k)
      if (h.get(n::FECHA_FACT(k)) <= std::string_view(month)) total = add12(total, h.num(n::VLR_FACT(k)));
    return total;
  }

  void row_of(const Record& h) {
    std::string service(h.get(n::SERVIC_NUM));
    service[1] = as_digit(service[1]);
    std::string service_name = std::string(h.get(n::SERVIC_NUM)) + std::string(18, ' ');
    if (servicios.read_by_key(service)) service_name = servicios.rec.str(rec::serv_hosp::NOMBRE).substr(0, 20);

    Record& pa = pacientes.rec;
    if (!pacientes.read_by_key(h.get(n::IDPAC_NUM))) pa.clear();
    const std::string city_code(pa.get(p::CIUDAD));
    std::string city = city_code + std::string(11, ' ');
    if (ciudades.read_by_key(city_code)) city = ciudades.rec.str(rec::ciudad::NOMBRE).substr(0, 16);

    row.set(Row::FACTURA, h.get(n::LLAVE_NUM));
    row.set(Row::CONVENIO, h.get(n::CONVENIO_NUM));
    row.set(Row::ESTADO, h.get(n::ESTADO_NUM));
    row.set(Row::NIT, unsigned_image(h.get(n::NIT_NUM)));
    row.set(Row::DESCRIP, h.get(n::DESCRIP_NUM));
    row.set(Row::NOMBRE, h.get(n::PACIENTE_NUM));
    row.set(Row::ID, h.get(n::IDPAC_NUM));
    row.set(Row::HAB, h.get(n::HAB_NUM));
    row.set(Row::ENVIO, h.get(n::ENVIO_NUM));
    row.set(Row::FECHA_ING, h.get(n::FECHA_ING));
    row.set(Row::FECHA_RET, h.get(n::FECHA_RET));
    row.set(Row::FECHA_PRE, h.get(n::FECHA_PRE));
    row.set(Row::OPER, h.get(n::OPER_NUM));
    row.set(Row::OPER_MOD, h.get(n::OPERMOD_NUM));
    row.set(Row::OPER_BLO, h.get(n::OPERBLOQ_NUM));
    row.set(Row::FECHA_BLO, h.get(n::FECHAMOD_NUM));
    row.set(Row::SERHO, service);
    row.set(Row::SERVIC, service_name);
    row.set(Row::DIRECC, pa.get(p::DIRECC));
    row.set(Row::TEL, pa.get(p::TELEFONO));
    row.set(Row::CIUDAD, city);
    row.set(Row::POLIZA, h.get(n::NROPOL_NUM));
    row.set(Row::FACT_CAPITA, h.get(n::FACTCAPIT_NUM));
    row.set(Row::COSTO, h.get(n::COSTO_NUM));
    row.set(Row::CNCAP, unsigned_image(h.get(n::CONTROLCAP_NUM)));
    row.set(Row::AUTORI, h.get(n::NROAUTORI_NUM));
    row.set(Row::APEL1, pa.get(p::_1ER_APEL));
    row.set(Row::APEL2, pa.get(p::_2DO_APEL));
    row.set(Row::NOMB1, pa.get(p::_1ER_NOM));
    row.set(Row::NOMB2, pa.get(p::_2DO_NOM));
    row.set(Row::TIPOID, pa.get(p::TIPO_ID));
    row.set(Row::PORCCOPAGO, percentage(h.num(n::PORCENTCOP_NUM)));
    const Decimal estimated = h.num(n::COPAGO_NUM);
    row.set(Row::COPAGOEST, amount(estimated));
    row.set(Row::VLRBRUTO, amount(invoiced(h)));

    // The movements up to the final date, which is also the co-payment cut-off.
    Decimal copayments, payments;
    const std::string_view bound = final_date;
    const bool cutoff_month_zero = digit_value(fit(final_date, 8)[4]) == 0 && digit_value(fit(final_date, 8)[5]) == 0;
    for (int k = 1; k <= kMovements; ++k) {
      const std::string_view date = h.get(n::FECHA_ABON(k));
      if (date > bound) continue;
      const std::string_view ref = h.get(n::SECU_ABON(k));
      const Decimal value = h.num(n::VLR_ABON(k));
      bool copayment = false;
      if (ref[0] != 'G' && ref[1] == 'R' && !estimated.is_zero() && copayments + estimated > Decimal())
        copayment = cutoff_month_zero || date <= bound;
      if (copayment)
        copayments = add12(copayments, value);
      else
        payments = add12(payments, value);
    }
    copayments = add12(copayments, -h.num(n::COPAGOS_NUM));
    row.set(Row::VLRCOPAGOS, amount(copayments));
    row.set(Row::VLRABONOS, amount(payments));
    row.set(Row::REGIMEN, "2");
    row.set(Row::CAUSA, "6");
    row.set(Row::ITEM, digits(counter, 3));
    listed = true;
    counter = (counter + 1) % 1000;
    row.set(Row::SEPARATOR, ",");
    row.send(req);
  }

  void close_files() {
    for (File* f : {&numeracion, &ciudades, &pacientes, &servicios, &envios}) f->close();
  }
};

// The check mode: some header opens on or after the initial date.
void check(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  numeracion.rec.initialize();
  numeracion.rec.put(n::FECHA_ING, req.item("initial-date"));
  if (!numeracion.start(kOpeningDateKey, Relation::GreaterEqual)) req.fail_kq1("01");
  req.line("\"PROCESO TERMINADO\"");
  numeracion.close();
  req.end_list();
}

void work(Request& req) {
  read_control_record(req);
  if (req.item("request-kind") != "2") return check(req);
  Listing l(req);
  for (File* f : {&l.numeracion, &l.ciudades, &l.pacientes, &l.servicios, &l.envios}) f->open_input();
  req.line("{\"FACTURA\":[");
  Record& h = l.numeracion.rec;
  h.initialize();
  h.put(n::FECHA_ING, l.initial);
  if (!l.numeracion.start(kOpeningDateKey, Relation::GreaterEqual)) req.fail_kq1("01");
  while (l.numeracion.next()) {
    l.third_party_check(h);
    const std::string_view opening = h.get(n::FECHA_ING);
    if (opening < std::string_view(l.initial)) continue;
    if (opening > std::string_view(l.final_date)) break;
    if (l.selected(h)) l.row_of(h);
  }
  l.close_files();
  if (!l.listed) req.fail_kq1("08");
  l.row.clear();
  l.row.set(Row::NIT, "0000000000");
  l.row.set(Row::CNCAP, "0000");
  l.row.set(Row::ITEM, "000");
  l.row.send(req);
  req.line("]}");
  req.end_list();
}

const Endpoint kListing{kIdentifier,
                        {kSessionKey, kCompanyDir, kPathPiece, {"request-kind", 1}, {"initial-date", 8},
                         {"final-date", 8}, {"payer", 10, true}, {"blocking-operator", 4}, {"remittance", 6, true}},
                        frames::current({.session_equal = true,
                                         .missing = missing::vali(),
                                         .empty_config_missing = true,
                                         .company_record = true,
                                         .description_names = true}),
                        work,
                        {&rec::REGCONT, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_PACIENTES,
                         &rec::ARCHIVO_SERV_HOSP, &rec::ARCHIVO_ENVIOS, &rec::ARCHIVO_TERCEROS},
                        {answers::kList},
                        "Lists the closed \"MYT\" invoice headers of an opening-date range"};

}  // namespace

IPS_MODULE(kListing)
