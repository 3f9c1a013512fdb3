// objection-response-letter: the data from which the front end prints the
// provider's response letter to a payer's glosas.  One mode a request:
//   - values summary (any mode but "2" and "3"): the objected, responded and
//     accepted values of every glosa of an invoice, per line those of the
//     first state 5 to 1 with a value above zero, as the line "VALORES";
//   - reference check ("2"): "PROCESO TERMINADO" when a glosa carries the
//     payer's reference;
//   - response letter list ("3"): the glosas of an invoice (its six digits
//     above zero) or of a payer within response dates, each valued line of
//     the glosa's letter state (5, 4, else 2) as one element sent in two
//     lines, with the patient, the reason, the values, the objection and
//     response texts and a result code; the elements of the first glosa
//     taken carry the letter header (date in words, payer, city, title);
//     the closing element, then "TOTALES" with the sums.
// A glosa whose invoice header is missing gives the letter a blank payer,
// a zero tax number and a blank city; a patient, third party, city, reason
// or detail not on file shows blanks.  Nothing in the data store changes.
#include "endpoints/85-glosa-response-documents/glosa-walk.h"
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/glosa-documents.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"

namespace {
using namespace ips;
using namespace ips::glosa_docs;
namespace n = rec::numeracion;
namespace t = rec::terceros;
namespace p = rec::pacientes;

constexpr int kReferenceKey = 5;

// The letter date: ", Marzo 05 de 2021", left-justified in 23 characters;
// blanks when the month is not 1 to 12.
std::string letter_date(std::string_view yyyymmdd) {
  static constexpr const char* kMonths[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                            "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  const std::string d = fit(yyyymmdd, 8);
  const int month = month_of(d);
  if (month < 1 || month > 12) return std::string(23, ' ');
  return fit(std::string(", ") + kMonths[month - 1] + " " + d.substr(6, 2) + " de " + d.substr(0, 4), 23);
}

// The values of one element of the letter list.
struct Element {
  std::string date, nit = "0000000000", name, city, title, operator_code;
  std::string patient, surname1, surname2, name1, name2, invoice, reference, number, year;
  std::string line_reference, reason, reason_name, objected, responded, accepted;
  DetailText objection_text, response_text;
  std::string result;
};

void send_element(Request& req, const Element& e, char separator) {
  JsonElement first;
  first.pair("FECHA", e.date, 23)
      .pair("NITFACT", e.nit, 10)
      .pair("DESCRIPNIT", e.name, 45)
      .pair("CIUDADNIT", " " + fit(e.city, 20), 46)
      .pair("TITULO", e.title, 14)
      .pair("OPERMOD", e.operator_code, 4)
      .pair("IDPACI", e.patient, 15)
      .pair("APEL1", e.surname1, 15)
      .pair("APEL2", e.surname2, 15)
      .pair("NOMB1", e.name1, 12)
      .pair("NOMB2", e.name2, 12)
      .pair("FACTURA", e.invoice, 7)
      .pair("RADIC", e.reference, 20)
      .pair("NRO_GLOSA", e.number, 6)
      .pair("ANO_GLOSA", e.year, 4)
      .pair("REFER", e.line_reference, 10)
      .pair("MOTIVO", e.reason, 3)
      .pair("DESCRIP_MOT", e.reason_name, 40)
      .pair("VLRGLOSA", e.objected, 15)
      .pair("VLRRESP", e.responded, 15)
      .pair("VLRACEP", e.accepted, 15);
  req.line(first.pairs() + ",");
  JsonElement second = JsonElement::continued();
  second.pair("MOTIVO1", "  " + e.objection_text.first, 52)
      .pair("MOTIVO2", e.objection_text.second, 40)
      .pair("RESPUEST1", e.response_text.first, 50)
      .pair("RESPUEST2", e.response_text.second, 40)
      .pair("RESP", e.result, 3);
  req.line(second.text(separator));
}

struct Letter {
  Request& req;
  File glosas{req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name)};
  Decimal objected_sum, accepted_sum, responded_sum;

  explicit Letter(Request& r) : req(r) {}

  void values_summary() {
    const std::string invoice = fit(req.item("invoice-key"), 7);
    glosas.open_input();
    glosas.rec.put(g::CTA, invoice);
    if (!glosas.start(kInvoiceKey, Relation::Equal, 7)) req.fail_kq1("08");
    while (glosas.next() && glosas.rec.get(g::CTA) == invoice) {
      const Record& r = glosas.rec;
      for (int line = 1; line <= g::kLines; ++line) {
        const int state = first_valued_state(r, line);
        if (state == 0) continue;
        objected_sum = kept(objected_sum + r.num(g::VLRGLOSA(line, state)));
        accepted_sum = kept(accepted_sum + r.num(g::VLRACEPT(line, state)));
        responded_sum = kept(responded_sum + r.num(g::VLRRESPU(line, state)));
      }
    }
    req.line("{\"VALORES\":[{\"VLRGLOSA\":\"" + edited(objected_sum) + "\",\"VLRRESP\":\"" + edited(responded_sum) +
             "\",\"VLRACEPT\":\"" + edited(accepted_sum) + "\"}]}");
    glosas.close();
  }

  void reference_check() {
    glosas.open_input();
    glosas.rec.put(g::RADICACION, req.item("reference"));
    if (!glosas.start(kReferenceKey, Relation::Equal)) req.fail_kq1("08");
    req.line("\"PROCESO TERMINADO\"");
    glosas.close();
  }

  // ---- the response letter list ----
  File reasons{req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name)};
  File headers{req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)};
  File patients{req, rec::ARCHIVO_PACIENTES, req.patient_name()};
  File parties{req, rec::ARCHIVO_TERCEROS, req.third_party_name()};
  File details{req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name)};
  File cities{req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name)};
  std::string header_key;  // the invoice of the header read last
  bool header_found = false;
  bool header_taken = false;
  std::string city, operator_code;  // kept from the first glosa taken

  // The payer, tax number and city of the letter header, from the first
  // glosa taken's invoice header.
  void letter_header(Element& e, const Record& r) {
    e.date = letter_date(r.get(g::FECHARESP2));
    e.title = r.get(g::MOTIVO(1)) > std::string_view("800") ? "DEVOLUCIONES" : "GLOSAS";
    operator_code = std::string(r.get(g::OPERMOD));
    if (!header_found) return;  // no payer: blank name and city, zero tax number
    const std::string code = unsigned_image(headers.rec.get(n::NIT_NUM));
    e.nit = code;
    if (!parties.read_by_key(code)) return;
    const Record& party = parties.rec;
    if (party.num(t::NIT_FACTURA) > Decimal()) e.nit = unsigned_image(party.get(t::NIT_FACTURA));
    else e.nit = unsigned_image(party.get(t::NIT));
    e.name = std::string(party.get(t::NOMBRE).substr(0, 45));
    if (cities.read_or_initialize(party.get(t::CIUDAD))) city = std::string(cities.rec.get(rec::ciudad::NOMBRE));
  }

  bool taken(const Record& r, bool by_invoice) {
    const std::string_view patient = req.item("patient-id");
    const std::string_view prefix = r.get(g::CTA_PREFIJO);
    if (!(prefix == "P" || prefix == "T" || patient == "000000000000099" || r.get(g::PACIENTE) == patient))
      return false;
    if (!by_invoice) {
      const std::string_view date = r.get(g::FECHARESP2);
      if (date < req.item("response-date-from") || date > req.item("response-date-to")) return false;
    }
    const std::string_view reference = req.item("reference");
    return reference[0] == '*' || r.get(g::RADICACION) == reference;
  }

  void glosa_lines(const Record& r) {
    Element e;
    if (!header_taken) {
      header_taken = true;
      letter_header(e, r);
    }
    e.city = city;
    e.operator_code = operator_code;
    const int state = one_of(r.get(g::ESTADO), {"5", "4"}) ? digit_value(r.get(g::ESTADO)[0]) : 2;
    patients.read_or_initialize(r.get(g::PACIENTE));
    const Record& patient = patients.rec;
    e.patient = std::string(r.get(g::PACIENTE));
    e.surname1 = std::string(patient.get(p::_1ER_APEL));
    e.surname2 = std::string(patient.get(p::_2DO_APEL));
    e.name1 = std::string(patient.get(p::_1ER_NOM));
    e.name2 = std::string(patient.get(p::_2DO_NOM));
    e.invoice = std::string(r.get(g::CTA));
    e.reference = std::string(r.get(g::RADICACION));
    e.number = std::string(r.get(g::NUMERO));
    e.year = std::string(r.get(g::PREFIJO));
    const bool with_objection_text = req.item("objection-text-flag") == "S";
    for (int line = 1; line <= g::kLines; ++line) {
      if (!valued_at(r, line, state)) continue;
      const Decimal objected = r.num(g::VLRGLOSA(line, state));
      const Decimal accepted = r.num(g::VLRACEPT(line, state));
      const Decimal responded = r.num(g::VLRRESPU(line, state));
      objected_sum = kept(objected_sum + objected);
      accepted_sum = kept(accepted_sum + accepted);
      responded_sum = kept(responded_sum + responded);
      e.line_reference = std::string(r.get(g::REFER(line)));
      e.reason = std::string(r.get(g::MOTIVO(line)));
      e.reason_name = reasons.read_or_initialize(e.reason) ? std::string(reasons.rec.get(rec::motivos_glosa::DESCRIPCION))
                                                       : std::string();
      e.objection_text = with_objection_text ? last_text_line(details, r.get(g::LLAVE), line, 1) : DetailText();
      e.response_text = last_text_line(details, r.get(g::LLAVE), line, state);
      e.objected = edited(objected);
      e.responded = edited(responded);
      e.accepted = edited(accepted);
      e.result = result_code(objected, accepted);
      send_element(req, e, ',');
    }
  }

  void response_list() {
    for (File* f : {&glosas, &reasons, &headers, &patients, &parties, &details, &cities}) f->open_input();
    const std::string invoice = fit(req.item("invoice-key"), 7);
    const std::string payer(req.item("payer-nit"));
    const bool by_invoice = start_by_invoice_or_payer(req, glosas, invoice, payer);
    req.line("{\"RESPUESTA\":[");
    while (glosas.next()) {
      const Record& r = glosas.rec;
      if (by_invoice && r.get(g::CTA) != invoice) break;
      if (!by_invoice && r.get(g::NIT) != payer) break;
      if (!taken(r, by_invoice)) continue;
      if (r.get(g::CTA) != header_key) {
        header_key = std::string(r.get(g::CTA));
        header_found = headers.read_or_initialize(header_key);
      }
      glosa_lines(r);
    }
    Element closing;
    closing.number = "000000";
    closing.year = "0000";
    send_element(req, closing, ' ');
    req.line("],\"TOTALES\":[");
    req.line("{\"TOTALGLOSA\":\"" + edited(objected_sum) + "\",\"TOTALACEP\":\"" + edited(accepted_sum) +
             "\",\"TOTALRESP\":\"" + edited(responded_sum) + "\",\"RESPTOTAL\":\"" +
             result_code(objected_sum, accepted_sum) + "\",\"FACTURA\":\"" + std::string(7, ' ') + "\"}]}");
    for (File* f : {&glosas, &reasons, &headers, &patients, &parties, &details, &cities}) f->close();
  }
};

void work(Request& req) {
  read_control_record(req);
  Letter letter(req);
  const std::string_view mode = req.item("letter-mode");
  if (mode == "2")
    letter.reference_check();
  else if (mode == "3")
    letter.response_list();
  else
    letter.values_summary();
  req.end_list();
}

const Endpoint kObjectionResponseLetter{
    "objection-response-letter",
    {kSessionKey, kCompanyDir, kPathPiece, {"letter-mode", 1}, {"invoice-key", 7}, {"reference", 20},
     {"payer-nit", 10, true}, {"patient-id", 15}, {"response-date-from", 8}, {"response-date-to", 8},
     {"objection-text-flag", 1}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_MOTIVOS_GLOSA, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::DETALLE_GLOSAS, &rec::ARCHIVO_CIUDAD},
    {answers::kList},
    "Answers the values summary and the response letter of an invoice's objections"};
}  // namespace

IPS_MODULE(kObjectionResponseLetter)
