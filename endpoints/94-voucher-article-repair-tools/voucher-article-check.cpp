// voucher-article-check: checks the article lines of the drug vouchers of a
// window (the settings article-check-first and article-check-last, 1 to 6
// January 2021 by default) against the article master.  Every line of lines
// 1 to 30 of a class-0 voucher whose article has a group but a blank class
// gives one list line: the code the line would carry (the same article with
// the class under which the master keeps it, found by the routine
// voucher-article-check-BUSCAR), the article's name ("NO EXISTE ARTICULO"
// when the master has no such article) and the line's code as it stands.
// It writes nothing, so the voucher file and the article master are opened
// for input.  It answers as "invoice-print-header".
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/maestro-articulos.h"
#include "routines/call-block.h"
#include "routines/stock/voucher-article-check-buscar-article-class.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace ma = rec::maesart;

constexpr const char* kMissing = "NO EXISTE ARTICULO";

void work(Request& req) {
  const std::string first = repair::date_setting("article-check-first", "20210101");
  const std::string last = repair::date_setting("article-check-last", "20210106");
  const std::string server = fit(req.server_name().name() + "\\", 30);
  const std::string directory = "\\" + std::string(req.company_dir()) + "    ";

  repair::RepairRun run(req, repair::kWindowDetail, OpenMode::Input);
  File maestro(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  maestro.open_input();
  if (!run.position(2, Relation::GreaterEqual, first)) run.fail_no_movement();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  // A read-only walk: no line is changed.
  run.walk_drug_lines(last, [&](Record& v, int i) {
    if (is_blank(v.get(fs::GRUPO(i))) || !is_blank(v.get(fs::CLASE_ART(i)))) return false;
    const std::string searched = "0" + v.str(fs::GRUPO(i)) + v.str(fs::COD_ART(i)) + "  ";
    std::string found = searched;
    std::string description = kMissing;
    maestro.rec.clear();
    maestro.rec.put(ma::ART_CODIGO, searched);
    if (maestro.start(0, Relation::Equal, 16)) {
      routines::ArticleClassBlock b;
      b.set_server(server);
      b.set_directory(directory);
      b.set_article(searched);
      routines::VOUCHER_ARTICLE_CHECK_BUSCAR(req, b);
      if (routines::return_failed(b))
        req.fail(b.return_code() + "  ", b.file_message(), "voucher-article-check-BUSCAR");
      found = b.article_code();
      if (maestro.read_by_key(found)) description = maestro.rec.str(ma::ART_DESCRIPCION).substr(0, 30);
    }
    JsonElement e;
    e.pair("ARTICULO", " " + found).pair("DESCRIP", " " + fit(description, 30)).pair("ARTICULO_ANT", searched);
    list.add(e);
    return false;
  });
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  run.close();
  maestro.close();
  req.end_list();
}

const Endpoint kVoucherArticleCheck{repair::kPrintHeader,
                                    {kSessionKey, kCompanyDir, kPathPiece},
                                    repair::kRepairFrame,
                                    work,
                                    {&rec::FACTURA_SERVICIOS, &rec::MAESTRO_ARTICULOS},
                                    {answers::kList},
                                    "Checks a window's drug lines without class against the article master"};

}  // namespace

IPS_MODULE(kVoucherArticleCheck)
