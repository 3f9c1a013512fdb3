// The numbered lines of the production summary and the ordered rules that
// count one summed line (a voucher and line code) into them.  The first rule
// that takes the line wins; a surgery (a class-1 voucher) counts one in line
// 35 and goes on to the surgical-group lines by its tariff under "SO1", and,
// when no group line takes it, to the rules after them.  Line 12, the
// finished dental treatments, comes from BUSC-TRA-TER-ODO and has no rule.
//
//   for (const production::Count& c : production::summary_lines(line, tariff)) add(c);
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"

namespace ips::production {

// What the rules look at of one summed line.
struct SummaryInput {
  std::string_view code;  // the 17-character line code and 3 blanks
  char voucher_class;
  long long unit;     // service unit
  long long purpose;  // consultation purpose
  bool short_list;    // the company is the client of rule 2's short code list
};

// A surgery's tariff under "SO1" and its code: the calculation type and the
// value (under type 2, the surgical group).
struct SurgeryTariff {
  long long calculation;
  Decimal value;
};
using TariffLookup = std::function<std::optional<SurgeryTariff>(std::string_view code12)>;

// One count into a line: its number, its label and whether it adds the
// line's quantity or one.
struct Count {
  int line;
  std::string_view label;
  bool one = false;
};

inline bool summary_code_is(const SummaryInput& l, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (l.code.substr(0, c.size()) == c && is_blank(l.code.substr(c.size()))) return true;
  return false;
}
inline bool summary_begins(const SummaryInput& l, std::initializer_list<std::string_view> pairs) {
  for (std::string_view c : pairs)
    if (l.code.substr(0, c.size()) == c) return true;
  return false;
}
// Strictly between two codes, each taken with blanks to the code's width.
inline bool summary_between(const SummaryInput& l, std::string_view low, std::string_view high) {
  return l.code > std::string_view(fit(low, l.code.size())) && l.code < std::string_view(fit(high, l.code.size()));
}

// The surgical-group line of a surgery's tariff (none: the surgery goes on
// to the rules after the group lines).  A surgery without a tariff under
// "SO1" has no group line.
inline std::optional<Count> surgical_group(const std::optional<SurgeryTariff>& t) {
  if (!t) return std::nullopt;
  const Decimal v = t->value;
  auto between = [&](long long low, long long high) { return v > Decimal::whole(low) && v < Decimal::whole(high); };
  if (t->calculation == 2) {
    if (between(1, 7)) return Count{36, "CIRUGIAS GRUPO 2-6"};
    if (between(6, 11)) return Count{37, "CIRUGIAS GRUPO 7-10"};
    if (between(10, 14)) return Count{38, "CIRUGIAS GRUPO 11-13"};
    if (between(19, 24)) return Count{39, "CIRUGIAS GRUPO 20-23"};
    return std::nullopt;
  }
  if (v > Decimal::whole(1)) return Count{36, "CIRUGIAS GRUPO 2-6"};
  return std::nullopt;
}

// The rules before the surgery rule (1 to 17) and after the group lines (20
// to 25), in their order: the count of the first that takes the line.
inline std::optional<Count> first_rule(const SummaryInput& l, bool after_surgery) {
  using C = std::optional<Count>;
  if (!after_surgery) {
    if (summary_code_is(l, {"993102", "993103", "993104", "993106", "993120", "993121", "993122", "993123", "993124",
                            "993125", "993130", "993131", "993501", "993502", "993503", "993504", "993505", "993506",
                            "993507", "993508", "993509", "993510", "993512", "993513", "993520", "993521", "993522",
                            "995199", "XX0010", "XX0011"}))
      return C{{1, "DOSIS DE BIOLOGICO APLICADAS"}};
    const bool control =
        l.short_list ? summary_code_is(l, {"890205", "890305"})
                     : summary_code_is(l, {"890205", "890305", "89020501", "89020502", "89020503", "89020504",
                                           "89020505", "89030501", "89030502", "89030503", "861801", "861203",
                                           "697100", "977100", "950601"});
    if (control)
      return l.purpose == 4 || l.purpose == 6 ? C{{2, "CONTROLES DE ENFERMERIA PRENATAL / CRECI DESARROLLO"}}
                                              : C{{3, "OTROS CONTROLES DE ENFERMERIA"}};
    if (summary_code_is(l, {"892901", "898001"})) return C{{4, "CITOLOGIAS CERVICOVAGINALES TOMADAS"}};
    if (summary_code_is(l, {"890201", "890301"})) return C{{5, "CONSULTA DE MEDICINA GENERAL"}};
    if (summary_code_is(l, {"890701"})) return C{{6, "CONSULTA DE URGENCIAS GENERAL"}};
    if (l.unit == 2 && (summary_code_is(l, {"890202", "890302", "89020201", "89020202", "89020203"}) ||
                        summary_between(l, "890215", "890297") || summary_between(l, "890315", "890397")))
      return C{{7, "CONSULTA DE MEDICINA ESPECIALIZADA"}};
    if (l.unit != 2 && (summary_code_is(l, {"890202", "890302", "890402", "890702", "89020201", "89020202",
                                            "89020203"}) ||
                        summary_between(l, "890415", "890497")))
      return C{{8, "CONSULTA DE MEDICINA ESPECIALIZADA URGENCIAS"}};
    if (summary_code_is(l, {"890207", "890208", "890212", "890306", "890307", "890308", "890312", "890406", "890408"}))
      return C{{9, "OTRAS CONSULTAS PSICOLGIA NUTRIC OPTOMET OTROS"}};
    if (summary_code_is(l, {"890203", "890703"})) return C{{10, "CONSULTAS DE ODONTOLOGIA"}};
    if (summary_code_is(l, {"890303", "89030301"})) return C{{11, "NRO DE SESIONES DE ODONTOLOGIA"}};
    if (summary_code_is(l, {"997101", "997102"})) return C{{13, "SELLANTES APLICADOS DE ODONTOLOGIA"}};
    if (summary_code_is(l, {"212103", "232100", "232101", "232102", "232104", "232105", "232200", "232101-1",
                            "232102-1", "232103-1"}))
      return C{{14, "SUPERFICIES OBTURADAS"}};
    if (summary_code_is(l, {"230100", "230101", "230102", "230200", "230201", "230202", "231100", "231200", "231300",
                            "231301", "231302", "231400"}))
      return C{{15, "EXODONCIAS"}};
    if (summary_code_is(l, {"721001", "721002", "732201", "735300", "735301", "735910", "735930", "735931", "735980"}))
      return C{{16, "PARTOS VAGINALES"}};
    if (summary_code_is(l, {"740001", "740100", "740200", "740300"})) return C{{17, "PARTOS POR CESAREA"}};
    if (summary_code_is(l, {"S11204", "S20000", "S20001", "S20100"})) return C{{23, "PACIENTES EN OBSERVACION"}};
    if (summary_begins(l, {"S1", "10", "11", "12", "5D", "7D"})) return C{{18, "TOTAL DE EGRESOS"}};
    return std::nullopt;
  }
  if (!summary_code_is(l, {"912001", "912002", "912003", "912004", "912005"}) &&
      (summary_begins(l, {"90", "91"}) || summary_code_is(l, {"890881", "898003", "898101", "898201", "898221",
                                                              "898241", "XX0012", "XX0015", "XX0023", "XX0994"})))
    return C{{40, "EXAMENES DE LABORATORIO"}};
  if (summary_begins(l, {"87", "88"}) || summary_code_is(l, {"S44100"})) return C{{41, "NUMERO DE IMAGENES"}};
  if (summary_code_is(l, {"890213", "890313", "939400", "939403"})) return C{{42, "NUMERO DE TERAPIAS RESPIRATORIAS"}};
  if (summary_code_is(l, {"931000", "931001"})) return C{{43, "NUMERO DE TERAPIAS FISICAS"}};
  if (summary_code_is(l, {"890211", "890214", "890314", "937000", "937101", "937200", "937300", "937400", "938300",
                          "938302"}))
    return C{{44, "NUMERO DE  OTRAS TERAPIAS"}};
  if (summary_code_is(l, {"890101", "890114"})) return C{{45, "NUMERO DE VISITAS DOMICILIARIAS PIC"}};
  return std::nullopt;
}

// The counts of one summed line: none, one, or for a surgery line 35 and at
// most one more.
inline std::vector<Count> summary_lines(const SummaryInput& l, const TariffLookup& tariff) {
  std::vector<Count> counts;
  if (std::optional<Count> c = first_rule(l, false)) {
    counts.push_back(*c);
    return counts;
  }
  if (l.voucher_class == '1') {
    counts.push_back({35, "TOTAL DE CIRUGIAS REALIZADAS", true});
    if (std::optional<Count> g = surgical_group(tariff(l.code.substr(0, 12)))) {
      counts.push_back(*g);
      return counts;
    }
  }
  if (std::optional<Count> c = first_rule(l, true)) counts.push_back(*c);
  return counts;
}

}  // namespace ips::production
