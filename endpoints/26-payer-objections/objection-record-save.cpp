// objection-record-save: the objection screen's endpoint.  One request does
// one of five things with one payer objection (ARCHIVO-GLOSAS), chosen by the
// action item: "1" answers the whole objection (objection-record-consult.cpp),
// "2" looks up the other objection of an invoice and patient, "3" creates
// ("7") or modifies the objection with its reason lines, detail texts
// (DETALLE-GLOSAS) and value tables, "4" deletes it with its detail texts, and
// any other action answers the first free objection number at or after the
// posted one.
//
// A create takes its number by writing the objection record: a number that
// another objection holds (the write's duplicate prime key) passes to the
// next one, at most once round the prefix's numbers; an invoice and patient
// that another objection has is answered before anything is written.  Only
// then are the detail texts written, under the number obtained, so that two
// creates never write into each other's objection.  A modify reads the record
// in the update open and writes the detail texts before the record.
#include "endpoints/shared/control-record.h"
#include "endpoints/26-payer-objections/objection-record.h"
#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "vouchers/numbering.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"
#include "records/regcont.h"

namespace {
using namespace ips;
using objections::detail_key;
namespace g = rec::glosas;
namespace d = rec::detalle_glosas;

const std::string kDone = "\"PROCESO TERMINADO\"";
constexpr int kCtaPaciente = 2;  // alternate key: invoice + patient

// An amount posted as text: the money-text rule, two decimals, 12 whole
// digits kept by the field; what is no amount reads as zero.
Decimal posted_amount(std::string_view text) { return money_text(text, 2).value_or(Decimal()); }

// A detail text the save writes once the objection record is settled.
struct PendingDetail {
  int line, entry;
  std::string text;  // 900 characters
};

// The response-date rule of a save with mode "8": the objection's response
// date follows the greatest date of state entries 1 to 5 of the line.
void raise_response_date(Record& r, int n) {
  for (int m = 1; m <= 5; ++m)
    if (r.get(g::FECHARESP(n, m)) > r.get(g::FECHARESP2)) r.put(g::FECHARESP2, r.get(g::FECHARESP(n, m)));
}

// The posted reason lines "LIN-001" to "LIN-020" into lines 1 to 20 of the
// record, and the detail texts of their dated entries into `pending`.
void take_lines(Request& req, Record& r, std::vector<PendingDetail>& pending) {
  const bool response_rule = req.item("mode") == "8";
  for (int n = 1; n <= g::kScreenLines; ++n) {
    std::optional<std::string> value = req.field_if("LIN-" + digits(n, 3), 1000);
    if (!value) continue;
    std::string_view v = *value;
    size_t bar1 = v.find('|');
    r.put(g::MOTIVO(n), v.substr(0, bar1));
    if (bar1 == std::string_view::npos) continue;  // no reference, no entries
    size_t bar2 = v.find('|', bar1 + 1);
    r.put(g::REFER(n), v.substr(bar1 + 1, bar2 == std::string_view::npos ? std::string_view::npos : bar2 - bar1 - 1));
    if (bar2 == std::string_view::npos) continue;  // an entry block needs its second "|"
    std::string block = fit(v.substr(bar2 + 1, v.find('|', bar2 + 1) - bar2 - 1), 8 * 53);
    for (int m = 1; m <= g::kStates; ++m) {
      std::string_view e = std::string_view(block).substr(static_cast<size_t>(m - 1) * 53, 53);
      if (is_blank(e.substr(0, 8))) continue;
      r.put(g::FECHARESP(n, m), e.substr(0, 8));
      if (response_rule) raise_response_date(r, n);
      r.set(g::VLRGLOSA(n, m), posted_amount(e.substr(8, 15)));
      r.set(g::VLRACEPT(n, m), posted_amount(e.substr(23, 15)));
      r.set(g::VLRRESPU(n, m), posted_amount(e.substr(38, 15)));
      std::optional<std::string> detail = req.field_if("DET-" + digits(n, 2) + digits(m, 1), 1000);
      if (detail) pending.push_back({n, m, fit(std::string_view(*detail).substr(0, detail->find('|')), 900)});
    }
  }
}

// The value tables "CONTAB", "CONTAB2" and "VALORES", where posted.
void take_tables(Request& req, Record& r) {
  if (std::optional<std::string> contab = req.field_if("CONTAB", 315)) {
    for (int k = 1; k <= g::kAccounting; ++k) {
      std::string_view e = std::string_view(*contab).substr(static_cast<size_t>(k - 1) * 21, 21);
      if (is_blank(e.substr(0, 2))) continue;
      r.put(g::CTACONTAB(k), unsigned_image(e.substr(0, 2)));
      r.put(g::COSTO(k), e.substr(2, 4));
      r.set(g::VLRCONTAB(k), posted_amount(e.substr(6, 15)));
    }
  }
  if (std::optional<std::string> contab2 = req.field_if("CONTAB2", 225)) {
    for (int k = 1; k <= g::kAccounting; ++k) {
      std::string_view e = std::string_view(*contab2).substr(static_cast<size_t>(k - 1) * 15, 15);
      if (!is_blank(e)) r.set(g::VLRCONTAB2(k), posted_amount(e));
    }
  }
  if (std::optional<std::string> valores = req.field_if("VALORES", 225)) {
    for (int m = 1; m <= g::kTotals; ++m) {
      std::string_view e = std::string_view(*valores).substr(static_cast<size_t>(m - 1) * 45, 45);
      if (is_blank(e.substr(0, 15))) continue;
      r.set(g::TOTGLOSA(m), posted_amount(e.substr(0, 15)));
      r.set(g::TOTACEPT(m), posted_amount(e.substr(15, 15)));
      r.set(g::TOTRESPU(m), posted_amount(e.substr(30, 15)));
    }
  }
}

// The posted items, lines and tables into the record (the key stays).
void fill(Request& req, Record& r, bool create, std::vector<PendingDetail>& pending) {
  r.put(g::NIT, unsigned_image(req.item("nit")));
  r.put(g::CTA_PACIENTE, req.item("cta-paciente"));
  r.put(g::FECHA, req.item("fecha"));
  r.put(g::RADICACION, req.item("radicacion"));
  r.put(g::FECHARECEP, req.item("fecharecep"));
  r.put(g::ESTADO, unsigned_image(req.item("estado")));
  r.put(g::FECHARESP2, req.item("fecharesp2"));
  r.put(g::FECHADEFIN, req.item("fechadefin"));
  r.put(g::LEVANTA, req.item("levanta"));
  r.put(g::FECHALEVANTA, req.item("fechalevanta"));
  r.put(g::OPERLEVANTA, req.item("operlevanta"));
  r.put(g::NRORADIC, req.item("nroradic"));
  r.put(g::FECHARADIC, req.item("fecharadic"));
  r.put(g::OPERRADIC, req.item("operradic"));
  r.put(g::FECHAGRAB, req.item("fechagrab"));
  r.put(g::RESPONSABLE, unsigned_image(req.item("responsable")));
  if (create)
    r.put(g::OPERCRE, req.item("opercre"));
  else
    r.put(g::OPERMOD, req.item("opermod"));
  take_lines(req, r, pending);
  take_tables(req, r);
}

// The detail texts of one save: each written new or rewritten over the
// stored one (its area beyond the two texts kept).
void write_details(File& details, std::string_view llave, const std::vector<PendingDetail>& pending) {
  for (const PendingDetail& p : pending) {
    bool stored = details.read_by_key(detail_key(llave, p.line, p.entry));
    if (!stored) {
      details.rec.clear();
      details.rec.put(d::LLAVE, detail_key(llave, p.line, p.entry));
    }
    details.rec.put(d::TEXTO, p.text);
    details.rec.put(d::TEXTO2, "");
    if (stored)
      details.rewrite_must();
    else
      details.write_must();
  }
}

void create(Request& req, File& objections, File& details) {
  std::vector<PendingDetail> pending;
  Record& r = objections.rec;
  r.put(g::LLAVE, req.item("llave"));
  fill(req, r, true, pending);
  r.put(g::FECHACRE, req.date());

  // The invoice and patient of another objection stop the create here, and
  // again when such an objection is written while the number is sought.
  File probe(req, rec::ARCHIVO_GLOSAS, objections.name);
  probe.open_input();
  auto invoice_taken = [&] { return probe.read_by_key(r.get(g::CTA_PACIENTE), kCtaPaciente); };
  if (invoice_taken()) objections.check(files::status::kDuplicate);
  std::optional<long long> number = take_next_free(r.num(g::NUMERO).to_int(), 6, [&](long long n) {
    r.set(g::NUMERO, n);
    if (objections.write()) return true;
    if (invoice_taken()) objections.check(files::status::kDuplicate);
    return false;
  });
  if (!number) objections.check(files::status::kDuplicate);  // every number of the prefix is taken
  probe.close();
  write_details(details, r.get(g::LLAVE), pending);
}

void modify(Request& req, File& objections, File& details) {
  std::vector<PendingDetail> pending;
  Record& r = objections.rec;
  if (!objections.read_by_key(req.item("llave"))) req.fail_kq1("00");
  fill(req, r, false, pending);
  write_details(details, r.get(g::LLAVE), pending);
  r.put(g::FECHAMOD, req.date());
  objections.rewrite_must();
}

void save(Request& req) {
  File objections(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File details(req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name));
  objections.open_io();
  details.open_io();
  objections.rec.initialize();
  if (req.item("mode") == "7")
    create(req, objections, details);
  else
    modify(req, objections, details);
  details.close();
  objections.close();
  req.line(kDone);
}

void erase(Request& req) {
  File objections(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  File details(req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name));
  objections.open_io();
  details.open_io();
  if (!objections.read_by_key(req.item("llave"))) req.fail_kq1("01");
  for (int n = 1; n <= g::kScreenLines; ++n)
    for (int m = 1; m <= g::kStates; ++m)
      if (details.read_by_key(detail_key(objections.rec.get(g::LLAVE), n, m))) details.erase_must();
  objections.erase_must();
  details.close();
  objections.close();
  req.line(kDone);
}

void lookup(Request& req) {
  File objections(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  objections.open_input();
  if (!objections.read_by_key(req.item("cta-paciente"), kCtaPaciente)) req.fail_kq1("01");
  if (objections.rec.get(g::LLAVE) == req.item("llave")) req.fail_kq1("01");
  req.line("\"" + objections.rec.str(g::LLAVE) + "\"");
  objections.close();
}

void next_free(Request& req) {
  File objections(req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name));
  objections.open_input();
  const std::string prefix(req.item("llave").substr(0, 4));
  const long long first = text_to_number(req.item("llave").substr(4)).to_int();
  std::optional<long long> number =
      take_next_free(first, 6, [&](long long n) { return !objections.read_by_key(prefix + digits(n, 6)); });
  if (!number) req.fail_kq1("01");
  objections.close();
  req.line("\"" + digits(*number, 6) + "\"");
}

void work(Request& req) {
  read_control_record(req);
  const std::string_view action = req.item("action");
  if (action == "1")
    objections::consult(req);
  else if (action == "2")
    lookup(req);
  else if (action == "3")
    save(req);
  else if (action == "4")
    erase(req);
  else
    next_free(req);
  req.end_list();
}

const Endpoint kObjectionRecordSave{
    "objection-record-save",
    {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"llave", 10}, {"nit", 10}, {"cta-paciente", 22},
     {"mode", 1}, {"fecha", 8}, {"radicacion", 20}, {"fecharecep", 8}, {"estado", 1}, {"fecharesp2", 8},
     {"fechadefin", 8}, {"levanta", 1}, {"fechalevanta", 8}, {"operlevanta", 4}, {"nroradic", 6},
     {"fecharadic", 8}, {"operradic", 4}, {"fechagrab", 8}, {"opercre", 4}, {"opermod", 4}, {"responsable", 10}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::DETALLE_GLOSAS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_MOTIVOS_GLOSA},
    {answers::kList},
    "Serves the objection screen: consult, lookup, create, modify, delete"};
}  // namespace

IPS_MODULE(kObjectionRecordSave)
