// voucher-entry-support, option "4": one health authorization
// (AUTORIZACIONES-SALUD, the file the setting authorization-file names) with
// its 30 authorized articles ("TABLA_AUSAL") and its 5 payments
// ("TABLA_CARTERA"), every entry answered, blank ones included, each table
// closed by an element of blank values.  The authorization's own data (the
// co-payment, the professionals, the specialty and the patient) open the
// one element of the list "AUTORIZACION", with a blank "LLAVE".  A key not
// on file is "KQ-1" "01"; the file's other failures are answered with its
// status.
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "records/autorizaciones-salud.h"

namespace ips::entry {
namespace a = rec::autorizaciones;

namespace {
// The authorization file: a full name as the setting gives it, or a name
// under the company root.
NameField authorization_file(const Request& req) {
  std::string name = Request::setting("authorization-file", rec::AUTORIZACIONES_SALUD.default_name);
  bool full = name.rfind("\\\\", 0) == 0 || (name.size() > 1 && name[1] == ':');
  return full ? NameField(100, name) : req.company_name(name);
}

std::string quantity(const Decimal& v) { return edit(v.abs(), "Z(6).ZZ") + " "; }
std::string value(const Decimal& v) { return edit(v, "Z(12)-"); }

std::string article_element(std::string_view alm, std::string_view art, std::string_view lote, std::string_view cant,
                            std::string_view vlr, char separator) {
  return JsonElement()
      .pair("ALMACEN", alm, 5)
      .pair("ARTICULO", art, 17)
      .pair("CODLOTE", " " + std::string(lote), 5)
      .pair("CANTIDAD", cant, 10)
      .pair("VALOR", vlr, 13)
      .text(separator);
}

std::string payment_element(std::string_view fecha, std::string_view secuencia, std::string_view vlr, char separator) {
  return JsonElement()
      .pair("FECHA_ABONO", fecha, 6)
      .pair("SECUENCIA", secuencia, 9)
      .pair("VALOR", vlr, 13)
      .text(separator);
}
}  // namespace

void authorization(Request& req) {
  File autorizaciones(req, rec::AUTORIZACIONES_SALUD, authorization_file(req));
  autorizaciones.open_input();
  if (!autorizaciones.read_by_key(req.item(kVoucherKey.name))) req.fail_kq1("01");
  const Record& r = autorizaciones.rec;

  req.line("{\"AUTORIZACION\":[");
  JsonElement header;
  header.pair("LLAVE", "", 10)
      .pair("COPAGOESTIM", r, a::COPAGO_ESTIM)
      .pair("MEDCIR", r, a::MED_CIR)
      .pair("MEDAYU", r, a::MED_AYU)
      .pair("MEDANE", r, a::MED_ANE)
      .pair("MEDINS", r, a::MED_INS)
      .pair("MEDOTR", r, a::MED_OTR)
      .pair("ESPEC", r, a::ESPEC)
      .pair("ID", r, a::ID_PACIENTE)
      .literal(",\"TABLA_AUSAL\":[");
  req.line(header.pairs());
  for (int i = 1; i <= a::kArticles; ++i)
    req.line(article_element(r.get(a::ALMACEN(i)), r.get(a::ARTICULO(i)), r.get(a::COD_LOTE(i)),
                             quantity(r.num(a::CANTIDAD(i))), value(r.num(a::VALOR(i))), ','));
  req.line(article_element("", "", "", "", "", ' '));
  req.line("],\"TABLA_CARTERA\":[");
  for (int j = 1; j <= a::kPayments; ++j)
    req.line(payment_element(r.get(a::FECHA_ABONO(j)), r.get(a::SECUENCIA(j)), value(r.num(a::VALOR_ABONO(j))), ','));
  req.line(payment_element("", "", "", ' '));
  req.line("]}]}");
  req.end_list();
}

}  // namespace ips::entry
