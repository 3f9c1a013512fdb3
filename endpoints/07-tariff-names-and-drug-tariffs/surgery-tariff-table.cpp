// surgery-tariff-table: the tariff agreements (ARCHIVO-TARIFAS) with their
// surgery fees.  Mode "1" (and any mode but "2" and "3") checks that the
// tariff has an entry in the tariff table (ARCHIVO-TABLAS); mode "2" answers
// the liquidation form of the tariff's first entry; mode "3" saves the whole
// agreement from the request: "7" creates a code not on file, "8" replaces
// one on file, "9" deletes one; any other action is refused.  Every answer of
// the work is one line of the list page.
//
// The save takes the six tariff entries from the form fields "TAB-001" to
// "TAB-006" and the thirty fee rows from "TAR-001" to "TAR-030", each only
// when the request carries it, filling entries and rows from the first, in
// the order of their numbers, without gaps.  Amounts are currency texts ("$",
// "," between thousands, "." before the decimals, cut to their width first);
// a value that is not an amount or does not fit its field is refused with a
// text naming it, and nothing is written.
#include <optional>
#include <vector>

#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"

namespace {
using namespace ips;
namespace t = rec::tarifas;

constexpr const char* kDone = "\"PROCESO TERMINADO\"";

// Positions the tariff table at the tariff's first entry: false when it has none.
bool start_at_tariff(Request& req, File& tablas) {
  tablas.rec.clear();
  tablas.rec.put(rec::tablas::CODTAB, req.item("tariff"));
  return tablas.start(0, Relation::Equal, 2);
}

void check(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.open_input();
  if (!start_at_tariff(req, tablas)) req.fail_kq1("01");
  req.line(kDone);
  tablas.close();
  req.end_list();
}

void liquidation_form(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.open_input();
  if (!start_at_tariff(req, tablas)) req.fail_kq1("NO HAY TARIFA DE CIRUGIA");
  tablas.next();
  std::string form = unsigned_image(tablas.rec.get(rec::tablas::FORMA_LIQ));
  req.line(one_element_list("TABLACIRUGIA", JsonElement(Values::AsStored).pair("FORMALIQTAB", form)));
  tablas.close();
  req.end_list();
}

// The "|"-separated pieces of a value, each cut or blank-padded to `width`;
// the pieces it lacks are blank.
std::vector<std::string> pieces(std::string_view value, size_t count, size_t width) {
  std::vector<std::string> out(count, std::string(width, ' '));
  size_t pos = 0;
  for (size_t i = 0; i < count && pos <= value.size(); ++i) {
    size_t bar = value.find('|', pos);
    out[i] = fit(value.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos), width);
    if (bar == std::string_view::npos) break;
    pos = bar + 1;
  }
  return out;
}

// The agreement record built from the request alone.  The first value that
// is no amount, or does not fit its field, is named in `refused`; the record
// is then not written.
struct Agreement {
  Record image{rec::ARCHIVO_TARIFAS};
  std::string refused;

  void build(Request& req) {
    image.initialize();
    image.put(t::COD, req.item("tariff"));
    image.put(t::DESCRIP, req.item("description"));
    take(t::SAL_MIN, whole_number_text(req.item("minimum-wage"), 6), "SAL_MIN");
    take(t::BASE_MED, whole_number_text(req.item("drug-base"), 1), "BASE_MED");
    image.put(t::ACUERDO, req.item("agreement"));
    take(t::PORC_PO, amount_text(req.item("porc-po"), 3, 2), "PORC_PO");
    take(t::PORC_NP, amount_text(req.item("porc-np"), 3, 2), "PORC_NP");
    take(t::PORC_MO, amount_text(req.item("porc-mo"), 3, 2), "PORC_MO");
    take(t::PORC_MQ, amount_text(req.item("porc-mq"), 3, 2), "PORC_MQ");

    int entry = 1;
    for (int n = 1; n <= t::kEntries; ++n) {
      std::string name = "TAB-" + digits(n, 3);
      std::optional<std::string> value = req.field_if(name, 1000);
      if (!value) continue;
      std::vector<std::string> p = pieces(*value, 2, 6);
      image.put(t::CODTABTAR(entry), p[0]);
      take(t::PORCTABTAR(entry), amount_text(p[1], 3, 2), name);
      ++entry;
    }
    int row = 1;
    for (int n = 1; n <= t::kRows; ++n) {
      std::string name = "TAR-" + digits(n, 3);
      std::optional<std::string> value = req.field_if(name, 1000);
      if (!value) continue;
      std::vector<std::string> p = pieces(*value, t::kFees, 12);
      for (int k = 0; k < t::kFees; ++k) take(t::FEE(row, k), amount_text(p[static_cast<size_t>(k)], 9, 2), name);
      ++row;
    }
  }

 private:
  void take(const Field& f, const std::optional<Decimal>& v, std::string_view name) {
    if (v) {
      image.set(f, *v);
    } else if (refused.empty()) {
      refused = name;
    }
  }
};

enum class Road { Create, Modify, Delete };

void save(Request& req) {
  File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
  tarifas.open_input();
  Agreement agreement;
  agreement.build(req);
  const Record& image = agreement.image;

  tarifas.rec.clear();
  bool present = tarifas.read_by_key(req.item("tariff"));
  std::string_view action = req.item("action");
  Road road;
  if (!present && action == "7") {
    road = Road::Create;
  } else if (present && action == "8") {
    road = Road::Modify;
  } else if (present && action == "9") {
    road = Road::Delete;
  } else {
    // A create of a code on file, a change of one that is not, and any
    // other action code (a request cut before its action deletes nothing).
    tarifas.close();
    req.fail_kq1("01");
  }
  if (road != Road::Delete && !agreement.refused.empty()) {
    tarifas.close();
    req.fail_kq1("VALOR NO VALIDO: " + agreement.refused);
  }
  tarifas.close();

  // The change, on the file reopened for update: a code written, or gone,
  // meanwhile is the write's "22" or the read's "23".
  tarifas.open_io();
  tarifas.rec.clear();
  if (road == Road::Create) {
    tarifas.rec.assign(image.bytes());
    if (!tarifas.write()) tarifas.check(files::status::kDuplicate);
  } else {
    if (!tarifas.read_by_key(req.item("tariff"))) tarifas.check(files::status::kNotFound);
    if (road == Road::Modify) {
      tarifas.rec.assign(image.bytes());
      tarifas.rewrite_must();
    } else {
      tarifas.erase_must();
    }
  }
  tarifas.close();
  req.line(kDone);
  req.end_list();
}

void work(Request& req) {
  std::string_view mode = req.item("mode");
  if (mode == "2") {
    liquidation_form(req);
  } else if (mode == "3") {
    save(req);
  } else {
    check(req);
  }
}

const Endpoint kSurgeryTariffTable{
    "surgery-tariff-table",
    {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"tariff", 2}, {"action", 1}, {"description", 25},
     {"minimum-wage", 100}, {"drug-base", 100}, {"porc-po", 6}, {"porc-np", 6}, {"porc-mo", 6}, {"porc-mq", 6},
     {"agreement", 1}},
    frames::current({.session_equal = true, .company_record = true, .description_names = true}),
    work,
    {&rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS},
    {answers::kList},
    "Checks and stores a surgery tariff agreement with its fee rows"};
}  // namespace

IPS_MODULE(kSurgeryTariffTable)
