// procedure-save: creates ("7"), modifies ("8") or deletes ("9") one procedure
// of the CUPS catalogue (ARCHIVO-CUPS, one file for the whole installation)
// from the request.  The record is filled from the request alone: the six
// creation and change fields come from the front end as it sends them.  A
// create of a code on file and a modify or delete of a code not on file are
// refused with "99" and the not-found switch ("00" the code exists, "01" it
// does not); any other action code takes the create road, where a code on
// file meets the write's duplicate key.
//
// Two older builds are deployed from this source:
//   IPS_OLD   (procedure-code-edit-old): a shorter request that carries the
//             whole 80-character description and the operator; the record is
//             rebuilt from the request, with the server's date and time in the
//             creation or the change fields;
//   IPS_OLDER (procedure-code-edit-older): the oldest request, without
//             duration and audit items, answered through the older page set.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"
#include "records/archivo-cups.h"

namespace {
using namespace ips;
namespace c = rec::cups;

constexpr Item kAction{"action", 1};
constexpr Item kCode{"procedure-code", 12};

#if defined(IPS_OLDER)
constexpr const char* kCreated = "REGISTRO CREADO";
const std::vector<Item> kHead{kSessionKey, kCompanyDir, {"path-piece", 2}, kAction, kCode};
const FieldMap kFirst{copy(c::DESCRIP), number(c::TIPO_CUPS), copy(c::ABREVE),   copy(c::NIVEL),
                      copy(c::COPAGO),  copy(c::NOPOS),       copy(c::CIS),      copy(c::COSTO),
                      number(c::EDAD_MIN), number(c::EDAD_MAX), copy(c::UND_EDAD), copy(c::SEXO),
                      copy(c::DIAGN),   copy(c::MED_100),     number(c::PORC_CL)};
constexpr Item kOtherShare{"PORC_OTR", 4, true};
const FieldMap kSecond{copy(c::CTA_OTR),      number(c::NIT_OTR), copy(c::CTA_CONTAB_1), copy(c::CTA_CONTAB_2),
                       copy(c::CTA_CONTAB_3), copy(c::DIV1),      copy(c::DIV2)};
const std::vector<Item> kTail{};
#elif defined(IPS_OLD)
constexpr const char* kCreated = "REGISTRO CREADO";
const std::vector<Item> kHead{kSessionKey, kCompanyDir, kPathPiece, kAction, kCode};
const FieldMap kFirst{copy(c::DESCRIP), number(c::TIPO_CUPS), copy(c::ABREVE),   copy(c::NIVEL),
                      number(c::DURACION), copy(c::COPAGO),   copy(c::NOPOS),    copy(c::CIS),
                      copy(c::COSTO),   number(c::EDAD_MIN),  number(c::EDAD_MAX), copy(c::UND_EDAD),
                      copy(c::SEXO),    copy(c::DIAGN),       copy(c::MED_100),  number(c::PORC_CL)};
constexpr Item kOtherShare{"PORC_OTR", 5};
const FieldMap kSecond{number(c::NIT_OTR),    copy(c::CTA_OTR), copy(c::CTA_CONTAB_1), copy(c::CTA_CONTAB_2),
                       copy(c::CTA_CONTAB_3), copy(c::DIV1),    copy(c::DIV2)};
const std::vector<Item> kTail{{"operator", 4}};
#else
constexpr const char* kCreated = "REGISTRO GRABADO";
const std::vector<Item> kHead{kSessionKey, kCompanyDir, kPathPiece, kAction, kCode};
// The description item is 51 characters; the field's last 29 stay blank.
const FieldMap kFirst{copy(c::DESCRIP, 51), number(c::TIPO_CUPS), copy(c::ABREVE),   number(c::DURACION),
                      copy(c::NIVEL),       copy(c::COPAGO),      copy(c::NOPOS),    copy(c::CIS),
                      copy(c::COSTO),       number(c::EDAD_MIN),  number(c::EDAD_MAX), copy(c::UND_EDAD),
                      copy(c::SEXO),        copy(c::DIAGN),       copy(c::MED_100),  number(c::PORC_CL)};
constexpr Item kOtherShare{"PORC_OTR", 4};
const FieldMap kSecond{copy(c::CTA_OTR),   number(c::NIT_OTR),  copy(c::CTA_CONTAB_1), copy(c::CTA_CONTAB_2),
                       copy(c::CTA_CONTAB_3), copy(c::DIV1),    copy(c::DIV2),         copy(c::OPER_ELAB),
                       copy(c::FECHA_ELAB), copy(c::HORA_ELAB), copy(c::OPER_MOD),     copy(c::FECHA_MOD),
                       copy(c::HORA_MOD)};
const std::vector<Item> kTail{};
#endif

// The request: the frame's items, the action and the code, the first run of
// record items, the other share's percentage, the second run (and the
// operator in the old build).
std::vector<Item> items() {
  std::vector<Item> v = map_items(kHead, kFirst);
  v.push_back(kOtherShare);
  v = map_items(v, kSecond);
  v.insert(v.end(), kTail.begin(), kTail.end());
  return v;
}

const size_t kFirstAt = kHead.size();
const size_t kShareAt = kFirstAt + kFirst.size();
const size_t kSecondAt = kShareAt + 1;

// The items into the record: the two runs of the maps and the other share's
// percentage between them.  Every field is written: an item the request does
// not reach is blank (zero for digits), never what the record held.
void fill_items(Record& r, const Request& req) {
  std::vector<std::string> items;
  for (size_t i = 0; i < req.endpoint().items.size(); ++i) items.emplace_back(req.item(i));
  fill_from_items(r, items, kFirstAt, kFirst);
#if defined(IPS_OLD)
  // Five characters read as a number with its decimals: "15.50" is 15.50.
  r.set(c::PORC_OTR, text_to_number(req.item(kShareAt)));
#else
  // A whole number whose last two digits are the whole part, the decimals
  // zero: "0015" stores 15.00 and "1550" stores 50.00.  Stored records rely
  // on this rule, so a percentage with decimals cannot be saved here.
  r.set(c::PORC_OTR, text_to_unsigned_whole(req.item(kShareAt)));
#endif
  fill_from_items(r, items, kSecondAt, kSecond);
}

#if defined(IPS_OLDER)
// The oldest build rebuilds the record from the request: text blank, digits
// zero (the duration and the creation and change dates among them).  The
// reserved stretches of a stored record are carried along.  A pathology
// procedure (type 6) always takes the two configured ledger accounts.
void build(Record& r, const Request& req, bool) {
  Record stored = r;
  r.initialize();
  r.put(c::LLAVE, stored.get(c::LLAVE));
  r.put(184, 2000, stored.bytes(184, 2000));
  r.put(2216, 1000, stored.bytes(2216, 1000));
  fill_items(r, req);
  if (r.whole(c::TIPO_CUPS) == 6) {
    r.put(c::CTA_CONTAB_1, Request::setting("pathology-ledger-account-1", "41250400050"));
    r.put(c::CTA_CONTAB_2, Request::setting("pathology-ledger-account-2", "43124800001"));
  }
}
#elif defined(IPS_OLD)
// The old build rebuilds the record from the request, every byte that no item
// fills blank; a create takes the request's operator with the server's date
// and time (hour and minute) as the creation fields, a modify as the change
// fields and keeps the stored creation fields.
void build(Record& r, const Request& req, bool modify) {
  Record stored = r;
  r.clear();
  r.put(c::LLAVE, stored.get(c::LLAVE));
  fill_items(r, req);
  std::string_view oper = req.item("operator");
  std::string hhmm = req.time().substr(0, 4);
  if (modify) {
    for (const Field& f : {c::OPER_ELAB, c::FECHA_ELAB, c::HORA_ELAB}) r.put(f, stored.get(f));
    r.put(c::OPER_MOD, oper);
    r.put(c::FECHA_MOD, req.date());
    r.put(c::HORA_MOD, hhmm);
  } else {
    r.put(c::OPER_ELAB, oper);
    r.put(c::FECHA_ELAB, req.date());
    r.put(c::HORA_ELAB, hhmm);
  }
  std::string bytes(r.bytes());
  replace_all(bytes, '\0', ' ');
  r.assign(bytes);
}
#else
// Create and modify place the same items in the same fields; the reserved
// stretches stay as the record area holds them (blank in a new record).
void build(Record& r, const Request& req, bool) {
  r.put(c::DESCRIP, "");
  fill_items(r, req);
}
#endif

void work(Request& req) {
#if defined(IPS_OLDER)
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name, 60));
#else
  // The name keeps the forward slashes the catalogue has always been named
  // with here; the runtime takes them as backslashes.
  File cups(req, rec::ARCHIVO_CUPS, req.data_name("/PROG/DATOS/KQ-ARCHCUPS.DAT"));
#endif
  std::string_view action = req.item("action");
  bool modify = save_action(action) == SaveAction::Modify;
  cups.open_io();
  SaveResult result =
      save_by_code(cups, action, req.item("procedure-code"), [&](Record& r) { build(r, req, modify); });
  cups.close();

  std::string answer;
  switch (result) {
    case SaveResult::Done: {
      SaveAction a = save_action(action);
      const char* text = a == SaveAction::Create ? kCreated
                         : a == SaveAction::Modify ? "REGISTRO MODIFICADO"
                                                   : "REGISTRO ELIMINADO";
      answer = "00|" + fit(text, 30);
      break;
    }
    case SaveResult::Exists: answer = "99|" + fit("00", 30); break;
    case SaveResult::Missing: answer = "99|" + fit("01", 30); break;
  }
#if defined(IPS_OLDER)
  req.answer_through(answer, "../PAGINAS/RECIBIDOS.ASPX");
#else
  answer_done_page(req, answer);
#endif
}

const Endpoint kProcedureSave{
    "procedure-save", items(),
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2_identified(), .all_slashes = true}),
    work};
const Endpoint kProcedureCodeEditOld{"procedure-code-edit-old", items(),
                                     frames::of_2020_long_message({.buffer = 1000,
                                                                   .create = ConfigCreate::WriteOnUpdate,
                                                                   .missing = missing::kq2_identified(),
                                                                   .all_slashes = true}),
                                     work};
const Endpoint kProcedureCodeEditOlder{"procedure-code-edit-older", items(),
                                       frames::older_page_set({.buffer = 200,
                                                               .create = ConfigCreate::WriteOnUpdate,
                                                               .missing = missing::va_error_record(),
                                                               .all_slashes = true}),
                                       work};
}  // namespace

#if defined(IPS_OLDER)
IPS_MODULE(kProcedureCodeEditOlder)
#elif defined(IPS_OLD)
IPS_MODULE(kProcedureCodeEditOld)
#else
IPS_MODULE(kProcedureSave)
#endif
