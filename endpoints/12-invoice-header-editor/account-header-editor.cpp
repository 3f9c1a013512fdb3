// account-header-editor: the second version of the account (invoice header)
// screen.  One request carries the whole header as items and an operation:
//   "2" accident-claim check: the account's claim and header must exist; the
//       claim's policy is answered;
//   "3" header save: create ("7", and any action other than "8" and "9")
//       under the first free number of the prefix, modify ("8") or delete
//       ("9"); the key saved is answered;
//   "4" header summary: one header as the list "FACTURAS" with its patient's
//       and official's names, then the blank object;
//   "1" or any other: prefix check: the prefix letter must stand in the
//       first eight entries of the prefix table; the company's code for that
//       letter is answered.
// Every answer is a list answer; a failed check writes nothing.
#include "endpoints/12-invoice-header-editor/account-header.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-entidades.h"
#include "records/archivo-furips.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace ah = ips::account_header;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "account-header-editor";
constexpr size_t kFirstField = 5;  // item 3: after the session key, company, path piece, operation and action

// Items 5 to 73, the fields a modify puts onto the stored header: the 68
// header fields and a second SEGRIPS_NUM, the one that stays.
FieldMap posted_fields() {
  FieldMap m = ah::header_fields();
  m.push_back(copy(n::SEGRIPS_NUM));
  return m;
}
const FieldMap kPosted = posted_fields();

// Items 3 to 73: the account key (letter and number), then the posted fields.
FieldMap request_fields() {
  FieldMap m{copy(n::PREFIJO), number(n::NUMERO)};
  m.insert(m.end(), kPosted.begin(), kPosted.end());
  return m;
}
const FieldMap kRequest = request_fields();

// One quoted value as the only line of the list.
void answer_quoted(Request& req, std::string_view value) {
  req.line("\"" + std::string(value) + "\"");
  req.end_list();
}

void prefix_check(Request& req, const Record& image) {
  File prefijos(req, rec::ARCHIVO_PREFIJOS, req.company_name(rec::ARCHIVO_PREFIJOS.default_name));
  const std::string letter = image.str(n::PREFIJO);
  if (!ah::prefix_defined(prefijos, letter)) req.fail_kq1("03");
  answer_quoted(req, ah::company_code(req, letter));
}

void accident_claim_check(Request& req, const Record& image) {
  File furips(req, rec::ARCHIVO_FURIPS, req.company_name(rec::ARCHIVO_FURIPS.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  answer_quoted(req, ah::claim_policy(req, furips, numeracion, image.get(n::LLAVE_NUM)));
}

void header_save(Request& req, const Record& image) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  ah::SaveOutcome saved = ah::save_header(numeracion, image, req.item("action"), kPosted);
  if (saved.saved == ah::Saved::Missing) req.fail("KQ-1", "99", "ERROR");
  if (saved.saved == ah::Saved::PrefixFull) req.fail_kq1(ah::kPrefixFull);
  answer_quoted(req, saved.key);
}

void header_summary(Request& req, const Record& image) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  numeracion.open_input();
  entidades.open_input();
  pacientes.open_input();
  terceros.open_input();
  if (!numeracion.read_by_key(image.get(n::LLAVE_NUM))) req.fail_kq1("01");

  const Record& h = numeracion.rec;
  ah::HeaderObject header = ah::HeaderObject::of(h, ah::patient_name(pacientes, h), ah::official_name(terceros, h));
  JsonList list(req, "FACTURAS");
  auto element = [](const ah::HeaderObject& o) {
    JsonElement e;
    e.pair("FACTURA", o.factura, 7);
    o.add_pairs(e);
    return e;
  };
  list.add(element(header));
  list.close(element(ah::HeaderObject::blank()));
  numeracion.close();
  entidades.close();
  pacientes.close();
  terceros.close();
  req.end_list();
}

void work(Request& req) {
  const Record image = ah::header_image(req, kFirstField, kRequest);
  std::string_view operation = req.item("operation");
  if (operation == "2") return accident_claim_check(req, image);
  if (operation == "3") return header_save(req, image);
  if (operation == "4") return header_summary(req, image);
  prefix_check(req, image);
}

const Endpoint kAccountHeaderEditor{
    kIdentifier, map_items({kSessionKey, kCompanyDir, kPathPiece, {"operation", 1}, {"action", 1}}, kRequest),
    frames::kSessionEqualCompanyCreatedVali,
    work,
    {&rec::ARCHIVO_PREFIJOS, &rec::ARCHIVO_FURIPS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ENTIDADES,
     &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS},
    {answers::kList},
    "Serves the second version of the account editor: prefix and claim checks, save, the header as a list"};

}  // namespace

IPS_MODULE(kAccountHeaderEditor)
