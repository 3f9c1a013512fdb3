// tariff-agreement-list: every tariff agreement of the company, in code
// order, as the list "TARIFAS": its head (code, description, four
// percentages, the two indicators and the minimum wage), its thirty rows of
// surgery fees and its six linked tariffs, each with the name of its tariff.
// Numbers show their whole digits without leading zeros, the point and two
// decimals, no sign; zero shows blanks.  The list ends with a blank agreement
// whose surgery table is empty.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-tarifas.h"

namespace {
using namespace ips;
namespace tar = rec::tarifas;

std::string shown(const Record& r, const Field& f, std::string_view picture) { return edit(r.num(f).abs(), picture); }

// The head of an agreement: 190 characters, ending in the opening of its
// surgery table; without an agreement, the closing head of blank values.
JsonElement head(const Record* r) {
  auto v = [r](const Field& f) { return r ? r->str(f) : std::string(); };
  auto pct = [r](const Field& f) { return r ? shown(*r, f, "ZZZ.ZZ") : ""; };
  JsonElement e;
  e.pair("COD", v(tar::COD), 2)
      .pair("DESCRIP", v(tar::DESCRIP), 25)
      .pair("PORC_PO", pct(tar::PORC_PO), 6)
      .pair("PORC_NP", pct(tar::PORC_NP), 6)
      .pair("PORC_MO", pct(tar::PORC_MO), 6)
      .pair("PORC_MQ", pct(tar::PORC_MQ), 6)
      .pair("BASE_MED", v(tar::BASE_MED), 1)
      .pair("ACUERDO", v(tar::ACUERDO), 1)
      .pair("SAL_MIN", r ? shown(*r, tar::SAL_MIN, "Z(6).ZZ") : "", 9)
      .literal(",\"TABLA_TAR\":[");
  return e;
}

// Surgery row `row`: 191 characters.
std::string surgery_row(const Record& r, int row) {
  JsonElement e;
  for (int k = 0; k < tar::kFees; ++k) e.pair(tar::kFeeNames[k], shown(r, tar::FEE(row, k), "Z(9).ZZ"), 12);
  return e.text(row < tar::kRows ? ',' : ' ');
}

// Linked tariff `n`: 82 characters, with the tariff's name.
std::string linked_tariff(const Record& r, int n, File& nombre_tar) {
  std::string code = r.str(tar::CODTABTAR(n));
  std::string name = nombre_tar.read_by_key(code) ? nombre_tar.rec.str(rec::nombre_tar::DESCRIP)
                                                  : "Nombre tarifa NO Existe";
  JsonElement e;
  e.pair("CODTABTAR", code, 2).pair("DESCRIPTAR", name, 25).pair("PORCTABTAR", shown(r, tar::PORCTABTAR(n), "ZZZ.ZZ"), 6);
  return e.text(n < tar::kEntries ? ',' : ' ');
}

void work(Request& req) {
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  File nombre_tar(req, rec::ARCHIVO_NOMBRE_TAR, req.company_name(rec::ARCHIVO_NOMBRE_TAR.default_name));
  tarifas.open_input();
  nombre_tar.open_input();
  JsonList list(req, "TARIFAS");
  while (tarifas.next()) {
    const Record& agreement = tarifas.rec;
    list.send(head(&agreement).pairs());
    for (int row = 1; row <= tar::kRows; ++row) list.send(surgery_row(agreement, row));
    list.send("],\"TABLA_TAB\":[");
    for (int n = 1; n <= tar::kEntries; ++n) list.send(linked_tariff(agreement, n, nombre_tar));
    list.send("]},");
  }
  list.close_line(head(nullptr).pairs(), "]}]}");
  tarifas.close();
  nombre_tar.close();
  req.end_list();
}

const Endpoint kTariffAgreementList{"tariff-agreement-list",
                                    {kSessionKey, kCompanyDir, kPathPiece},
                                    frames::current({.session_equal = true,
                                                     .create = ConfigCreate::WriteOnOutput,
                                                     .missing = missing::vali(missing::kUsers),
                                                     .all_slashes = true,
                                                     .company_record = true}),
                                    work,
                                    {&rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NOMBRE_TAR},
                                    {answers::kList},
                                    "Lists every tariff agreement with its percentages, surgery rows and linked tariffs"};
}  // namespace

IPS_MODULE(kTariffAgreementList)
