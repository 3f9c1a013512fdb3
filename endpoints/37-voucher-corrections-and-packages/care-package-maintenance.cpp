// care-package-maintenance: the request, the step dispatch, and the steps
// on the package file: 1 next number and consultation, 2 save, 5 the
// invoice check, 6 the package list.  Steps 3 and 4 work on the vouchers
// (care-package-vouchers.cpp).
//
// Every request reads the company configuration and the company's REGCONT
// first: a company without them is answered their file error whatever the
// step.  A package is always written whole from the request: its header from
// "datosh", its number from "numeropaquete", its items from the item lines
// "LIN-001" on; the operators and dates are the ones the request sends.
#include <optional>

#include "endpoints/37-voucher-corrections-and-packages/care-package.h"
#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "vouchers/numbering.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-paquete-integral.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"

namespace ips::care_package {

std::string form_value(Request& req, std::string_view name, size_t width) {
  std::optional<std::string> v = req.field_if(name, width);
  return v ? *v : std::string(width, ' ');
}

bool empty_value(std::string_view s) {
  return is_blank(s) || s.find_first_not_of('\0') == std::string_view::npos;
}

namespace {
namespace pq = rec::paquete_integral;

// "paso" and "novedad": the first character of the value's first "|"
// piece; blank when the request does not carry the field.
char selector(Request& req, std::string_view name) {
  std::optional<std::string> v = req.field_if(name);
  if (!v || v->empty() || (*v)[0] == '|' || (*v)[0] == '\0') return ' ';
  return (*v)[0];
}

void read_regcont(Request& req) {
  NameField name = req.data_root();
  name.append_item(rtrim(req.company_dir()));
  name.append_path_item(rtrim(req.item("path-piece")));
  name.append("KQ-REGCONT.DAT");
  File regcont(req, rec::REGCONT, name);
  regcont.open_input();
  regcont.next();
  regcont.close();
}

NameField package_file(const Request& req) { return req.company_name(rec::ARCHIVO_PAQUETE_INTEGRAL.default_name); }

void answer_done(Request& req) {
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

// The package number of "numeropaquete": its first eight characters.
std::string package_number(Request& req) {
  std::string number = form_value(req, "numeropaquete", 8);
  if (empty_value(number)) req.fail_kq1("NO TIENE NINGUN NUMERO DE PAQUETE");
  return number;
}

// ---- step 1: the next number and one package ----------------------------------

void send_package(Request& req, const Record& p) {
  JsonElement head(Values::AsStored);
  head.pair("NUMERO", p.str(pq::NUMERO) + " ", 9)
      .pair("CLASE", p, pq::CLASE)
      .pair("FACTURA", p, pq::FACTURA)
      .pair("CONVENIO", p, pq::CONVENIO)
      .pair("CODIGO", p, pq::CODIGO)
      .pair("OBSERVACION", p, pq::OBSERVACION)
      .pair("VALOR", p, pq::VALOR)
      .pair("PACIENTE", p, pq::PACIENTE)
      .pair("OPER_CREA", p, pq::OPER_CREA)
      .pair("FECHA_CREA", p, pq::FECHA_CREA)
      .pair("OPER_MOD", " " + p.str(pq::OPER_MOD), 5)
      .pair("FECHA_MOD", " " + p.str(pq::FECHA_MOD), 9)
      .literal(",\"TABLA\":[");
  req.line(head.pairs());
  auto item = [](std::string_view clase, std::string_view articulo, std::string_view cantidad,
                 std::string_view precio) {
    JsonElement e(Values::AsStored);
    e.pair("CLASE", " " + std::string(clase), 2)
        .pair("ARTICULO", articulo, 17)
        .pair("CANTIDAD", cantidad, 3)
        .pair("PRECIO", precio, 3);
    return e;
  };
  for (int n = 1; n <= pq::kItems && !empty_value(p.get(pq::ARTICULO(n))); ++n)
    req.line(item(p.get(pq::ITEM_CLASE(n)), p.get(pq::ARTICULO(n)), p.get(pq::CANTIDAD(n)), p.get(pq::PRECIO(n)))
                 .text(','));
  req.line(item("", "", "", "").text(' '));
  req.line("]}");
}

void numbering_and_consultation(Request& req, char novedad) {
  if (novedad != '7' && novedad != '8') req.fail_kq1("NOVEDAD INVALIDAD PARA ESTE PASO");
  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEGRAL, package_file(req));
  paquetes.open_input_creating();  // made empty while missing, never over another's
  if (novedad == '7') {
    paquetes.rec.set(pq::NUMERO, 99999999LL);
    std::string next = "00000001";
    if (paquetes.start(0, Relation::LessEqual) && paquetes.previous())
      next = digits(paquetes.rec.whole(pq::NUMERO) + 1, 8);
    paquetes.close();
    req.line(JsonElement(Values::AsStored).pair("NUMERO", next).closed());
    req.end_list();
    return;
  }
  const std::string number = package_number(req);
  if (!paquetes.read_by_key(number)) req.fail_kq1("01");
  send_package(req, paquetes.rec);
  paquetes.close();
  req.end_list();
}

// ---- step 2: the package save ----------------------------------------------------

// The amount of an item line's piece: the integer part of its size; a text
// that is no amount counts as zero.
long long whole_amount(std::string_view text) {
  std::optional<Decimal> v = money_text(text, 0);
  return v ? v->abs().to_int() : 0;
}

std::string piece(std::string_view line, size_t* from) {
  if (*from > line.size()) return "";
  size_t bar = line.find('|', *from);
  std::string p(line.substr(*from, bar == std::string_view::npos ? std::string_view::npos : bar - *from));
  *from = bar == std::string_view::npos ? line.size() + 1 : bar + 1;
  return p;
}

// The package as the request gives it: header from "datosh", items from the
// item lines up to the first line the request does not carry.
Record requested_package(Request& req) {
  Record p(rec::ARCHIVO_PAQUETE_INTEGRAL);
  p.initialize();
  p.put(pq::FACTURA, req.item("invoice"));
  p.put(pq::CONVENIO, req.item("agreement"));
  p.put(pq::CODIGO, req.item("code"));
  p.put(pq::OBSERVACION, req.item("remark"));
  p.put(pq::VALOR, req.item("value"));
  p.put(pq::OPER_CREA, req.item("created-by"));
  p.put(pq::FECHA_CREA, req.item("created-on"));
  p.put(pq::OPER_MOD, req.item("changed-by"));
  p.put(pq::FECHA_MOD, req.item("changed-on"));
  p.put(pq::CLASE, req.item("class"));
  p.put(pq::PACIENTE, req.item("patient"));
  for (int n = 1; n <= pq::kItems; ++n) {
    std::optional<std::string> line = req.field_if("LIN-" + digits(n, 3), 1000);
    if (!line) break;
    size_t from = 0;
    p.set(pq::ITEM_CLASE(n), text_to_unsigned_whole(piece(*line, &from)));
    p.put(pq::ARTICULO(n), piece(*line, &from));
    p.set(pq::CANTIDAD(n), whole_amount(fit(piece(*line, &from), 3)));
    p.put(pq::PRECIO(n), whole_amount(fit(piece(*line, &from), 12)) != 0 ? "S" : "N");
  }
  return p;
}

void package_save(Request& req, char novedad) {
  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEGRAL, package_file(req));
  paquetes.open_io();
  const std::string number = package_number(req);
  Record work = requested_package(req);
  if (novedad == '7') {
    // The first free number at or above the one asked for.
    std::optional<long long> free = take_next_free(read_unsigned(number.data(), 8, 0).to_int(), 8, [&](long long n) {
      return !paquetes.read_by_key(digits(n, 8));
    });
    if (!free) req.fail_kq1("NO HAY NUMERO DE PAQUETE LIBRE");
    work.set(pq::NUMERO, *free);
    if (paquetes.read_by_key(work.get(pq::NUMERO))) req.fail_kq1("YA EXISTE LLAVE" + work.str(pq::NUMERO));
    paquetes.rec = work;
    paquetes.write_must();
  } else if (novedad == '8') {
    work.put(pq::NUMERO, number);
    if (!paquetes.read_by_key(number)) req.fail_kq1("01");
    paquetes.rec = work;
    paquetes.rewrite_must();
  } else if (novedad == '9') {
    if (!paquetes.read_by_key(number)) req.fail_kq1("01");
    paquetes.erase_must();
  } else {
    req.fail_kq1("NOVEDAD INVALIDAD PARA ESTE PASO");
  }
  paquetes.close();
  answer_done(req);
}

// ---- steps 5 and 6: the invoice check and the package list ----------------------

void invoice_check(Request& req) {
  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEGRAL, package_file(req));
  const bool open = paquetes.open_input_or_missing();
  const std::string invoice = form_value(req, "factura", 7);
  if (empty_value(invoice)) req.fail_kq1("FALTA FACTURA");
  if (!open) paquetes.check(files::status::kNotInput);  // the missing file cannot be searched
  paquetes.rec.put(pq::FACTURA, invoice);
  if (!paquetes.start(1, Relation::Equal)) {
    paquetes.close();
    answer_done(req);
    return;
  }
  paquetes.next();
  paquetes.close();
  req.fail_kq1("FACTURA ESTA EN EL PAQUETE " + paquetes.rec.str(pq::NUMERO));
}

std::string list_line(std::string_view numero, std::string_view factura, std::string_view codigo,
                      std::string_view valor, std::string_view paciente, char separator) {
  JsonElement e(Values::AsStored);
  e.pair("NUMERO", numero, 8)
      .pair("FACTURA", factura, 7)
      .pair("CODIGO", codigo, 12)
      .pair("VALOR", valor, 12)
      .pair("PACIENTE", paciente, 15);
  return e.closed() + std::string(9, ' ') + separator;
}

void package_list(Request& req) {
  File paquetes(req, rec::ARCHIVO_PAQUETE_INTEGRAL, package_file(req));
  const bool open = paquetes.open_input_or_missing();
  req.line("{\"PAQUETES\":[");
  if (!open) paquetes.check(files::status::kNotInput);  // the missing file cannot be read
  while (paquetes.next()) {
    const Record& p = paquetes.rec;
    req.line(list_line(p.get(pq::NUMERO), p.get(pq::FACTURA), p.get(pq::CODIGO), p.get(pq::VALOR),
                       p.get(pq::PACIENTE), ','));
  }
  req.line(list_line("", "", "", "", "", ' '));
  req.line("]}");
  paquetes.close();
  req.end_list();
}

// ---- the request ----------------------------------------------------------------

void work(Request& req) {
  read_regcont(req);
  const char novedad = selector(req, "novedad");
  const char paso = selector(req, "paso");
  if (paso == ' ') req.fail_kq1("NO HA DEFINIDO NINGUN PASO");
  if (paso == '6') return package_list(req);
  if (novedad == ' ') req.fail_kq1("NO HA DEFINIDO NINGUNA NOVEDAD");
  switch (paso) {
    case '1': return numbering_and_consultation(req, novedad);
    case '2': return package_save(req, novedad);
    case '3': return invoice_voucher_lines(req);
    case '4': return voucher_line_rewrite(req);
    case '5': return invoice_check(req);
    default: req.fail_kq1("PASO INVALIDO");
  }
}

const Endpoint kCarePackageMaintenance{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice", 7}, {"agreement", 2}, {"code", 12}, {"remark", 60},
     {"value", 12, true}, {"created-by", 4}, {"created-on", 8, true}, {"changed-by", 4}, {"changed-on", 8, true},
     {"class", 1, true}, {"patient", 15}},
    frames::newest({.session_equal = true,
                    .missing = missing::kq2_identified(missing::kUsers),
                    .config_zero_test = true,
                    .company_record = true,
                    .description_names = true}),
    work,
    {&rec::REGCONT, &rec::ARCHIVO_PAQUETE_INTEGRAL, &rec::ARCHIVO_NUMERACION, &rec::MAESTRO_ARTICULOS,
     &rec::ARCHIVO_CUPS, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Creates, changes or deletes an integral-care package and the vouchers it brings"};

}  // namespace
}  // namespace ips::care_package

IPS_MODULE(ips::care_package::kCarePackageMaintenance)
