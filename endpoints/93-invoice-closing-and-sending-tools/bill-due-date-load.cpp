// bill-due-date-load: the due dates of "CARTERAFECHA.CSV" in the flat-file
// folder written into the invoice headers.  Each line, upper-cased, gives
// five comma-separated fields: the invoice identifier (its letters P, G, C,
// X blanked, the rest read as a number of which the last six digits of the
// integer part are the invoice number), the amount (which only chooses the
// prefix letter: "X" for the three number and amount pairs of the table,
// "Z" for every other), two fields not read and the due date DD/MM/YYYY.
// A day 30 or 31 is stored as 28.  An invoice not on file is listed
// ("LLAVE-NUM"); a due date that is no date is listed with it ("FECHA") and
// nothing is written for its line.
#include "frame/csv.h"
#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-numeracion.h"
#include "records/plano-car.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace n = rec::numeracion;

struct XPair {
  long long number;
  long long cents;
};
constexpr XPair kXPairs[] = {{128325, 186400000}, {216096, 8330000}, {218090, 11250000}};

std::string invoice_key(const csv::Fields& f) {
  std::string id = f.text(1, 7);
  for (char& c : id)
    if (c == 'P' || c == 'G' || c == 'C' || c == 'X') c = ' ';
  long long number = text_to_number(id).to_int();
  if (number < 0) number = -number;
  number %= 1000000;
  const Decimal amount = kept_in(text_to_number(f.text(2, 16)), 14, 2);
  char prefix = 'Z';
  for (const XPair& p : kXPairs)
    if (p.number == number && amount == Decimal(p.cents, 2)) prefix = 'X';
  return std::string(1, prefix) + digits(number, 6);
}

void work(Request& req) {
  File plano(req, rec::PLANO_CAR, file_in_folder(Request::flat_file_folder(), "CARTERAFECHA.CSV"));
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  plano.open_input();
  headers.open_io();
  req.line("{\"FACTURAS\":[");
  std::string line;
  while (plano.read_line(&line)) {
    const csv::Fields f(upper_ascii(fit(line, 277)), 5);
    const std::string key = invoice_key(f);
    const std::string due = f.text(5, 10);
    std::string date = due.substr(6, 4) + due.substr(3, 2) + due.substr(0, 2);
    if (!dates::valid_date(date)) {
      req.line("{\"LLAVE-NUM\":\"" + key + "\",\"FECHA\":\"" + due + "\"},");
      continue;
    }
    if (!headers.read_by_key(key)) {
      req.line("{\"LLAVE-NUM\":\"" + key + "\"},");
      continue;
    }
    if (date.substr(6, 2) == "30" || date.substr(6, 2) == "31") date.replace(6, 2, "28");
    headers.rec.put(n::FECHA_1439, date);
    headers.rewrite_must();
    req.commit_writes();  // a later failure leaves its new due date
  }
  req.line("{\"LLAVE_NUM\":\"\"}]}");
  headers.close();
  plano.close();
  req.end_list();
}

const Endpoint kBillDueDateLoad{"bill-due-date-load",
                                {kSessionKey, kCompanyDir, kPathPiece},
                                frames::kSessionEqualCompanyDescribed,
                                work,
                                {&rec::PLANO_CAR, &rec::ARCHIVO_NUMERACION},
                                {answers::kList},
                                "Loads invoice due dates from \"CARTERAFECHA.CSV\" of the flat-file folder"};
}  // namespace

IPS_MODULE(kBillDueDateLoad)
