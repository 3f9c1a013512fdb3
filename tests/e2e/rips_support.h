// What the RIPS export tests share: the folders and files of the demo
// company the steps read, and the text files of the export read and laid
// line by line.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/archivo-envios.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/demo_support.h"

namespace ips::test::rips_data {

inline const std::string kRemittances = demo::Writer::company(rec::ARCHIVO_ENVIOS.default_name);
inline const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
inline const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
inline const std::string kPayers = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
inline const std::string kProfessionals = demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT");
inline const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
inline const std::string kArticles = demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT");
inline const std::string kControl = demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT");
inline const std::string kBirths = demo::Writer::company("\\CONTROL\\KQ-NACIM.DAT");
inline const std::string kCups = demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT");
inline const std::string kCities = demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHCIUD.DAT");
inline const std::string kDiseases = demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHENF.DAT");
inline const std::string kEquivalences = demo::Writer::data("\\PROG\\DATOS\\KQ-EQUIVPOS.DAT");
inline const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";
inline const std::string kExport = "C:\\ZELTRIO\\EXPORTAR\\";

// The lines of a text file of the export, without their line ends.
inline std::vector<std::string> text_lines(const std::string& windows_name) {
  std::ifstream in(local(windows_name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string all = s.str();
  std::vector<std::string> out;
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find("\r\n", at);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// A text file of the export laid with these lines, each ended by CR LF.
inline void write_text(const std::string& windows_name, const std::vector<std::string>& lines) {
  const std::string path = local(windows_name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << "\r\n";
}

}  // namespace ips::test::rips_data
