// The FURIPS export's parts (furips-flat-export): the run opens the files of
// the export once and hands them to the claim line, which writes one
// FURIPS1 line per claim, and to the service lines, which gather the claim's
// invoice services in the work file and write them as FURIPS2 lines.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::furips_export {

// The files of one run, open for its whole length (the work file is emptied
// and refilled for each invoice).
struct Files {
  File& claims;       // ARCHIVO-FURIPS
  File& vehicles;     // ARCHIVO-CARROS
  File& parties;      // ARCHIVO-TERCEROS
  File& patients;     // ARCHIVO-PACIENTES
  File& articles;     // MAESTRO-ARTICULOS
  File& tariffs;      // ARCHIVO-TABLAS
  File& professionals;  // ARCHIVO-PROFESIONALES
  File& lots;         // ARCHIVO-LOTE-FARM
  File& work;         // ARCHIVO-TEMPORAL-FURIPS
  File& furips1;      // the claim lines
  File& furips2;      // the service lines
};

// What the claim line gives the service lines of its invoice: the invoice
// number as the line shows it (the prefix and the number without leading
// zeros, 7) and the claim's number in the run (without leading zeros, 6).
struct Claim {
  std::string invoice;
  std::string number;
};

// The claim line of the claim in files.claims.rec (the claim just read by its
// invoice key), the run's `count`-th claim, for the provider of
// habilitation code `provider` (12 characters): built, squeezed and written.
Claim write_claim_line(Files& files, const std::string& provider, long long count);

// The FURIPS2 lines of one invoice: the work file emptied, the invoice's
// valued voucher lines gathered into it, then read back into lines.
// `article_code_client`: the company is one of furips-article-code-clients.
void write_service_lines(Request& req, Files& files, std::string_view invoice, const Claim& claim,
                         bool article_code_client);

// ---- the value forms of the lines ---------------------------------------------

// The digits of a field without leading zeros, blank-padded on the left to
// the field's width; all blank for zero.
std::string number_form(std::string_view digits);
// A stored YYYYMMDD as DD/MM/YYYY; blank (10) when the month is zero or blank.
std::string date_form(std::string_view yyyymmdd);
// A stored HHMM as HH:MM, the second digit of each made a digit.
std::string time_form(std::string_view hhmm);
// Every blank and NUL removed, the rest kept in order, blank-padded to `length`.
std::string squeezed(std::string_view text, size_t length);
// Every character of `set` in `text` made a blank.
void blank_out(std::string& text, std::string_view set);

// The fee code of a surgery charge: the five digits of the fee line's table
// (2 the surgeon, 3 the assistant, 4 the anaesthetist, 5 the surgical
// materials, 6 the operating room) for the surgical group, or "" when the
// table has none for it.
std::string_view fee_code(int line, int group);

}  // namespace ips::furips_export
