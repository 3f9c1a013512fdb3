// dispensing-control: the pharmacy's dispensing screen of a ward.  Given a
// dispensing key (CONTROL-DISPENSACION of the working year), it answers
// what is to be delivered: the doctor, the patient, the account and the
// prescribed articles with their quantities and names (ARCHIVO-POS), from
// the clinical order (PEDIDOS-HISTORIA, keys below 5999999) or from the
// prescribing evolution (EVOLUCION-HISTORIA, keys from 9999999 on).  The
// keys from 5999999 up to 7999999 are for the restricted operators and
// companies; 7999999 to 8999999 answer "B1", 8999999 to 9999999 "B2".  A
// key of zero is for the zero-key operators.  Who may is the session's
// operator, never the operator the request names.  A record already
// dispensed answers "9M"; a key not on file is a fresh record.
//
// With the action "2" it records a delivery: the voucher in the dispensing
// record and, in the prescribing evolution, what each posted line "LIN-nnn"
// delivered against the prescribed entry of its position.  The evolution is
// read for update first: when it is not on file the request ends with its
// "23" and nothing is written.  A record already dispensed is refused "9M"
// rather than losing its voucher.  Both records are rewritten through the
// handles that read them for update.
#include "endpoints/54-ward-dispensing-triage-and-pending-records/dispensing.h"
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-pos.h"
#include "records/archivo-usuarios.h"
#include "records/historia-clinica.h"
#include "records/pedidos-historia.h"
#include "frame/json.h"

namespace {
using namespace ips;
namespace d = rec::dispensacion;
namespace p = rec::pedidos;
namespace e = rec::evolucion_historia;

void send(Request& req, std::string_view line) { dispensing::send(req, line, true); }

struct Header {
  std::string key, doctor, patient, account, mark;
};

std::string header_line(const Header& h) {
  JsonElement j;
  j.pair("CTA", h.key, 16)
      .pair("MED", h.doctor, 10)
      .pair("TIPO", "", 1)
      .pair("PACI", h.patient, 15)
      .pair("FACT", h.account, 7)
      .pair("UNIS", h.mark, 2)
      .literal(",\"TABLA\":[");
  return j.pairs();
}

std::string row(std::string_view group, std::string_view article, std::string_view quantity, std::string_view name,
                char separator) {
  JsonElement j;
  j.pair("GRUPO", std::string(5, ' ') + std::string(fit(group, 2)), 7)
      .pair("ARTICULO", article, 11)
      .pair("CANTIDAD", quantity, 16)
      .pair("DESCRIPCION", name, 57);
  return j.text(separator);
}

void article_row(Request& req, File& pos, std::string_view group, std::string_view article, const Decimal& qty) {
  std::string name = pos.read_by_key(std::string(group) + std::string(article)) ? pos.rec.str(rec::pos::DESCRIP) : "";
  send(req, row(group, article, edited_amount(qty, 12) + " ", name, ','));
}

// The closing row and line.
void close_list(Request& req) {
  send(req, row("", "", "", "", ' '));
  send(req, "]}]}");
}

// The answer of the keys whose users see no lookup: the opening line, a
// blank header, the closing.
void empty_answer(Request& req) {
  send(req, "{\"DISPENSA\":[");
  send(req, header_line({}));
  close_list(req);
  req.end_list();
}

std::string unit_mark(std::string_view unit, std::string_view screen_unit) { return unit != screen_unit ? "B1" : "  "; }

void show_order(Request& req, File& pos, const Record& control) {
  File orders(req, rec::PEDIDOS_HISTORIA, req.data_name(rec::PEDIDOS_HISTORIA.default_name));
  orders.open_input();
  if (!orders.read_by_key(control.get(d::ORDER_NUMBER))) {
    orders.close();
    req.fail_kq1("01");
  }
  orders.close();
  File histories(req, rec::HISTORIA_CLINICA, req.data_name(rec::HISTORIA_CLINICA.default_name));
  histories.open_input();
  std::string account =
      histories.read_by_key(orders.rec.get(p::HISTORY_KEY)) ? histories.rec.str(rec::historia_clinica::ACCOUNT) : "";
  histories.close();
  const Record& o = orders.rec;
  send(req, header_line({control.str(d::KEY), o.str(p::DOCTOR), o.str(p::PATIENT), account,
                         unit_mark(o.get(p::SERVICE_UNIT), req.item("service-unit"))}));
  for (int n = 1; n <= p::kArticles; ++n) {
    const Decimal qty = o.num(p::article_quantity(n));
    if (qty > Decimal::whole(0)) article_row(req, pos, o.get(p::article_group(n)), o.get(p::article_code(n)), qty);
  }
}

void show_evolution(Request& req, File& pos, const Record& control, std::string_view yy) {
  File evolutions(req, rec::EVOLUCION_HISTORIA, dispensing::evolution_name(req, yy));
  evolutions.open_input();
  if (!evolutions.read_by_key(control.get(d::EVOLUTION_KEY))) {
    evolutions.close();
    req.fail_kq1("3A");
  }
  const Record& v = evolutions.rec;
  send(req, header_line({control.str(d::KEY), v.str(e::PROFESSIONAL), v.str(e::ID_PACIENTE), control.str(d::ACCOUNT),
                         unit_mark(v.get(e::SERVICE_UNIT), req.item("service-unit"))}));
  for (int n = 1; n <= e::kOrders; ++n) {
    const Decimal qty = v.num(e::order_quantity(n));
    if (v.get(e::order_kind(n)) == "1" && qty > Decimal::whole(0))
      article_row(req, pos, v.get(e::order_group(n)), v.get(e::order_article(n)), qty);
  }
  evolutions.close();
}

bool zero_key_operator(Request& req) {
  const std::string op = req.operator_code();
  if (listed_code(Request::setting("dispensing-zero-key-operators", ""), op)) return true;
  return listed_code(Request::setting("dispensing-zero-key-company-operator", ""), op) &&
         listed_number(Request::setting("dispensing-zero-key-company", ""), req.company().num(rec::usuarios::NIT));
}

bool restricted_user(Request& req) {
  return listed_code(Request::setting("dispensing-restricted-operators", ""), req.operator_code()) ||
         listed_number(Request::setting("dispensing-restricted-companies", ""), req.company().num(rec::usuarios::NIT));
}

// The state a record for a key not on file starts from.
void fresh(Record& r, std::string_view key) {
  r.clear();
  r.initialize(0, 63);
  r.put(d::KEY, key);
}

void show(Request& req, const std::string& yy) {
  const std::string key(req.item("dispensing-key"));
  const long long number = read_unsigned(key.data(), key.size(), 0).to_int();
  if (number == 0) {
    if (!zero_key_operator(req)) req.fail_kq1("02");
    empty_answer(req);
    return;
  }
  File control(req, rec::CONTROL_DISPENSACION, dispensing::dispensing_name(req, dispensing::four_digit_year(yy)));
  File pos(req, rec::ARCHIVO_POS, req.data_name(rec::ARCHIVO_POS.default_name));
  control.open_input();
  pos.open_input();
  if (control.read_by_key(key)) {
    if (control.rec.whole(d::VOUCHER_NUMBER) != 0) req.fail_kq1("9M");
  } else {
    fresh(control.rec, key);
  }
  if (number >= 5999999 && number < 7999999) {
    if (!restricted_user(req)) req.fail_kq1("15");
    control.close();
    pos.close();
    empty_answer(req);
    return;
  }
  if (number >= 7999999 && number < 8999999) req.fail_kq1("B1");
  if (number >= 8999999 && number < 9999999) req.fail_kq1("B2");
  send(req, "{\"DISPENSA\":[");
  if (number < 5999999) {
    show_order(req, pos, control.rec);
  } else {
    if (is_blank(control.rec.get(d::PATIENT))) req.fail_kq1("01");
    show_evolution(req, pos, control.rec, yy);
  }
  close_list(req);
  control.close();
  pos.close();
  req.end_list();
}

struct Line {
  std::string group, article;
  Decimal quantity;
};

// The posted lines "LIN-001" on, up to the first one not posted.
std::vector<Line> delivered_lines(Request& req) {
  std::vector<Line> lines;
  for (int n = 1; n <= 30; ++n) {
    std::optional<std::string> value = req.field_if("LIN-" + digits(n, 3), 1000);
    if (!value) break;
    std::vector<std::string> parts = split_items(*value, {{"group", 2}, {"article", 11}, {"quantity", 15}});
    Decimal q = text_to_number(parts[2]);
    if (q < Decimal::whole(0)) q = -q;
    lines.push_back({parts[0], parts[1], kept_in(q, 5, 1)});
  }
  return lines;
}

void record_delivery(Request& req, const std::string& yy) {
  const std::vector<Line> lines = delivered_lines(req);
  const std::string key(req.item("dispensing-key"));
  File control(req, rec::CONTROL_DISPENSACION, dispensing::dispensing_name(req, dispensing::four_digit_year(yy)));
  control.open_io();
  const bool on_file = control.read_by_key(key);
  if (on_file && control.rec.whole(d::VOUCHER_NUMBER) != 0) req.fail_kq1("9M");
  if (!on_file) fresh(control.rec, key);

  File evolutions(req, rec::EVOLUCION_HISTORIA, dispensing::evolution_name(req, yy));
  evolutions.open_io();
  evolutions.rec.put(e::LLAVE, control.rec.get(d::EVOLUTION_KEY));
  evolutions.read_must();
  Record& v = evolutions.rec;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const Line& l = lines[i];
    if (l.quantity > Decimal::whole(0) && l.group == v.get(e::order_group(n)) && l.article == v.get(e::order_article(n))) {
      v.set(e::delivered_quantity(n), l.quantity);
      v.put(e::delivery_voucher(n), req.item("voucher"));
      v.put(e::delivery_item_373(n), req.item("delivery-item-a"));
      v.put(e::delivery_item_379(n), req.item("delivery-item-c"));
      v.put(e::delivery_item_386(n), req.item("delivery-item-b"));
    }
  }
  evolutions.rewrite_must();
  evolutions.close();
  control.rec.put(d::VOUCHER, req.item("voucher"));
  if (on_file) {
    control.rewrite_must();
  } else {
    control.write_must();
  }
  control.close();
  send(req, "\"PROCESO TERMINADO\"");
  req.end_list();
}

void work(Request& req) {
  const std::string yy = dispensing::working_year(req);
  if (req.item("action") == "2") {
    record_delivery(req, yy);
  } else {
    show(req, yy);
  }
}

const Endpoint kDispensingControl{
    "dispensing-control",
    {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"dispensing-key", 16, true}, {"unused", 4},
     {"service-unit", 2}, {"voucher", 9}, {"delivery-item-a", 6}, {"delivery-item-b", 4, true}, {"delivery-item-c", 7}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::CONTROL_DISPENSACION, &rec::ARCHIVO_POS, &rec::PEDIDOS_HISTORIA, &rec::HISTORIA_CLINICA,
     &rec::EVOLUCION_HISTORIA},
    {answers::kList},
    "Serves the ward pharmacy's dispensing screen: what a key prescribes, and its delivery"};

}  // namespace

IPS_MODULE(kDispensingControl)
