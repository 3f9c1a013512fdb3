// formulary-build: the shared drug formulary (ARCHIVO-POS, one file for every
// company of the data share) from one company's article master.  Every
// visible article of type 0 in the groups of formulary-build-groups ("PO",
// "MQ", "NP"), in article-code order, gets its entry under the group and the
// first 11 characters of its number: a new entry carries that code, the
// article's description and, in group "PO", the ATC code (the last 11
// characters of the article's reference); an entry on file gets only its
// name again from the description and keeps every other field.  Nothing is
// deleted.  An entry that another build wrote between the look-up and the
// write is renamed like one on file.  Each entry is committed as it is
// written: a failed build leaves the formulary partly built, and a new build
// completes it.  An empty article master answers "KQ-1" / "01"; a done build
// "Procesio Terminado".
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-pos.h"
#include "records/maestro-articulos.h"
#include "endpoints/99-data-file-setup-and-housekeeping/hiding.h"

namespace {
using namespace ips;
namespace a = rec::maesart;
namespace p = rec::pos;

bool selected(const Record& article) {
  return article.num(a::ART_TIPO).is_zero() &&
         listed_code(settings::get("formulary-build-groups"), article.get(a::ART_GRUPO)) &&
         !housekeeping::hidden(article.get(a::ART_DESCRIPCION));
}

void work(Request& req) {
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articulos.open_input();
  File formulario(req, rec::ARCHIVO_POS, req.data_name(rec::ARCHIVO_POS.default_name));
  formulario.open_io();

  articulos.rec.put(0, 18, "");
  if (!articulos.start(0, Relation::GreaterEqual)) req.fail_kq1("01");
  while (articulos.next()) {
    if (!selected(articulos.rec)) continue;
    const std::string code =
        std::string(articulos.rec.get(a::ART_GRUPO)) + std::string(articulos.rec.get(a::ART_NUMERO).substr(0, 11));
    const std::string name(articulos.rec.get(a::ART_DESCRIPCION));
    bool on_file = formulario.read_by_key(code);
    if (!on_file) {
      formulario.rec.initialize();
      formulario.rec.put(p::CODIGO, code);
      formulario.rec.put(p::DESCRIP, name);
      if (code.compare(0, 2, "PO") == 0) formulario.rec.put(p::ATC, articulos.rec.get(a::ART_REFERENCIA).substr(4, 11));
      if (formulario.write()) {
        req.commit_writes();
        continue;
      }
      on_file = formulario.read_by_key(code);  // another build wrote it meanwhile
      if (!on_file) formulario.check(files::status::kNotFound);
    }
    formulario.rec.put(p::DESCRIP, name);
    formulario.rewrite_must();
    req.commit_writes();
  }
  formulario.close();
  articulos.close();
  answer_done_page(req, "Procesio Terminado");
}

const Endpoint kFormularyBuild{
    "formulary-build",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.create = ConfigCreate::WriteOnOutput, .missing = missing::kq2_identified(missing::kUsers)}),
    work,
    {&rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_POS},
    {answers::record_on(frame_pages::kErrorPage)},
    "Builds the shared benefit-plan drug formulary from the company's articles"};

}  // namespace

IPS_MODULE(kFormularyBuild)
