// professional-record-edit: creates ("7"), modifies ("8") or deletes ("9")
// one professional of the register (ARCHIVO-PROFESIONALES).  The request
// carries the whole record as 43 items after the action code and the weekly
// schedule as the form fields "lunes" to "domingo"; a modify replaces the
// stored record whole.  A professional who is a third party takes the third
// party's name, each run of blanks folded to one.  Every success answers
// "REGISTRO GUARDADO EXITOSAMENTE" through the error page; a create of a key
// on file is refused "REGISTRO YA EXISTE", a modify or delete of an absent
// one "REGISTRO NO EXISTE".  Any other action code takes the create road,
// where a key on file meets the write's duplicate key.
//
// IPS_OLD_BUILD (professional-edit-old-build): the oldest form, on the
// 2928-byte record and the older page set: 40 items into a 928-byte work
// record, the name always the third party's first 30 characters, the
// schedule from the temp folder's text file of the session, no delete, and
// the answers "00" / "99" as the answer record.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"
#include "frame/work_names.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;

constexpr const char* kIdentifier = "professional-record-edit";

// The key of a professional or a third party: the ten characters, the last
// one read as its digit.
std::string key_of(std::string_view identification) { return unsigned_image(fit(identification, 10)); }

#ifndef IPS_OLD_BUILD

namespace p = rec::profesionales;

// Items 2 to 44, in request order.  CITAS and RANGO take the item's number;
// item 9 fills the branch and its city at once.
FieldMap professional_map() {
  FieldMap m{copy(p::IDENTIFICACION), copy(p::DESCRIP),  copy(p::DETALLE),  copy(p::REGISTRO),
             copy(p::ATIENDE),        copy(p::CTARET),   copy(p::DIVISION), copy(p::SUCURSAL_CIUDAD),
             copy(p::CONTRATO),       copy(p::PORCENT),  copy(p::ESTADO)};
  for (int i = 1; i <= 7; ++i) m.push_back(copy(p::cl(i)));
  for (int j = 1; j <= 5; ++j) m.push_back(copy(p::esp(j)));
  for (MapEntry e : {copy(p::OPERAUT), copy(p::OPERCIRU), copy(p::OPEROTR), copy(p::OPERAUT4), copy(p::OPERAUT5),
                     copy(p::INTMIN), number(p::CITAS), copy(p::FORMAGEN), copy(p::SOBREAGEN), number(p::RANGO),
                     copy(p::FECHAINI), copy(p::HORAINI), copy(p::FECHAFIN), copy(p::HORAFIN), copy(p::DATO_DVD),
                     copy(p::DATO_BIRAD), copy(p::DATO_NORM), copy(p::DATO_ASOCI), copy(p::OPER), copy(p::FECHA)})
    m.push_back(e);
  return m;
}
const FieldMap kProfessional = professional_map();
constexpr size_t kFirstField = 4;  // after the session key, company, path piece and action code

constexpr const char* kWeekdays[p::kDays] = {"lunes", "martes", "miercoles", "jueves", "viernes", "sabado", "domingo"};

// The work record: blanks everywhere (the bytes without data too), CITAS
// "000", then the items the request carries.
Record work_record(const Request& req) {
  Record work(rec::ARCHIVO_PROFESIONALES);
  work.clear();
  work.put(p::CITAS, "000");
  fill_from_items(work, req, kFirstField, kProfessional);
  return work;
}

// The name rule: the third party's name with each run of blanks (and NUL
// bytes) folded to one blank; its own "*" become blanks too.
void take_third_party_name(Record& work, File& terceros) {
  if (!terceros.read_by_key(key_of(work.get(p::IDENTIFICACION)))) return;
  std::string folded;
  bool in_run = false;
  for (char c : terceros.rec.get(rec::terceros::NOMBRE)) {
    if (c == ' ' || c == '\0') {
      if (!in_run) folded += '*';
      in_run = true;
    } else {
      folded += c;
      in_run = false;
    }
  }
  replace_all(folded, '*', ' ');
  work.put(p::DESCRIP, folded);
}

// The weekly schedule: a weekday field that the request carries gives the
// day's sixteen fields (branch, start, end, interval of four shifts), taken
// as characters; an absent one leaves the day blank.
void take_schedule(Record& work, Request& req) {
  std::vector<Item> day_items;
  for (int s = 1; s <= p::kShifts; ++s)
    for (const Field& f : {p::sucursal(1, s), p::horaing(1, s), p::horaret(1, s), p::intmintab(1, s)})
      day_items.push_back(Item{f.name, static_cast<uint16_t>(f.width)});
  for (int d = 1; d <= p::kDays; ++d) {
    std::optional<std::string> value = req.field_if(kWeekdays[d - 1], 1000);
    if (!value) continue;
    std::vector<std::string> items = split_items(*value, day_items);
    size_t i = 0;
    for (int s = 1; s <= p::kShifts; ++s)
      for (const Field& f : {p::sucursal(d, s), p::horaing(d, s), p::horaret(d, s), p::intmintab(d, s)})
        work.put(f, items[i++]);
  }
}

void work(Request& req) {
  Record image = work_record(req);
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  profesionales.open_io();
  terceros.open_input();

  std::string_view action = req.item("action");
  SaveResult result = save_by_code(profesionales, action, key_of(image.get(p::IDENTIFICACION)), [&](Record& r) {
    take_third_party_name(image, terceros);
    take_schedule(image, req);
    r.assign(image.bytes());
  });
  if (result == SaveResult::Exists) req.fail("KQ-2", "REGISTRO YA EXISTE", kIdentifier);
  if (result == SaveResult::Missing) req.fail("KQ-2", "REGISTRO NO EXISTE", kIdentifier);

  profesionales.close();
  terceros.close();
  answer_done_page(req, "REGISTRO GUARDADO EXITOSAMENTE");
}

const Endpoint kProfessionalRecordEdit{
    kIdentifier, map_items({kSessionKey, kCompanyDir, kPathPiece, {"action", 1, true}}, kProfessional),
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2_identified(), .company_record = true}),
    work,
    {&rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_TERCEROS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Creates, changes or deletes one professional with the weekly schedule"};

#else  // IPS_OLD_BUILD

namespace o = rec::profesionales_2928;

// Items 2 to 23 and 26 to 40 of the request; items 24 and 25 are read and
// not stored.  RANGO takes the item's number, every other item its
// characters.
FieldMap first_fields() {
  FieldMap m{copy(o::IDENTIFICACION), copy(o::REGISTRO)};
  for (int i = 1; i <= 7; ++i) m.push_back(copy(o::cl(i)));
  for (int j = 1; j <= 5; ++j) m.push_back(copy(o::esp(j)));
  for (MapEntry e : {copy(o::INTMIN), copy(o::OPERAUT), copy(o::OPERCIRU), copy(o::OPEROTR), number(o::RANGO),
                     copy(o::CTARET), copy(o::CITAS), copy(o::DIV2)})
    m.push_back(e);
  return m;
}
const FieldMap kFirstFields = first_fields();
const FieldMap kLastFields{copy(o::SOBREAGEN), copy(o::DATO_ASOCI), copy(o::FORMAGEN), copy(o::ESTADO),
                           copy(o::DIVISION),  copy(o::ATIENDE),    copy(o::CONTRATO), copy(o::PORCENT),
                           copy(o::DATO_BIRAD), copy(o::DATO_NORM), copy(o::DATO_DVD), copy(o::OPERAUT4),
                           copy(o::OPERAUT5),  copy(o::DETALLE),    copy(o::SUCURSAL)};
const std::vector<Item> kHead{kSessionKey, kCompanyDir, {"path-piece", 2}, {"action", 1}};
const std::vector<Item> kUnstored{{"unstored-1", 12}, {"unstored-2", 12}};

std::vector<Item> items() {
  std::vector<Item> all = map_items(kHead, kFirstFields);
  all.insert(all.end(), kUnstored.begin(), kUnstored.end());
  std::vector<Item> last = map_items({}, kLastFields);
  all.insert(all.end(), last.begin(), last.end());
  return all;
}
constexpr size_t kFirst = 4;
const size_t kLast = kFirst + kFirstFields.size() + kUnstored.size();

// A schedule line: two shifts of branch, start, end and interval.
const std::vector<Item> kShiftItems{{"branch-1", 2}, {"start-1", 4}, {"end-1", 4}, {"interval-1", 2},
                                    {"branch-2", 2}, {"start-2", 4}, {"end-2", 4}, {"interval-2", 2}};

// The schedule file of the session, one line a day from Monday: the starts
// and ends of both shifts, the first shift's interval and the second's as a
// number.  Reading stops at the end of the file, at a blank line or after the
// seventh line.  A missing file is answered with its "35": nothing is
// written then.
void take_schedule(Record& work, Request& req) {
  File horario(req, rec::DATOS_TABLA_HVQ203,
               session_file_name(Request::temp_folder(), "DATOS-TABLA-HVQ203-", req.session_key(), ".TXT"));
  horario.open_input();
  std::string line;
  for (int d = 1; d <= 7 && horario.read_line(&line) && !is_blank(line); ++d) {
    std::vector<std::string> s = split_items(line, kShiftItems);
    work.put(o::horas(d), s[1] + s[2] + s[5] + s[6]);
    work.put(o::intervalo1(d), s[3]);
    work.set(o::intervalo2(d), s[7]);
  }
  horario.close();
}

void work(Request& req) {
  Record image(rec::ARCHIVO_PROFESIONALES_2928);
  image.clear();
  fill_from_items(image, req, kFirst, kFirstFields);
  fill_from_items(image, req, kLast, kLastFields);
  take_schedule(image, req);

  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name, 70));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES_2928, req.company_name(rec::ARCHIVO_PROFESIONALES_2928.default_name, 70));
  terceros.error_detail = "professional-record-edit-TER";
  profesionales.error_detail = "professional-record-edit-PROF";

  const std::string key = key_of(image.get(o::IDENTIFICACION));
  terceros.open_input();
  bool third_party = terceros.read_by_key(key);
  image.put(o::DESCRIP, third_party ? terceros.rec.get(rec::terceros::NOMBRE_1) : "");

  profesionales.open_io();
  std::string action(req.item("action"));
  SaveResult result;
  if (action == "9") {  // no delete: a "9" is refused whatever the file holds
    profesionales.read_by_key(key);
    result = SaveResult::Missing;
  } else {
    result = save_by_code(profesionales, action, key, [&](Record& r) { r.assign(image.bytes()); });
  }
  terceros.close();
  profesionales.close();

  std::string answer = "99|" + fit("ERROR", 30);
  if (result == SaveResult::Done)
    answer = "00|" + fit(action == "8" ? "REGISTRO MODIFICADO" : "REGISTRO CREADO", 30);
  req.answer_through(answer, "../PAGINAS/RECIBIDOS.ASPX");
}

// The older page set on the oldest web data folder, its plain answers (and
// so its error answers) through "..\PAGINAS\RECIBIDOS.ASPX".
constexpr FrameBuild old_build_frame() {
  FrameBuild b = frames::oldest(
      {.buffer = 1000, .create = ConfigCreate::WriteOnUpdate, .missing = missing::va_error_record()});
  b.older_page = {};
  return b;
}

const Endpoint kProfessionalEditOldBuild{kIdentifier, items(), old_build_frame(), work,
{&rec::DATOS_TABLA_HVQ203,
 &rec::ARCHIVO_TERCEROS,
 &rec::ARCHIVO_PROFESIONALES_2928},
{answers::record_on("../PAGINAS/RECIBIDOS.ASPX")},
                                         "Creates, changes or deletes one professional (older build, 2,928-byte record)"};

#endif
}  // namespace

#ifdef IPS_OLD_BUILD
IPS_MODULE(kProfessionalEditOldBuild)
#else
IPS_MODULE(kProfessionalRecordEdit)
#endif
