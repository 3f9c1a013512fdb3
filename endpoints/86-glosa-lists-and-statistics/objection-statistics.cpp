// objection-statistics: the glosa statistics report ("ESTADISTICA DE
// GLOSAS"), the glosas whose selection date falls in a period, of one entity
// or of all (99), one "INFORME" object each, sent in four lines.
//
// The scan starts before the initial date (January at November of the year
// before, February and March at December of the year before, any other
// month three months back) and reads to the end of the file.  The selection
// date is, by the date basis, the glosa date (1, and any basis but 2 to 4),
// the reception date (2), the invoice's discharge date (3: its admission
// date when the discharge month is 0, the glosa date when the invoice is
// not on file) or the latest response date (4).  An object carries the
// glosa, the entity, the invoice's dates and the period's (month-abbreviated),
// two day counts (day numbers of year x 365.25 + month x 30 + day, never
// below 1), and the figures: reason codes, the state-1 objected values of
// rows 1 to 12, the totals of each row's latest state with a value (only
// states 2 and 1 with the state search "S"), the invoice's value, net and
// lifted values, the operators, the first reason and the responsible third
// party; in detail mode ("N") the codes of rows 1 to 12 and five texts of row
// 1.  The heading dates (summary "S") are those of the first object.  An
// invoice not on file shows blanks and zeros and no day count.  Nothing
// changes.
#include "endpoints/shared/control-record.h"
#include "endpoints/shared/glosa-documents.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"

namespace {
using namespace ips;
using namespace ips::glosa_docs;
namespace n = rec::numeracion;
namespace t = rec::terceros;

constexpr int kCodes = 12;

// The scan's first date: the initial date moved back as the report does.
std::string scan_start(std::string_view initial) {
  const std::string d = fit(initial, 8);
  long long year = read_unsigned(d.data(), 4, 0).to_int();
  int month = month_of(d);
  if (month > 3) {
    month -= 3;
  } else {
    year = (year + 9999) % 10000;
    if (month == 1) month = 11;
    else if (month == 2 || month == 3) month = 12;
  }
  return digits(year, 4) + digits(month, 2) + d.substr(6, 2);
}

// Year x 365.25 + month x 30 + day, in hundredths, each digit by its value.
long long day_number(std::string_view yyyymmdd) {
  const std::string d = fit(yyyymmdd, 8);
  const long long year = read_unsigned(d.data(), 4, 0).to_int();
  const long long month = read_unsigned(d.data() + 4, 2, 0).to_int();
  const long long day = read_unsigned(d.data() + 6, 2, 0).to_int();
  return year * 36525 + month * 3000 + day * 100;
}

// The whole days from one date to a later one, at least 1, in 7 positions.
std::string day_count(std::string_view from, std::string_view to) {
  long long days = (day_number(to) - day_number(from)) / 100;
  if (day_number(to) - day_number(from) < 100) days = 1;
  return edit(Decimal::whole(days), "ZZZZZZ9");
}

bool no_month(std::string_view yyyymmdd) { return month_of(yyyymmdd) == 0; }

// The values of one object.
struct Object {
  std::string title, first, last, today, year, number, nit, entity, presented, received, responded, invoice, days,
      days_answered, code;
  std::string codes[kCodes], concepts[kCodes];
  std::string value, objected, supported, accepted, pending, lifted, created, modified, reason, reason_name, net,
      responsible;
  std::string texts[5];
  char separator = ',';
};

void send_object(Request& req, const Object& o) {
  JsonElement first;
  first.pair("TITULO", " " + o.title, 24)
      .pair("FECHAINI", o.first, 12)
      .pair("FECHAFIN", o.last, 12)
      .pair("FECHAACT", o.today, 8)
      .pair("ANO", "   " + o.year, 7)
      .pair("NRO", "   " + o.number, 9)
      .pair("NIT", "   " + o.nit, 13)
      .pair("ENTIDAD", o.entity, 40)
      .pair("FECHA_PRESET", o.presented, 11)
      .pair("FECHA_RECEP", o.received, 11)
      .pair("FECHA_RESP", o.responded, 16)
      .pair("FACTURA", o.invoice, 7)
      .pair("DIAS", "  " + o.days, 9)
      .pair("DIAS_OP", o.days_answered, 7)
      .pair("CODGLOSA", o.code, 3);
  for (int k = 0; k < kCodes; ++k) first.pair("COD_GLOSA" + std::to_string(k + 1), o.codes[k], 3);
  for (int k = 0; k < kCodes; ++k) first.pair("VLRCONCEP" + std::to_string(k + 1), o.concepts[k], 15);
  req.line(first.pairs() + ",");
  JsonElement second = JsonElement::continued();
  second.pair("VLR_FACTURA", o.value, 15)
      .pair("VLRTOT_GLOSA", o.objected, 15)
      .pair("VLR_SOPORT", o.supported, 15)
      .pair("VLR_ACEPT", o.accepted, 15)
      .pair("PENDTE_RESP", o.pending, 15)
      .pair("VLR_LEVANT", o.lifted, 15)
      .pair("CREO", o.created, 4)
      .pair("MODIF", o.modified, 4)
      .pair("MOTIVO", o.reason, 3)
      .pair("DESCRIP_GLOSA", o.reason_name, 40)
      .pair("VLR_NETO", o.net, 15)
      .pair("RESPONSABLE", o.responsible, 35);
  req.line(second.pairs() + ",");
  JsonElement third = JsonElement::continued();
  third.pair("RENG_OBJE", "  " + o.texts[0], 302).pair("RESPUESTA", o.texts[1], 300).pair("GLOSA_OBJE", o.texts[2], 300);
  req.line(third.pairs() + ",");
  JsonElement fourth = JsonElement::continued();
  fourth.pair("SEGUNDA_RESP", "  " + o.texts[3], 302).pair("CONCILIACION", o.texts[4], 300);
  req.line(fourth.text(o.separator));
}

// The reason totals of a glosa and its answered state.
struct Totals {
  Decimal objected, accepted, supported, pending;
  int answered = 0;
};

Totals reason_totals(const Record& r, bool state_search) {
  Totals x;
  const Decimal zero;
  for (int row = 1; row <= g::kLines; ++row)
    for (int state = state_search ? 2 : 5; state >= 1; --state) {
      const Decimal objected = r.num(g::VLRGLOSA(row, state)), accepted = r.num(g::VLRACEPT(row, state)),
                    answered = r.num(g::VLRRESPU(row, state));
      if (x.answered == 0 && state > 1 && (accepted > zero || answered > zero)) x.answered = state;
      if (objected > zero || accepted > zero || answered > zero) {
        x.objected = kept(x.objected + objected);
        x.accepted = kept(x.accepted + accepted);
        x.supported = kept(x.supported + answered);
        break;
      }
    }
  x.pending = kept(kept(x.objected - x.accepted) - x.supported);
  return x;
}

struct Statistics {
  Request& req;
  const std::string initial = fit(req.item("initial-date"), 8);
  const std::string final_date = fit(req.item("final-date"), 8);
  const bool summary = req.item("summary-switch") == "S";
  const bool detail = req.item("summary-switch") == "N";
  const bool state_search = req.item("state-search-switch") == "S";
  const int basis = static_cast<int>(req.item_number("date-basis"));
  const long long entity = req.item_number("entity-code");
  const std::string today = req.date().substr(2, 6);  // YYMMDD
  const std::string today8 = "20" + today;
  File glosas{req, rec::ARCHIVO_GLOSAS, req.company_name(rec::ARCHIVO_GLOSAS.default_name)};
  File reasons{req, rec::ARCHIVO_MOTIVOS_GLOSA, req.data_name(rec::ARCHIVO_MOTIVOS_GLOSA.default_name)};
  File headers{req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)};
  File parties{req, rec::ARCHIVO_TERCEROS, req.third_party_name()};
  File details{req, rec::DETALLE_GLOSAS, req.company_name(rec::DETALLE_GLOSAS.default_name)};
  bool headed = false;
  std::string heading_first, heading_last, heading_today;

  explicit Statistics(Request& r) : req(r) {}

  // A text of row 1: its first three lines, each followed by 10 blanks.
  std::string row_text(const Record& r, int kind) {
    const std::string key = unsigned_image(r.get(g::PREFIJO)) + unsigned_image(r.get(g::NUMERO)) + "01" +
                            digits(kind, 1);
    if (!details.read_by_key(key)) return std::string(300, ' ');
    const std::string_view area = details.rec.get(rec::detalle_glosas::AREA);
    std::string text;
    for (int k = 0; k < 3; ++k) text += std::string(area.substr(90 * static_cast<size_t>(k), 90)) + std::string(10, ' ');
    return text;
  }

  void answer(const Record& r, const std::string& selection, bool header_found) {
    Object o;
    if (!headed) {
      headed = true;
      if (summary) {
        heading_first = fit(month_date(initial), 12);
        heading_last = fit(month_date(final_date), 12);
        heading_today = today + "  ";
      }
    }
    o.title = "ESTADISTICA DE GLOSAS  ";
    o.first = heading_first;
    o.last = heading_last;
    o.today = heading_today;
    o.year = std::string(r.get(g::PREFIJO));
    o.number = std::string(r.get(g::NUMERO));
    o.nit = std::string(r.get(g::NIT));
    if (parties.read_by_key(unsigned_image(r.get(g::NIT)))) o.entity = std::string(parties.rec.get(t::NOMBRE).substr(0, 40));
    const Record& h = headers.rec;
    o.presented = month_date(h.get(n::FECHA_PRE));
    o.received = month_date(selection);
    const Totals x = reason_totals(r, state_search);
    std::string answered_date(r.get(g::FECHARESP2));
    if (x.answered < 2) answered_date = "00000000";
    else if (selection > answered_date) answered_date = selection;
    o.responded = fit(month_date(answered_date), 16);
    o.invoice = std::string(r.get(g::CTA));
    if (header_found) {
      const std::string_view from = h.get(n::MES_PRE) == "  " ? h.get(n::FECHA_RET) : h.get(n::FECHA_PRE);
      const std::string_view received = r.get(g::FECHARECEP);
      o.days = day_count(from, no_month(received) ? std::string_view(today8) : received);
    } else {
      o.days = edit(Decimal(), "ZZZZZZ9");
    }
    o.days_answered = day_count(selection, no_month(answered_date) ? today8 : answered_date);
    figures(r, x, o);
    send_object(req, o);
  }

  void figures(const Record& r, const Totals& x, Object& o) {
    const Record& h = headers.rec;
    o.code = unsigned_image(r.get(g::MOTIVO(1)));
    for (int k = 0; k < kCodes; ++k) {
      if (detail) o.codes[k] = unsigned_image(r.get(g::MOTIVO(k + 1)));
      o.concepts[k] = edited(r.num(g::VLRGLOSA(k + 1, 1)));
    }
    Decimal value, net;
    for (int v = 1; v <= n::kMonths; ++v) value = kept(value + h.num(n::VLR_FACT(v)));
    o.value = edited(value);
    o.objected = edited(x.objected);
    o.supported = edited(x.supported);
    o.accepted = edited(x.accepted);
    Decimal payments;
    for (int j = 1; j <= 20; ++j) payments = kept(payments + h.num(n::VLR_ABON(j)));
    net = kept(kept(value + payments) - h.num(n::COPAGOS_NUM));
    o.pending = net.is_zero() ? std::string() : edited(x.pending);
    o.lifted = edited(h.num(n::VLRLEV_NUM));
    o.created = std::string(r.get(g::OPERCRE));
    o.modified = std::string(r.get(g::OPERMOD));
    if (detail)
      for (int kind = 1; kind <= 5; ++kind) o.texts[kind - 1] = row_text(r, kind);
    o.reason = std::string(r.get(g::MOTIVO(1)));
    if (reasons.read_by_key(o.reason)) o.reason_name = std::string(reasons.rec.get(rec::motivos_glosa::DESCRIPCION));
    o.net = edited(net);
    if (parties.read_by_key(unsigned_image(r.get(g::RESPONSABLE))))
      o.responsible = std::string(parties.rec.get(t::NOMBRE).substr(0, 35));
  }

  void run() {
    for (File* f : {&glosas, &reasons, &headers, &parties, &details}) f->open_input();
    start_from_date(req, glosas, scan_start(initial));
    if (req.item("run-step") != "2") {
      req.line("\"PROCESO TERMINADO\"");
    } else {
      req.line("{\"INFORME\":[");
      while (glosas.next()) {
        const Record& r = glosas.rec;
        const bool header_found = headers.read_or_initialize(r.get(g::CTA));
        std::string selection(r.get(g::FECHA));
        if (basis == 2) selection = std::string(r.get(g::FECHARECEP));
        if (basis == 4) selection = std::string(r.get(g::FECHARESP2));
        if (basis == 3 && header_found)
          selection = std::string(no_month(headers.rec.get(n::FECHA_RET)) ? headers.rec.get(n::FECHA_ING)
                                                                          : headers.rec.get(n::FECHA_RET));
        if (selection < initial || selection > final_date) continue;
        if (entity != 99 && r.num(g::NIT) != Decimal::whole(entity)) continue;
        answer(r, selection, header_found);
      }
      Object closing;
      closing.year = "0000";
      closing.number = "000000";
      closing.nit = "0000000000";
      closing.code = "000";
      for (std::string& c : closing.codes) c = "000";
      closing.separator = ' ';
      send_object(req, closing);
      req.line("]}");
    }
    for (File* f : {&glosas, &reasons, &headers, &parties, &details}) f->close();
  }
};

void work(Request& req) {
  read_control_record(req);
  Statistics(req).run();
  req.end_list();
}

const Endpoint kObjectionStatistics{
    "objection-statistics",
    {kSessionKey, kCompanyDir, kPathPiece, {"run-step", 1}, {"summary-switch", 1}, {"date-basis", 1, true},
     {"entity-code", 10, true}, {"initial-date", 8}, {"final-date", 8}, {"state-search-switch", 1}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_MOTIVOS_GLOSA, &rec::ARCHIVO_NUMERACION,
     &rec::ARCHIVO_TERCEROS, &rec::DETALLE_GLOSAS},
    {answers::kList},
    "Answers the objection statistics of a period by one of four dates"};
}  // namespace

IPS_MODULE(kObjectionStatistics)
