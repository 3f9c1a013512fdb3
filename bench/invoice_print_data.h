// The data of the invoice print benchmarks: invoices of 100, 250 and 500
// vouchers of 30 lines each spread over the class files 0, 3 and 5, the
// 200,000 vouchers of other invoices laid around them, and the masters the
// prints open (laid empty).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_root.h"
#include "frame/voucher_file.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"

namespace ips::bench::print_data {

inline constexpr int kInvoiceSizes[] = {100, 250, 500};
inline constexpr int kOthers = 200000;
inline constexpr char kClasses[] = {'0', '3', '5'};

inline std::string invoice_of(int size) { return "A" + digits(size, 6); }
inline std::string company(std::string_view relative) { return kCompanyRoot + std::string(relative.substr(1)); }
inline std::string class_file(int digit) { return company(voucher_file_relative(std::string("00") + char('0' + digit))); }

inline Record voucher(char cls, long long number, const std::string& invoice) {
  namespace fs = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::SUC, "01");
  v.put(fs::CL, std::string(1, cls));
  v.set(fs::NRO, number);
  v.put(fs::FECHA, "20240310");
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, 800130907LL);
  v.put(fs::ID_HISTORIA, digits(1000 + number % 50, 15));
  v.put(fs::MED_OTR, "0000001234");
  for (int i = 1; i <= 30; ++i) {
    v.put(fs::ALM(i), "FAR01");
    v.put(fs::ART(i), cls == '0' ? "MQ" + digits(i, 13) + "01" : "89" + digits(i, 4));
    v.set(fs::CANT(i), Decimal(100, 2));
    v.set(fs::VLR(i), Decimal(100000 + i, 2));
  }
  return v;
}

// The invoices' headers and vouchers, each voucher in the file of its class,
// numbered apart; `masters` laid empty.
inline void lay_invoices(std::initializer_list<std::pair<std::string, const Layout*>> masters) {
  std::vector<std::string> headers;
  for (int size : kInvoiceSizes) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, invoice_of(size));
    h.set(rec::numeracion::NIT_NUM, 800130907LL);
    headers.emplace_back(h.bytes());
  }
  put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  for (const auto& [name, layout] : masters) put_records(name, *layout, {});
  std::vector<std::string> files[8];
  long long number = 1;
  for (int size : kInvoiceSizes)
    for (int k = 0; k < size; ++k, ++number) {
      char cls = kClasses[k % 3];
      files[cls - '0'].emplace_back(voucher(cls, number, invoice_of(size)).bytes());
    }
  for (int d = 0; d < 8; ++d) put_records(class_file(d), rec::FACTURA_SERVICIOS, files[d]);
}

// The vouchers of other invoices, before and after the printed ones.
inline void lay_others() {
  for (int d = 0; d < 8; ++d) {
    files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
    if (!f.open(class_file(d), files::OpenMode::Extend).ok()) die("extend");
    for (int k = 0; k < kOthers / 8; ++k) {
      const std::string invoice = (k % 2 ? "B" : "0") + digits(k, 6);
      Record v = voucher(static_cast<char>('0' + d), 100000 + k, invoice);
      files::Status s = f.write(v.data());
      if (!s.ok() && s != files::status::kDuplicateAlt) die("write " + std::string(s.str()));
    }
    f.close();
  }
}

}  // namespace ips::bench::print_data
