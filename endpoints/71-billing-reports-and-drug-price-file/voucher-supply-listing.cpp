// voucher-supply-listing: listing kind "2" answers, as the list
// "COMPROBANTES", the service vouchers of a date range in the eight class
// files that pass the request's filters, one object a voucher with the totals
// of its lines 1 to 30: quantity, drug and supply value, service value
// (narrowed by the division of the line's tariff-table entry) and value by
// the invoice's prefix letter.  Any other listing kind answers the
// description of one tariff-table entry (under the requested tariff code,
// then "IS", then "CL"; none: the entry code).
//
// Every line goes through the answer-line conversion with its blank runs
// squeezed.  Values that would break the JSON string (a quote) go out as the
// list values do everywhere (frame/json.h).  Each voucher's lookups start
// from empty areas: a patient without record has a blank patient type, a
// surgery voucher whose professional matched no team role is examined on
// line 1, and a service line without a tariff entry has a blank division.
#include <string>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "endpoints/shared/billing-report-kit.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-supply-listing";
constexpr std::string_view kGenericPatient = "000000000000001";

// The text is brought to the conversion's fixed length first; the squeezing then takes out the
// blank runs this padding adds.
void send(Request& req, std::string_view line) {
  req.line(routines::convert_answer_line(fit(line, routines::kLetterText), routines::line_form::kSqueezed));
}

void description(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.open_input();
  // The key has 15 characters: two of tariff, one of class and twelve of code. Each retry replaces
  // only the first two, so "SO1890201" is tried next as "IS1890201" and then "CL1890201", with
  // class and code unchanged.
  std::string key = fit(std::string(req.item("tariff-class")) + std::string(req.item("code-filter").substr(0, 12)), 15);
  std::string text;
  for (const char* tariff : {"", "IS", "CL"}) {
    if (*tariff) key.replace(0, 2, tariff);
    if (tablas.read_by_key(key)) {
      text = tablas.rec.str(rec::tablas::DESCRIPTAB);
      break;
    }
  }
  // The fallback skips the three characters of tariff and class, leaving the code padded to 30.
  if (text.empty()) text = fit(key.substr(3), 30);
  send(req, "\"" + text + "\"");
  tablas.close();
}

// An edited total: the sign position, then the whole part in 14 positions,
// zero suppressed (all blank when zero), then a blank.
std::string total(const Decimal& v) { return edit(Decimal::whole(v.to_int()), "-Z(14)") + " "; }

// One listing run. The class pass hands each voucher to voucher(), which applies the filters and
// looks up names, adds up lines through line() and emits the object through answer(). All of them
// share the totals and the files' record areas, so only one voucher can be in hand at a time.
// closing() must come before close().
struct Listing {
  Request& req;
  File terceros, pacientes, grupos, gr_ser, articulos, tablas, cups, numeracion, profesionales, division, costo,
      tarifas;
  // Must stay declared after the files. Members are initialised in declaration order, and this
  // one's initialiser opens all twelve files, so they have to be constructed by then.
  JsonList list;
  // The totals of the voucher in hand.
  Decimal quantity, service, supply, prefix[5];

  explicit Listing(Request& r)
      : req(r),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        grupos(r, rec::ARCHIVO_GRUPOS, r.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        profesionales(r, rec::ARCHIVO_PROFESIONALES, r.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
        division(r, rec::ARCHIVO_DIVISION, r.company_name(rec::ARCHIVO_DIVISION.default_name)),
        costo(r, rec::ARCHIVO_COSTO, r.company_name(rec::ARCHIVO_COSTO.default_name)),
        tarifas(r, rec::ARCHIVO_TARIFAS, r.company_name(rec::ARCHIVO_TARIFAS.default_name)),
        list(open_files_then_list()) {}

  // The files are opened before the list is begun, so a file that cannot be opened is met before
  // the opening text.
  JsonList open_files_then_list() {
    for (File* f : {&terceros, &pacientes, &grupos, &gr_ser, &articulos, &tablas, &cups, &numeracion, &profesionales,
                    &division, &costo, &tarifas})
      f->open_input();
    return JsonList::opened_with(req, "{\"COMPROBANTES\":[", ListForm{.convert = squeeze_line});
  }
  static void squeeze_line(std::string& line) {
    routines::convert_answer_line_in_place(line, routines::line_form::kSqueezed);
  }
  void close() {
    for (File* f : {&terceros, &pacientes, &grupos, &gr_ser, &articulos, &tablas, &cups, &numeracion, &profesionales,
                    &division, &costo, &tarifas})
      f->close();
  }

  std::string_view item(const char* name) const { return req.item(name); }
  // The listing uses only the third character of the item, the class; description() uses all
  // three.
  char class_filter() const { return item("tariff-class")[2]; }

  // Test 4: the class of the voucher.
  bool class_passes(const Record& v) const {
    // With '*' each class passes, except that class '0' is dropped when the switch is "N". With a
    // definite class the switch plays no part.
    const char klass = v.get(fs::CL)[0];
    if (class_filter() == '*') return !(klass == '0' && item("class-zero-switch") == "N");
    return klass == class_filter();
  }

  // Takes the record by non-const reference because surgery vouchers, class '1', are rearranged in
  // the record area before their lines are added up. Nothing here writes the record back.
  void voucher(Record& v) {
    if (!class_passes(v)) return;
    const char klass = v.get(fs::CL)[0];
    const long long professional = req.item_number("professional-filter");
    int role = 1;
    if (klass == '1' && professional != 99) {
      const Field team[] = {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE, fs::MED_INS};
      // The first team role held by the requested professional decides which line is examined:
      // MED_CIR gives 2, MED_AYU 3, MED_ANE 4 and MED_INS 5. That professional is also put into
      // MED_OTR, so the filter below and the name lookup further down work on the matched person.
      for (int k = 0; k < 4; ++k)
        if (v.whole(team[k]) == professional) {
          role = k + 2;
          v.put(fs::MED_OTR, v.get(team[k]));
          break;
        }
    }
    if (!report::passes(professional, v.whole(fs::MED_OTR))) return;
    if (!report::passes(req.item_number("third-party-filter"), v.whole(fs::NIT))) return;
    const std::string_view prefix_filter = item("invoice-prefix-filter");
    const std::string_view letter = v.get(fs::PREFIJO);
    // Prefixes "C" and "E" count as one for this filter: asking for "C" also lists "E" vouchers
    // and the reverse. Other letters must match exactly, and "*" accepts each voucher.
    if (prefix_filter != "*" && !((prefix_filter == "C" || prefix_filter == "E") && (letter == "C" || letter == "E")) &&
        prefix_filter != letter)
      return;
    // Keeps only vouchers whose first diagnosis is blank although one is expected. Classes 1 to 3
    // are left out, and so is a voucher whose first code is not in the CUPS file or is marked "N"
    // there.
    if (item("missing-diagnosis-switch") == "S") {
      if (klass == '1' || klass == '2' || klass == '3') return;
      if (!is_blank(v.get(fs::COD_DIAG_ESTAD(1)))) return;
      if (!cups.read_by_key(v.get(fs::ART(1)).substr(0, 12))) return;
      if (cups.rec.get(rec::cups::DIAGN) == "N") return;
    }
    if (item("vat-switch") == "S" && v.num(fs::VLR_IVA).is_zero()) return;
    if (!report::passes(item("branch-filter"), "**", v.get(fs::SUC))) return;
    // With this switch on, a voucher passes only if the groups of its first five lines are all
    // blank.
    if (item("empty-voucher-switch") == "S")
      for (int n = 1; n <= 5; ++n)
        if (!is_blank(v.get(fs::GRUPO(n)))) return;
    if (!report::passes(item("cost-centre-filter"), "****", v.get(fs::COSTO))) return;

    // The patient.
    const std::string id(v.get(fs::ID_HISTORIA));
    std::string name_text, patient_type = " ";
    // The generic patient is not looked up: the name comes from the voucher's own detail text and
    // the patient type stays blank.
    if (id == kGenericPatient) {
      name_text = v.str(fs::DETALLE).substr(0, 44);
    } else if (pacientes.read_by_key(id)) {
      name_text = fit(pacientes.rec.get(rec::pacientes::_1ER_APEL), 44);
      patient_type = pacientes.rec.str(rec::pacientes::TIPO);
    } else {
      name_text = fit(id, 44);
    }
    if (!report::passes(item("patient-type-filter"), "*", patient_type)) return;
    const std::string nit(v.get(fs::NIT));
    const std::string party = terceros.read_by_key(nit) ? terceros.rec.str(rec::terceros::NOMBRE) : fit(nit, 50);
    // `prefix` is not reset here. It is already zero, because a voucher that returned at a filter
    // above never reached line().
    quantity = service = supply = Decimal();
    const std::string med(v.get(fs::MED_OTR));
    const std::string doctor =
        profesionales.read_by_key(med) ? profesionales.rec.str(rec::profesionales::DESCRIP) : fit(med, 50);

    // A copy that line() may change. Once a line has derived the missing tariff code, the
    // voucher's later lines use it without repeating the lookups.
    std::string tariff(v.get(fs::TARIF));
    if (klass != '1') {
      for (int n = 1; n <= fs::kItemLines; ++n) line(v, n, tariff);
    } else if (professional == 99) {
      Decimal sum;
      for (int n = 2; n <= 6; ++n) sum = (sum + v.num(fs::VLR(n))).abs().rescaled(0);
      v.set(fs::VLR(1), kept_in((sum - v.num(fs::VALOR_DES)).abs().rescaled(0), 12, 0));
      line(v, 1, tariff);
    } else {
      for (int n = 2; n <= 5; ++n) v.put(fs::ART(n), v.get(fs::ART(1)));
      line(v, role, tariff);
    }
    answer(v, name_text, party, doctor);
  }

  // The tariff code of a voucher that stores none: its invoice's agreement,
  // that agreement's code for the voucher's class ("SO" where none is found).
  std::string derived_tariff(const Record& v) {
    // A missing invoice gives agreement "SO", which is still looked up, so the result can be that
    // agreement's code for the class. The literal "SO" comes back only when the agreement has no
    // record.
    const std::string agreement =
        numeracion.read_by_key(v.get(fs::FACTURA)) ? numeracion.rec.str(rec::numeracion::CONVENIO_NUM) : "SO";
    if (!tarifas.read_by_key(agreement)) return "SO";
    return tarifas.rec.str(rec::tarifas::CLASS_CODE(digit_value(v.get(fs::CL)[0])));
  }

  void line(const Record& v, int n, std::string& tariff) {
    const std::string_view code_filter = item("code-filter");
    const Decimal value = v.num(fs::VLR(n));
    const std::string_view code = v.get(fs::ART(n));
    // A '*' in the third position of the filter accepts each code; otherwise the whole code must
    // be equal. A line that does not count goes on only when the zero flag is "S".
    const bool counts = !value.is_zero() && (code_filter[2] == '*' || code == code_filter);
    if (!counts && item("include-zero-flag") != "S") return;
    const char klass = v.get(fs::CL)[0];
    const std::string_view group = v.get(fs::GRUPO(n));
    // Class 0 lines are supplies, and so are lines of classes 3 and 7 in group "XX" or "XM". All
    // others are services and need a tariff entry for their division.
    const bool supply_line = klass == '0' || ((klass == '3' || klass == '7') && (group == "XX" || group == "XM"));
    std::string div = "  ";
    if (!supply_line) {
      if (tariff == "00" || is_blank(tariff)) tariff = derived_tariff(v);
      // The same 15-character layout as in description(): tariff, class and twelve characters of
      // code.
      const std::string key = tariff + std::string(1, klass) + std::string(code.substr(0, 12));
      if (tablas.read_by_key(key)) div = tablas.rec.str(rec::tablas::DIVTAB);
    }
    // Supply lines keep the blank division, so a filter on a particular division leaves them out.
    if (!report::passes(item("division-filter"), "**", div)) return;
    auto add = [](const Decimal& a, const Decimal& b) { return kept_in(a + b, 14, 2); };
    (supply_line ? supply : service) = add(supply_line ? supply : service, value);
    quantity = add(quantity, v.num(fs::CANT(n)));
    // The position of the letter in "ECPAT" is the slot in `prefix`, so 'P' adds to slot 2. A
    // voucher with another letter still adds to quantity and to service or supply. The prefix
    // total also asks that the filter's first two characters be "**" or the line's group.
    const size_t at = std::string_view("ECPAT").find(v.get(fs::PREFIJO)[0]);
    if (at != std::string_view::npos && v.get(fs::PREFIJO)[0] != ' ' &&
        (code_filter.substr(0, 2) == "**" || code_filter.substr(0, 2) == group))
      prefix[at] = add(prefix[at], value);
  }

  // `texts` and `totals` must each point to nine strings. The name "NOM_NIT" is repeated for the
  // party, the nine totals and the last two texts, so those values can be told apart only by their
  // position and the order of the pairs must be kept.
  static JsonElement object(const std::string* texts, const std::string* totals, std::string_view item_value,
                            std::string_view sign) {
    JsonElement e;
    e.pair("FECHA_TRIA", texts[0], 10)
        .pair("HORA_ATEN_TRIA", texts[1], 5)
        .pair("FECHA_ING_TRIA", texts[2], 10)
        .pair("HORA_ING_TRIA", texts[3], 5)
        .pair("ITEM", item_value, 4)
        .pair("MINDIF", texts[4], 4)
        .pair("DOC_PACI", "", 15)
        .pair("NOM_PACI", "", 60)
        .pair("TEL_PACI", "", 10)
        .pair("NOM_PROFE", texts[5], 45)
        .pair("EPS", "", 6)
        .pair("NOM_EPS", "", 30)
        .pair("PRIORIDAD", "", 3)
        .pair("CONDUC", "", 10)
        .pair("SIGNO", sign, 4)
        .pair("NIT_FACT", "", 10)
        .pair("NOM_NIT", texts[6], 35);
    for (int k = 0; k < 9; ++k) e.pair("NOM_NIT", totals[k], 16);
    e.pair("NOM_NIT", texts[7], 16).pair("NOM_NIT", texts[8], 50);
    return e;
  }

  void answer(const Record& v, const std::string& name_text, const std::string& party, const std::string& doctor) {
    // The sum covers the prefix totals alone, not service and supply. With the zero flag at "N", a
    // voucher whose letter is outside "ECPAT" therefore sums to zero and is left out.
    Decimal sum;
    for (const Decimal& p : prefix) sum = kept_in(sum + p, 14, 2);
    if (sum.is_zero() && item("include-zero-flag") == "N") {
      for (Decimal& p : prefix) p = Decimal();
      return;
    }
    // The totals are turned into text before `prefix` is cleared below for the next voucher. Their
    // order is quantity, service, supply, the letters E, C, P, A and T, then the sum.
    const std::string totals[9] = {total(quantity),  total(service),   total(supply),    total(prefix[0]), total(prefix[1]),
                                   total(prefix[2]), total(prefix[3]), total(prefix[4]), total(sum)};
    const std::string texts[9] = {v.str(fs::FECHA),
                                  v.str(fs::SUC),
                                  v.str(fs::NRO),
                                  std::string(v.get(fs::NRO_CTA).substr(0, 5)),
                                  name_text.substr(0, 4),
                                  doctor.substr(0, 45),
                                  party.substr(0, 35),
                                  v.str(fs::FECHA_ING_ESTAD),
                                  v.str(fs::DETALLE).substr(0, 50)};
    for (Decimal& p : prefix) p = Decimal();
    // The item value is the last four characters of the 15-character patient id, "0001" for the
    // generic patient.
    list.add(object(texts, totals, v.get(fs::ID_HISTORIA).substr(11, 4), ""));
  }

  void closing() {
    const std::string blank[9], zeros[9];
    list.close(object(blank, zeros, "0000", "0000"));
  }
};

void listing(Request& req) {
  Listing l(req);
  report::ClassPass pass;
  pass.key = 2;
  pass.value = req.item("from-date");
  pass.relation = Relation::GreaterEqual;
  // Vouchers of a class the filter drops count as still in range whatever their date, so only a
  // voucher of a wanted class past the end date fails this test. voucher() then skips the dropped
  // classes itself.
  pass.same = [&](const Record& v) { return !l.class_passes(v) || v.get(fs::FECHA) <= req.item("to-date"); };
  pass.each = [&](Record& v) { l.voucher(v); };
  pass.none_code = "KQ-1";
  report::run_class_pass(req, pass);
  l.closing();
  l.close();
}

void work(Request& req) {
  if (req.item("listing-kind") == "2")
    listing(req);
  else
    description(req);
  req.end_list();
}

const Endpoint kListing{kIdentifier,
                        {kSessionKey,
                         kCompanyDir,
                         kPathPiece,
                         {"listing-kind", 1},
                         {"from-date", 8},
                         {"to-date", 8},
                         {"tariff-class", 3},
                         {"class-zero-switch", 1},
                         {"code-filter", 17},
                         {"invoice-prefix-filter", 1},
                         {"third-party-filter", 10, true},
                         {"professional-filter", 10, true},
                         {"division-filter", 2},
                         {"patient-type-filter", 1},
                         {"missing-diagnosis-switch", 1},
                         {"vat-switch", 1},
                         {"branch-filter", 2},
                         {"empty-voucher-switch", 1},
                         {"include-zero-flag", 1},
                         {"summary-selector", 1, true},
                         {"cost-centre-filter", 4}},
                        frames::kNewestCheckedCompanyDescribedEmptyMissing,
                        work,
                        {&rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_GRUPOS,
                         &rec::ARCHIVO_GR_SER, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_NUMERACION,
                         &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_DIVISION, &rec::ARCHIVO_COSTO,
                         &rec::ARCHIVO_TARIFAS, &rec::FACTURA_SERVICIOS},
                        {answers::kList},
                        "Lists a date range's vouchers through twenty filters with their supplies"};

}  // namespace

IPS_MODULE(kListing)
