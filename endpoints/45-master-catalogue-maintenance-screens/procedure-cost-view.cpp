// procedure-cost-view: one procedure of the CUPS catalogue (ARCHIVO-CUPS)
// with its cost centre (ARCHIVO-COSTO) and the company class of the company
// record, as one 237-character answer of 30 fields: whether the procedure and
// the cost centre were found ("00" / "01"), the procedure's fields as stored
// (the unsigned digit fields with their last character a digit), the cost
// centre's code and name, and the class when it is "1" to "5".  A procedure
// that is not on file is answered from a blank record, its cost centre looked
// up with four blanks.  An empty company record file is answered as its "10".
#include "frame/endpoint.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-usuarios.h"

namespace {
using namespace ips;
namespace p = rec::cups;

void work(Request& req) {
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name, 60));
  cups.error_detail = "procedure-cost-view-CUPS";
  File costo(req, rec::ARCHIVO_COSTO, req.company_name(rec::ARCHIVO_COSTO.default_name));
  cups.open_input();
  costo.open_input();

  File usuarios(req, rec::ARCHIVO_USUARIOS, req.company_name(rec::ARCHIVO_USUARIOS.default_name));
  usuarios.open_input();
  if (!usuarios.next()) usuarios.check(files::status::kAtEnd);
  usuarios.close();
  const std::string klass = usuarios.rec.str(rec::usuarios::TIPO_EMPRESA);
  const bool known_class = klass.find_first_of("12345") == 0;

  cups.rec.clear();
  const bool procedure = cups.read_by_key(req.item("procedure"));
  if (!procedure) cups.rec.clear();
  const Record& r = cups.rec;
  costo.rec.clear();
  const bool centre = costo.read_by_key(r.get(p::COSTO));
  const std::string centre_name = centre ? costo.rec.str(rec::costo::NOMBRE) : std::string(20, ' ');

  std::string answer = join({procedure ? "00" : "01",
                             centre ? "00" : "01",
                             r.get(p::DESCRIP),
                             r.get(p::TIPO_CUPS),
                             r.get(p::ABREVE),
                             r.get(p::DURACION),
                             r.get(p::NIVEL),
                             r.get(p::COPAGO),
                             r.get(p::NOPOS),
                             r.get(p::CIS),
                             r.get(p::EDAD_MIN),
                             r.get(p::EDAD_MAX),
                             r.get(p::UND_EDAD),
                             r.get(p::SEXO),
                             r.get(p::DIAGN),
                             r.get(p::COSTO),
                             centre_name,
                             r.get(p::MED_100),
                             unsigned_image(r.get(p::PORC_CL)),
                             unsigned_image(r.bytes(p::PORC_OTR.offset + 1, 3)),
                             r.get(p::CTA_OTR),
                             unsigned_image(r.get(p::NIT_OTR)),
                             r.get(p::CTA_CONTAB_1),
                             r.get(p::CTA_CONTAB_2),
                             r.get(p::CTA_CONTAB_3),
                             r.get(p::DIV1),
                             r.get(p::DIV2),
                             r.get(p::OPER_ELAB),
                             r.get(p::FECHA_ELAB),
                             known_class ? klass : " "});
  cups.close();
  costo.close();
  req.answer(answer);
}

const Endpoint kProcedureCostView{"procedure-cost-view",
                                  {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}, {"procedure", 12}},
                                  frames::kTaxPageCreatedVa,
                                  work,
                                  {&rec::ARCHIVO_CUPS, &rec::ARCHIVO_COSTO, &rec::ARCHIVO_USUARIOS},
                                  {answers::kFrameworksRecord},
                                  "Shows one procedure with its cost centre and the company class"};
}  // namespace

IPS_MODULE(kProcedureCostView)
