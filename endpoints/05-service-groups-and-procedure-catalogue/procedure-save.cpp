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
//   procedure-code-edit-old: a shorter request that carries the whole
//             80-character description and the operator; the record is
//             rebuilt from the request, with the server's date and time in the
//             creation or the change fields;
//   procedure-code-edit-older: the oldest request, without duration and
//             audit items, answered through the older page set.
#include "frame/endpoint.h"
#include "frame/form.h"
#include "frame/maintain.h"
#include "records/archivo-cups.h"

namespace {
using namespace ips;
namespace c = rec::cups;

constexpr Item kAction{"action", 1};
constexpr Item kCode{"procedure-code", 12};

// How the other share's percentage item becomes the field.
enum class Share {
  // A whole number whose last two digits are the whole part, the decimals
  // zero: "0015" stores 15.00 and "1550" stores 50.00.  Stored records rely
  // on this rule, so a percentage with decimals cannot be saved here.
  LastTwoDigitsWhole,
  // Read as a number with its decimals: "15.50" is 15.50.
  WithDecimals,
};

// How the record is built from the request.
enum class Rebuild {
  // Create and modify place the same items in the same fields; the reserved
  // stretches stay as the record area holds them (blank in a new record).
  Items,
  // The record is rebuilt from the request, every byte that no item fills
  // blank; a create takes the request's operator with the server's date and
  // time (hour and minute) as the creation fields, a modify as the change
  // fields and keeps the stored creation fields.
  BlankWithServerStamp,
  // The record is rebuilt from the request: text blank, digits zero (the
  // duration and the creation and change dates among them).  The reserved
  // stretches of a stored record are carried along.  A pathology procedure
  // (type 6) always takes the two configured ledger accounts.
  InitialisedKeepingReserved,
};

// One build: its request and how it saves and answers.
struct Build {
  std::vector<Item> head;     // the frame's items, the action and the code
  FieldMap first;             // the first run of record items
  Item other_share;           // the other share's percentage
  FieldMap second;            // the second run
  std::vector<Item> tail;     // items after the record's
  const char* created;        // the answer of a done create
  Share share;
  Rebuild rebuild;
  // The oldest build names the catalogue in 60 characters and answers
  // through "../PAGINAS/RECIBIDOS.ASPX".
  bool oldest;
};

const Build kCurrent{
    .head = {kSessionKey, kCompanyDir, kPathPiece, kAction, kCode},
    // The description item is 51 characters; the field's last 29 stay blank.
    .first = {copy(c::DESCRIP, 51), number(c::TIPO_CUPS), copy(c::ABREVE), number(c::DURACION), copy(c::NIVEL),
              copy(c::COPAGO), copy(c::NOPOS), copy(c::CIS), copy(c::COSTO), number(c::EDAD_MIN),
              number(c::EDAD_MAX), copy(c::UND_EDAD), copy(c::SEXO), copy(c::DIAGN), copy(c::MED_100),
              number(c::PORC_CL)},
    .other_share = {"PORC_OTR", 4},
    .second = {copy(c::CTA_OTR), number(c::NIT_OTR), copy(c::CTA_CONTAB_1), copy(c::CTA_CONTAB_2),
               copy(c::CTA_CONTAB_3), copy(c::DIV1), copy(c::DIV2), copy(c::OPER_ELAB), copy(c::FECHA_ELAB),
               copy(c::HORA_ELAB), copy(c::OPER_MOD), copy(c::FECHA_MOD), copy(c::HORA_MOD)},
    .tail = {},
    .created = "REGISTRO GRABADO",
    .share = Share::LastTwoDigitsWhole,
    .rebuild = Rebuild::Items,
    .oldest = false};

// A shorter request that carries the whole 80-character description and the
// operator.
const Build kOld{
    .head = {kSessionKey, kCompanyDir, kPathPiece, kAction, kCode},
    .first = {copy(c::DESCRIP), number(c::TIPO_CUPS), copy(c::ABREVE), copy(c::NIVEL), number(c::DURACION),
              copy(c::COPAGO), copy(c::NOPOS), copy(c::CIS), copy(c::COSTO), number(c::EDAD_MIN),
              number(c::EDAD_MAX), copy(c::UND_EDAD), copy(c::SEXO), copy(c::DIAGN), copy(c::MED_100),
              number(c::PORC_CL)},
    .other_share = {"PORC_OTR", 5},
    .second = {number(c::NIT_OTR), copy(c::CTA_OTR), copy(c::CTA_CONTAB_1), copy(c::CTA_CONTAB_2),
               copy(c::CTA_CONTAB_3), copy(c::DIV1), copy(c::DIV2)},
    .tail = {{"operator", 4}},
    .created = "REGISTRO CREADO",
    .share = Share::WithDecimals,
    .rebuild = Rebuild::BlankWithServerStamp,
    .oldest = false};

// The oldest request, without duration and audit items.
const Build kOlder{
    .head = {kSessionKey, kCompanyDir, {"path-piece", 2}, kAction, kCode},
    .first = {copy(c::DESCRIP), number(c::TIPO_CUPS), copy(c::ABREVE), copy(c::NIVEL), copy(c::COPAGO),
              copy(c::NOPOS), copy(c::CIS), copy(c::COSTO), number(c::EDAD_MIN), number(c::EDAD_MAX),
              copy(c::UND_EDAD), copy(c::SEXO), copy(c::DIAGN), copy(c::MED_100), number(c::PORC_CL)},
    .other_share = {"PORC_OTR", 4, true},
    .second = {copy(c::CTA_OTR), number(c::NIT_OTR), copy(c::CTA_CONTAB_1), copy(c::CTA_CONTAB_2),
               copy(c::CTA_CONTAB_3), copy(c::DIV1), copy(c::DIV2)},
    .tail = {},
    .created = "REGISTRO CREADO",
    .share = Share::LastTwoDigitsWhole,
    .rebuild = Rebuild::InitialisedKeepingReserved,
    .oldest = true};

// The request: the frame's items, the action and the code, the first run of
// record items, the other share's percentage, the second run (and the
// operator in the old build).
std::vector<Item> items(const Build& b) {
  std::vector<Item> v = map_items(b.head, b.first);
  v.push_back(b.other_share);
  v = map_items(v, b.second);
  v.insert(v.end(), b.tail.begin(), b.tail.end());
  return v;
}

// The items into the record: the two runs of the maps and the other share's
// percentage between them.  Every field is written: an item the request does
// not reach is blank (zero for digits), never what the record held.
void fill_items(Record& r, const Request& req, const Build& b) {
  const size_t first_at = b.head.size();
  const size_t share_at = first_at + b.first.size();
  std::vector<std::string> items;
  for (size_t i = 0; i < req.endpoint().items.size(); ++i) items.emplace_back(req.item(i));
  fill_from_items(r, items, first_at, b.first);
  if (b.share == Share::WithDecimals) {
    r.set(c::PORC_OTR, text_to_number(req.item(share_at)));
  } else {
    r.set(c::PORC_OTR, text_to_unsigned_whole(req.item(share_at)));
  }
  fill_from_items(r, items, share_at + 1, b.second);
}

void build_record(Record& r, const Request& req, const Build& b, bool modify) {
  switch (b.rebuild) {
    case Rebuild::Items:
      r.put(c::DESCRIP, "");
      fill_items(r, req, b);
      return;
    case Rebuild::BlankWithServerStamp: {
      Record stored = r;
      r.clear();
      r.put(c::LLAVE, stored.get(c::LLAVE));
      fill_items(r, req, b);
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
      return;
    }
    case Rebuild::InitialisedKeepingReserved: {
      Record stored = r;
      r.initialize();
      r.put(c::LLAVE, stored.get(c::LLAVE));
      r.put(c::RESERVADO_1, stored.get(c::RESERVADO_1));
      r.put(c::RESERVADO_2, stored.get(c::RESERVADO_2));
      fill_items(r, req, b);
      if (r.whole(c::TIPO_CUPS) == 6) {
        r.put(c::CTA_CONTAB_1, Request::setting("pathology-ledger-account-1", "41250400050"));
        r.put(c::CTA_CONTAB_2, Request::setting("pathology-ledger-account-2", "43124800001"));
      }
      return;
    }
  }
}

void work(Request& req, const Build& b) {
  // The name keeps the forward slashes the catalogue has always been named
  // with here; the runtime takes them as backslashes.
  File cups(req, rec::ARCHIVO_CUPS,
            b.oldest ? req.data_name(rec::ARCHIVO_CUPS.default_name, 60) : req.data_name("/PROG/DATOS/KQ-ARCHCUPS.DAT"));
  std::string_view action = req.item("action");
  bool modify = save_action(action) == SaveAction::Modify;
  cups.open_io();
  SaveResult result =
      save_by_code(cups, action, req.item("procedure-code"), [&](Record& r) { build_record(r, req, b, modify); });
  cups.close();

  std::string answer;
  switch (result) {
    case SaveResult::Done: {
      SaveAction a = save_action(action);
      const char* text = a == SaveAction::Create ? b.created
                         : a == SaveAction::Modify ? "REGISTRO MODIFICADO"
                                                   : "REGISTRO ELIMINADO";
      answer = "00|" + fit(text, 30);
      break;
    }
    case SaveResult::Exists: answer = "99|" + fit("00", 30); break;
    case SaveResult::Missing: answer = "99|" + fit("01", 30); break;
  }
  if (b.oldest) {
    req.answer_through(answer, "../PAGINAS/RECIBIDOS.ASPX");
  } else {
    answer_done_page(req, answer);
  }
}

const Endpoint kProcedureSave{
    "procedure-save", items(kCurrent),
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2_identified(), .all_slashes = true}),
    [](Request& req) { work(req, kCurrent); },
    {&rec::ARCHIVO_CUPS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Creates, changes or deletes one procedure of the CUPS catalogue"};
const Endpoint kProcedureCodeEditOld{"procedure-code-edit-old", items(kOld),
                                     frames::of_2020_long_message({.buffer = 1000,
                                                                   .create = ConfigCreate::WriteOnUpdate,
                                                                   .missing = missing::kq2_identified(),
                                                                   .all_slashes = true}),
                                     [](Request& req) { work(req, kOld); },
                                     {&rec::ARCHIVO_CUPS},
                                     {answers::record_on(frame_pages::kErrorPage)},
                                     "Creates, changes or deletes one procedure of the catalogue (older build)"};
const Endpoint kProcedureCodeEditOlder{"procedure-code-edit-older", items(kOlder),
                                       frames::older_page_set({.buffer = 200,
                                                               .create = ConfigCreate::WriteOnUpdate,
                                                               .missing = missing::va_error_record(),
                                                               .all_slashes = true}),
                                       [](Request& req) { work(req, kOlder); },
                                       {&rec::ARCHIVO_CUPS},
                                       {answers::record_on("../PAGINAS/RECIBIDOS.ASPX")},
                                       "Creates, changes or deletes one procedure of the catalogue (oldest build)"};
}  // namespace

#if defined(IPS_OLDER)
IPS_MODULE(kProcedureCodeEditOlder)
#elif defined(IPS_OLD)
IPS_MODULE(kProcedureCodeEditOld)
#else
IPS_MODULE(kProcedureSave)
#endif
