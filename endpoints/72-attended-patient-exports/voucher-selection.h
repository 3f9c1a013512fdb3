// The voucher selection of the attended-patient exports: the request's
// selectors and switches applied to one voucher in their order, the first
// that fails dropping it.  On the way the voucher in hand (never written
// back) takes its invoice's cost centre when it has none and a cost-centre
// selector asks for one, a pregnancy state that is not a digit reads "0", a
// surgery voucher's first line is split among its team, the professionals
// are set for the professional mode (the placeholder 1122331122 matches no
// selector), and with a professional asked for, a surgery voucher keeps only
// that professional's lines.
//
// An invoice header that is not on file counts with blank cost centre and
// contract (the contract selector then drops the voucher), never with the
// values of an earlier header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "endpoints/72-attended-patient-exports/attended-patient-rules.h"
#include "frame/frame.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"

namespace ips::attended {

inline constexpr long long kPlaceholderProfessional = 1122331122LL;

// The request's selectors and switches that a voucher meets (the names of
// the request items; a selector of asterisks, 99, or "9999" and blanks for
// the contract, places no restriction, and a switch acts only on its value).
struct Selectors {
  std::string invoice = "*";                    // 7
  std::string reinvoice = " ";                  // "S" / "N"
  std::string branch = "**";
  std::string voucher_class = "*";
  std::string class_zero = " ";                 // "N": no class 0 with class "*"
  std::string vat = " ";                        // "S": only with VAT
  std::string accident = " ";                   // "S": class 3 only with accident data
  long long purpose = 99;
  std::string cause = "**";
  std::string specialty = "***";                // "12*": the first two
  std::string prefix = "*";
  std::string care_unit = "**";                 // "1*": the first one
  std::string operator_code = "****";           // "ABC*": the first three
  std::string contract = "9999                ";  // 20
  std::string cost_centre = "****";             // "01**": the first two
  std::string pregnancy = " ";                  // "S": states 1 to 3
  std::string diagnosis = " ";                  // "S": classes 1, 5, 7 only with one
  long long professional_mode = 0;              // 1 or 2
  long long professional = 99;
  long long payer = 99;
  std::string payer_group = "**";
};

namespace selection {
// A code selector whose tail is asterisks compares its leading characters.
inline bool code_passes(std::string_view selector, std::string_view value, size_t compared_when_starred) {
  if (selector.find_first_not_of('*') == std::string_view::npos) return true;
  const size_t n = selector.size() > compared_when_starred && selector[compared_when_starred] == '*'
                       ? compared_when_starred
                       : selector.size();
  return selector.substr(0, n) == value.substr(0, n);
}
}  // namespace selection

// The request items of the attended-patient exports from the invoice
// selector to the country selector, in their order.
inline std::vector<Item> selection_items() {
  return {{"invoice-selector", 7},
          {"first-date", 8},
          {"last-date", 8},
          {"reinvoice-switch", 1},
          {"branch-selector", 2},
          {"class-selector", 1},
          {"class-zero-switch", 1},
          {"vat-switch", 1},
          {"accident-data-switch", 1},
          {"purpose-selector", 2, true},
          {"cause-selector", 2},
          {"specialty-selector", 3},
          {"invoice-prefix-selector", 1},
          {"care-unit-selector", 2},
          {"operator-selector", 4},
          {"contract-selector", 20},
          {"cost-centre-selector", 4},
          {"pregnancy-switch", 1},
          {"diagnosis-switch", 1},
          {"professional-mode", 1, true},
          {"professional-selector", 10, true},
          {"payer-selector", 10, true},
          {"payer-group-selector", 2},
          {"row-key-choice", 1},
          {"specialty-switch", 1},
          {"line-group-selector", 2},
          {"line-code-selector", 15},
          {"procedure-selector-a", 2},
          {"procedure-selector-b", 1},
          {"line-detail-switch", 1},
          {"affiliation-type-selector", 1},
          {"country-selector", 3}};
}

// The selectors and switches of a request of those items.
inline Selectors selectors_of(const Request& r) {
  Selectors sel;
  sel.invoice = std::string(r.item("invoice-selector"));
  sel.reinvoice = std::string(r.item("reinvoice-switch"));
  sel.branch = std::string(r.item("branch-selector"));
  sel.voucher_class = std::string(r.item("class-selector"));
  sel.class_zero = std::string(r.item("class-zero-switch"));
  sel.vat = std::string(r.item("vat-switch"));
  sel.accident = std::string(r.item("accident-data-switch"));
  sel.purpose = r.item_number("purpose-selector");
  sel.cause = std::string(r.item("cause-selector"));
  sel.specialty = std::string(r.item("specialty-selector"));
  sel.prefix = std::string(r.item("invoice-prefix-selector"));
  sel.care_unit = std::string(r.item("care-unit-selector"));
  sel.operator_code = std::string(r.item("operator-selector"));
  sel.contract = std::string(r.item("contract-selector"));
  sel.cost_centre = std::string(r.item("cost-centre-selector"));
  sel.pregnancy = std::string(r.item("pregnancy-switch"));
  sel.diagnosis = std::string(r.item("diagnosis-switch"));
  sel.professional_mode = r.item_number("professional-mode");
  sel.professional = r.item_number("professional-selector");
  sel.payer = r.item_number("payer-selector");
  sel.payer_group = std::string(r.item("payer-group-selector"));
  return sel;
}

// Whether voucher `v` is reported; `numeracion` and `terceros` are open for
// input; `company_class` is the company record's class (offset 297).
inline bool selected(const Selectors& s, Record& v, File& numeracion, File& terceros, char company_class) {
  namespace fs = rec::factura_servicios;
  using selection::code_passes;
  const char klass = v.get(fs::CL)[0];
  if (v.get(fs::FACTURA) == "A999999") return false;
  if (s.invoice[0] != '*' && v.get(fs::PREFIJO)[0] != s.invoice[0]) return false;
  const Decimal reinvoice = v.num(fs::REFACTURA_CON_SIGNO);
  if (s.reinvoice == "S" && reinvoice.is_zero()) return false;
  if (s.reinvoice == "N" && reinvoice > Decimal()) return false;
  if (s.branch != "**" && s.branch != v.get(fs::SUC)) return false;
  if (s.voucher_class != "*" && s.voucher_class[0] != klass) return false;
  if (s.voucher_class == "*" && s.class_zero == "N" && klass == '0') return false;
  if (s.vat == "S" && v.num(fs::VLR_IVA).is_zero()) return false;
  if (s.accident == "S" && klass == '3' && is_blank(v.bytes(17043, 282))) return false;
  if (s.purpose != 99 && v.whole(fs::FINALID_ESTAD) != s.purpose) return false;
  if (s.cause != "**" && s.cause != v.get(fs::CAUSA_ESTAD)) return false;
  if (!code_passes(s.specialty, v.get(fs::ESPEC_ELAB), 2)) return false;
  if (s.prefix != "*" && s.prefix != v.get(fs::PREFIJO)) return false;
  if (!code_passes(s.care_unit, v.get(fs::UNSERV), 1)) return false;
  if (!code_passes(s.operator_code, v.get(fs::OPER_ELAB), 3)) return false;

  // The invoice header: its cost centre and contract (none on file: blank).
  std::string header_cost(4, ' '), contract(20, ' ');
  if (numeracion.read_by_key(v.get(fs::FACTURA))) {
    header_cost = numeracion.rec.str(rec::numeracion::COSTO_NUM);
    contract = numeracion.rec.str(rec::numeracion::CONTRATO_NUM);
  }
  const std::string asked = fit(s.contract, 20);
  if (asked != "9999                " && asked != contract) return false;
  if (s.cost_centre != "****") {
    if (header_cost != "    " && header_cost != "0000" && v.get(fs::COSTO) == "0000") v.put(fs::COSTO, header_cost);
    if (!code_passes(s.cost_centre, v.get(fs::COSTO), 2)) return false;
  }
  const char pregnancy = v.get(fs::EMBAR_ESTAD)[0];
  if (pregnancy < '0' || pregnancy > '9') v.put(fs::EMBAR_ESTAD, "0");
  if (s.pregnancy == "S" && !one_of(v.get(fs::EMBAR_ESTAD)[0], "123")) return false;
  if (s.diagnosis == "S" && one_of(klass, "157") && is_blank(v.get(fs::TABLA_DIAG_ESTAD))) return false;
  if (klass == '1' && v.num(fs::VLR(1)) > Decimal()) surgery_fee_split(v);

  if (s.professional_mode == 2) {
    v.put(fs::MED_OTR, v.get(fs::REMITE));
  } else if (klass == '1') {
    v.set(fs::MED_OTR, kPlaceholderProfessional);
  } else {
    for (const Field& f : {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE, fs::MED_INS}) v.set(f, kPlaceholderProfessional);
  }
  if (klass == '1' && s.professional_mode == 1 && s.professional != 99) {
    for (const FeeShare& share : kFeeShares)
      if (v.whole(share.professional) != s.professional) v.set(fs::VLR(share.line), Decimal(0, 2));
    v.set(fs::VLR(5), Decimal(0, 2));
    v.set(fs::VLR(kRestLine), Decimal(0, 2));
    for (const FeeShare& share : kFeeShares)
      if (v.whole(share.professional) == 0 && v.num(fs::VLR(share.line)).is_zero())
        v.set(share.professional, kPlaceholderProfessional);
  }
  if (s.professional != 99) {
    bool any = false;
    for (const Field& f : {fs::MED_OTR, fs::MED_CIR, fs::MED_AYU, fs::MED_ANE})
      if (v.whole(f) == s.professional) any = true;
    if (!any) return false;
  }
  if (s.payer != 99 && v.whole(fs::NIT) != s.payer) return false;
  if (s.payer_group != "**") {
    std::optional<std::string> group;
    if (terceros.read_by_key(v.get(fs::NIT))) group = terceros.rec.str(rec::terceros::GRUPO);
    if (payer_group(group, company_class) != s.payer_group) return false;
  }
  return true;
}

}  // namespace ips::attended
