// procedure-limit-save: the procedures a payer blocks (ARCHIVO-LIMI-CUP).  A
// query (query mark "1") answers the operator and date recorded with one
// payer-and-procedure key; otherwise "7" records the key with the request's
// operator and date, "9" removes it, and any other action code takes the
// create road, where a key on file meets the write's duplicate key.  There is
// no modify: a limit is created and deleted, never rewritten.  Neither part
// of the key is looked up.
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/maintain.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-limi-cup.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace l = rec::limi_cup;

void work(Request& req) {
  // The third-party file is named by the company record; a company file
  // without a record names none, and is answered as its own failure.
  if (is_blank(req.company().get(rec::usuarios::ARCHIVO_TERCEROS))) {
    req.fail(std::string(files::status::kAtEnd.str()) + "  ",
             req.company_name(rec::ARCHIVO_USUARIOS.default_name).field(), req.identifier());
  }

  File grupos(req, rec::ARCHIVO_GR_SER, req.company_name(rec::ARCHIVO_GR_SER.default_name));
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File limites(req, rec::ARCHIVO_LIMI_CUP, req.company_name(rec::ARCHIVO_LIMI_CUP.default_name));
  // Opened only so that a company missing one of them is answered before any
  // limit is read.
  grupos.open_input();
  cups.open_input();
  terceros.open_input();
  limites.open_input();
  auto close_all = [&] {
    for (File* f : {&grupos, &cups, &terceros, &limites})
      if (f->is_open()) f->close();
  };

  std::string_view key = req.item("limit-key");
  std::string line;
  if (req.item("query") == "1") {
    limites.rec.clear();
    if (!limites.read_by_key(key)) {
      close_all();
      req.fail("KQ-1", "01", "ERROR");
    }
    // The stored values at their widths; a byte a JSON string cannot carry
    // goes out as a blank (a backslash as "/").
    JsonElement e;
    e.pair("OPERARIO", limites.rec, l::OPERADOR).pair("FECHA_ACT", limites.rec, l::FECHA);
    line = "{\"LIMICUPS\":[" + e.closed() + "]}";
  } else {
    // "9" deletes; every other code creates, refused only for "7".
    std::string_view action = req.item("action");
    SaveAction a = action == "9" ? SaveAction::Delete : SaveAction::Create;
    limites.close();
    limites.open_io();
    SaveResult result = save_record(limites, a, key, [&](Record& r) {
      r.put(l::OPERADOR, req.item("operator"));
      r.put(l::FECHA, req.item("date"));
    });
    if (result == SaveResult::Exists && action != "7") limites.check(files::status::kDuplicate);
    if (result != SaveResult::Done) {
      close_all();
      req.fail("KQ-1", "99", "ERROR");
    }
    line = "\"PROCESO TERMINADO\"";
  }
  close_all();
  req.line(line);
  req.end_list();
}

const Endpoint kProcedureLimitSave{"procedure-limit-save",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"query", 1}, {"action", 1}, {"limit-key", 22},
                                    {"operator", 4}, {"date", 8}},
                                   frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                    .missing = missing::kq2_identified(),
                                                    .company_record = true}),
                                   work,
                                   {&rec::ARCHIVO_GR_SER, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_TERCEROS,
                                    &rec::ARCHIVO_LIMI_CUP},
                                   {answers::kList},
                                   "Creates, changes or deletes one procedure limit"};
}  // namespace

IPS_MODULE(kProcedureLimitSave)
