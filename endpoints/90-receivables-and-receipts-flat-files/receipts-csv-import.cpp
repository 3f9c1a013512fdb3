// receipts-csv-import: posts a bank's receipts file against the invoices it
// names as one receipt voucher of the lot "1R".  The file ("nombre_archivo",
// a bare name in the receipts folder) holds one payment a line: the invoice's
// prefix letter, number and amount.  A validation pass checks every line
// (prefix, invoice, third party, an amount within the balance, a receivable
// account for it) and writes each failure to the request's error log
// ("LOG-receipts-csv-import-" and the date and time, ".CSV", in the temp
// folder); a file with any failure is answered with the file's and the log's
// names and nothing is posted; the check of a line includes room in its
// invoice header's payment table for the file's lines on that invoice.  A
// sound file is posted: one entry a line on the receivable account of the
// invoice's third party with the line's amount negated, one balancing entry
// on "cuenta" with their total, all written before the invoice headers
// record their lines, so the voucher balances.  A key of the voucher that
// the journal holds already (by the entry's key or by its voucher line) is
// answered before anything is written.  A write or header update that fails
// after the posting began is answered once everything the request wrote is
// taken back (its entries, the lines it recorded in the headers, its
// voucher number and its progress: LoadMarker::take_back) and the mark
// removed, while what another request recorded in those headers meanwhile
// stays, so the file, mended, posts later as one receipt.  The file is
// marked once posted and refused after.  The receipt's number, its entries
// and the header updates are committed together, one file after another
// (the entries with the load's count first, then the headers, then the
// lot's counter when its journal is another), and the mark names the
// receipt while it is posted: a request after a crash that finds that
// receipt in the journal completes what the run cut short (the header
// updates, the lot's counter, the mark) instead of posting the file again;
// one that does not find it posts the file as if for the first time.
//
// receipts-csv-import-old (IPS_RECEIPTS_OLD) is the older build: the
// eight-parameter numbering, its number taken at the first line the posting
// pass reads, the lot's date from the receipt.
//
// "datosh": session key, company directory, journal folder; the fields
// "nombre_archivo", "fecha" (YYYYMMDD), "detalle", "cuenta".  Answers the
// list "MOVIMIENTOS" of the entries' keys and the receipt, as
// "cash-receipt-posting".
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "endpoints/90-receivables-and-receipts-flat-files/receivable-accounts.h"
#include "frame/endpoint.h"
#include "frame/load_marker.h"
#include "records/archivo-cargado.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-plano-log.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/invoice-detail-csv.h"
#include "records/movimiento-diario.h"
#include "records/plano-recibos.h"
#include "routines/call-block.h"
#include "routines/common/log-text-line-append.h"
#include "routines/postings/invoice-header-post-update.h"
#include "routines/postings/last-voucher-number.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace nu = rec::numeracion;
namespace mv = rec::movimiento_diario;

#ifdef IPS_RECEIPTS_OLD
constexpr bool kOld = true;
#else
constexpr bool kOld = false;
#endif

constexpr int kMostLines = 998;  // the entry sequence has three digits

// One line of the file: the first three fields.
struct ReceiptLine {
  std::string prefix;  // 1
  std::string number;  // 6 digits
  Decimal amount;      // 12 whole digits and 2 decimals, signed
  std::string key() const { return prefix + number; }
};

ReceiptLine read_line(std::string_view text) {
  std::vector<std::string> f(3);
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    size_t comma = text.find(',', pos);
    f[i] = std::string(text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  ReceiptLine l;
  l.prefix = fit(f[0], 1);
  l.number = digits(rec::written_amount(fit(f[1], 6)).abs().to_int(), 6);
  l.amount = kept_in(rec::written_amount(fit(f[2], 16)), 14, 2);
  return l;
}

// The invoice's balance: its 20 period values and the amounts of the
// movement entries in use.
Decimal balance_of(const Record& h) {
  Decimal b(0, 2);
  for (int n = 1; n <= 20; ++n) b = b + h.num(at(1914 + 20 * (n - 1), 14, Kind::Signed, 2));
  for (int n = 1; n <= 50; ++n) {
    std::string_view lot = h.bytes(2316 + 33 * (n - 1), 2);
    if (!is_unwritten(lot)) b = b + h.num(at(2327 + 33 * (n - 1), 14, Kind::Signed, 2));
  }
  return b;
}

// The date and time (YYYYMMDDHHMMSS) a second later.
std::string next_second(const std::string& when) {
  int h = std::stoi(when.substr(8, 2)), m = std::stoi(when.substr(10, 2)), sec = std::stoi(when.substr(12, 2)) + 1;
  std::string date = when.substr(0, 8);
  if (sec == 60) sec = 0, ++m;
  if (m == 60) m = 0, ++h;
  if (h == 24) h = 0, date = dates::next_day(date);
  return date + digits(h, 2) + digits(m, 2) + digits(sec, 2);
}

// One journal entry of the voucher.
struct Entry {
  std::string account, nit, invoice;
  Decimal amount;
  long line = 0;
};

struct Import {
  Request& req;
  std::string nombre, fecha, detalle, cuenta;
  File mov, plano, terceros, numeracion, maestros;
  routines::LogBlock log;

  Import(Request& r, NameField journal, NameField receipts)
      : req(r),
        nombre(r.field("nombre_archivo", 70)),
        fecha(r.field("fecha", 8)),
        detalle(r.field("detalle", 50)),
        cuenta(r.field("cuenta", 11)),
        mov(r, rec::MOVIMIENTO_DIARIO, journal),
        plano(r, rec::PLANO_RECIBOS, receipts),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        maestros(r, rec::ARCHIVO_MAESTROS, r.company_name(rec::ARCHIVO_MAESTROS.default_name)) {
    replace_all(detalle, '\0', ' ');
  }

  bool find_invoice(const ReceiptLine& l) {
    numeracion.rec.initialize();
    return numeracion.read_by_key(l.key());
  }
  bool find_third_party() {
    terceros.rec.initialize();
    return terceros.read_by_key(unsigned_image(numeracion.rec.get(nu::NIT_NUM)));
  }
  std::string account_of() {
    receipts_import::AccountInput in;
    in.group = static_cast<int>(text_to_unsigned_whole(terceros.rec.get(at(147, 2))).to_int());
    in.company_nit = req.company().num(rec::usuarios::NIT);
    in.code_zero = text_to_unsigned_whole(numeracion.rec.get(at(151, 2))).is_zero();
    in.invoice_nit = numeracion.rec.num(nu::NIT_NUM);
    return receipts_import::receivable_account(in);
  }

  // The log of this request: the name of its start, or of the next second
  // free when another request took it.
  void start_log() {
    std::string when = req.date() + req.time();
    for (int tries = 0; tries < 3600; ++tries) {
      std::string folder = Request::temp_folder();
      NameField name(100, folder + "LOG-receipts-csv-import-" + when + ".CSV");
      File probe(req, rec::ARCHIVO_PLANO_LOG, name);
      if (probe.open_new_output()) {
        probe.close();
        log.set_path(name.field());
        log_line("LINEA,FACTURA,ERROR,");
        return;
      }
      when = next_second(when);
    }
    req.fail("KQ-2", "NO HAY NOMBRE LIBRE PARA EL LOG", req.identifier());
  }
  // The receipt "1R" and six digits has entries in the journal.
  bool receipt_on_file(const std::string& receipt) {
    if (receipt.size() != 8 || !receipt.starts_with("1R") || !all_digits(std::string_view(receipt).substr(2))) return false;
    mov.rec.initialize();
    mov.rec.put(mv::COMPROBANTE, receipt + "001");
    return mov.start(1, Relation::Equal);
  }
  void log_line(std::string_view text) {
    log.set_line(text);
    routines::LOG(req, log);
  }
  void fail_line(long n, const ReceiptLine& l, std::string_view message, bool* failed) {
    *failed = true;
    log_line(digits(n % 1000, 3) + "," + l.key() + "," + fit(message, 70) + ",");
  }

  void validate() {
    std::string text;
    long n = 0, posted = 0;
    bool failed = false;
    std::map<std::string, int> taken;  // the payment entries the file's lines take, by invoice
    while (plano.read_line(&text)) {
      ++n;
      ReceiptLine l = read_line(text);
      if (!is_unwritten(text)) ++posted;
      if (posted == kMostLines + 1) fail_line(n, l, "PLANO DE MAS DE 998 LINEAS", &failed);
      if (!one_of(l.prefix[0], "PAZXT")) {
        fail_line(n, l, "PREFIJO INVALIDO", &failed);
      } else if (!find_invoice(l)) {
        fail_line(n, l, "FACTURA NO EXISTE", &failed);
      } else if (!find_third_party()) {
        fail_line(n, l, "TERCERO NO EXISTE", &failed);
      } else if (l.amount > balance_of(numeracion.rec)) {
        fail_line(n, l, "VALOR DIFERENTE EN LA FACTURA", &failed);
      } else if (account_of().empty()) {
        fail_line(n, l, "CUENTA POR COBRAR NO DEFINIDA", &failed);
      } else if (!l.amount.is_zero() &&
                 ++taken[l.key()] > routines::free_payment_entries(numeracion.rec, "1R")) {
        fail_line(n, l, "TABLA DE ABONOS LLENA", &failed);
      }
    }
    if (!failed) return;
    std::string text_out = "ERRORES EN PLANO " + fit(nombre, 70) + ", ARCHIVO LOG " + std::string(log.path, 100);
    routines::convert_answer_line_in_place(text_out, routines::line_form::kSqueezed);
    req.fail("KQ-2", text_out, req.identifier());
  }
};

void work(Request& req) {
  NameField journal(100, req.company_root());
  journal.append_path_item(rtrim(req.item("path-piece")));
  journal.append("KQ-ARCHMOV.DAT");
  std::string folder = Request::setting("receipts-import-folder", "");
  if (folder.empty()) folder = req.data_root().name() + "PLANOS\\";
  if (folder.back() != '\\') folder += '\\';
  NameField receipts(100, folder);
  receipts.append_item(up_to_blank(req.field("nombre_archivo", 70)));
  Import imp(req, journal, receipts);

  if (!dates::valid_date(imp.fecha)) req.fail("KQ-2", "FECHA INVALIDA " + imp.fecha, req.identifier());
  LoadMarker marker(req, imp.plano.name);
  marker.refuse_when_loaded();
  imp.mov.open_io();
  marker.keep_progress_in(imp.mov);  // the receipt's entries carry the progress
  imp.plano.open_input();
  imp.terceros.open_input();
  imp.numeracion.open_input();
  imp.maestros.open_input();
  imp.maestros.rec.initialize();
  if (!imp.maestros.read_by_key(imp.cuenta + "4")) req.fail("KQ-2", "CUENTA NO EXISTE " + imp.cuenta, req.identifier());
  req.line("{\"MOVIMIENTOS\":[");
  imp.start_log();
  // The receipt a run cut short was posting, when its entries are on file:
  // the file was sound then, and its lines are in the headers' balances now.
  std::string resumed = marker.earlier_note();
  if (!resumed.empty() && !imp.receipt_on_file(resumed)) resumed.clear();
  if (resumed.empty()) imp.validate();

  // The posting pass: the entries of the lines, in memory first.
  imp.plano.close();
  imp.plano.open_input();
  std::vector<Entry> entries;
  std::string text;
  long n = 0;
  bool any_line = false;
  while (imp.plano.read_line(&text)) {
    ++n;
    marker.add(text);
    any_line = true;
    if (is_unwritten(text)) continue;
    ReceiptLine l = read_line(text);
    if (!imp.find_invoice(l) || !imp.find_third_party()) continue;
    entries.push_back({imp.account_of(), unsigned_image(imp.numeracion.rec.get(nu::NIT_NUM)), l.key(), l.amount, n});
  }

  // The voucher's number, reserved under the record lock of its counter.
  std::string number6;
  const std::string yymmdd = imp.fecha.substr(2, 6);
  auto block8 = [&] {
    routines::VoucherNumberBlock8 b;
    b.set_server(req.data_root().field().substr(0, 30));
    b.set_directory("\\" + std::string(up_to_blank(req.company_dir())));
    b.set_period(req.item("path-piece"));
    b.set_lot("1R");
    return b;
  };
  auto block7 = [&] {
    routines::VoucherNumberBlock b;
    b.set_root(req.company_root().field());
    b.set_period(req.item("path-piece"));
    b.set_lot(" ", "1R");
    return b;
  };
  if (!resumed.empty()) {
    number6 = resumed.substr(2, 6);
    // The lot's counter, when its journal is not the entries' (a lot that
    // numbers on across the periods), is committed after the entries and
    // the headers: a crash between them leaves it before the receipt.
    if (kOld) {
      routines::VoucherNumberBlock8 b = block8();
      move_text(b.number, 9, "000" + number6);
      move_text(b.date, 6, yymmdd);
      routines::catch_up_lot(req, b, {});
      if (routines::return_failed(b)) req.fail("KQ-2", b.return_code(), b.file_message());
    } else {
      routines::VoucherNumberBlock b = block7();
      b.set_number("000" + number6);
      routines::catch_up_lot(req, b, /*lot_date=*/true);
      if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
    }
  } else if (kOld ? any_line : !entries.empty()) {
    if (kOld) {
      routines::VoucherNumberBlock8 b = block8();
      routines::LAST_VOUCHER_NUMBER(req, b, {});
      if (routines::return_failed(b)) req.fail("KQ-2", b.return_code(), b.file_message());
      number6 = std::string(b.number + 3, 6);
      move_text(b.date, 6, yymmdd);
      routines::LAST_VOUCHER_NUMBER_LOTS(req, b, {});
      if (routines::return_failed(b)) req.fail("KQ-2", b.return_code(), b.file_message());
    } else {
      routines::VoucherNumberBlock b = block7();
      routines::LAST_VOUCHER_NUMBER(req, b);
      if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
      number6 = b.number().substr(3, 6);
      routines::LAST_VOUCHER_NUMBER_LOTS(req, b);
      if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
    }
  }
  // The failures before the posting keep the lot's counter where the
  // reservation left it (committed: a failure takes back what no commit
  // took), so that the file posted again takes the next number.
  if (entries.empty()) {
    req.commit_writes();
    req.fail("KQ-2", "PLANO SIN LINEAS PARA CONTABILIZAR " + std::string(rtrim(imp.nombre)), req.identifier());
  }

  // The entries and the balancing entry, each starting blank and zero; a
  // key already in the journal is answered before anything is written.
  std::vector<Record> records;
  Decimal total(0, 2);
  int sequence = 0;
  auto entry_record = [&](const std::string& account, const std::string& nit, const std::string& invoice,
                          const Decimal& amount) {
    Record e(rec::MOVIMIENTO_DIARIO);
    e.initialize();
    e.put(mv::CUENTA, account);
    e.put(mv::NIT, nit);
    e.put(mv::DOCUMENTO, invoice);
    e.put(mv::FECHA, yymmdd);
    e.put(mv::LOTE, "1R");
    e.put(mv::NRO_COMP, number6);
    e.put(mv::SECUENCIA, digits(++sequence, 3));
    e.set(mv::VALOR, amount);
    e.put(mv::DETALLE, imp.detalle);
    return e;
  };
  for (const Entry& e : entries) {
    records.push_back(entry_record(e.account, e.nit, e.invoice, -e.amount));
    total = total + e.amount;
  }
  records.push_back(entry_record(imp.cuenta, entries.back().nit, "", total));
  for (const Record& r : records) {
    if (!resumed.empty()) break;
    imp.mov.rec.assign(r.bytes());
    bool taken = imp.mov.read();
    imp.mov.rec.assign(r.bytes());
    taken = taken || imp.mov.start(1, Relation::Equal);  // its voucher line under another key
    if (taken) {
      req.commit_writes();
      req.fail("KQ-2", "COMPROBANTE YA EXISTE " + std::string(r.get(mv::LLAVE)), req.identifier());
    }
  }
  if (resumed.empty()) marker.note("1R" + number6);
  for (const Record& r : records) {
    imp.mov.rec.assign(r.bytes());
    if (!resumed.empty() && imp.mov.read()) continue;
    imp.mov.rec.assign(r.bytes());
    const Status written = imp.mov.try_write();
    if (!written.successful()) {
      // Answered as the journal's error, once the entries before it are
      // taken back and the mark removed.
      if (resumed.empty()) marker.take_back();
      imp.mov.rec.assign(r.bytes());
      imp.mov.check(written);
    }
  }

  // Each line recorded in its invoice header.
  for (size_t i = 0; i < entries.size(); ++i) {
    Record& r = records[i];
    routines::HeaderPostBlock h;
    h.set_server(req.data_root().field().substr(0, 30));
    h.set_directory("\\" + std::string(up_to_blank(req.company_dir())));
    h.set_invoice(entries[i].invoice);
    h.voucher_line = r.data() + mv::COMPROBANTE.offset;
    h.date = r.data() + mv::FECHA.offset;
    h.value = r.data() + mv::VALOR.offset;
    routines::INVOICE_HEADER_POST_UPDATE(req, h);
    if (routines::return_failed(h)) {
      // The receipt is taken back whole (its entries, the lines recorded
      // in the headers before this one, its number) and the mark removed;
      // a run that resumes a receipt keeps what it completed, as the answer
      // says, for the file posted again.
      const bool back = resumed.empty();
      if (back) marker.take_back();
      else req.commit_writes();
      req.fail("KQ-2", std::string(h.code, 2),
               "LINEA " + digits(entries[i].line, 3) + " FACTURA " + entries[i].invoice + ": " +
                   std::string(rtrim(std::string_view(h.message, 70))) +
                   (back ? "; RECIBO NO CONTABILIZADO" : "; ANTERIORES REGISTRADAS EN SUS FACTURAS"));
    }
  }

  for (const Record& r : records) req.line("{\"MOVIMIENTO\":\"" + std::string(r.get(mv::LLAVE)) + "\"},");
  req.line("{\"RECIBO\":\"1R" + number6 + "\"}]}");
  marker.write();
  imp.mov.close();
  imp.plano.close();
  imp.numeracion.close();
  imp.terceros.close();
  imp.maestros.close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("programa-id", "cash-receipt-posting");
  req.send(frame_pages::kListPage);
}

#if defined(IPS_RECEIPTS_OLD)
constexpr std::string_view kBuildSummary = "Checks a bank's receipts file and posts it as one receipt voucher (older build)";
#else
constexpr std::string_view kBuildSummary = "Checks a bank's receipts file and posts it as one receipt voucher";
#endif
const Endpoint kReceiptsCsvImport{
    "receipts-csv-import",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::newest({.create = ConfigCreate::AnswerOnly,
                    .missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .company_record = true,
                    .description_names = true}),
    work,
    {&rec::MOVIMIENTO_DIARIO, &rec::PLANO_RECIBOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_MAESTROS, &rec::ARCHIVO_CARGADO, &rec::ARCHIVO_PLANO_LOG, &rec::ARCHIVO_LOTES, &rec::ARCHIVO_USUARIOS},
    {answers::kList},
    kBuildSummary};
}  // namespace

IPS_MODULE(kReceiptsCsvImport)
