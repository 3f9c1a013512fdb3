// einvoice-dispatch: the back end of the electronic-invoice dispatch screen.
// A dispatch is one batch of electronic invoices of one customer and period,
// one record of ARCHIVO-ELECENVIOS holding up to 3000 invoice keys.  The
// fourth item chooses the job: "1" lists one dispatch with its customer, the
// customer's entity and its invoices (each with the flag FECHAMAXIMA: the
// header's date before the date limit of item 22); "2" saves a dispatch (a
// new one under the first free number from item 6, or the stored one
// replaced whole) and marks the headers of its invoices; "3" releases one
// invoice (item 21) from its dispatch.  Any other job is refused.
//
// Built as einvoice-dispatch-early (EINVOICE_DISPATCH_EARLY_BUILD), the early
// form of the same screen: 21 items, "2" saves and any other value consults;
// the consult lists the invoices without FECHAMAXIMA, a save of an unknown
// existing dispatch answers "00" in place of "01", the invoices of the
// first-send customer keep their first dispatch, and after the save the
// electronic-invoice data of every invoice of the dispatch is prepared
// (e-bill-data-prep, one invoice at a time).  The dispatch and its marks
// are committed before the preparation, and each invoice's work file once
// prepared: an invoice whose preparation fails is answered, and the
// dispatch stays stored with its invoices marked and the earlier ones
// prepared.  The same save sent again once the cause is mended finds that
// dispatch (a new one posted as the one stored under a number from item 6
// on, every field but the number alike) and completes it: it stores no
// second dispatch beside it, its headers keep naming it, and every invoice
// is prepared.  Both builds send the identifier "einvoice-dispatch".
//
// Both store the dispatch before they mark its headers, and mark them with
// the number the dispatch was stored under; a record is rewritten through
// the handle that read it (a read for update holds the record until the
// file is closed), and a new number is taken by writing it, so that two
// saves that meet on one number both get one.
#include <cstring>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/json.h"
#include "vouchers/numbering.h"
#include "frame/setting_lists.h"
#include "records/archivo-atc.h"
#include "records/archivo-cups.h"
#include "records/archivo-elecenvios.h"
#include "records/archivo-entidades.h"
#include "records/archivo-envios.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-fe.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#ifdef EINVOICE_DISPATCH_EARLY_BUILD
#include "routines/billing/e-bill-data-prep.h"
#endif

namespace {
using namespace ips;
namespace el = rec::elecenvios;
namespace n = rec::numeracion;
namespace t = rec::terceros;

constexpr const char* kIdentifier = "einvoice-dispatch";

#ifdef EINVOICE_DISPATCH_EARLY_BUILD
constexpr bool kEarly = true;
// A save of a dispatch that is not stored.
constexpr const char* kUnknownSave = "00";
#else
constexpr bool kEarly = false;
constexpr const char* kUnknownSave = "01";
#endif
// A job the screen does not have.
constexpr const char* kUnknownJob = "02";

bool in_use(const Record& dispatch, size_t i) { return !dispatch.num(el::numero(i)).is_zero(); }

// ---- consult ------------------------------------------------------------------

struct ConsultFiles {
  File terceros, numeracion, entidades, envios, elecenvios;
  explicit ConsultFiles(Request& req)
      : terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name()),
        numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        entidades(req, rec::ARCHIVO_ENTIDADES, req.data_name(rec::ARCHIVO_ENTIDADES.default_name)),
        envios(req, rec::ARCHIVO_ENVIOS, req.company_name(rec::ARCHIVO_ENVIOS.default_name)),
        elecenvios(req, rec::ARCHIVO_ELECENVIOS, req.company_name(rec::ARCHIVO_ELECENVIOS.default_name)) {
    terceros.error_detail = "einvoice-dispatch-TER";
    numeracion.error_detail = "einvoice-dispatch-NUM";
    entidades.error_detail = "einvoice-dispatch-ENT";
  }
};

// The dispatch object, left open on its line: the stored fields at their
// widths, the customer's name and entity, and the dispatched flag of the
// first invoice.
std::string dispatch_object(const Record& d, std::string_view customer, std::string_view entity,
                            std::string_view entity_name, std::string_view seg) {
  JsonElement o(Values::NulAsBlank);
  o.pair("NIT", d, el::NIT, {.after_colon = 6})
      .pair("NOMBRE_TER", customer, 25)
      .pair("PER", d, el::PERIODO, {.after_colon = 7})
      .pair("FECHA", d, el::FECHA)
      .pair("OBSER", d, el::OBSERV)
      .pair("OPER_CRE", d, el::OPER_CRE)
      .pair("FECHA_CRE", d, el::FECHA_CRE)
      .pair("OPER_MOD", d, el::OPER_MOD)
      .pair("FECHA_MOD", d.get(el::FECHA_MOD), 8)
      .pair("CANTCARP", d, el::CANT_CARP)
      .pair("CANTFOL", d, el::CANT_FOL)
      .pair("MINI", d, el::MINI)
      .pair("SOAT", d, el::SOAT)
      .pair("ENTIDAD", entity, 6)
      .pair("NOM_ENTIDAD", entity_name, 25)
      .pair("SEG", seg, 1);
  return o.pairs();
}

std::string invoice_line(std::string_view prefix, std::string_view number, std::string_view limit_flag,
                         char separator) {
  JsonElement e(Values::NulAsBlank);
  e.pair("PREFIJO", prefix, 1).pair("NUMERO", number, 6);
  if (!kEarly) e.pair("FECHAMAXIMA", limit_flag, 1);
  return e.text(separator);
}

void consult(Request& req) {
  ConsultFiles f(req);
  f.terceros.open_input();
  f.numeracion.open_input();
  if (!kEarly) f.envios.open_input();  // never read; a missing file is still answered
  f.entidades.open_input();
  f.elecenvios.open_input();
  req.line("{\"ELECFACTURACION\":[");

  File& dispatches = f.elecenvios;
  dispatches.rec.clear();
  if (!dispatches.read_by_key(req.item("shown")))
    req.fail_kq1("01", kEarly ? kIdentifier : "einvoice-dispatch-NUM");
  Record d = dispatches.rec;

  // The customer and its entity; a missing customer has no entity.
  std::string customer = "NO EXISTE TERCERO", entity(6, ' '), entity_name = "NO EXISTE ENTIDAD";
  f.terceros.rec.clear();
  if (f.terceros.read_by_key(d.get(el::NIT))) {
    customer = f.terceros.rec.str(t::NOMBRE);
    entity = f.terceros.rec.str(t::ENTIDAD);
  }
  f.entidades.rec.clear();
  if (f.entidades.read_by_key(entity)) entity_name = f.entidades.rec.str(rec::entidades::NOMBRE);

  // A table whose first entry is empty shows its second (or tenth) there;
  // the flag is that of the first invoice of entries 1 to 3.
  if (!in_use(d, 1)) d.put(el::factura(1), d.get(el::factura(2)));
  if (!in_use(d, 1)) d.put(el::factura(1), d.get(el::factura(10)));
  const size_t first = in_use(d, 1) ? 1 : in_use(d, 2) ? 2 : 3;
  f.numeracion.rec.clear();
  const std::string seg = f.numeracion.read_by_key(d.get(el::factura(first))) ? f.numeracion.rec.str(n::SEG_ELENV_NUM)
                                                                               : " ";

  req.line(dispatch_object(d, customer, entity, entity_name, seg));
  req.line(",\"TABLA_FACTELEC\":[");
  const std::string_view limit = req.item("date-limit");
  for (size_t i = 1; i <= el::kFacturas && in_use(d, i); ++i) {
    std::string flag = "N";
    if (!kEarly && f.numeracion.read_by_key(d.get(el::factura(i))) &&
        std::string_view(f.numeracion.rec.get(n::FECHA_ING)) < limit)
      flag = "S";
    req.line(invoice_line(d.get(el::prefijo(i)), d.get(el::numero(i)), flag, ','));
  }
  req.line(invoice_line("", "", "", ' '));
  req.line("]}]}");
  f.terceros.close();
  f.numeracion.close();
  if (f.envios.is_open()) f.envios.close();
  f.entidades.close();
  f.elecenvios.close();
}

// ---- save ---------------------------------------------------------------------

// The invoice keys of the fields "LIN-001" on, up to the first the form does
// not carry: each the text before its first "|", seven characters.
std::vector<std::string> invoice_lines(Request& req) {
  std::vector<std::string> keys;
  for (int j = 1; j <= 999 && keys.size() < el::kFacturas; ++j) {
    std::optional<std::string> value = req.field_if("LIN-" + digits(j, 3));
    if (!value) break;
    keys.push_back(fit(value->substr(0, value->find('|')), 7));
  }
  return keys;
}

// The dispatch as the request gives it, every byte of it.
Record posted_dispatch(Request& req, const std::vector<std::string>& keys) {
  Record r(rec::ARCHIVO_ELECENVIOS);
  r.initialize();
  r.put(el::NUMERO, req.item("number"));
  r.put(el::NIT, req.item("nit"));
  r.put(el::PERIODO, req.item("period"));
  r.put(el::FECHA, req.item("date"));
  for (size_t i = 0; i < keys.size(); ++i) r.put(el::factura(i + 1), keys[i]);
  r.put(el::TEXTO, req.item("text"));
  r.put(el::OBSERV, req.item("observation"));
  r.put(el::OPER_CRE, req.item("oper-cre"));
  r.put(el::FECHA_CRE, req.item("fecha-cre"));
  r.put(el::OPER_MOD, req.item("oper-mod"));
  r.put(el::FECHA_MOD, req.item("fecha-mod"));
  r.put(el::CANT_CARP, req.item("folders"));
  r.put(el::CANT_FOL, req.item("sheets"));
  r.put(el::MINI, req.item("mini"));
  r.put(el::SOAT, req.item("soat"));
  return r;
}

// The dispatch under the number in the record area is the one posted there:
// every field alike.  The area holds the stored record after the read.
bool stored_as_posted(File& dispatches) {
  const Record posted = dispatches.rec;
  dispatches.rec.clear();
  return dispatches.read_by_key(posted.get(el::NUMERO)) && dispatches.rec.bytes() == posted.bytes();
}

// Stores the posted dispatch: a new one under the first free number from its
// own on (999999 is followed by 000000; a number taken meanwhile by another
// request is passed over), a stored one replaced whole when it differs.  In
// the early build a new dispatch met on the way stored as posted is the one
// an earlier run of the same save stored before its preparation failed: it
// is taken as this one, not stored again.  The file stays open; the record
// area holds the dispatch as stored.
void store(Request& req, File& dispatches, const Record& posted) {
  dispatches.open_io();
  if (req.item("new") == "7") {
    std::optional<long long> number = take_next_free(posted.whole(el::NUMERO), 6, [&](long long nro) {
      dispatches.rec = posted;
      dispatches.rec.set(el::NUMERO, nro);
      return dispatches.write() || (kEarly && stored_as_posted(dispatches));
    });
    if (!number) dispatches.check(files::status::kDuplicate);
    return;
  }
  dispatches.rec.clear();
  if (!dispatches.read_by_key(req.item("number"))) {
    dispatches.close();
    req.fail_kq1(kUnknownSave, "einvoice-dispatch-NUM");
  }
  if (dispatches.rec.bytes() != posted.bytes()) {
    dispatches.rec = posted;
    dispatches.rewrite_must();
  }
}

// Marks the headers of the dispatch's invoices with its number, its date and
// the dispatched flag: an invoice in no dispatch, or in another one unless
// it is of the keeping customer, moves to this one; one already in it (or
// kept in the other) gets the flag only.  A key without header is passed over.
void mark(Request& req, const Record& d) {
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.error_detail = "einvoice-dispatch-NUM";
  headers.open_io();
  const Decimal nro = d.num(el::NUMERO);
  // The customer whose invoices keep the dispatch they are in.
  const std::string keeping = kEarly ? Request::setting("einvoice-first-send-customer", "")
                                     : Request::setting("einvoice-dispatch-keeping-payer", "");
  for (size_t i = 1; i <= el::kFacturas; ++i) {
    if (!in_use(d, i)) continue;
    headers.rec.clear();
    if (!headers.read_by_key(d.get(el::factura(i)))) continue;
    Record& h = headers.rec;
    const Decimal held = h.num(n::ELENV_NUM);
    const bool moves = held.is_zero() || (held != nro && !listed_number(keeping, h.num(n::NIT_NUM)));
    if (moves) {
      h.set(n::ELENV_NUM, nro);
      h.put(n::FECHA_ELENV_NUM, d.get(el::FECHA));
    }
    h.put(n::SEG_ELENV_NUM, "S");
    headers.rewrite_must();
  }
  headers.close();
}

#ifdef EINVOICE_DISPATCH_EARLY_BUILD
// The electronic-invoice data of every invoice of the stored dispatch; the
// first failure is answered with its code and the invoice's key.  The
// routine names its data files under the data root it is given and its
// company files under the directory after it.
void prepare(Request& req, const Record& d) {
  const std::string directory(rtrim(req.company_dir()));
  for (size_t i = 1; i <= el::kFacturas; ++i) {
    if (!in_use(d, i)) continue;
    routines::EBillDataPrepBlock b;
    b.set_server(req.data_root().name());
    b.set_directory(directory);
    std::memset(b.code, ' ', sizeof b.code);
    b.set_mode("1");
    b.set_operator(req.item("operator"));
    b.set_remittance("");
    b.set_invoice(d.get(el::factura(i)));
    b.set_path_piece(req.item("path-piece"));
    routines::E_BILL_DATA_PREP(req, b);
    if (b.return_code() > "0 ") req.fail("KQ-2", b.return_code(), d.get(el::factura(i)));
    req.commit_writes();  // its work file, which a later failure leaves
  }
}
#endif

void save(Request& req) {
  const Record posted = posted_dispatch(req, invoice_lines(req));
  File dispatches(req, rec::ARCHIVO_ELECENVIOS, req.company_name(rec::ARCHIVO_ELECENVIOS.default_name));
  store(req, dispatches, posted);
  const Record stored = dispatches.rec;
  dispatches.close();
  mark(req, stored);
#ifdef EINVOICE_DISPATCH_EARLY_BUILD
  req.commit_writes();
  prepare(req, stored);
#endif
  req.line("\"" + stored.str(el::NUMERO) + "\"");
}

// ---- release --------------------------------------------------------------------

// Frees the invoice of item 21 from its dispatch (the dispatch record keeps
// it in its table); the release-marking company also gets the flag "N".
void release(Request& req) {
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.error_detail = "einvoice-dispatch-NUM";
  headers.open_io();
  headers.rec.clear();
  if (headers.read_by_key(req.item("invoice")) && !headers.rec.num(n::ELENV_NUM).is_zero()) {
    headers.rec.set(n::ELENV_NUM, 0);
    if (listed_number(Request::setting("einvoice-release-marking-company", ""),
                      req.company().num(rec::usuarios::NIT)))
      headers.rec.put(n::SEG_ELENV_NUM, "N");
    headers.rewrite_must();
  }
  headers.close();
  req.line("\"PROCESO TERMINADO\"");
}

void work(Request& req) {
  const std::string_view job = req.item("job");
  if (job == "2")
    save(req);
  else if (kEarly || job == "1")
    consult(req);
  else if (job == "3")
    release(req);
  else
    req.fail_kq1(kUnknownJob, kIdentifier);
  req.end_list();
}

#ifdef EINVOICE_DISPATCH_EARLY_BUILD
const Endpoint kDispatch{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"job", 1}, {"shown", 6}, {"number", 6}, {"new", 1},
                          {"nit", 10, true}, {"period", 6}, {"date", 8}, {"observation", 50}, {"oper-cre", 4},
                          {"fecha-cre", 6}, {"oper-mod", 4}, {"fecha-mod", 6}, {"folders", 4, true},
                          {"sheets", 6, true}, {"mini", 1}, {"soat", 1}, {"text", 100}, {"operator", 4}},
                         frames::current({.create = ConfigCreate::AnswerOnly,
                                          .missing = missing::kq2(missing::kUsers),
                                          .company_record = true}),
                         work,
                         {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ENVIOS,
                          &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_ELECENVIOS, &rec::ARCHIVO_USUARIOS, &rec::REGCONT,
                          &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::MAESTRO_ARTICULOS,
                          &rec::ARCHIVO_CUPS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_ATC,
                          &rec::ARCHIVO_TEMPORAL_FE, &rec::FACTURA_SERVICIOS},
                         {answers::kList},
                         "Consults and saves an electronic-invoice dispatch, preparing each invoice (early build)"};
#else
const Endpoint kDispatch{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"job", 1}, {"shown", 6}, {"number", 6}, {"new", 1},
                          {"nit", 10, true}, {"period", 6}, {"date", 8}, {"observation", 50}, {"oper-cre", 4},
                          {"fecha-cre", 6}, {"oper-mod", 4}, {"fecha-mod", 6}, {"folders", 4, true},
                          {"sheets", 6, true}, {"mini", 1}, {"soat", 1}, {"text", 100}, {"invoice", 7},
                          {"date-limit", 8, true}},
                         frames::kCompanyQuietCreatedKq2,
                         work,
                         {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ENVIOS,
                          &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_ELECENVIOS},
                         {answers::kList},
                         "Serves the dispatch-control screen of electronic invoicing: consult, save, release"};
#endif

}  // namespace

IPS_MODULE(kDispatch)
