// tariff-table-lookup: a tariff agreement (ARCHIVO-TARIFAS) with fields of an
// invoice header (ARCHIVO-NUMERACION), as one JSON list: the agreement's
// surgery fee table (30 entries of seven amounts) under "TABLA_TAR" and
// "DATOS", the agreement's name, percentages and tariff codes joined by "|"
// with the header's fields, its status "00" / "01" telling of the
// agreement.  A record not on file answers blanks (its digits zeros).  The
// stored texts of DATOS pass the JSON value rule (a quote or a control byte
// as a blank, a backslash as "/"), so that the list stays one JSON document.
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "frame/json.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-tarifas.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace t = rec::tarifas;
namespace n = rec::numeracion;

std::string no_nul(std::string s) {
  replace_all(s, '\0', ' ');
  return s;
}

// Fee entry `row` as its JSON object, "," after it but the last.
std::string entry_line(const Record& a, int row) {
  std::string line;
  for (int k = 0; k < t::kFees; ++k)
    line += std::string(k == 0 ? "{\"" : "\",\"") + t::kFeeNames[k] + "\":\"" + edited_amount(a.num(t::FEE(row, k)), 9);
  line += "\"}";
  line += row == t::kRows ? ' ' : ',';
  return no_nul(line);
}

std::string datos(bool found, const Record& a, const Record& h) {
  BarRecord d(found ? "00" : "01");
  d.add(a.get(t::COD)).add(a.get(t::DESCRIP));
  for (const Field& p : {t::PORC_PO, t::PORC_NP, t::PORC_MO, t::PORC_MQ}) d.add(edited_amount(a.num(p), 3));
  d.add(edited_amount(a.num(t::SAL_MIN), 6));
  for (int j = 1; j <= t::kEntries; ++j) d.add(a.get(t::CODTABTAR(j)));
  d.add(h.get(n::FACTCAPIT_NUM)).add(unsigned_image(h.get(n::NIT_NUM))).add("", 8).add(h.get(n::REDEXTER_NUM));
  d.add(edited_amount(a.num(t::VLR_UNIDAD_CIRUJANO), 9)).add(h.get(n::CIS_NUM));
  for (int j = 1; j <= t::kEntries; ++j) d.add(edited_amount(a.num(t::PORCTABTAR(j)), 3));
  d.add(h.get(n::LLAVE_NUM)).add(edited_amount(a.num(t::VLR_UNIDAD_AYUDANTE), 9));
  d.add(edited_amount(a.num(t::VLR_UNIDAD_ANESTESIOLOGO), 9)).add("", 28).add(a.get(t::BASE_MED));
  d.add(h.get(n::ARTIVA_NUM)).add(h.get(n::CLASIF_NUM));
  return "\"" + json_text(d.str()) + "\"";
}

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  numeracion.open_input();
  // A record not on file is answered as an empty one, its key too.
  numeracion.rec.initialize();
  if (!numeracion.read_by_key(req.item("invoice"))) numeracion.rec.initialize();
  tarifas.open_input();
  tarifas.rec.initialize();
  bool found = tarifas.read_by_key(req.item("agreement"));
  if (!found) tarifas.rec.initialize();

  // The list goes out once both reads are done.
  req.line("{\"CONSULTA\":[{");
  req.line("\"TABLA_TAR\":[");
  for (int row = 1; row <= t::kRows; ++row) req.line(entry_line(tarifas.rec, row));
  req.line("],\"DATOS\":");
  req.line(datos(found, tarifas.rec, numeracion.rec));
  req.line("}]}");
  numeracion.close();
  tarifas.close();
  req.end_list();
}

const Endpoint kTariffTableLookup{
    "tariff-table-lookup",
    {kSessionKey, kCompanyDir, {"third", 2}, {"fourth", 4}, {"agreement", 2}, {"invoice", 7}},
    frames::current({.buffer = 100, .create = ConfigCreate::AnswerOnly, .missing = missing::vali(missing::kUsers)}),
    work,
    {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS},
    {answers::kList},
    "Answers an agreement's fee table and data with an invoice's fields"};
}  // namespace

IPS_MODULE(kTariffTableLookup)
