// bill-file-merge: copies the invoice headers of an entry-date range from
// one company's invoice header file into another's: the source walked on its
// entry-date key from the first date while the entry date is not after the
// last, each header written whole into the target (a write when the target
// lacks its key, a rewrite of the whole record when it holds one) and
// listed ("NUMERACION", "LLAVE") before the target is touched.
//
// Each path item names a company folder below the data root, alone or
// followed by the invoice header file's name ("EMPRESA" or
// "EMPRESA\CONTROL\KQ-NUMER.DAT"); the file is always that company's invoice
// header file.  A folder that is blank or not a bare name (a path that would
// leave the data root, another file), or a source equal to the target, is
// refused with "KQ-1" / "02" before anything is opened.  No header at or
// after the first date answers "KQ-1" / "08".
#include <algorithm>
#include <cctype>

#include "endpoints/92-invoice-numbering-repair-tools/numbering-repair.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr std::string_view kId = "bill-file-merge";

std::string upper(std::string_view s) {
  std::string u(s);
  std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return u;
}

// The invoice header file of the company folder the path item names; a
// refused name when the item names no such file.
NameField header_file_name(const Request& req, std::string_view item) {
  const std::string file(rec::ARCHIVO_NUMERACION.default_name);  // "\CONTROL\KQ-NUMER.DAT"
  std::string folder(rtrim(item));
  if (folder.size() > file.size() && upper(folder).ends_with(file)) folder.resize(folder.size() - file.size());
  NameField name = req.data_root();
  if (folder.empty() || !name.append_item(folder) || !name.append(file)) name.refuse();
  return name;
}

void work(Request& req) {
  File source(req, rec::ARCHIVO_NUMERACION, header_file_name(req, req.item("source-path")));
  File target(req, rec::ARCHIVO_NUMERACION, header_file_name(req, req.item("target-path")));
  if (source.name.refused() || target.name.refused() || upper(source.name.name()) == upper(target.name.name()))
    repair::refuse_value(req, kId);
  source.error_detail = target.error_detail = std::string(repair::kWalkDetail);
  source.open_input();
  target.open_io();
  source.rec.put(n::FECHA_ING, req.item("first-date"));
  if (!source.start(7, Relation::GreaterEqual)) req.fail_kq1("08", kId);
  req.line("{\"NUMERACION\":[");
  const std::string last(req.item("last-date"));
  while (source.next()) {
    if (source.rec.get(n::FECHA_ING) > std::string_view(last)) break;
    const std::string key = source.rec.str(n::LLAVE_NUM);
    req.line(repair::key_element("LLAVE", key));
    if (target.read_by_key(key)) {
      target.rec.assign(source.rec.bytes());
      target.rewrite_must();
    } else {
      target.rec.assign(source.rec.bytes());
      target.write_must();
    }
    req.commit_writes();  // a later failure leaves it stored; a second run stores the rest
  }
  req.line(repair::closing_element("LLAVE_NUM"));
  source.close();
  target.close();
  req.end_list();
}

const Endpoint kBillFileMerge{std::string(kId),
                              {kSessionKey,
                               kCompanyDir,
                               kPathPiece,
                               {"source-path", 40},
                               {"target-path", 40},
                               {"first-date", 8},
                               {"last-date", 8}},
                              repair::kFrame,
                              work,
                              {&rec::ARCHIVO_NUMERACION},
                              {answers::kList},
                              "Copies an entry-date range of invoice headers from one company folder into another's"};
}  // namespace

IPS_MODULE(kBillFileMerge)
