// billing-filter-query-A: the receipts of the journal brought into the work
// file of a billing filter query.
#include "endpoints/71-billing-reports-and-drug-price-file/billing-filter-query-a.h"

#include <cstring>
#include <string>

#include "records/archivo-lotes.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-consulta.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios-ext.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"

namespace ips::routines {
namespace {
namespace fs = rec::factura_servicios;
namespace t = rec::temporal_consulta;

std::string_view view(const char* p, size_t n) { return std::string_view(p, n); }

// A 10-character identification as a key: its last character a digit.
std::string as_key(std::string_view id) { return std::string(id.substr(0, 9)) + as_digit(id[9]); }

// An asterisk in first place lets every invoice through. A filter whose six-digit number is zero
// compares the letter alone, so "E000000" takes each invoice of letter E, while "E001234" takes
// that one invoice.
bool invoice_passes(std::string_view filter, std::string_view invoice) {
  if (filter[0] == '*') return true;
  if (read_unsigned(filter.data() + 1, 6, 0).is_zero()) return filter[0] == invoice[0];
  return filter == invoice;
}

}  // namespace

// The views point into the static table, so they stay valid after the return. Empty slots are left
// out wherever they stand: type '5' gives "1301" and "2501". An unlisted type gives an empty list,
// and the journal scan then has nothing to walk.
std::vector<std::string_view> receivable_prefixes(char company_type) {
  static constexpr struct {
    char type;
    std::string_view slots[3];
  } kTable[] = {{'1', {"1305", "1306", "2815"}}, {'2', {"1615", "", ""}},     {'3', {"1305", "1306", "2815"}},
                {'4', {"1409", "2905", ""}},     {'5', {"1301", "", "2501"}}, {'6', {"1319", "2407", ""}}};
  std::vector<std::string_view> out;
  for (const auto& row : kTable)
    if (row.type == company_type)
      for (std::string_view s : row.slots)
        if (!s.empty()) out.push_back(s);
  return out;
}

// Decimals are dropped once, after the whole sum: lines of 100.60 and 50.60 with nothing else make
// 151, where dropping them line by line would make 150.
Decimal voucher_value(const Record& v) {
  Decimal sum;
  for (int n = 1; n <= fs::kItemLines; ++n) sum = sum + v.num(fs::VLR(n));
  sum = sum + v.num(fs::VLR_IVA) - v.num(fs::VALOR_DES_CON_SIGNO);
  return kept_in(sum.rescaled(0), 11, 0);
}

// Expects a work record already initialized, since a patient who is not found leaves the other
// patient fields untouched and only puts the identification in place of the name. The key and the
// receipt fields are left to the caller.
void fill_from_voucher(Record& w, const Record& v, File& terceros, File& pacientes) {
  w.put(t::FACTURA, v.get(fs::FACTURA));
  const std::string party = as_key(v.get(fs::NIT));
  w.put(t::DESCRIP_TER, terceros.read_by_key(party) ? terceros.rec.get(rec::terceros::NOMBRE) : party);
  const std::string id(v.get(fs::ID_HISTORIA));
  w.put(t::ID_PACIENTE, id);
  if (pacientes.read_by_key(id)) {
    const Record& p = pacientes.rec;
    w.put(t::EPS_PACIENTE, p.get(rec::pacientes::EPS));
    w.put(t::ESTRATO_PACIENTE, std::string(1, as_digit(p.get(rec::pacientes::ESTRATO)[0])));
    w.put(t::TIPO_AFILIACION, std::string(1, as_digit(p.get(rec::pacientes::TIPO_AFIL)[0])));
    w.put(t::NOMBRE_1, p.get(rec::pacientes::_1ER_APEL));
    w.put(t::NOMBRE_2, p.get(rec::pacientes::_1ER_NOM).substr(0, 10));
    w.put(t::TIPO_PACIENTE, p.get(rec::pacientes::TIPO));
  } else {
    w.put(t::NOMBRE_1, id);
  }
  w.put(t::FECHA, v.get(fs::FECHA));
  const Decimal value = voucher_value(v);
  w.set(t::VALOR, value);
  const char prefix = v.get(fs::PREFIJO)[0];
  // For letters C and E the copayment is the voucher's own value without its sign, so -45000 gives
  // 45000; the other letters carry the estimate stored on the voucher.
  w.set(t::COPAGO, prefix == 'C' || prefix == 'E' ? kept_in(value.abs(), 9, 0) : v.num(fs::COPAGO_ESTIM));
  w.put(t::TIPO_COPAGO, v.get(fs::TIPO_COPAGO));
  w.put(t::OPER_CREO, v.get(fs::OPER_ELAB));
  w.put(t::OPER_MOD, v.get(fs::OPER_CORREC));
  w.put(t::FECHA_MOD, v.get(fs::FECHA_CORREC));
}

// Walks the journal once per receivable prefix, finds the voucher behind each receipt entry and
// keeps one work record per voucher. A file failure raised on the way ends the run and reaches the
// caller through the block's code and message.
void BILLING_FILTER_QUERY_A(Request& req, BillingFilterQueryABlock& b) {
  namespace m = rec::movimiento_diario;
  const std::string_view server = rtrim(view(b.server, 30));
  const std::string_view dir = rtrim(view(b.company_dir, 30));
  auto named = [&](std::string_view relative) { return routine_file_name(server, dir, relative); };
  const std::string_view start = view(b.period_start, 8), end = view(b.period_end, 8);
  try {
    File usuarios(req, rec::ARCHIVO_USUARIOS, named("\\CONTROL\\KQ-ARCHUSU.DAT"));
    usuarios.routine = true;
    usuarios.open_input();
    char company_type = ' ';
    std::string default_branch = "00", third_parties;
    // Only the first record is read. Without one the company type stays blank, which matches no
    // row of the prefix table.
    if (usuarios.next()) {
      company_type = usuarios.rec.get(rec::usuarios::TIPO_EMPRESA)[0];
      if (!is_blank(usuarios.rec.get(rec::usuarios::SUCURSAL))) default_branch = usuarios.rec.str(rec::usuarios::SUCURSAL);
      third_parties = rtrim(usuarios.rec.get(rec::usuarios::ARCHIVO_TERCEROS));
    }
    usuarios.close();

    NameField facsa = named("\\CONTROL\\KQ-FACSA.DAT");
    NameField facex(50, facsa);
    if (!facex.replace_first("KQ-FACSA.DAT", "KQ-FACEX.DAT") || !facex.whole() || facsa.name().size() > 50) facex.refuse();
    File autorizaciones(req, rec::FACTURA_SERVICIOS_EXT, facex);
    autorizaciones.routine = true;
    const Status opened = autorizaciones.try_open(OpenMode::Input);
    // A missing file is tolerated: the flag below then makes the scan pass over entries marked
    // "D". Any other failure returns before the work file is opened.
    if (!opened.ok() && opened != files::status::kMissing) return;
    const bool authorizations = opened.ok();

    NameField terceros_name(100, std::string(server) + "\\");
    terceros_name.append(third_parties);
    NameField pacientes_name(100, terceros_name);
    // The two trailing blanks make the new name as long as the 14 characters it replaces.
    pacientes_name.replace_first("KQ-ARCHTER.DAT", "KQ-PACIE.DAT  ");
    File facturas(req, rec::FACTURA_SERVICIOS, facsa);
    File terceros(req, rec::ARCHIVO_TERCEROS, terceros_name);
    File pacientes(req, rec::ARCHIVO_PACIENTES, pacientes_name);
    File diario(req, rec::MOVIMIENTO_DIARIO, named("\\CONTROL\\KQ-ARCHMOV.DAT"));
    File lotes(req, rec::ARCHIVO_LOTES, named("\\CONTROL\\KQ-ARCHLOTE.DAT"));
    File work(req, rec::ARCHIVO_TEMPORAL_CONSULTA, NameField(35, view(b.work_file, 35)));
    for (File* f : {&facturas, &terceros, &pacientes, &diario, &lotes, &work}) f->routine = true;
    for (File* f : {&facturas, &terceros, &pacientes, &diario, &lotes}) f->open_input();
    work.open_io();

    const std::string_view receipt_operator = view(b.receipt_operator, 4);
    for (std::string_view prefix : receivable_prefixes(company_type)) {
      Record& e = diario.rec;
      e.initialize();
      e.put(0, 4, prefix);
      // Positions on the first four key characters; the loop below must stop itself at the first
      // entry of another prefix.
      if (!diario.start(0, Relation::GreaterEqual, 4)) continue;
      while (diario.next()) {
        if (e.bytes(0, 4) != prefix) break;
        const std::string_view date = e.bytes(28, 6);
        // The journal date has six characters, so the century is cut from the limits: "20240315"
        // is compared as "240315".
        if (date < start.substr(2, 6) || date > end.substr(2, 6)) continue;
        const char lot_type = e.bytes(35, 1)[0];
        const std::string_view mark = e.bytes(176, 1);
        if (!(lot_type == 'R' || (lot_type == 'G' && mark == "C") || (lot_type == 'F' && e.num(m::VALOR).negative())))
          continue;
        // Later sources override earlier ones: the company default, the lot's code, then the
        // entry's own branch, the last only for classes up to 7. With "00", "02" and "03", class 4
        // looks under "03" and class 8 under "02".
        std::string branch = default_branch;
        if (lotes.read_by_key(e.bytes(34, 2)) && !is_blank(lotes.rec.get(rec::lotes::CODIGO)))
          branch = lotes.rec.str(rec::lotes::CODIGO);
        char klass = e.bytes(21, 1)[0];
        if (klass < '0' || klass > '9') klass = '5';
        const std::string_view entry_branch = e.bytes(539, 2);
        if (klass <= '7' && !is_blank(entry_branch)) branch = std::string(entry_branch);
        const std::string key = branch + klass + std::string(e.bytes(22, 6));
        const bool authorization = mark == "D";
        if (authorization && !authorizations) continue;
        File& source = authorization ? autorizaciones : facturas;
        if (!source.read_by_key(key)) continue;
        const Record& v = source.rec;
        // For classes 8 and 9 the key ignores the entry's branch, so this test is what turns away
        // another branch's voucher.
        if (!is_blank(entry_branch) && entry_branch != v.get(fs::SUC)) continue;
        if (view(b.creating_operator, 4) != "****" && view(b.creating_operator, 4) != v.get(fs::OPER_ELAB)) continue;
        if (view(b.branch_filter, 2) != "**" && view(b.branch_filter, 2) != v.get(fs::SUC)) continue;
        if (b.class_filter[0] != '*' && b.class_filter[0] != v.get(fs::CL)[0]) continue;
        if (!invoice_passes(view(b.invoice_filter, 7), v.get(fs::FACTURA))) continue;

        // Not a reason to skip the entry at once: a receipt by another operator must still reach
        // the work file, where it removes the voucher's record.
        const bool operator_ok = receipt_operator == "****" || receipt_operator == e.bytes(2197, 4);
        // The leading digit keeps apart vouchers of the two files that share a key.
        const std::string work_key = (authorization ? "1" : "0") + key;
        Record& w = work.rec;
        auto receipt = [&] {
          w.put(t::RECIBO, e.bytes(34, 9));
          w.put(t::FECHA_REC_8, e.bytes(28, 6));
          w.put(t::OPER_REC, e.bytes(2197, 4));
          w.set(t::VALOR_REC, kept_in(e.num(m::VALOR).rescaled(0), 11, 0));
        };
        if (work.read_by_key(work_key)) {
          if (operator_ok) {
            // The latest receipt replaces the earlier one and amounts are not added: 500 followed
            // by 300 leaves 300. The voucher fields stay as the read brought them.
            receipt();
            work.rewrite_must();
          } else {
            work.erase_must();
          }
        } else if (operator_ok && v.get(fs::FECHA) >= start && v.get(fs::FECHA) <= end) {
          // Clears what an earlier record left in the buffer. The voucher's date is tested only
          // here, on creation, not when a record is rewritten.
          w.initialize();
          w.put(t::LLAVE, work_key);
          w.put(t::CIUDAD_OPER, "00000");
          w.put(t::UNIDAD, "00");
          fill_from_voucher(w, v, terceros, pacientes);
          receipt();
          work.write_must();
        }
      }
    }
    for (File* f : {&work, &facturas, &terceros, &pacientes, &diario, &lotes}) f->close();
    if (autorizaciones.is_open()) autorizaciones.close();
  } catch (const RoutineFailure& f) {
    std::memcpy(b.code, f.status.str().data(), 2);
    move_text(b.message, 70, f.name);
  }
}

}  // namespace ips::routines
