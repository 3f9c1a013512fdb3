// voucher-entry-support: what its twenty options share.  The request's 22
// items, the option handlers (one source each, by subject), the edited
// numbers of the answers and the procedure object that two options answer.
//
// Every answer line is one JSON text of 1024 characters with plain double
// quotes; values go out at their fixed widths through the shared JSON value
// rule (a double quote or a control byte as a blank, a backslash as "/").
#pragma once

#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "frame/json.h"

namespace ips::entry {

inline constexpr const char* kIdentifier = "voucher-entry-support";

// The items after the session key, the company and the path piece.
inline constexpr Item kOption{"option", 1};
inline constexpr Item kVoucherKey{"voucher-key", 9};          // "1", "I", "J"; the authorization of "4"
inline constexpr Item kCode2{"code-2", 2};                    // tariff agreement "2", capitation group "H"
inline constexpr Item kThirdParty{"third-party", 10};         // "3"
inline constexpr Item kProfessional{"professional", 10};      // "5"
inline constexpr Item kCode15{"code-15", 15};                 // bar code "6", procedure "C", package "K"
inline constexpr Item kCode18{"code-18", 18};                 // article "7", procedure "8" and "F"
inline constexpr Item kPatient{"patient", 15};                // "8"
inline constexpr Item kAge{"age", 4};                         // "8": a unit letter and three digits
inline constexpr Item kInvoice{"invoice", 7};                 // "8"
inline constexpr Item kCode3{"code-3", 3};                    // tariff table "8", chronic condition "G"
inline constexpr Item kCode5{"code-5", 5};                    // warehouse location "9", diagnosis "E"
inline constexpr Item kInventoryGroup{"inventory-group", 3};  // "A"
inline constexpr Item kBatch{"batch", 9};                     // "B"
inline constexpr Item kSpecialty{"specialty", 3};             // "C"
inline constexpr Item kCostCentre{"cost-centre", 4};          // "D"
inline constexpr Item kOperator{"operator", 4};               // "I"
inline constexpr Item kNote{"note", 300};                     // "I"
inline constexpr Item kDate{"date", 8};                       // read by no option

// The line of the jobs that answer only that they were done.
inline constexpr std::string_view kDone = "\"PROCESO TERMINADO\"";

// ---- the options --------------------------------------------------------------
void care_statistics(Request& req);      // "1", and every code of no other option
void tariff_agreement(Request& req);     // "2"
void third_party(Request& req);          // "3"
void authorization(Request& req);        // "4"
void professional(Request& req);         // "5"
void bar_code(Request& req);             // "6"
void article(Request& req);              // "7"
void service_price(Request& req);        // "8"
void location(Request& req);             // "9"
void inventory_group(Request& req);      // "A"
void pharmacy_batch(Request& req);       // "B"
void specialty_check(Request& req);      // "C"
void cost_centre(Request& req);          // "D"
void diagnosis(Request& req);            // "E"
void procedure(Request& req);            // "F"
void chronic_condition(Request& req);    // "G"
void capitation_group(Request& req);     // "H"
void empty_voucher(Request& req);        // "I"
void invoice_month_check(Request& req);  // "J"
void care_package(Request& req);         // "K"

// ---- edited numbers -------------------------------------------------------------
// An amount in 15 characters: the whole part in 12 positions, leading zeros
// as blanks, ".", two decimals; no sign (a negative amount shows its
// absolute value); zero is 15 blanks.
std::string amount_15(const Decimal& v);

// ---- the procedure object of options "8" and "F" -------------------------------------
struct ProcedureObject {
  // From the tariff entry (blank in option "F").
  std::string descripcion, grser, monto, formaliq, incremen, codtab, cdser, llavetipo, codpaqint, codser;
  // From the procedure catalogue.
  std::string nivel, cis, ocultar, sexo, unidadedad, edadmin, edadmax, div2, division, diagn, copagomod, descripcup;
};
// The 495-character object.
std::string procedure_line(const ProcedureObject& p);

}  // namespace ips::entry
