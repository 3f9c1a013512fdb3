// receivables-list-trial: the trial build of the receivables by customer:
// every invoice header from the lowest customer code on, one line each, with
// one receivables figure (the value entries up to the value cut-off month,
// the movements up to the movement cut-off date, "G" objections apart, less
// the co-payment), its dates and its customer's and patient's names.  No
// selection, grouping or total.  It answers under the identifier
// "receivables-by-customer", as it always has.  Nothing in the data store
// changes.
//
// Movements "4R" are left out for the company `type-4r-client-tax-number`;
// an empty company file is not that company.  The activities file must exist
// though nothing is read from it.  Each line goes through KQ-LETTER after
// its backslashes become "/"; stored names pass the JSON value rule.
#include "endpoints/shared/aging.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-actividad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;
namespace t = rec::terceros;

constexpr const char* kIdentifier = "receivables-by-customer";

void convert(std::string& line) { routines::convert_answer_line_in_place(line, routines::line_form::kKeepStrays); }
constexpr ListForm kForm{.close_on_same_line = true, .line_width = 1000, .convert = convert};

// Sign, twelve integer positions, ".", two decimals; zero blank.
std::string figure(const Decimal& v) {
  if (v.is_zero()) return fit("", 16);
  return (v.negative() ? "-" : " ") + edit(v.abs(), "ZZZZZZZZZZZZ.99");
}

JsonElement element(std::string_view invoice, std::string_view amount, std::string_view closed, std::string_view filed,
                    std::string_view customer, std::string_view patient) {
  JsonElement e;
  e.pair("FACT_LN", invoice, 18)
      .pair("VLR_CARTERA_LN", amount, 16)
      .pair("FECHA_CIERRE_LN", closed, 8)
      .pair("FECHA_PRE_LN", filed, 8)
      .pair("FECHA_RET_LN", closed, 8)
      .pair("DESCRIP_TER_LN", customer, 50)
      .pair("DESCRIP_PACI_LN", patient, 50);
  return e;
}

void work(Request& req) {
  const std::string value_cut = fit(req.item("value-cut-off-date"), 8);
  const std::string movement_cut = fit(req.item("movement-cut-off-date"), 8);
  const bool leave_out_4r =
      !is_blank(req.company().get(rec::usuarios::LLAVE)) &&
      aging::same(aging::number_setting("type-4r-client-tax-number"), req.company().num(rec::usuarios::NIT));

  File terceros(req, rec::ARCHIVO_TERCEROS, req.company_name(rec::ARCHIVO_TERCEROS.default_name));
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  File actividad(req, rec::ARCHIVO_ACTIVIDAD, req.data_name(rec::ARCHIVO_ACTIVIDAD.default_name));
  terceros.open_input();
  numeracion.open_input();
  actividad.open_input();
  numeracion.rec.set(n::NIT_NUM, 0LL);
  if (!numeracion.start(3, Relation::GreaterEqual)) req.fail("KQ-2", "08", kIdentifier);
  JsonList list(req, "LISTADO", kForm);

  const Record& h = numeracion.rec;
  while (numeracion.next()) {
    Decimal values(0, 2), objections(0, 2), others(0, 2);
    for (int i = 1; i <= n::kMonths; ++i)
      if (h.get(n::FECHA_FACT(i)) <= std::string_view(value_cut).substr(0, 6))
        values = kept_in(values + h.num(n::VLR_FACT(i)), 14, 2);
    for (int i = 1; i <= 36; ++i) {
      if (h.get(n::FECHA_ABON(i)) > movement_cut) continue;
      const std::string_view type = h.get(n::CLASE_ABON(i));
      if (type[0] == 'G')
        objections = kept_in(objections + h.num(n::VLR_ABON(i)), 14, 2);
      else if (!(type == "4R" && leave_out_4r))
        others = kept_in(others + h.num(n::VLR_ABON(i)), 14, 2);
    }
    const Decimal receivable = kept_in(values + others + objections - h.num(n::COPAGOS_NUM), 14, 2);
    terceros.rec.initialize();
    terceros.rec.set(t::NIT, h.num(n::NIT_NUM));
    const std::string customer = terceros.read() ? terceros.rec.str(t::NOMBRE) : "";
    list.add(element(h.get(n::LLAVE_NUM), figure(receivable), h.get(n::FECHA_RET), h.get(n::FECHA_PRE), customer,
                     h.get(n::PACIENTE_NUM)));
  }
  list.close(element("", "", "", "", "", ""));
  numeracion.close();
  terceros.close();
  actividad.close();
  req.end_list();
}

const Endpoint kReceivablesListTrial{
    kIdentifier,
    {kSessionKey, kCompanyDir, {"unused", 9}, {"unused-date", 8}, {"value-cut-off-date", 8},
     {"movement-cut-off-date", 8}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2_identified(missing::kUsers),
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ACTIVIDAD},
    {answers::kList},
    "Lists receivables by customer, one figure per invoice (trial build)"};

}  // namespace

IPS_MODULE(kReceivablesListTrial)
