// invoice-returns-list: the invoices sent back by payers, with the invoice's
// date and name from its header, the sender's name and the reason's
// description: every return in number order as {"DEVOLUCIONES":[ ... ]},
// closed by a blank element, or, when the request carries "llave", the one
// return of that number as a bare object ("KQ-1" / "01" when there is none).
#include <array>
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-devolnum.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"

namespace {
using namespace ips;
namespace d = rec::devolnum;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "invoice-returns-list";

// The amount: a sign position, twelve whole positions with leading zeros
// blank, "." and two decimals; sixteen blanks for zero.
std::string amount(const Decimal& v) {
  if (v.is_zero()) return std::string(16, ' ');
  return (v.negative() ? "-" : " ") + edit(v.abs(), "Z(12).99");
}

struct Line {
  static constexpr std::array<std::pair<const char*, size_t>, 16> kSlots = {{
      {"DEVOLUCION", 6}, {"FACTURA", 7}, {"FECHA_FACTURA", 8}, {"FECHA_DEVOLUCION", 8}, {"HORA_DEVOLUCION", 4},
      {"REMITE", 10}, {"DESCRIPCION_REMITE", 20}, {"CONCEPTO", 3}, {"DESCRIPCION_CONCEPTO", 20},
      {"DESCRIPCION", 180}, {"VALOR", 16}, {"FECHA_ENTREGA", 8}, {"PERSONA", 40}, {"OPERADOR_CREO", 4},
      {"FECHA_MODI", 8}, {"OPERADOR_MOD", 4}}};
  std::array<std::string, 16> values;
  Line() {
    for (size_t i = 0; i < values.size(); ++i) values[i] = std::string(kSlots[i].second, ' ');
  }
  // A stored value by the JSON value rule, at its slot's width.
  void set(size_t slot, std::string_view v) { values[slot - 1] = fit(json_text(v), kSlots[slot - 1].second); }
  std::string text(char separator) const {
    std::string t = "{";
    for (size_t i = 0; i < values.size(); ++i)
      t += std::string(i ? "," : "") + "\"" + kSlots[i].first + "\":\"" + values[i] + "\"";
    return t + "}" + separator;
  }
};

struct Returns {
  Request& req;
  File numeracion, motivos, terceros, devolnum;
  explicit Returns(Request& r)
      : req(r),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        motivos(r, rec::ARCHIVO_MOTIVOS_GLOSA, r.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        devolnum(r, rec::ARCHIVO_DEVOLNUM, r.company_name(rec::ARCHIVO_DEVOLNUM.default_name)) {}

  Line line_of(const Record& x) {
    Line l;
    l.set(1, x.get(d::NUMERO));
    l.set(2, x.get(d::FACTURA));
    std::string name(40, ' '), date = "00000000";
    if (numeracion.read_by_key(x.get(d::FACTURA))) {
      name = numeracion.rec.str(n::DESCRIP_NUM);
      date = numeracion.rec.str(n::FECHA_ING);
    }
    l.set(13, name);
    l.set(3, date);
    l.set(4, x.get(d::FECHA));
    l.set(5, x.get(d::HORA));
    l.set(6, x.get(d::REMITE));
    if (!terceros.read_by_key(unsigned_image(x.get(d::REMITE)))) terceros.rec.initialize();
    l.set(7, terceros.rec.get(rec::terceros::NOMBRE).substr(0, 20));
    l.set(8, x.get(d::CONCEPTO));
    const std::string reason =
        motivos.read_by_key(x.get(d::CONCEPTO)) ? motivos.rec.str(rec::motivos_glosa::DESCRIPCION) : "";
    l.set(9, fit(reason, 40).substr(0, 20));
    l.set(10, x.get(d::DESCRIPCION));
    l.set(11, amount(x.num(d::VALOR)));
    l.set(12, x.get(d::FECHA_ENTREGA));
    l.set(14, x.get(d::OPER_CREA));
    l.set(15, x.get(d::FECHA_MODI));
    l.set(16, x.get(d::OPER_MODI));
    return l;
  }
};

void work(Request& req) {
  Returns r(req);
  for (File* f : {&r.numeracion, &r.motivos, &r.terceros, &r.devolnum}) f->open_input();
  const std::optional<std::string> llave = req.field_if("llave");
  if (llave) {
    const std::string number = fit(std::string_view(*llave).substr(0, llave->find('|')), 6);
    if (!r.devolnum.read_by_key(number)) req.fail_kq1("01");
    req.line(r.line_of(r.devolnum.rec).text(' '));
  } else {
    req.line("{\"DEVOLUCIONES\":[");
    while (r.devolnum.next()) req.line(r.line_of(r.devolnum.rec).text(','));
    req.line(Line{}.text(' '));
    req.line("]}");
  }
  for (File* f : {&r.numeracion, &r.motivos, &r.terceros, &r.devolnum}) f->close();
  req.end_list();
}

const Endpoint kList{kIdentifier,
                     {kSessionKey, kCompanyDir, kPathPiece},
                     frames::kSessionEqualCompanyCreatedKq2Described,
                     work,
                     {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_MOTIVOS_GLOSA, &rec::ARCHIVO_TERCEROS,
                      &rec::ARCHIVO_DEVOLNUM},
                     {answers::kList},
                     "Lists the invoices sent back by payers, and records a return"};

}  // namespace

IPS_MODULE(kList)
