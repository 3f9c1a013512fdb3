// Helpers of the tests of a voucher sent as "datosh" and a text file of its
// lines (the voucher text correction and the voucher text import): the 68
// items of a whole request with what each stores, the text file in the temp
// folder, the single voucher file of the demo company.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {

inline const std::string kVoucherFile = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
inline const std::string kTempFolder = "C:\\ZELTRIO\\TEMP\\";

// One item of items 5 to 67: what the screen sends and what the voucher
// then holds at the offset.
struct SentItem {
  int item;
  std::string sent;
  uint32_t offset;
  std::string stored;
};

inline std::string pad(std::string_view s, size_t n) { return fit(s, n); }

// Items 5 to 67 of a whole request for the voucher `key`, every one set.
inline std::vector<SentItem> sent_items(const std::string& key) {
  return {
      {5, key, 0, key},
      {6, "20241201", 9, "20241201"},
      {7, "A000041", 17, "A000041"},
      {8, "0800130907", 24, "0800130907"},
      {9, "1012345678", 34, pad("1012345678", 15)},
      {10, "20241130", 49, "20241130"},
      {11, "150000", 12937, "00000015000000"},
      {12, "1", 12951, "1"},
      {13, "2500", 12952, "000002500"},
      {14, "19000", 12961, "0000000190000@"},
      {15, "1010", 12975, "0000001010"},
      {16, "1020", 12985, "0000001020"},
      {17, "1030", 12995, "0000001030"},
      {18, "1040", 13005, "0000001040"},
      {19, "1050", 13015, "0000001050"},
      {20, "2", 13025, "02"},
      {21, "3", 13027, "03"},
      {22, "1", 13029, "01"},
      {23, "S", 13031, "S"},
      {24, "3", 13054, "3"},
      {25, "T1", 13055, "T1"},
      {26, "0101", 13057, "0101"},
      {27, "250", 13061, "250"},
      {28, "DETALLE DE LA CORRECCION", 13064, pad("DETALLE DE LA CORRECCION", 300)},
      {29, "AB", 13364, "AB"},
      {30, "A123456RESTO DE LA AUTORIZ", 13366, "A123456RESTO DE LA AUTORIZ "},
      {31, "7", 13394, "07"},
      {32, "1234567890123456", 13397, "1234567890123456"},
      {33, "C101", 13413, "C101"},
      {34, "ADMI", 13417, "ADMI"},
      {35, "20241201", 13421, "20241201"},
      {36, "1030", 13429, "1030"},
      {37, "1045", 13433, "1045"},
      {38, "A", 14453, "A"},
      {39, "45", 14454, "045"},
      {40, "13", 14457, "13"},
      {41, "4", 14459, "4"},
      {42, "2", 14460, "2"},
      {43, "1", 14461, "1"},
      {44, "2", 14462, "2"},
      {45, "10", 14469, "10"},
      {46, "20241202", 14523, "20241202"},
      {47, "0930", 14531, "0930"},
      {48, "77777", 14539, "0000077777"},
      {49, "320", 14549, "320"},
      {50, "21", 14552, "21"},
      {51, "1", 14554, "1"},
      {52, "1", 14556, "1"},
      {53, "PAQ00001", 14566, "PAQ00001"},
      {54, "01A000321", 14574, "01A000321"},
      {55, "RECIBIDO POR", 14595, pad("RECIBIDO POR", 50)},
      {56, "C01", 14649, "C01"},
      {57, "S", 14836, "S"},
      {58, "014000555", 14837, "014000555"},
      {59, "20241203", 14846, "20241203"},
      {60, "1100", 14854, "1100"},
      {61, "5", 14879, "005"},
      {62, "2", 14882, "2"},
      {63, "N", 14883, "N"},
      {64, "100", 14884, "0000000001000@"},
      {65, "200", 14898, "0000000002000@"},
      {66, "300", 14912, "0000000003000@"},
      {67, "EMPRESA DEL PACIENTE", 17051, pad("EMPRESA DEL PACIENTE", 50)},
  };
}

// The 68 items of a request: session, company, month, year, `items`, the
// text file's name.
inline std::vector<std::string> request_items(const std::vector<SentItem>& items, const std::string& text_name) {
  std::vector<std::string> out = {kSession, kCompany, "12", "2024"};
  for (const SentItem& i : items) out.push_back(i.sent);
  out.push_back(text_name);
  return out;
}
inline std::string joined(const std::vector<std::string>& items) {
  std::string d;
  for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
  return d;
}

// The text file `name` + ".TXT" of the temp folder with these lines.
inline void write_text_file(const std::string& name, const std::vector<std::string>& lines) {
  std::filesystem::path p = local(kTempFolder + name + ".TXT");
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << "\r\n";
}

// The vouchers of the single voucher file, in key order.
inline std::vector<std::string> single_file_vouchers() { return records_of(kVoucherFile, rec::FACTURA_SERVICIOS); }
inline Record single_file_voucher(std::string_view key) {
  Record v(rec::FACTURA_SERVICIOS);
  for (const std::string& r : single_file_vouchers())
    if (r.compare(0, 9, key) == 0) v.assign(r);
  return v;
}

// The four lines of the text file of the whole requests, and what each
// leaves in its entry: warehouse, article, lot, quantity, value, treatment
// days and the last digit.
struct SentLine {
  std::string line;
  std::string alm, art, lote, cant, vlr, dias, later;
};
inline std::vector<SentLine> sent_lines() {
  const std::string zero = "0000000000000@";
  return {
      {"FAR01|0123456789012345678|L001|15|3500|5|1", "FAR01", "01234567890123456", "L001", "0000000000150@",
       "0000000035000@", "005", "1"},
      {"", "     ", std::string(17, ' '), "    ", zero, zero, "000", "0"},
      {"AB|CDE|L1", "AB   ", pad("CDE", 17), "L1  ", zero, zero, "000", "0"},
      {"ALMACEN7||L2|-12.5|99.99|1234|25|EXTRA|MORE", "ALMAC", std::string(17, ' '), "L2  ", "0000000000120@",
       "0000000000990@", "234", "5"},
  };
}
inline std::vector<std::string> line_texts(const std::vector<SentLine>& lines) {
  std::vector<std::string> out;
  for (const SentLine& l : lines) out.push_back(l.line);
  return out;
}
// The sent lines' fields into entries 1 to n of `v`.
inline void put_sent_lines(Record& v, const std::vector<SentLine>& lines) {
  namespace fs = rec::factura_servicios;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const SentLine& l = lines[i];
    v.put(fs::ALM(n), l.alm);
    v.put(fs::ART(n), l.art);
    v.put(fs::COD_LOTE(n), l.lote);
    v.put(fs::CANT(n), l.cant);
    v.put(fs::VLR(n), l.vlr);
    v.put(fs::DIAS_TRATA(n), l.dias);
    v.put(fs::VLR_LATER(n), l.later);
  }
}

}  // namespace ips::test
