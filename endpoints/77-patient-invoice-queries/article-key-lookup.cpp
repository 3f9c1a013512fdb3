// article-key-lookup: one article of the article master by its whole
// 18-character key, answered "00|" value (nine integer and two decimal
// digits, no sign) "|" name (30) "|" reference "|" CUM code (15).  A key no
// article carries is answered "00" with every field blank.  The oldest web
// data folder, its own 70-character names.  Reads only.
#include <string>

#include "frame/endpoint.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
namespace a = rec::maesart;

void work(Request& req) {
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name, 70));
  articulos.open_input();
  std::string value(11, ' '), name(30, ' '), reference(15, ' '), cum(15, ' ');
  if (articulos.read_by_key(req.item("article"))) {
    const Record& r = articulos.rec;
    move_unsigned(value.data(), value.size(), 2, r.num(a::ART_PRECIO_VENTA(1)));
    name = r.get(a::ART_DESCRIPCION).substr(0, 30);
    reference = r.str(a::ART_REFERENCIA);
    cum = r.get(a::ART_CODIGO_CUM).substr(0, 15);
  }
  articulos.close();
  req.answer(join({"00", value, name, reference, cum}));
}

constexpr FrameBuild oldest_folder(FrameBuild b) {
  b.folder = WebFolder::Oldest;
  return b;
}

const Endpoint kArticleKeyLookup{"article-key-lookup",
                                 {kSessionKey, {"company-dir", 21}, {"path-piece", 2}, {"article", 18}},
                                 oldest_folder(frames::current({.buffer = 100,
                                                                .session_equal = true,
                                                                .missing = missing::vali(missing::kUser),
                                                                .all_slashes = true,
                                                                .company_record = true})),
                                 work,
                                 {&rec::MAESTRO_ARTICULOS},
                                 {answers::kRecord},
                                 "Answers the value, name, reference and CUM code of one article"};

}  // namespace

IPS_MODULE(kArticleKeyLookup)
