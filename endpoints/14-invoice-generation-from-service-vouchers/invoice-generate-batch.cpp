// invoice-generate-batch: splits an invoice into one new invoice per
// patient.  A key list in the temp folder names up to 20 patients (or all
// of them, with "000000000000099" first).  The source header's value table
// is reset and rewritten; then the vouchers of the source invoice dated on
// or before the cut-off date, whose lines add up to something and whose
// patient takes part, are filed per patient in the group work file; then,
// group by group, a new header (a copy of the source numbered in its lot,
// with the group's patient, the operator and the date) is written, its
// number recorded as the lot's last, and the group's vouchers re-pointed to
// it.  A voucher that another request moved meanwhile has the source
// invoice re-totalled.  The answer is one list line: the last new key (the
// source key when none was made).
//
// The group work file (the operator and the request's work piece) is held
// for the request against another request of the same pair.  A group holds
// 3000 vouchers; a further voucher of the same patient stays on the source
// invoice.  The source's value table stays reset until the invoice is
// re-totalled: its reset is committed before the collect pass, and each
// group once its header is written, its number recorded and its vouchers
// re-pointed, so that a failure midway leaves the groups before it moved and
// takes back the group it met whole (no header without its number, no
// patient's vouchers split between two invoices).  The request sent again
// moves the vouchers still on the source invoice.
#include <map>
#include <string>
#include <vector>

#include "endpoints/14-invoice-generation-from-service-vouchers/invoice-generation.h"
#include "frame/endpoint.h"
#include "frame/paths.h"
#include "frame/shared_lock.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-totals-rules.h"
#include "records/movimiento-diario.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace ig = ips::invoice_generation;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace p = rec::pacientes;

constexpr const char* kIdentifier = "invoice-generate-batch";
constexpr const char* kAllPatients = "000000000000099";
constexpr const char* kGenericLimit = "000000000000001";
constexpr int kKeys = 20;

// The key list: one patient key per line, the line's first "|" field.
const Layout kKeyList{"ARCHIVO-TEXTO", Organization::LineSequential, 500, {}, {}, ""};

// The group work file: name part (42), patient (15) and source invoice (7),
// then 3000 voucher slots.
namespace grupo {
constexpr Field LLAVE = text(0, 64);
constexpr Field NOMBRE = text(0, 42);
constexpr Field PACIENTE = text(42, 15);
constexpr Field FACTURA = text(57, 7);
constexpr int kSlots = 3000;
constexpr Field SLOT(int s) { return text(64 + 9 * static_cast<uint32_t>(s - 1), 9); }
constexpr Field SLOTS = text(64, 9 * kSlots);
}  // namespace grupo
const Layout kGroups{"ARCHIVO-TEMPORAL", Organization::Indexed, 27064, {key(grupo::LLAVE)},
                     {grupo::NOMBRE, grupo::PACIENTE, grupo::FACTURA, grupo::SLOTS}, ""};
const std::string kEmptySlot = "  0000000";

bool empty_slot(std::string_view slot) { return read_unsigned(slot.data() + 3, 6, 0).is_zero(); }

std::vector<std::string> read_keys(Request& req) {
  NameField name(90, req.temp_folder());
  name.append_item(req.item("key-list"));
  name.append(".TXT");
  File texto(req, kKeyList, name);
  texto.open_input();
  std::vector<std::string> keys;
  std::string line;
  while (texto.read_line(&line)) {
    if (is_unwritten(fit(line, 500))) continue;
    if (static_cast<int>(keys.size()) == kKeys) break;
    keys.push_back(fit(line.substr(0, line.find('|')), 15));
  }
  texto.close();
  return keys;
}

bool takes_part(const std::vector<std::string>& keys, std::string_view patient) {
  if (!keys.empty() && keys[0] == kAllPatients) return true;
  for (const std::string& k : keys)
    if (k == patient) return true;
  return false;
}

struct Files {
  File& pacientes;
  File& numeracion;
  File& facturas;
  File& grupos;
};

// The groups of the collect pass, in key order: each group's vouchers as its
// slots would hold them.  A voucher goes into the first empty slot, so only
// the last one filled can read as empty (a key whose number is zero), and
// the next voucher then takes its place.
class Groups {
 public:
  void add(const std::string& key, std::string_view voucher) {
    std::vector<std::string>& slots = groups_[key];
    if (!slots.empty() && empty_slot(slots.back()))
      slots.back() = voucher;
    else if (slots.size() < static_cast<size_t>(grupo::kSlots))
      slots.emplace_back(voucher);
  }
  // Each group's record written once, with its slots filled as above.
  void write(File& grupos) const {
    std::string empty;
    for (int s = 0; s < grupo::kSlots; ++s) empty += kEmptySlot;
    for (const auto& [key, slots] : groups_) {
      grupos.rec.put(grupo::LLAVE, key);
      grupos.rec.put(grupo::SLOTS, empty);
      for (size_t s = 0; s < slots.size(); ++s) grupos.rec.put(grupo::SLOT(static_cast<int>(s) + 1), slots[s]);
      grupos.write_must();
    }
  }

 private:
  std::map<std::string, std::vector<std::string>> groups_;
};

// The collect pass (step 6): the selected vouchers filed per patient.  The
// groups are gathered first and each written once at the end of the pass:
// the work file holds what a rewrite of its group for every voucher would
// leave in it.
void collect(Request& req, Files& f, const std::vector<std::string>& keys, std::string_view source) {
  f.facturas.rec.put(fs::FACTURA, source);
  if (!f.facturas.start(3, Relation::Equal)) req.fail_kq1("08");
  const std::string cutoff = fit(req.item("cutoff"), 8);
  Groups groups;
  while (f.facturas.next() && f.facturas.rec.get(fs::FACTURA) == source) {
    const Record& v = f.facturas.rec;
    if (v.get(fs::FECHA) > cutoff) continue;
    if (totals::lines_total(v).is_zero()) continue;
    const std::string patient = v.str(fs::ID_HISTORIA);
    if (!takes_part(keys, patient)) continue;
    std::string name_part(42, ' ');
    if (all_digits(patient) && patient <= kGenericLimit)
      name_part = f.pacientes.read_by_key(patient)
                      ? f.pacientes.rec.str(p::_1ER_APEL) + std::string(15, ' ') + f.pacientes.rec.str(p::_1ER_NOM)
                      : patient + std::string(27, ' ');
    groups.add(fit(name_part + patient + std::string(source), grupo::LLAVE.width), v.get(fs::LLAVE));
  }
  groups.write(f.grupos);
}

// The new header of one group (step 7c); its key.
std::string new_header(Request& req, Files& f, Record& tmpl, std::string_view patient) {
  const std::string lot = ig::invoice_lot(req, req.item("prefix"));
  routines::VoucherNumberBlock number = ig::take_number(req, lot, 100);
  const std::string number6 = number.number().substr(3, 6);
  tmpl.put(n::LLAVE_NUM, std::string(req.item("prefix")) + number6);
  tmpl.put(n::OPER_NUM, req.item("operator"));
  tmpl.put(n::FECHACRE_NUM, req.item("date"));
  tmpl.put(n::IDPAC_NUM, patient);
  if (!f.pacientes.read_by_key(patient))
    tmpl.put(n::PACIENTE_NUM, ig::kNoPatient);
  else if (patient <= std::string_view(kGenericLimit))
    tmpl.put(n::PACIENTE_NUM, f.pacientes.rec.str(p::_1ER_APEL) + std::string(15, ' ') +
                                  f.pacientes.rec.str(p::_1ER_NOM).substr(0, 10));
  else
    tmpl.put(n::PACIENTE_NUM, ig::joined_name(f.pacientes.rec));
  f.numeracion.rec.assign(tmpl.bytes());
  ig::reset_header(f.numeracion.rec, {.zero_903 = true, .zero_916 = true});
  ig::write_header(req, f.numeracion);
  ig::record_number(req, number, number6, 100);
  return tmpl.str(n::LLAVE_NUM);
}

// The group's vouchers re-pointed (steps 7d and 7e).
void repoint(Request& req, Files& f, std::string_view source, std::string_view new_key) {
  for (int s = 1; s <= grupo::kSlots; ++s) {
    const std::string slot = f.grupos.rec.str(grupo::SLOT(s));
    if (empty_slot(slot)) break;  // the slots are filled from the first without gaps
    if (!f.facturas.read_by_key(slot)) continue;
    if (f.facturas.rec.get(fs::FACTURA) == source) {
      f.facturas.rec.put(fs::FACTURA, new_key);
      f.facturas.rewrite_must();
      continue;
    }
    routines::InvoiceBlock totals;
    totals.set_server(req.server_name(30).field());
    totals.set_directory("\\" + std::string(req.company_dir()));
    move_text(totals.code, 2, "");
    totals.set_invoice(source);
    routines::BillTotals figures;
    routines::BILL_VALUE_TOTALS(req, totals, req.date().substr(2, 6), &figures);
    if (totals.return_code() > "0 ") req.fail("KQ-2", totals.return_code(), totals.file_message().substr(0, 35));
  }
}

void work(Request& req) {
  const std::string source(req.item("source"));
  const std::vector<std::string> keys = read_keys(req);

  NameField group_name(100, req.temp_folder() + "AAAAT1T1T1.TEM");
  group_name.fill_item("AAAA", fit(req.item("operator"), 4));
  group_name.fill_item("T1T1T1", fit(req.item("work-file-piece"), 6));
  File grupos(req, kGroups, group_name);
  SharedFileLock held(grupos);
  grupos.open_output();
  grupos.close();
  grupos.open_io();

  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  File numeracion(req, rec::ARCHIVO_NUMERACION, path_of(req, rec::ARCHIVO_NUMERACION.name));
  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  pacientes.open_input();
  numeracion.open_io();
  facturas.open_io();
  Files f{pacientes, numeracion, facturas, grupos};

  if (!numeracion.read_by_key(source)) req.fail_kq1("01", "invoice-generate-batch-NUM");
  for (int e = 1; e <= n::kValueEntries; ++e) {
    numeracion.rec.put(n::FECHA_FACT(e), "000000");
    numeracion.rec.set(n::VLR_FACT(e), 0);
  }
  numeracion.rewrite_must();
  req.commit_writes();  // the reset stays, also when no voucher follows
  Record tmpl = numeracion.rec;

  collect(req, f, keys, source);

  grupos.close();
  grupos.open_input();
  grupos.rec.clear();
  if (grupos.start(0, Relation::GreaterEqual)) {
    while (grupos.next()) {
      const std::string patient = grupos.rec.str(grupo::PACIENTE);
      if (is_blank(patient)) continue;
      facturas.rec.put(fs::ID_HISTORIA, patient);
      if (!facturas.start(5, Relation::Equal)) continue;
      const std::string new_key = new_header(req, f, tmpl, patient);
      repoint(req, f, source, new_key);
      req.commit_writes();  // the group moved: a later failure leaves it so
    }
  }
  numeracion.close();
  facturas.close();
  pacientes.close();
  grupos.close();
  req.line("\"" + tmpl.str(n::LLAVE_NUM) + "\"");
  req.end_list();
}

const Endpoint kInvoiceGenerateBatch{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"source", 7}, {"prefix", 1}, {"cutoff", 8}, {"operator", 4},
     {"date", 8}, {"work-file-piece", 6}, {"key-list", 23}},
    frames::current({.create = ConfigCreate::WriteOnOutput, .missing = missing::kq2(), .company_record = true}),
    work,
    {&kKeyList, &kGroups, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS,
     &rec::ARCHIVO_LOTES, &rec::MOVIMIENTO_DIARIO},
    {answers::kList},
    "Splits an invoice into one new invoice per patient of a key list"};

}  // namespace

IPS_MODULE(kInvoiceGenerateBatch)
