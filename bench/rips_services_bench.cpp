// The service files step of the RIPS export (rips-services-export, loaded as
// the host loads it) on remittances of 1,125, 2,250 and 4,500 invoices of
// four service vouchers each, about 22 service lines an invoice (100,000
// lines for the largest): consultations, laboratory procedures, a drug and a
// supply, a stay.  One request writes the five service files of the
// remittance invoice by invoice; the time should grow linearly with the
// invoices (each call scans only the lines it appended for negative values).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-rips_services_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/rips_bench.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-incons.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-pos.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-trans-temp.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

// Invoices in the largest remittance; the smaller ones are its first half and first quarter,
// obtained by shifting. Remittance 1 takes 4500 >> 2 = 1,125 and remittance 2 takes 4500 >> 1 =
// 2,250.
constexpr int kInvoices = 4500;

std::string g_dir;
// Null until lay_out loads the module as its last step, so lay_out has to run before the
// benchmark.
PFN_HTTPEXTENSIONPROC g_step = nullptr;

std::string invoice_of(int i) { return bench::rips_invoice_of(i); }
// Company files and shared data files live under different roots. Both helpers drop the leading
// backslash and need a path that is not empty.
std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }
std::string shared(std::string_view relative) { return bench::kDataRoot + std::string(relative.substr(1)); }

// Lays everything that stays the same for the three remittances, for all 4,500 invoices. The
// transactions, which differ by remittance, are laid separately by lay_transactions.
void lay_out() {
  g_dir = bench::lay_bench_root("rips-services-bench", [](Record&) {});
  std::vector<std::string> headers, vouchers, patients;
  // One running number across all classes and invoices: invoice 1 takes vouchers 1 to 4, invoice 2
  // takes 5 to 8, up to 18,000.
  long long number = 1;
  // Builds a voucher without lines and advances the shared number, so each call yields a new
  // voucher. The caller fills the line slots before copying the bytes into the list.
  auto voucher = [&](int i, int cl) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::SUC, "01");
    v.put(fs::CL, std::to_string(cl));
    v.set(fs::NRO, number++);
    v.put(fs::FECHA, "20240310");
    v.put(fs::FECHA_ING_ESTAD, "20240310");
    v.put(fs::FACTURA, invoice_of(i));
    // The patient follows the invoice, so its four vouchers share one. Numbers run from 1000 to
    // 1499, the range stored below; invoice 500 wraps back to 1000.
    v.put(fs::ID_HISTORIA, digits(1000 + i % 500, 15));
    v.put(fs::UNID_EDAD_ELAB, "A");
    v.put(fs::VLR_EDAD_ELAB, "040");
    v.put(fs::COD_DIAG_ESTAD(1), "J069");
    v.put(fs::TIP_DIAG_ESTAD, "1");
    v.put(fs::CAUSA_ESTAD, "13");
    return v;
  };
  // Fills line slot k, counted from 1, with a quantity of 1.00. The value comes in cents: 4500000
  // is 45000.00.
  auto line = [](Record& v, int k, std::string_view code, long long value_cents) {
    v.put(fs::ART(k), code);
    v.set(fs::CANT(k), Decimal(100, 2));
    v.set(fs::VLR(k), Decimal(value_cents, 2));
  };
  // Each invoice gets 3 consultation, 12 laboratory, 5 drug and supply, and 2 stay lines, 22 in
  // all and 99,000 over the 4,500 invoices. The lines counter in BM_RipsServices repeats that 22
  // as a literal, so a change to these loops must be carried there.
  for (int i = 1; i <= kInvoices; ++i) {
    Record h = bench::rips_header(i);
    headers.emplace_back(h.bytes());
    Record c = voucher(i, 5);
    for (int k = 1; k <= 3; ++k) line(c, k, "890201", 4500000);
    vouchers.emplace_back(c.bytes());
    Record l = voucher(i, 2);
    // Adding k gives every laboratory line its own value, from 12000.01 to 12000.12.
    for (int k = 1; k <= 12; ++k) line(l, k, "903841", 1200000 + k);
    vouchers.emplace_back(l.bytes());
    Record d = voucher(i, 0);
    for (int k = 1; k <= 5; ++k) line(d, k, k < 4 ? "PO00000000001" : "MQGASA0001", 150000);
    vouchers.emplace_back(d.bytes());
    Record o = voucher(i, 4);
    line(o, 1, "S12101", 24000000);
    line(o, 2, "S20101", 9000000);
    vouchers.emplace_back(o.bytes());
  }
  for (int p = 0; p < 500; ++p) {
    Record r(rec::ARCHIVO_PACIENTES);
    r.initialize();
    r.put(rec::pacientes::COD, digits(1000 + p, 15));
    r.put(rec::pacientes::TIPO_ID, "CC ");
    r.put(rec::pacientes::SEXO, "F");
    r.put(rec::pacientes::CIUDAD, "11001");
    patients.emplace_back(r.bytes());
  }
  std::vector<std::string> procedures;
  // Every procedure code used on the consultation, laboratory and stay vouchers needs an entry
  // here; the drug and supply codes are in the article master instead.
  for (const char* code : {"890201", "903841", "S12101", "S20101"}) {
    Record c(rec::ARCHIVO_CUPS);
    c.initialize();
    c.put(rec::cups::LLAVE, code);
    c.put(rec::cups::DESCRIP, "SERVICIO DE PRUEBA");
    c.put(rec::cups::DIAGN, "S");
    procedures.emplace_back(c.bytes());
  }
  Record city(rec::ARCHIVO_CIUDAD);
  city.initialize();
  city.put(rec::ciudad::CODIGO, "11001");
  std::vector<std::string> articles;
  // The master key is a 0, then the code as the vouchers hold it, then blanks up to 18 characters.
  // PO00000000001 on a line therefore corresponds to 0PO00000000001 and four blanks.
  for (const char* key : {"0PO00000000001    ", "0MQGASA0001       "}) {
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    a.put(rec::maesart::ART_CODIGO, key);
    a.put(rec::maesart::ART_DESCRIPCION, "ARTICULO DE PRUEBA");
    a.put(rec::maesart::ART_CODIGO_RIPS, "19930101");
    articles.emplace_back(a.bytes());
  }
  bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  // Vouchers of all four classes go into this one file.
  bench::put_records(company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, vouchers);
  bench::put_records(company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, patients);
  bench::put_records(company("\\CONTROL\\KQ-MAESART.DAT"), rec::MAESTRO_ARTICULOS, articles);
  bench::put_records(company("\\CONTROL\\KQ-TABLA.DAT"), rec::ARCHIVO_TABLAS, {});
  bench::put_records(company("\\CONTROL\\KQ-NACIM.DAT"), rec::ARCHIVO_NACIMIENTOS, {});
  bench::put_records(company("\\CONTROL\\KQ-ARCHPROF.DAT"), rec::ARCHIVO_PROFESIONALES, {});
  bench::put_records(company("\\CONTROL\\KQ-LOTEF.DAT"), rec::ARCHIVO_LOTE_FARM, {});
  // The control record is given as raw text, so its fields depend on character positions;
  // inserting or dropping a character would shift the ones after it.
  bench::put_records(company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {"20240101000000002024020101"});
  bench::put_records(shared("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT"), rec::ARCHIVO_CUPS, procedures);
  bench::put_records(shared("\\PROG\\DATOS\\KQ-FARMA.DAT"), rec::ARCHIVO_POS, {});
  bench::put_records(shared("\\PROG\\DATOS\\KQ-ARCHCIUD.DAT"), rec::ARCHIVO_CIUDAD, {std::string(city.bytes())});
  bench::put_records(shared("\\PROG\\DATOS\\KQ-ARCHENF.DAT"), rec::ARCHIVO_ENFERMEDAD, {});
  bench::put_records(shared("\\PROG\\DATOS\\KQ-MEDATC.DAT"), rec::ARCHIVO_ATC, {});
  bench::put_records(shared("\\PROG\\DATOS\\KQ-EQUIVPOS.DAT"), rec::ARCHIVO_EQUIV_POS, {});
  // The clinical records the consultation billing reads (none here).
  bench::put_records(shared("\\PROG\\DATOS\\KQ-HCAPER.S17"), rec::HISTORIA_CLINICA, {});
  bench::put_records(shared("\\PROG\\DATOS\\KQ-HCEVO24.S17"), rec::EVOLUCION_HISTORIA, {});
  bench::put_records(shared("\\PROG\\DATOS\\KQ-DETEVO24.S17"), rec::EVOLUCION_DETALLADA, {});
  // Ten detail files, with suffixes 0 to 9, all laid empty.
  for (int slot = 0; slot <= 9; ++slot)
    bench::put_records(shared("\\PROG\\DATOS\\KQ-HCDETA-" + std::to_string(slot) + ".S17"), rec::HISTORIA_DETALLADA,
                       {});
  g_step = bench::load_module("rips-services-export");
}

// The transactions of remittance `r` (1,125, 2,250 or 4,500 invoices),
// laid before each run as the transactions step leaves them.
void lay_transactions(int r) {
  // Takes r from 1 to 3 only: above 3 the shift count below would be negative, which is undefined.
  // Invoices are taken from number 1 up, so a smaller remittance is a prefix of a larger one.
  std::vector<std::string> list;
  for (int i = 1; i <= kInvoices >> (3 - r); ++i) {
    Record t(rec::ARCHIVO_TRANS_TEMP);
    t.initialize();
    t.put(rec::trans_temp::FACTURA, invoice_of(i));
    // The group is the invoice itself, so each invoice forms a group of its own.
    t.put(rec::trans_temp::AGRUPA, invoice_of(i));
    list.emplace_back(t.bytes());
  }
  // The file name joins BNCH, the letters AF and the remittance in six digits: remittance 2 gives
  // BNCHAF000002.TMP. BNCH must equal the value sent in item 12 of the request, and the number
  // must match the remittance sent.
  bench::put_records("C:\\ZELTRIO\\TEMP\\BNCHAF" + digits(r, 6) + ".TMP", rec::ARCHIVO_TRANS_TEMP, list);
  // The companion IN file is laid again with no records before each run, beside the new
  // transactions.
  bench::put_records("C:\\ZELTRIO\\TEMP\\BNCHIN" + digits(r, 6) + ".TMP", rec::ARCHIVO_INCONS, {});
}

// state.range(0): the remittance, 1 to 3.
void BM_RipsServices(benchmark::State& state) {
  const int remittance = static_cast<int>(state.range(0));
  // Starts from the shared list of 27 items for this remittance and overrides three of them. The
  // indexes count from 0 and their positions are part of the request, so an item inserted earlier
  // would move them.
  std::vector<std::string> items = bench::rips_step_items(27, remittance);
  items[9] = "1";
  items[12] = "BNCH";
  items[17] = "**";
  // The lambda captures the remittance by reference and is used within this call, while the
  // variable is still alive.
  const std::string body = bench::run_rips_step(state, g_step, "rips-services-export", bench::datosh(items), g_dir,
                                                [&] { lay_transactions(remittance); });
  // A reply without RUTAS stops the bench, so a refused request is not reported as a quick run.
  // The first 300 characters of the reply go into the message.
  if (body.find("RUTAS") == std::string::npos) bench::die("services: " + body.substr(0, 300));
  const int invoices = kInvoices >> (3 - remittance);
  bench::count_invoices(state, invoices);
  // Lines laid for this remittance: 24,750, 49,500 or 99,000.
  state.counters["lines"] = invoices * 22;
}
// The arguments are remittance numbers, not sizes. One iteration sends one request per remittance,
// and the time reported is wall time.
BENCHMARK(BM_RipsServices)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// g_dir is still empty when this call is made and is assigned by lay_out, so the path becomes
// visible through a reference and would be lost in a copy.
int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
