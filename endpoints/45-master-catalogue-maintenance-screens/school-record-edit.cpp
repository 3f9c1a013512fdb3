// school-record-edit: creates ("7"), modifies ("8") or deletes ("9") one
// school of the school register (ARCHIVO-COLEGIOS), the shared table that
// patient records refer to.  A create or modify writes the whole record from
// the request: the 12-character school key as sent, name, nucleus, the units
// digit of the zone, address and telephone, the second city code zeros and
// the rest of the record blank; nothing of a stored record survives a
// modify (a second city code stored by the older build becomes zeros).
//
// The school is read and changed through one handle open for update, under
// the record's lock: a change that races another ends in the file's "22" or
// "23".  A create of a school on file, or a change or delete of one that is
// not, is refused ("KQ-2") and nothing is written; so is any other action
// code ("KQ-1" / "01").  Every success answers "00" / "REGISTRO GUARDADO
// EXITOSAMENTE" on the error page's form.  A school file error names the
// endpoint as text and the file as detail.
//
// school-record-edit-old: the older build.  The request carries the second
// city code after the nucleus and is read up to its 150th character; a
// create or modify stores the request's 118 characters and 2000 blanks.
// Done actions answer "00|REGISTRO GRABADO" (MODIFICADO, BORRADO), refusals
// and other action codes "99|ERROR", through the frameworks page; errors go
// through the tax page.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-colegios.h"

namespace {
using namespace ips;
namespace s = rec::colegios;

struct Build {
  bool old;            // the older build
  size_t name_width;   // of the school file's name field
};
constexpr Build kCurrent{false, 100};
constexpr Build kOld{true, 60};

// The request's record image: the whole school record.
void fill(Record& r, const Request& req, const Build& b) {
  r.clear();
  r.put(s::CODIGO, req.item("school"));
  r.put(s::DESCRIP, req.item("DESCRIP"));
  r.put(s::NUCLEO, req.item("NUCLEO"));
  if (b.old) {
    r.put(s::CIUDAD_2, req.item("city"));
  } else {
    r.set(s::CIUDAD_2, 0);
  }
  r.put(s::ZONA, req.item("ZONA"));
  r.put(s::DIRECCION, req.item("DIRECCION"));
  r.put(s::TELEFONO, req.item("TELEFONO"));
}

// A refused action: "KQ-2" with its words ("KQ-1" / "01" for an action code
// that is none), "99|ERROR" in the older build.
void refuse(Request& req, const Build& b, std::string_view code, std::string_view words) {
  if (b.old) return req.answer(std::string("99|") + fit("ERROR", 25) + "|");
  req.fail(code, words, req.identifier());
}

void work(Request& req, const Build& b) {
  const std::string_view action = req.item("action");
  if (action != "7" && action != "8" && action != "9") return refuse(req, b, "KQ-1", "01");

  File colegios(req, rec::ARCHIVO_COLEGIOS, req.data_name(rec::ARCHIVO_COLEGIOS.default_name, b.name_width));
  colegios.error_text = req.identifier();
  colegios.error_detail = colegios.name.field();
  colegios.open_io();
  const SaveAction a = save_action(action);
  SaveResult result = save_record(colegios, a, req.item("school"), [&](Record& r) { fill(r, req, b); });
  colegios.close();
  if (result == SaveResult::Exists) return refuse(req, b, "KQ-2", "REGISTRO YA EXISTE");
  if (result == SaveResult::Missing) return refuse(req, b, "KQ-2", "REGISTRO NO EXISTE");
  if (b.old) return req.answer(std::string("00|") + fit(save_text(a), 25) + "|");
  answer_done_page(req, "REGISTRO GUARDADO EXITOSAMENTE");
}

const Endpoint kSchoolRecordEdit{"school-record-edit",
                                 {kSessionKey, kCompanyDir, {"path-piece", 5}, {"action", 1}, {"school", 12},
                                  {"DESCRIP", 50}, {"NUCLEO", 10}, {"ZONA", 1, true}, {"DIRECCION", 30},
                                  {"TELEFONO", 10}},
                                 frames::late_2019({.buffer = 1000,
                                                    .create = ConfigCreate::WriteOnUpdate,
                                                    .create_sets_dot = true,
                                                    .missing = missing::kq2_identified(missing::kUsers)}),
                                 [](Request& req) { work(req, kCurrent); },
                                 {&rec::ARCHIVO_COLEGIOS},
                                 {answers::record_on(frame_pages::kErrorPage)},
                                 "Creates, changes or deletes one record of the school register"};

const Endpoint kSchoolRecordEditOld{"school-record-edit-old",
                                    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"action", 1}, {"school", 12},
                                     {"DESCRIP", 50}, {"NUCLEO", 10}, {"city", 5}, {"ZONA", 1, true},
                                     {"DIRECCION", 30}, {"TELEFONO", 10}},
                                    frames::tax_page({.buffer = 150,
                                                      .create = ConfigCreate::WriteOnUpdate,
                                                      .create_sets_dot = true,
                                                      .missing = missing::va()}),
                                    [](Request& req) { work(req, kOld); },
                                    {&rec::ARCHIVO_COLEGIOS},
                                    {answers::kFrameworksRecord},
                                    "Creates, changes or deletes one record of the school register (older build)"};
}  // namespace

#ifdef IPS_OLD
IPS_MODULE(kSchoolRecordEditOld)
#else
IPS_MODULE(kSchoolRecordEdit)
#endif
