// drug-price-report-file: the national drug-price file (SISMED layout) of a
// company for a period.  Run mode "2" scans the stock movements of the files
// that the named form fields "LIN-001" to "LIN-020" list (each a path below
// the data share: it begins with "\" and passes the checked path builder),
// keeps the movements that qualify, totals them per drug code and month (with
// the detail switch "S": per article, third party, drug code, lot and month)
// in a work file of the request's own, and writes the "|"-separated file
// "MED100MPRE" + end date + "NI" + "00" + tax number + ".TXT" into the export
// folder; it answers that name.  Any other run mode only checks that the file
// of item 5 opens and answers "PROCESO TERMINADO".
//
// The file of one company and end date is written by one request at a time
// (a hold on its name) under a name of its own and renamed when complete, so
// a reader never meets a partial file and a failed run leaves the earlier
// file as it was.
//
// A movement found on a work record always adds to it (the month is part of
// the key), the header counts the detail lines written, and each movement's
// lookups start from empty areas: a missing article is reported, not
// excluded, with a blank drug code; a lot on file gives its reference, no
// lot a blank one; a tolerated missing voucher a blank invoice.
#include <optional>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "frame/file_rename.h"
#include "frame/shared_lock.h"
#include "frame/work_names.h"
#include "endpoints/shared/billing-report-kit.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-temporal-sismed.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace w = rec::temporal_sismed;
namespace mv = rec::movinv;
namespace lf = rec::lote_farm;
namespace ma = rec::maesart;

constexpr const char* kIdentifier = "drug-price-report-file";
constexpr int kListPlaces = 20;

bool sale_class(std::string_view c) { return c == "20" || c == "12"; }
bool blank_or_low(std::string_view s) { return s.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos; }
bool names_no_lot(std::string_view lot) { return lot.find_first_not_of(std::string_view(" 0\0", 3)) == std::string::npos; }

// A movement file of the request: two backslashes, the server and share of
// the web configuration, then the path as it stands (no separator between).
NameField movement_file_name(const Request& req, std::string_view path) {
  NameField n = req.server_name(100);
  path = rtrim(path);
  if (path.empty() || path[0] != '\\' || !n.append_path_item(path)) n.refuse();
  return n;
}

struct Scan {
  Request& req;
  File& work;
  File& terceros;
  File& articulos;
  File& lotes;
  File facturas;
  bool facturas_open = false;
  int created = 0;  // work records created

  Scan(Request& r, File& wk, File& t, File& a, File& l)
      : req(r), work(wk), terceros(t), articulos(a), lotes(l),
        facturas(r, rec::FACTURA_SERVICIOS, voucher_class_file_name(r, '0')) {}

  std::string_view item(const char* name) const { return req.item(name); }
  bool detail() const { return item("detail-switch") == "S"; }
  std::string_view class1() const { return item("movement-class-1"); }

  enum class Outcome { Next, EndOfFile, Counts };

  // The movement scan of one list place.
  void file(std::string_view path) {
    File movimiento(req, rec::MOVIMIENTO_INVENT, movement_file_name(req, path));
    movimiento.open_input();
    Record& m = movimiento.rec;
    m.initialize();
    const long long party = req.item_number("third-party-filter");
    m.set(mv::NIT, party == 99 ? 0LL : party);
    if (movimiento.start(mv::kKeyNit, party == 99 ? Relation::Greater : Relation::Equal))
      while (movimiento.next()) {
        const Outcome o = qualify(m);
        if (o == Outcome::EndOfFile) break;
      }
    movimiento.close();
  }

  // Whether the movement counts; when it does, it is accumulated.
  Outcome qualify(Record& m) {
    const std::string klass(m.get(mv::COD_TRANS));
    const std::string article(m.get(mv::ARTICULO));
    if (!one_of(article.substr(1, 2), {"PO", "NP"})) return Outcome::Next;
    if (klass[0] == '0' || klass[0] == '8') return Outcome::Next;
    if (sale_class(klass) && m.num(mv::VLR_VENTA).is_zero()) return Outcome::Next;
    Record& a = articulos.rec;
    const bool article_found = articulos.read_by_key(article);
    if (!article_found) a.initialize();
    if (article_found && a.get(ma::ART_EXCLUIDO) == "S") return Outcome::Next;
    for (size_t i = 0; i < m.size(); ++i)
      if (m.data()[i] == ',') m.data()[i] = ' ';
    const long long party = m.whole(mv::NIT);
    if (party == 0) return Outcome::Next;
    const long long party_filter = req.item_number("third-party-filter");
    if (party_filter != 99 && party != party_filter) return Outcome::EndOfFile;
    if ((klass == "20" || klass == "2A") && m.get(mv::ALMACEN).substr(0, 2) == "CN") return Outcome::Next;
    if (!report::passes(item("article-class-filter"), "**", article.substr(16, 2))) return Outcome::Next;
    if (!report::passes(item("inventory-group-filter"), "***", article.substr(0, 3))) return Outcome::Next;
    const std::string party_code =
        terceros.read_by_key(m.get(mv::NIT)) ? terceros.rec.str(rec::terceros::VENDEDOR) : std::string(5, ' ');
    if (!report::passes(item("third-party-code-filter"), "*****", party_code)) return Outcome::Next;
    if (!report::passes(item("warehouse-filter"), "*****", m.get(mv::ALMACEN))) return Outcome::Next;
    const std::string date(m.get(mv::FECHA));
    if (date < item("start-date") || date > item("end-date")) return Outcome::Next;
    if (!report::passes(item("movement-code-filter"), "**", m.get(mv::TEXTO_171))) return Outcome::Next;
    if (party == req.company().whole(rec::usuarios::NIT)) return Outcome::Next;
    if (!one_of(klass, {item("movement-class-1"), item("movement-class-2"), item("movement-class-3"),
                        item("movement-class-4")}))
      return Outcome::Next;
    accumulate(m, klass, article, date);
    return Outcome::Counts;
  }

  // The first lot of the movement's article that it may have drawn on:
  // entered by then, not expired in the movement's month, with a drug code
  // and of the article's class.  Writes its code into the movement.
  void search_lot(Record& m, const std::string& article, const std::string& date) {
    Record& l = lotes.rec;
    l.initialize();
    l.put(lf::ARTICULO, article.substr(0, 16));
    if (!lotes.start(1, Relation::Equal, 16)) return;
    while (lotes.next()) {
      if (l.get(lf::ARTICULO).substr(0, 16) != std::string_view(article).substr(0, 16)) return;
      if (l.get(lf::FECHA) > std::string_view(date).substr(2, 6)) continue;
      if (l.get(lf::ANO_MES) < std::string_view(date).substr(0, 6)) continue;
      if (is_blank(l.get(lf::PRODUCTO))) continue;
      if (l.get(lf::ARTICULO).substr(16, 2) != std::string_view(article).substr(16, 2)) continue;
      m.put(mv::LOTE, l.get(lf::COD_LOTE));
      return;
    }
  }

  void accumulate(Record& m, const std::string& klass, const std::string& article, const std::string& date) {
    const std::string_view article_drug = articulos.rec.get(ma::ART_CODIGO_CUM).substr(0, 18);
    if (names_no_lot(m.get(mv::LOTE))) search_lot(m, article, date);
    std::string drug, lot_reference(20, ' ');
    if (names_no_lot(m.get(mv::LOTE))) {
      drug = is_blank(article_drug) ? "*ERROR SIN LOTE" : std::string(article_drug);
    } else if (lotes.read_by_key(m.get(mv::LOTE))) {
      drug = std::string(lotes.rec.get(lf::PRODUCTO)) + "   ";
      lot_reference = lotes.rec.str(lf::INVIMA);
    } else {
      drug = class1() == "20" && !is_blank(article_drug) ? std::string(article_drug) : "Lote no Existe";
    }

    // The movement's unit values, truncated to two decimals.
    const Decimal quantity = m.num(mv::CANTIDAD);
    auto unit = [&](const Decimal& v) {
      return quantity.is_zero() ? Decimal() : kept_in(Decimal::divide(v, quantity, 2), 14, 2);
    };
    const Decimal value_a = m.num(mv::VALOR), value_b = m.num(mv::VLR_VENTA);
    const Decimal unit_a = unit(value_a), unit_b = unit(value_b);

    std::string invoice(7, ' ');
    if (sale_class(klass)) invoice = voucher_invoice(m);

    Record& r = work.rec;
    auto fresh_key = [&] {
      r.initialize();
      if (detail()) {
        r.put(w::ARTICULO, article);
        if (class1()[0] != '2') r.put(w::NIT, m.get(mv::NIT));
        r.put(w::LOTE, m.get(mv::LOTE));
      }
      r.put(w::DROGA, drug);
      r.put(w::MES_LLAVE, date.substr(4, 2));
      r.put(w::MES, date.substr(4, 2));
    };
    fresh_key();
    const std::string document(m.get(mv::TIPO_DOC));
    auto add = [](const Decimal& a, const Decimal& b) { return kept_in(a + b, 14, 2); };
    auto extremes = [&](const Decimal& u, const Field& low_doc, const Field& high_doc, std::string_view doc) {
      if (u > r.num(w::VLR_MAXIMO)) {
        r.set(w::VLR_MAXIMO, u);
        r.put(high_doc, doc);
      }
      if (u < r.num(w::VLR_MINIMO)) {
        r.set(w::VLR_MINIMO, u);
        r.put(low_doc, doc);
      }
    };
    if (work.read(0)) {
      r.put(w::CLASE, klass);
      if (klass == "20") {
        r.set(w::CANTIDAD, add(r.num(w::CANTIDAD), quantity));
        r.set(w::VALOR, add(r.num(w::VALOR), value_b));
        extremes(unit_b, w::FACTURA_MINIMO, w::FACTURA_MAXIMO, invoice);
      } else if (klass == "12") {
        r.set(w::CANTIDAD, add(r.num(w::CANTIDAD), -quantity));
        r.set(w::VALOR, add(r.num(w::VALOR), -value_b));
      } else {
        r.set(w::CANTIDAD, add(r.num(w::CANTIDAD), quantity));
        r.set(w::VALOR, add(r.num(w::VALOR), value_a));
        extremes(unit_a, w::DOCUMENTO_MINIMO, w::DOCUMENTO_MAXIMO, document);
      }
      work.rewrite_must();
      return;
    }
    fresh_key();
    r.put(w::CLASE, klass);
    r.put(w::REFERENCIA_LOTE, lot_reference);
    if (klass == "20") {
      r.set(w::VLR_MINIMO, unit_b);
      r.set(w::VLR_MAXIMO, unit_b);
      r.set(w::CANTIDAD, quantity);
      r.set(w::VALOR, value_b);
    } else if (klass == "12") {
      r.set(w::CANTIDAD, kept_in(-quantity, 14, 2));
      r.set(w::VALOR, kept_in(-value_b, 14, 2));
    } else {
      r.set(w::VLR_MINIMO, unit_a);
      r.set(w::VLR_MAXIMO, unit_a);
      r.set(w::CANTIDAD, quantity);
      r.set(w::VALOR, value_a);
      r.put(w::DOCUMENTO_MINIMO, document);
      r.put(w::DOCUMENTO_MAXIMO, document);
    }
    if (sale_class(klass)) {
      r.put(w::FACTURA_MINIMO, invoice);
      r.put(w::FACTURA_MAXIMO, invoice);
    }
    work.write_must();
    ++created;
  }

  // The invoice of the voucher whose stock issue a sale movement records.
  std::string voucher_invoice(const Record& m) {
    if (!facturas_open) {
      facturas.open_input();
      facturas_open = true;
    }
    std::string branch(req.company().get(rec::usuarios::SUCURSAL));
    if (is_blank(branch)) branch = "00";
    Record& v = facturas.rec;
    v.initialize();
    if (facturas.read_by_key(branch + "0" + std::string(m.get(mv::NUMERO_DOC)))) return v.str(rec::factura_servicios::FACTURA);
    const std::string tolerated = Request::setting("sismed-missing-voucher-company", "");
    if (tolerated.empty() || text_to_unsigned_whole(tolerated).to_int() != req.company().whole(rec::usuarios::NIT))
      req.fail_kq1("01");
    return std::string(7, ' ');
  }

  void close() {
    if (facturas_open) facturas.close();
  }
};

// ---- the drug-price file ---------------------------------------------------------

// A number without leading zeros, no sign; zero gives nothing.
std::string count(long long n) { return n == 0 ? std::string() : std::to_string(n < 0 ? -n : n); }
// The whole part of an amount, without sign; zero gives nothing.
std::string whole_part(const Decimal& v) { return count(v.to_int()); }
std::string iso_date(std::string_view d) {
  return std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" + std::string(d.substr(6, 2));
}
// Every blank and NUL removed.
std::string squeezed(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\0') out += c;
  return out;
}
// A text column: no blanks around it, one blank between its words.
std::string words(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\0') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct Extremes {
  Decimal low, high;
};

// The detail line of a work record; `extra`: the article, description and
// lot columns follow.
std::string detail_line(const Record& r, int number, const Record& company, std::string_view description,
                        const Extremes& e, bool extra) {
  const bool sale = sale_class(r.get(w::CLASE));
  std::string drug(r.get(w::DROGA));
  replace_all(drug, '-', '|');
  std::string high_doc(r.get(sale ? w::FACTURA_MAXIMO : w::DOCUMENTO_MAXIMO));
  if (!sale && is_blank(high_doc)) high_doc = r.str(w::DOCUMENTO_MINIMO);
  const std::string statutory =
      "2|" + count(number) + "|" + std::string(company.get(rec::usuarios::ITEM_111)) +
      std::string(company.get(rec::usuarios::ITEM_131)) + "|" + count(r.whole(w::MES)) + "|2|" +
      (sale ? "VN|01" : "CM|02") + "|0|0|0|" + drug + "|B|" + whole_part(e.low) + "|" + whole_part(e.high) + "|" +
      whole_part(r.num(w::VALOR)) + "|" + whole_part(r.num(w::CANTIDAD)) + "|" +
      std::string(r.get(sale ? w::FACTURA_MINIMO : w::DOCUMENTO_MINIMO)) + "|" + high_doc;
  std::string line = squeezed(statutory);
  if (extra)
    line += "," + words(r.get(w::ARTICULO)) + "," + words(description.substr(0, 30)) + "," +
            words(r.get(w::LOTE).substr(0, 4)) + "," + words(std::string(r.get(w::REFERENCIA_LOTE)) + r.str(w::RELLENO));
  return line;
}

// Writes the file and answers its 36-character name.
std::string write_file(Request& req, File& work, int* lines_written) {
  Record& company = req.company();
  const std::string nit = digits(company.whole(rec::usuarios::NIT), 10);
  NameField short_name(36, "MED100MPREF1F1F1F1NINNNNNNNNNNNN.TXT");
  const bool dated = all_digits(req.item("end-date")) && short_name.fill_item("F1F1F1F1", req.item("end-date"));
  short_name.fill("NNNNNNNNNNNN", "00" + nit);
  NameField final_name(100, Request::export_folder());
  final_name.append(short_name.field());
  if (!dated) final_name.refuse();

  File plano(req, rec::PLANO_SISMED, final_name);
  std::optional<SharedFileLock> lock;
  if (dated) lock.emplace(plano);
  NameField writing(100, final_name.name() + unique_name_part() + ".TMP");
  if (!dated) writing.refuse();
  plano.name = writing;
  plano.remove_at_end = true;

  work.open_input();
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  articulos.open_input();
  plano.open_output();

  std::vector<std::string> details;
  Record& r = work.rec;
  r.initialize();
  r.put(w::MES, "01");
  const bool any = work.start(1, Relation::GreaterEqual);
  if (any)
    while (work.next()) {
      std::string description(50, '*');
      if (articulos.read_by_key(r.get(w::ARTICULO))) description = articulos.rec.str(rec::maesart::ART_DESCRIPCION);
      replace_all(description, ',', '.');
      Extremes e{r.num(w::VLR_MINIMO), r.num(w::VLR_MAXIMO)};
      if (sale_class(r.get(w::CLASE))) {
        const Decimal value = r.num(w::VALOR);
        if (e.low.is_zero() && e.high.is_zero() && value.is_zero()) continue;
        if (value > Decimal() && e.high.is_zero()) {
          const Decimal quantity = r.num(w::CANTIDAD);
          e.high = quantity.is_zero() ? Decimal() : kept_in(Decimal::divide(value, quantity, 2), 14, 2);
          e.low = e.high;
        }
        if (e.low.is_zero() && e.high > Decimal()) e.low = e.high;
      }
      details.push_back(detail_line(r, static_cast<int>(details.size()) + 1, company, description, e,
                                    req.item("detail-switch") != "N"));
    }
  const std::string header = "1|NI|" + count(company.whole(rec::usuarios::NIT)) + "|" + iso_date(req.item("start-date")) +
                             "|" + iso_date(req.item("end-date")) + "|" + count(static_cast<long long>(details.size())) +
                             "|" + count(static_cast<long long>(details.size()));
  plano.write_line(fit(squeezed(header).substr(0, 53), 300));
  if (!any) req.fail_kq1("08");
  for (const std::string& d : details) plano.write_line(fit(d, 300));
  articulos.close();
  work.close();
  plano.close();
  rename_to(plano, final_name);
  *lines_written = static_cast<int>(details.size());
  return short_name.field();
}

void report(Request& req) {
  File work(req, rec::ARCHIVO_TEMPORAL_SISMED, report::work_file_name(req, req.item("operator-code")));
  report::create_work_file(work);
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  File lotes(req, rec::ARCHIVO_LOTE_FARM, req.company_name(rec::ARCHIVO_LOTE_FARM.default_name));
  terceros.open_input();
  articulos.open_input();
  lotes.open_input();

  std::vector<std::string> places;
  for (int n = 1; n <= kListPlaces; ++n) {
    const std::optional<std::string> value = req.field_if("LIN-" + digits(n, 3), 1000);
    if (!value) break;
    places.push_back(fit(value->substr(0, value->find('|')), 36));
  }

  Scan scan(req, work, terceros, articulos, lotes);
  for (const std::string& path : places)
    if (!blank_or_low(path)) scan.file(path);
  work.close();
  terceros.close();
  articulos.close();
  scan.close();
  lotes.close();

  int lines = 0;
  const std::string name = write_file(req, work, &lines);
  req.line("\"" + name + "\"");
  req.end_list();
}

void work(Request& req) {
  if (req.item("run-mode") != "2") {
    File movimiento(req, rec::MOVIMIENTO_INVENT, movement_file_name(req, req.item("movement-file-path")));
    movimiento.open_input();
    movimiento.close();
    req.line("\"PROCESO TERMINADO\"");
    req.end_list();
    return;
  }
  report(req);
}

const Endpoint kDrugPrice{kIdentifier,
                          {kSessionKey,
                           kCompanyDir,
                           kPathPiece,
                           {"run-mode", 1},
                           {"movement-file-path", 36},
                           {"warehouse-filter", 5},
                           {"third-party-filter", 10, true},
                           {"third-party-code-filter", 5},
                           {"inventory-group-filter", 3},
                           {"article-class-filter", 2},
                           {"unused", 1},
                           {"movement-class-1", 2},
                           {"movement-class-2", 2},
                           {"movement-class-3", 2},
                           {"movement-class-4", 2},
                           {"movement-code-filter", 2},
                           {"detail-switch", 1},
                           {"start-date", 8},
                           {"end-date", 8},
                           {"operator-code", 4}},
                          frames::kNewestCheckedCompanyDescribedEmptyMissing,
                          work,
                          {&rec::MOVIMIENTO_INVENT, &rec::ARCHIVO_TEMPORAL_SISMED, &rec::ARCHIVO_TERCEROS,
                           &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_LOTE_FARM, &rec::FACTURA_SERVICIOS,
                           &rec::PLANO_SISMED},
                          {answers::kList},
                          "Writes the national drug-price (SISMED) file of a period"};

}  // namespace

IPS_MODULE(kDrugPrice)
