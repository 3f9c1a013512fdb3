// notifiable-case-list: the cases of notifiable diseases of a period, one
// element per disease and patient.  The service vouchers of the period are
// walked in the eight class files on their date key; a voucher counts when
// its payer is the request's (or "0000000099", every payer), its class is 1
// or 5 and its main diagnosis, looked up unchanged with disease type "1", is
// in the notifiable-disease table.  The cases are gathered in a work file of
// the request's own keyed by disease and patient, so the first voucher met
// gives the case its number, age and month, and read back in that order,
// each completed with the patient's identity, sex, regime, city and address
// and the entity's name.  A missing web configuration is made (one
// initialised record) and answered "KQ-2" / "Falta configurar usuarios".
//
// The list closes with an element of blank values; a patient not on file
// shows the stored identification as first surname and blanks in every other
// patient and entity value; stored values go out by the lists' JSON value
// rule.
#include <string>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "records/archivo-enf-transmi.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-transmi.h"
#include "records/factura-servicios.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace tt = rec::temporal_transmi;
namespace pa = rec::pacientes;
namespace en = rec::entidades;

constexpr std::string_view kEveryPayer = "0000000099";

// ---- the selection ------------------------------------------------------------

struct Selection {
  Request& req;
  File catalogue, table, cases;
  std::string payer;

  explicit Selection(Request& r)
      : req(r),
        catalogue(r, rec::ARCHIVO_ENFERMEDAD, r.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)),
        table(r, rec::ARCHIVO_ENF_TRANSMI, r.data_name(rec::ARCHIVO_ENF_TRANSMI.default_name)),
        cases(r, rec::ARCHIVO_TEMPORAL_TRANSMI,
              joined_work_file_name(Request::temp_folder(), {r.item("operator"), r.time(), unique_name_part()},
                                    ".TMP")),
        payer(r.item("payer")) {
    cases.remove_at_end = true;
  }

  void voucher(const Record& v) {
    if (payer != kEveryPayer && v.get(fs::NIT) != payer) return;
    const long long klass = v.whole(fs::CL);
    if (klass != 1 && klass != 5) return;
    const std::string code(v.get(fs::TABLA_DIAG_ESTAD).substr(0, 4));
    if (code == "0000" || is_blank(code)) return;
    if (!table.read_by_key(code + "1")) return;

    Record& c = cases.rec;
    c.put(tt::ENFER, table.rec.get(rec::enf_transmi::COD));
    c.put(tt::ID_PACI, v.get(fs::ID_HISTORIA));
    if (cases.read()) return;
    const bool named = catalogue.read_by_key(rec::enfermedad::key_of(code));
    c.put(tt::DESCRIP, named ? catalogue.rec.get(rec::enfermedad::NOMBRE).substr(0, 40) : "");
    c.put(tt::COMPROB, unsigned_image(v.get(fs::NRO)));
    c.put(tt::EDAD, v.get(fs::EDAD_ELAB));
    c.put(tt::FECHA, v.get(fs::FECHA).substr(0, 6));
    cases.write_must();
  }

  void run() {
    catalogue.open_input();
    table.open_input();
    cases.open_output();
    cases.close();
    cases.open_io();
    scan_dated_vouchers(req, req.item("from"), req.item("to"), "", [&](Record& v) { voucher(v); });
    catalogue.close();
    table.close();
    cases.close();
  }
};

// ---- the answer ---------------------------------------------------------------

std::string regime_label(std::string_view code) {
  if (code == "C") return "CONTRI";
  if (code == "S") return "SUBSID";
  if (code == "V") return "VINCUL";
  if (code == "P") return "PARTIC";
  if (code == "O") return "OTRO  ";
  if (code == "D") return "DESPLA";
  return "";
}

// The identification as a 15-digit number, leading zeros as blanks (fifteen
// zeros give blanks).
std::string edited_id(std::string_view id) { return edit(read_unsigned(id.data(), id.size(), 0), "Z(15)"); }

struct Case {
  std::string code, name, id, number, age, month;
  std::string id_type, surname1, surname2, first_name, sex, regime, city, address, entity;
};

JsonElement element(const Case& k) {
  JsonElement e;
  e.pair("ENFER_LN", k.code, 4)
      .pair("DESCRIP_LN", k.name, 40)
      .pair("TIPO_ID_PACI_LN", k.id_type, 3)
      .pair("COD_PACI_LN", k.id.empty() ? "" : edited_id(k.id), 15)
      .pair("1ER_APEL_PACI_LN", k.surname1, 15)
      .pair("2DO_APEL_PACI_LN", k.surname2, 15)
      .pair("1ER_NOM_PACI_LN", k.first_name, 12)
      .pair("COMPROB_LN", k.number, 6)
      .pair("EDAD_LN", k.age, 4)
      .pair("SEXO_LN", k.sex, 2)
      .pair("AFIL_LN", k.regime, 6)
      .pair("CIUDAD_PACI_LN", k.city, 5)
      .pair("DIRECC_PACI_LN", k.address, 30)
      .pair("FECHA_LN", k.month, 6)
      .pair("NOMBRE1_ENT_LN", k.entity, 30);
  return e;
}

Case case_of(const Record& c, File& patients, File& entities) {
  Case k;
  k.code = c.str(tt::ENFER);
  k.name = c.str(tt::DESCRIP);
  k.id = c.str(tt::ID_PACI);
  k.number = c.str(tt::COMPROB);
  k.age = c.str(tt::EDAD);
  k.month = c.str(tt::FECHA);
  if (!patients.read_by_key(k.id)) {
    k.surname1 = k.id;
    return k;
  }
  const Record& p = patients.rec;
  k.id_type = p.str(pa::TIPO_ID);
  k.surname1 = p.str(pa::_1ER_APEL);
  k.surname2 = p.str(pa::_2DO_APEL);
  k.first_name = p.str(pa::_1ER_NOM);
  k.sex = p.str(pa::SEXO) + " ";
  k.regime = regime_label(p.get(pa::TIPO));
  k.city = p.str(pa::CIUDAD);
  k.address = p.str(pa::DIRECC);
  if (entities.read_by_key(p.get(pa::EPS))) k.entity = entities.rec.str(en::NOMBRE).substr(0, 30);
  return k;
}

void answer(Request& req, File& cases) {
  File patients(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File entities(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  cases.open_input();
  patients.open_input();
  entities.open_input();
  JsonList list(req, "LISTADO", {.close_on_same_line = true});
  while (cases.next()) list.add(element(case_of(cases.rec, patients, entities)));
  list.close(element(Case{}));
  cases.close();
  patients.close();
  entities.close();
  req.end_list();
}

void work(Request& req) {
  Selection selection(req);
  selection.run();
  answer(req, selection.cases);
}

const Endpoint kNotifiableCaseList{
    "notifiable-case-list",
    {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"from", 8}, {"to", 8}, {"payer", 10}},
    frames::current({.create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .company_record = true,
                     .description_names = true}),
    work,
    {&rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_ENF_TRANSMI, &rec::ARCHIVO_TEMPORAL_TRANSMI, &rec::FACTURA_SERVICIOS,
     &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_ENTIDADES},
    {answers::kList},
    "Lists the patients of a period with a notifiable main diagnosis, once per disease"};
}  // namespace

IPS_MODULE(kNotifiableCaseList)
