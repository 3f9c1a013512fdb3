// patient-rekey-fix: repairs the company's patient file in place.
//   mode "1"  key repair, then the name repair: every patient key is brought
//             to its normal form (blanks and NUL bytes removed, the rest
//             right-aligned in fifteen places, "0" on the left); a patient
//             whose key changes moves to the new key, and one whose new key
//             another patient holds is dropped when its own key holds a blank;
//   mode "2"  name repair: every double quote of every patient's name becomes
//             a blank; every record is rewritten and listed by its key.
// Any other mode changes nothing and answers an empty success.
//
// It answers as "invoice-print-header".
#include <string>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-pacientes.h"

namespace {
using namespace ips;
namespace pac = rec::pacientes;

// The normal form of a patient key: the characters that are neither blank
// nor NUL, in their order, right-aligned in fifteen places, "0" in front.
std::string normal_key(std::string_view old) {
  std::string kept;
  for (char c : old)
    if (c != ' ' && c != '\0') kept += c;
  return zero_padded(kept, pac::COD.width);
}

// The walk reads the file in key order through one handle while the other
// reads by key and writes the moved records: the walk goes on past the
// record it deletes and meets again, later, a moved record whose new key
// lies ahead of it (its key is then normal and it finds itself).
void key_repair(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File pacientes_w(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_io();
  pacientes_w.open_io();
  while (pacientes.next()) {
    std::string old = pacientes.rec.str(pac::COD);
    std::string key = normal_key(old);
    pacientes_w.rec.clear();
    pacientes_w.rec.put(pac::COD, key);
    if (!pacientes_w.read()) {
      // The copy is written before the old record goes, so a failure leaves
      // the patient under one key at least.
      pacientes_w.rec.assign(pacientes.rec.bytes());
      pacientes_w.rec.put(pac::COD, key);
      pacientes_w.write_must();
      pacientes.erase_must();
    } else if (old.find(' ') != std::string::npos) {
      pacientes.erase_must();
    }
  }
  pacientes.close();
  pacientes_w.close();
}

// Each patient is listed as a list of one element; the last one goes
// without its comma.
void name_repair(Request& req) {
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  pacientes.open_io();
  JsonList list(req, "PACIENTES", {.last_without_comma = true});
  while (pacientes.next()) {
    JsonElement e;
    e.pair("PACIENTE", pacientes.rec, pac::COD);
    list.add_line("[" + e.closed() + "],");
    std::string name = pacientes.rec.str(pac::NOMBRE);
    replace_all(name, '"', ' ');
    pacientes.rec.put(pac::NOMBRE, name);
    pacientes.rewrite_must();
  }
  list.close();
  pacientes.close();
}

void work(Request& req) {
  char mode = req.item("modo")[0];
  if (mode == '1') key_repair(req);
  if (mode == '1' || mode == '2') name_repair(req);
  req.end_list();
}

const Endpoint kInvoicePrintHeader{"invoice-print-header", {kSessionKey, kCompanyDir, kPathPiece, {"modo", 1}},
                                   frames::current({.company_record = true, .description_names = true}), work,
                                   {&rec::ARCHIVO_PACIENTES},
                                   {answers::kList, answers::page(frame_pages::kListPage)},
                                   "Repairs the patient file of one company in place"};
}  // namespace

IPS_MODULE(kInvoicePrintHeader)
