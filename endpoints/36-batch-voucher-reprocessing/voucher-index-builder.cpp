// voucher-index-builder: the older two-pass form of the batch reprocessing.
// It walks the company's single voucher file ("\CONTROL\KQ-FACSA.DAT") in
// date order from the initial to the final date, indexes the vouchers of the
// requested invoice prefix whose first 30 lines have a non-zero quantity
// total in a work file of its own (ARCHIVO-INDICE), then reads the index back
// in key order and decides for each voucher the step it would need: "020"
// the journal posting, "030" the stock issue.  It performs neither; it
// answers one 104-character status record of twelve "|"-ended fields that
// keep the last value the request gave them.
//
// The work file is named by the operator and the time of day as the system
// names it, made the request's own by a suffix of the process and a count,
// and it is left in the temp folder.
#include "endpoints/36-batch-voucher-reprocessing/reprocessing.h"
#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "frame/work_names.h"
#include "records/archivo-indice.h"
#include "records/factura-servicios.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace ix = rec::indice;

// The answer record's fields, each followed by "|".
struct Answer {
  std::string status = "  ";
  std::string search;          // 25
  std::string voucher_key;     // 9
  std::string voucher_date;    // 8
  std::string invoice_key;     // 7
  char written_digit = ' ';
  std::string processing;      // 25
  std::string index_key;       // 9
  char stock_digit = ' ';
  std::string step = "   ";
  char stock_option = ' ';

  std::string record() const {
    std::string r = status + "|" + fit(search, 25) + "|" + fit(voucher_key, 9) + "|" + fit(voucher_date, 8) + "|" +
                    fit(invoice_key, 7) + "|";
    r += written_digit;
    r += "|" + fit(processing, 25) + "|" + fit(index_key, 9) + "|";
    r += stock_digit;
    r += "|" + step + "|";
    r += stock_option;
    r += "| |";
    return r;
  }
};

char last_digit(long long count) { return static_cast<char>('0' + count % 10); }

void work(Request& req) {
  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  File indice(req, rec::ARCHIVO_INDICE,
              private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", req.item("operator-code"),
                                           req.now14(), ".TMP", 70));
  const bool special = reprocessing::special_client(req);
  const bool stock = reprocessing::stock_switch(req);
  const std::string_view prefix = req.item("prefix");
  const std::string_view final_date = req.item("final-date");

  Answer a;
  facturas.open_input();
  a.status = "00";
  indice.open_output();
  indice.close();
  indice.open_io();

  long long written = 0;
  long long stocked = 0;
  facturas.rec.put(fs::FECHA, req.item("initial-date"));
  if (!facturas.start(2, Relation::GreaterEqual)) {
    a.status = "01";
  } else {
    a.search = "BUSCANDO FACTURAS";
    while (true) {
      if (!facturas.next()) {
        a.status = "01";
        break;
      }
      if (facturas.rec.get(fs::FECHA) > final_date) break;
      a.voucher_key = facturas.rec.str(fs::LLAVE);
      a.voucher_date = facturas.rec.str(fs::FECHA);
      a.invoice_key = facturas.rec.str(fs::FACTURA);
      if (facturas.rec.get(fs::PREFIJO) != prefix) continue;
      const reprocessing::LineTest lines = reprocessing::test_lines(facturas.rec);
      if (lines.total == 0) continue;
      if (!indice.read_by_key(a.voucher_key)) {
        if (reprocessing::voucher_class(a.voucher_key) == 0) ++written;
        indice.rec.clear();
        indice.rec.put(ix::LLAVE, a.voucher_key);
        indice.rec.put(ix::MACRO, facturas.rec.get(fs::MACRO));
        indice.rec.put(ix::INVENTARIO, lines.stock_line ? "1" : "0");
        indice.write_must();
      }
      a.written_digit = last_digit(written);
    }
  }
  facturas.close();
  indice.close();

  indice.open_input();
  a.processing = "PROCESANDO FACTURAS";
  while (indice.next()) {
    a.index_key = indice.rec.str(ix::LLAVE);
    const bool class_zero = reprocessing::voucher_class(a.index_key) == 0;
    if (prefix == "E" || prefix == "C" || special) a.step = "020";
    if (!special && stock && (class_zero || indice.rec.get(ix::MACRO) == "1") &&
        indice.rec.get(ix::INVENTARIO) == "1") {
      ++stocked;
      a.stock_option = '0';
      a.step = "030";
      if (class_zero) a.status = "3M";
    }
    a.stock_digit = last_digit(stocked);
  }
  indice.close();
  req.answer(a.record());
}

const Endpoint kVoucherIndexBuilder{"voucher-index-builder",
                                    {kSessionKey,
                                     kCompanyDir,
                                     {"path-piece", 2},
                                     {"prefix", 1},
                                     {"initial-date", 8},
                                     {"final-date", 8},
                                     {"operator-code", 4}},
                                    frames::frameworks_2020({.buffer = 100,
                                                             .create = ConfigCreate::WriteOnUpdate,
                                                             .create_sets_dot = true,
                                                             .missing = missing::vali(),
                                                             .all_slashes = true,
                                                             .company_record = true}),
                                    work,
                                    {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_INDICE},
                                    {answers::kFrameworksRecord},
                                    "Builds the older two-pass voucher index in a work file"};
}  // namespace

IPS_MODULE(kVoucherIndexBuilder)
