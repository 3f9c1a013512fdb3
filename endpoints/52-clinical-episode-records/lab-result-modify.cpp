// lab-result-modify: corrects the laboratory result record of one procedure
// of a service voucher (the voucher read from the file of its class):
//   - no record under the current procedure code: one is written there from
//     the voucher's data;
//   - a record of a procedure outside lab-result-families: left alone;
//   - an interpreted record ("S"): only its account, patient, NIT and age
//     follow the voucher, and the answer says so ("KQ-1" with the notice);
//   - otherwise, without the re-key flag "S" the record is deleted; with it
//     the record moves to the new procedure code (a code already taken is
//     refused, both records left as they are) carrying every field of the
//     old one and the voucher's data.  The moved record is written before
//     the old one is deleted, so a failed write leaves the old record; a
//     move to the same code rewrites the record in place.
// The record is held under its lock from the read to its change.  Done is
// "Proceso Terminado" through the plain page; the refusals are "KQ-1" with
// their text.
#include "endpoints/52-clinical-episode-records/lab-results.h"
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"

namespace {
using namespace ips;
namespace r = rec::resultados_lab;

constexpr const char* kIdentifier = "lab-result-modify";

void refuse(Request& req, std::string_view text) { req.fail("KQ-1", text, kIdentifier); }

void work(Request& req) {
  std::string_view key = req.item("voucher-key");
  Record voucher(rec::FACTURA_SERVICIOS);
  if (!lab::read_voucher(req, key, voucher)) refuse(req, "No se encontro comprobante");

  const NameField name = req.company_name(rec::RESULTADOS_LAB.default_name);
  File results(req, rec::RESULTADOS_LAB, name);
  results.open_io();
  std::string_view current = req.item("current-procedure");
  const std::string current_key = lab::result_key(key, current);
  if (!results.read_by_key(current_key)) {
    results.rec.initialize();
    results.rec.put(r::LLAVE, current_key);
    lab::copy_voucher(results.rec, voucher);
    results.write_must();
  } else if (!listed_code(settings::get("lab-result-families"), current.substr(0, 2))) {
    // another kind of procedure: nothing changes
  } else if (results.rec.get(r::REGISTRO_ESCRITO) == "S") {
    lab::copy_holder(results.rec, voucher);
    results.rewrite_must();
    results.close();
    // The answer says the holder changed: it stays with the refusal.
    req.commit_writes();
    refuse(req, "Solo se modifico cuenta, id y nit, laboratorio ya fue interpretado !");
  } else if (req.item("rekey-flag") != "S") {
    results.erase_must();
  } else {
    const std::string new_key = lab::result_key(key, req.item("new-procedure"));
    if (new_key == current_key) {
      lab::copy_voucher(results.rec, voucher);
      results.rewrite_must();
    } else {
      // The new key through a handle of its own, so that the record read
      // stays held until it is deleted.
      File moved(req, rec::RESULTADOS_LAB, name);
      moved.open_io();
      if (moved.read_by_key(new_key)) {
        moved.close();
        results.close();
        refuse(req, "Laboratorio ya existe !");
      }
      moved.rec.assign(results.rec.bytes());
      moved.rec.put(r::LLAVE, new_key);
      lab::copy_voucher(moved.rec, voucher);
      moved.write_must();
      moved.close();
      results.erase_must();
    }
  }
  results.close();
  answer_done_page(req, "Proceso Terminado");
}

const Endpoint kLabResultModify{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"voucher-key", 9}, {"current-procedure", 12}, {"new-procedure", 12},
     {"rekey-flag", 1}},
    frames::current({.missing = missing::vali(), .description_names = true}),
    work,
    {&rec::FACTURA_SERVICIOS, &rec::RESULTADOS_LAB},
    {answers::record_on(frame_pages::kErrorPage)},
    "Writes, deletes, moves or corrects a laboratory result record"};

}  // namespace

IPS_MODULE(kLabResultModify)
