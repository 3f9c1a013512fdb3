// invoice-service-digest: the billed articles and procedures of one invoice,
// summed.  The invoice's vouchers in the eight class files (class filter "*"
// every class but 1, else the class asked for) give their lines 1 to 30: a
// line with a quantity is collected (with switch 7 "N" not when its value is
// zero; class 4 with switch 6 "S" only its "S1" codes), its value prorated
// by the voucher's deduction, named from the article master (class 0) or the
// procedure catalogue, and summed in the first work file by its summary key
// (the voucher date with switches 8 and 9 "S", the service unit with switch
// 8 "S", the class, the name, the code, the warehouse with switch 10 "S").
// The second work file regroups those records by folio, a new folio for
// each service unit in key order.  The answer is the list "RESPUESTA", one
// element a folio record with its quantity, value and unit value, and, for
// the class filter "0", the invoice header takes the digest stamp (date,
// hour and minute, operator) that invoice-tariff-check answers.
//
// The work files are named by the operator and the time, as always, made
// the request's own by a suffix, and removed at the end.  Where a voucher's
// lines sum to zero the deduction is not prorated (ratio zero), where a
// folio's quantity is zero its unit value is zero, and a procedure missing
// from the catalogue has a blank account code.
#include <string>

#include "endpoints/87-invoice-tariff-checks-and-service-transfers/tariff-check-frame.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-resumen-servicios.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace a = rec::maesart;
namespace c = rec::cups;
namespace t1 = rec::temporal1_resumen_servicios;
namespace t2 = rec::temporal2_resumen_servicios;

constexpr const char* kIdentifier = "invoice-service-digest";
constexpr const char* kListIdentifier = "invoice-tariff-check";

struct Switches {
  std::string klass;
  bool s1_only, skip_zero_values, by_unit, by_date, by_warehouse, no_accounts;
  explicit Switches(const Request& req)
      : klass(req.item("class-filter")),
        s1_only(req.item("switch-6") == "S"),
        skip_zero_values(req.item("switch-7") == "N"),
        by_unit(req.item("switch-8") == "S"),
        by_date(by_unit && req.item("switch-9") == "S"),
        by_warehouse(req.item("switch-10") == "S"),
        no_accounts(req.item("switch-12") == "N") {}
  bool takes(std::string_view voucher_class) const {
    return klass == "*" ? voucher_class != "1" : voucher_class == klass;
  }
};

// (line sum - deduction) / line sum, to five decimals cut, then rounded to
// four; 1 without a deduction, 0 when the lines sum to zero.
Decimal proration_ratio(const Record& v) {
  const Decimal deduction = v.num(fs::VALOR_DES_CON_SIGNO);
  if (!(deduction > Decimal())) return Decimal(10000, 4);
  Decimal sum;
  for (int i = 1; i <= fs::kItemLines; ++i) sum = sum + v.num(fs::VLR(i));
  sum = kept_in(sum, 13, 2);
  if (sum.is_zero()) return Decimal(0, 4);
  return kept_in(Decimal::divide(sum - deduction, sum, 5).rounded(4), 7, 4);
}

struct Named {
  std::string name, reference, account;
};

class Digest {
 public:
  Digest(Request& req, const Switches& sw)
      : req_(req),
        sw_(sw),
        articles_(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups_(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name)),
        summary_(req, rec::ARCHIVO_TEMPORAL1_RESUMEN_SERVICIOS,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", req.item("operator"),
                                              req.now14(), ".TEM")),
        folios_(req, rec::ARCHIVO_TEMPORAL2_RESUMEN_SERVICIOS, NameField(100, summary_.name)) {
    articles_.error_detail = "invoice-tariff-check-TARIF";
    cups_.error_detail = "invoice-tariff-check-CUPS";
    summary_.error_detail = folios_.error_detail = "invoice-tariff-check-PLANO";
    summary_.remove_at_end = folios_.remove_at_end = true;
    folios_.name.replace_first(".TEM", ".TMP");
    const std::string_view selector = req.company().get(rec::usuarios::TIPO_EMPRESA);
    account_ = one_of(selector, {"1", "3"})   ? &c::CTA_CONTAB_1
               : selector == "2"              ? &c::CTA_CONTAB_2
               : one_of(selector, {"4", "6"}) ? &c::CTA_CONTAB_3
                                              : nullptr;
  }

  void open_masters() {
    articles_.open_input();
    cups_.open_input();
  }

  void create_summary() {
    summary_.open_output();
    summary_.close();
    summary_.open_io();
  }

  void voucher(const Record& v) {
    if (!sw_.takes(v.get(fs::CL))) return;
    const Decimal ratio = proration_ratio(v);
    for (int i = 1; i <= fs::kItemLines; ++i) {
      const bool zero_line = v.num(fs::VLR(i)).is_zero() && sw_.skip_zero_values;
      if (!v.num(fs::CANT(i)).is_zero() && !zero_line) collect(v, i, ratio);
    }
  }

  // The folio records and the list; false when nothing was collected.
  void answer() {
    articles_.close();
    cups_.close();
    folios_.open_output();
    folios_.close();
    folios_.open_io();
    summary_.rec.initialize();
    if (!summary_.start(0, Relation::GreaterEqual)) req_.fail_kq1("08", kListIdentifier);
    JsonList list = JsonList::opened_with(req_, "{\"RESPUESTA\":[", {.close_on_same_line = true});
    regroup();
    folios_.close();
    folios_.open_input();
    folios_.rec.initialize();
    folios_.rec.put(t2::FOLIO, "  000000");
    if (!folios_.start(0, Relation::GreaterEqual)) req_.fail_kq1("08", kListIdentifier);
    while (folios_.next()) list.add_line(element(&folios_.rec, ','));
    list.close_line(element(nullptr, ' '));
    summary_.close();
    folios_.close();
  }

 private:
  Named name_of(const Record& v, int i) {
    const std::string code = v.str(fs::ART(i));
    if (v.get(fs::CL) == "0") {
      if (articles_.read_by_key("0" + code))
        return {articles_.rec.str(a::ART_DESCRIPCION), articles_.rec.str(a::ART_REFERENCIA),
                articles_.rec.str(a::ART_CUENTA)};
      if (cups_.read_by_key(fit(code.substr(0, 6), 12))) return catalogue_name();
      return {fit(code, 50), "", ""};
    }
    if (cups_.read_by_key(code.substr(0, 12))) return catalogue_name();
    return {fit(code.substr(0, 12), 50), "", ""};
  }
  Named catalogue_name() const {
    return {std::string(cups_.rec.get(c::DESCRIP).substr(0, 50)), "", account_ ? cups_.rec.str(*account_) : ""};
  }

  void collect(const Record& v, int i, const Decimal& ratio) {
    const Decimal value = kept_in((v.num(fs::VLR(i)) * ratio).rounded(2), 14, 2);
    const Named named = name_of(v, i);
    std::string name = fit(named.name, 50);
    const bool class4 = v.get(fs::CL) == "4";
    if (class4) name.replace(21, 9, " " + v.str(fs::FECHA));
    if (class4 && sw_.s1_only && v.get(fs::ART(i)).substr(0, 2) != "S1") return;

    Record s(rec::ARCHIVO_TEMPORAL1_RESUMEN_SERVICIOS);
    s.initialize();
    if (sw_.by_unit) {
      if (sw_.by_date) s.put(t1::FECHA, v.get(fs::FECHA));
      s.put(t1::UNIDAD, v.get(fs::UNSERV));
    }
    s.put(t1::CL, v.get(fs::CL));
    s.put(t1::DESCRIP, name);
    s.put(t1::COD, v.get(fs::ART(i)));
    if (sw_.by_warehouse) s.put(t1::ALM, v.get(fs::ALM(i)));
    s.put(t1::REF, named.reference);
    summary_.rec = s;
    if (!summary_.read()) {
      s.put(t1::CTA, named.account);
      s.set(t1::CANT, v.num(fs::CANT(i)));
      s.set(t1::VLR, value);
      summary_.rec = s;
      summary_.write_must();
      return;
    }
    Record& r = summary_.rec;
    r.set(t1::CANT, r.num(t1::CANT) + v.num(fs::CANT(i)));
    r.set(t1::VLR, r.num(t1::VLR) + value);
    if (r.num(t1::VLR).is_zero()) {
      summary_.erase_must();
    } else {
      summary_.rewrite_must();
    }
  }

  void regroup() {
    std::string unit(2, ' ');
    long long folio = 0;
    while (summary_.next()) {
      const Record& s = summary_.rec;
      if (s.get(t1::UNIDAD) != unit) {
        ++folio;
        unit = s.str(t1::UNIDAD);
      }
      folios_.rec.initialize();
      folios_.rec.put(t2::FOLIO, "  " + digits(folio, 6));
      folios_.rec.put(t2::RESTO_LLAVE, s.get(t1::RESTO_LLAVE));
      if (!folios_.read()) {
        folios_.rec.put(t2::FECHA, s.get(t1::FECHA));
        folios_.rec.put(t2::REF, s.get(t1::REF));
        folios_.rec.set(t2::CANT, s.num(t1::CANT));
        folios_.rec.set(t2::VLR, s.num(t1::VLR));
        folios_.rec.put(t2::CTA, s.get(t1::CTA));
        folios_.write_must();
      } else {
        folios_.rec.set(t2::CANT, folios_.rec.num(t2::CANT) + s.num(t1::CANT));
        folios_.rec.set(t2::VLR, folios_.rec.num(t2::VLR) + s.num(t1::VLR));
        folios_.rewrite_must();
      }
    }
  }

  // Twelve integer positions, the decimals and the sign; zero is blank.
  static std::string amount(const Decimal& v) {
    return edited_amount(v, 12) + (v.negative() && !v.is_zero() ? "-" : " ");
  }

  // One list element of a folio record (nullptr: the closing element).
  std::string element(const Record* f, char separator) const {
    auto slot = [&](const Field& field) { return f ? f->str(field) : std::string(field.width, ' '); };
    auto edited = [&](const Decimal& v) { return f ? amount(v) : std::string(16, ' '); };
    Decimal unit_value;
    if (f && !f->num(t2::CANT).is_zero())
      unit_value = kept_in(Decimal::divide(f->num(t2::VLR), f->num(t2::CANT), 2), 14, 2);
    std::string e = "{\"FOLIO\":\"" + slot(t2::FOLIO) + "\",\"UNIDAD\":      \"" + slot(t2::UNIDAD) +
                    "\",\"CL\":          \"" + slot(t2::CL) + "\",\"DESCRIP\":     \"" + slot(t2::DESCRIP) +
                    "\",\"COD\":         \"" + slot(t2::COD) + "\",\"ALM\":         \"" + slot(t2::ALM) +
                    "\",\"FECHA\":       \"" + slot(t2::FECHA) + "\",\"REF\":         \"" + slot(t2::REF) +
                    "\",\"CANT\":        \"" + edited(f ? f->num(t2::CANT) : Decimal()) + "\",\"VLR\":\"" +
                    edited(f ? f->num(t2::VLR) : Decimal()) + "\",\"UNIVLR\":\"" + edited(unit_value) +
                    "\",\"CTA\":         \"" + (sw_.no_accounts ? std::string(11, ' ') : slot(t2::CTA)) + "\"}" +
                    separator;
    replace_all(e, '\0', ' ');
    return e;
  }

  Request& req_;
  const Switches& sw_;
  File articles_, cups_, summary_, folios_;
  const Field* account_ = nullptr;
};

// The digest stamp: the header read again for update, its 16 stamp
// characters changed and rewritten through that handle.
void stamp(Request& req, std::string_view invoice) {
  File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  headers.error_detail = "invoice-tariff-check-NUM";
  headers.open_io();
  if (!headers.read_by_key(invoice)) headers.check(headers.status());
  headers.rec.put(at(698, 16), req.date() + req.time().substr(0, 4) + std::string(req.item("operator")));
  headers.rewrite_must();
  headers.close();
}

void work(Request& req) {
  const Switches sw(req);
  const std::string invoice(req.item("invoice-key"));
  Digest digest(req, sw);
  digest.open_masters();
  {
    File headers(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
    headers.error_detail = "invoice-tariff-check-NUM";
    headers.open_input();
    if (!headers.read_by_key(invoice)) req.fail_kq1("01");
    headers.close();
  }
  digest.create_summary();
  bool found = false;
  for (char digit = '0'; digit <= '7'; ++digit) {
    File vouchers(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
    vouchers.error_detail = "invoice-tariff-check-FACT";
    vouchers.open_input();
    vouchers.rec.put(fs::FACTURA, invoice);
    if (!vouchers.start(3, Relation::Equal)) {
      if (!found && digit == '7') req.fail_kq1("08");
      continue;
    }
    found = true;
    while (vouchers.next() && vouchers.rec.get(fs::FACTURA) == invoice) digest.voucher(vouchers.rec);
  }
  digest.answer();
  if (sw.klass == "0") stamp(req, invoice);
  req.set_cnv("statuscode", "00");
  req.set_cnv("programa-id", kListIdentifier);
  req.send(frame_pages::kListPage);
}

const Endpoint kInvoiceServiceDigest{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"invoice-key", 7}, {"class-filter", 1}, {"switch-6", 1},
     {"switch-7", 1}, {"switch-8", 1}, {"switch-9", 1}, {"switch-10", 1}, {"operator", 4}, {"switch-12", 1}},
    tariff_check::kFrame,
    work,
    {&rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS,
     &rec::ARCHIVO_TEMPORAL1_RESUMEN_SERVICIOS, &rec::ARCHIVO_TEMPORAL2_RESUMEN_SERVICIOS},
    {answers::kList},
    "Summarises the billed services of one invoice in folios"};

}  // namespace

IPS_MODULE(kInvoiceServiceDigest)
