// invoice-voucher-list: the summary of one invoice as the list
// {"COMPROBANTES":[ ... ]}: its key with its state in words, its opening,
// closing and filing dates, its value (the ten value entries), copayment,
// payments and accepted objections (movements 1 to 17, by whether their type
// is "G"), initial and lifted objections and its balance, each as a
// "$9,999,999,999" picture of its whole part; then the blank element.
#include <array>
#include <string>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-numeracion.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

constexpr const char* kIdentifier = "invoice-voucher-list";
constexpr int kMovements = 17;

// "$", the ten lowest digits of the whole part with "," between groups
// (leading zeros and their commas blank), the sign; fifteen blanks when the
// ten digits are zero.
std::string picture(const Decimal& v) {
  const long long whole = (v.negative() ? -v.to_int() : v.to_int()) % 10000000000LL;
  if (whole == 0) return std::string(15, ' ');
  return "$" + edit(Decimal::whole(whole), "Z,ZZZ,ZZZ,ZZZ") + (v.negative() ? "-" : " ");
}

std::string state_word(std::string_view state) {
  if (state == "0") return "Activo  ";
  if (state == "1") return "Retirado";
  if (state == "2") return "Anulado ";
  if (state == "3") return "Bloqueo ";
  return std::string(8, ' ');
}

struct Summary {
  std::string key = std::string(7, ' '), state = std::string(8, ' '), opening = std::string(8, ' '),
              closing = std::string(8, ' '), filing = std::string(8, ' ');
  std::array<Decimal, 7> amounts{};
  bool blank = true;

  std::string text(char separator) const {
    auto a = [&](int k, size_t blanks) { return (blank ? std::string(15, ' ') : picture(amounts[k])) + std::string(blanks, ' '); };
    return "{\"FACTURA\":\"" + key + " - " + state + "\",\"FECHA_APERT\":\"" + opening + "\",\"FECHA_CIERR\":\"" +
           closing + "\",\"FECHA_RADIC\":\"" + filing + "\",\"VALOR_FACT\":\"" + a(0, 3) + "\",\"COPAGOS\":\"" +
           a(1, 3) + "\",\"ABONOS\":\"" + a(2, 3) + "\",\"GLOSA_INICI\":\"" + a(3, 3) + "\",\"GLOSA_LEVAN\":\"" +
           a(4, 3) + "\",\"GLOSA_ACEPT\":\"" + a(5, 0) + "\",\"SALDO\":\"" + a(6, 3) + "\"}" + separator;
  }
};

void work(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  if (!numeracion.read_by_key(req.item("invoice"))) req.fail_kq1("01");
  const Record& h = numeracion.rec;
  req.line("{\"COMPROBANTES\":[");
  Summary s;
  s.blank = false;
  s.key = json_text(h.get(n::LLAVE_NUM));
  s.state = state_word(h.get(n::ESTADO_NUM));
  s.opening = json_text(h.get(n::FECHA_ING));
  s.closing = json_text(h.get(n::FECHA_RET));
  s.filing = json_text(h.get(n::FECHA_PRE));
  Decimal value, payments, accepted;
  for (int k = 1; k <= n::kMonths; ++k) value = kept_in(value + h.num(n::VLR_FACT(k)), 14, 2);
  for (int k = 1; k <= kMovements; ++k) {
    const Decimal amount = h.num(n::VLR_ABON(k));
    if (h.get(n::CLASE_ABON(k))[0] == 'G')
      accepted = kept_in(accepted + amount, 14, 2);
    else
      payments = kept_in(payments + amount, 14, 2);
  }
  const Decimal copayment = h.num(n::COPAGOS_NUM);
  s.amounts = {value, copayment, payments, h.num(n::GLOSA_NUM), h.num(n::VLRLEV_NUM), accepted,
               kept_in(value + payments + accepted - copayment, 14, 2)};
  req.line(s.text(','));
  req.line(Summary{}.text(' '));
  req.line("]}");
  numeracion.close();
  req.end_list();
}

const Endpoint kSummary{kIdentifier,
                        {{"session-key", 33}, kCompanyDir, kPathPiece, {"invoice", 7}},
                        frames::current({.session_equal = true,
                                         .create = ConfigCreate::WriteOnUpdate,
                                         .create_sets_dot = true,
                                         .missing = missing::kq2_identified(missing::kUser),
                                         .company_record = true}),
                        work,
                        {&rec::ARCHIVO_NUMERACION},
                        {answers::kList},
                        "Answers the summary of one invoice: state, dates, amounts and balance"};

}  // namespace

IPS_MODULE(kSummary)
