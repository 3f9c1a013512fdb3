// The FURIPS2 service lines of one claim's invoice.  The invoice's vouchers
// in the eight class files are gathered line by line into the work file, one
// record per voucher class, service code and article reference, their
// quantities and values summed (a record brought back to zero is removed);
// the codes are those the form asks for: a drug's national code, a
// procedure's code in the SOAT manual, the fee codes of a surgery's charges.
// The work file is then read back into one line per record.
#include <array>
#include <string>

#include "endpoints/50-furips-remittances/furips-export.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-tablas.h"
#include "records/archivo-temporal-furips.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "routines/rips/rips-lines.h"
#include "vocabulary/fixed.h"
#include "vouchers/invoice_vouchers.h"

namespace ips::furips_export {
namespace {
namespace fs = rec::factura_servicios;
namespace ma = rec::maesart;
namespace tb = rec::tablas;
namespace w = rec::temporal_furips;

constexpr int kVoucherLines = 30;
constexpr size_t kLineLength = 139;
constexpr size_t kCode = 17;

bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// The code is `code` followed by blanks.
bool is_code(std::string_view field, std::string_view code) { return fit(code, field.size()) == field; }

// A drug's national code from its lots: the first lot of the article whose
// code holds more than its first two characters; a consecutive written "-0n"
// is written "-n ".
std::string lot_code(File& lots, std::string_view article) {
  std::string cum(15, ' ');
  lots.rec.initialize();
  lots.rec.put(rec::lote_farm::ARTICULO, article);
  if (!lots.start(1, Relation::GreaterEqual)) return cum;
  while (is_blank(std::string_view(cum).substr(2)) && lots.next()) {
    if (lots.rec.get(rec::lote_farm::ARTICULO) != article) break;
    std::string code = lots.rec.str(rec::lote_farm::PRODUCTO);
    if (is_blank(code)) continue;
    for (char n = '1'; n <= '9'; ++n) {
      const size_t at = code.find(std::string{'-', '0', n});
      if (at != std::string::npos && at <= 12) code.replace(at, 3, std::string{'-', n, ' '});
    }
    cum = code;
  }
  return cum;
}

// The code rules of the tariff step.
std::string tariff_code_rule(const std::string& code) {
  if (starts(code, "S3")) return fit("39601", kCode);
  if (is_code(code, "M19275") || is_code(code, "S55205") || is_code(code, "S55206")) return std::string(kCode, ' ');
  static constexpr std::array<std::array<std::string_view, 2>, 3> kRenamed{
      {{"911004", "19593"}, {"911020", "19509"}, {"906913", "19806"}}};
  for (const auto& r : kRenamed)
    if (is_code(code, r[0])) return fit(r[1], kCode);
  return code;
}

// One valued voucher line into the work file.
struct Gathering {
  Files& files;
  bool article_code_client;

  void line(const Record& v, int n) {
    const Decimal value = v.num(fs::VLR(n));
    if (value.is_zero()) return;
    const std::string clase(v.get(fs::CL));
    std::string code = (clase == "1" && v.num(fs::VLR(1)).is_zero()) ? v.str(fs::ART(1)) : v.str(fs::ART(n));
    std::string reference(15, ' '), description(30, ' '), cum(15, ' ');
    if (clase == "0") {
      File& a = files.articles;
      const std::string article = "0" + code;
      a.rec.initialize();
      const bool found = a.read_by_key(article);
      const std::string group = code.substr(0, 2);
      if (found) {
        description = fit(a.rec.get(ma::ART_DESCRIPCION), 30);
        reference = a.rec.str(ma::ART_REFERENCIA);
        const std::string_view rips_code = a.rec.get(ma::ART_CODIGO_RIPS);
        if (article_code_client && group == "PO" && !is_blank(rips_code))
          code = group + std::string(rips_code) + "   ";
      }
      if (group == "PO" || group == "NP") {
        cum = lot_code(files.lots, article);
        if (is_blank(std::string_view(cum).substr(2, 13)) && found) cum = fit(a.rec.get(ma::ART_CODIGO_CUM), 15);
      }
    } else {
      File& t = files.tariffs;
      t.rec.initialize();
      int group = 0;
      if (t.read_by_key(std::string(v.get(fs::TARIF)) + clase + code.substr(0, 12))) {
        description = t.rec.str(tb::DESCRIPTAB);
        group = static_cast<int>(t.rec.whole(tb::GRUPO_QX));
        const std::string_view soat = t.rec.get(tb::CODRIPSTAB);
        if (!is_blank(soat)) code = fit(soat, kCode);
      }
      code = tariff_code_rule(code);
      if (clase == "1" && n >= 2 && n <= 6) {
        const std::string_view fee = fee_code(n, group);
        if (!fee.empty()) code = fit(fee, kCode);
      }
    }
    blank_out(description, ",;*/()[]_+-.=#\x9D");
    merge(clase + code + reference, description, cum, v.num(fs::CANT(n)), value);
  }

  void merge(const std::string& key, const std::string& description, const std::string& cum,
             const Decimal& quantity, const Decimal& value) {
    File& f = files.work;
    f.rec.initialize();
    if (!f.read_by_key(key)) {
      f.rec.initialize();
      f.rec.put(w::LLAVE, key);
      f.rec.put(w::DESCRIPCION, description);
      f.rec.put(w::CUM, cum);
      f.rec.set(w::CANTIDAD, quantity);
      f.rec.set(w::VALOR, value);
      f.write_must();
      return;
    }
    f.rec.set(w::CANTIDAD, f.rec.num(w::CANTIDAD) + quantity);
    f.rec.set(w::VALOR, f.rec.num(w::VALOR) + value);
    if (f.rec.num(w::CANTIDAD).is_zero() && f.rec.num(w::VALOR).is_zero())
      f.erase_must();
    else
      f.rewrite_must();
  }
};

// The service type and code of a record as the form reports them.
void type_and_code(const Record& r, char& type, std::string& code) {
  const char clase = r.get(w::CLASE)[0];
  code = r.str(w::CODIGO);
  const std::string group = code.substr(0, 2);
  if (clase == '0') {
    type = '5';
    if (group == "99" || group == "MQ" || group == "MO") code = std::string(kCode, ' ');
    if (group == "PO" || group == "NP") {
      type = '1';
      code = fit(r.get(w::CUM), kCode);
    }
  } else {
    type = clase >= '1' && clase <= '5' ? '2' : '5';
  }
  struct Rule {
    std::string_view code;
    char type;  // 0: unchanged
    std::string_view becomes;
  };
  static constexpr std::array<Rule, 13> kRules{{{"ART.63", '4', ""},
                                                {"S55201", '5', ""},
                                                {"39601", '3', "39601"},
                                                {"903841", '5', ""},
                                                {"90311", '5', ""},
                                                {"S55209", '5', ""},
                                                {"S55208", '5', ""},
                                                {"S31330", 0, "39601"},
                                                {"S31329", '4', ""},
                                                {"S31319", '4', ""},
                                                {"S31320", '4', ""},
                                                {"S31324", '4', ""},
                                                {"S31325", '4', ""}}};
  for (const Rule& rule : kRules) {
    if (!is_code(code, rule.code)) continue;
    if (rule.type) type = rule.type;
    code = fit(rule.becomes, kCode);
  }
}

// The whole part of a magnitude, its last `n` digits, without leading zeros.
std::string whole_form(const Decimal& v, size_t n) {
  long long whole = v.abs().to_int();
  long long mod = 1;
  for (size_t i = 0; i < n; ++i) mod *= 10;
  return number_form(digits(whole % mod, n));
}

void read_back(Files& files, const Claim& claim) {
  File& f = files.work;
  while (f.next()) {
    const Record& r = f.rec;
    Decimal quantity = r.num(w::CANTIDAD);
    if (quantity.is_zero()) quantity = Decimal(100, 2);
    const Decimal total = r.num(w::VALOR);
    char type;
    std::string code;
    type_and_code(r, type, code);
    const Decimal unit = Decimal::divide(total, quantity, 10).rounded(0);
    rips::Line l;
    l.add(claim.invoice, 7).add(claim.number, 6).add(std::string(1, type), 1).add(code, kCode);
    l.add(r.get(w::DESCRIPCION), 30).add(whole_form(quantity, 3)).add(whole_form(unit, 10));
    l.add(whole_form(total, 10)).add(whole_form(total, 10));
    files.furips2.write_line(squeezed(l.filled(), kLineLength));
  }
}

}  // namespace

void write_service_lines(Request& req, Files& files, std::string_view invoice, const Claim& claim,
                         bool article_code_client) {
  File& work = files.work;
  work.open_output();
  work.close();
  work.open_io();
  Gathering g{files, article_code_client};
  scan_invoice_vouchers(
      req, invoice, "furips-flat-export", [] {},
      [&](Record& v) {
        for (int n = 1; n <= kVoucherLines; ++n) g.line(v, n);
      },
      "");
  work.close();
  work.open_input();
  read_back(files, claim);
  work.close();
}

std::string_view fee_code(int line, int group) {
  // The groups the tables know, in the order of their codes.
  static constexpr std::array<int, 16> kGroups{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22, 23};
  static constexpr std::array<std::array<std::string_view, 16>, 5> kTables{{
      // 2: the surgeon's fees
      {"39000", "39001", "39002", "39003", "39004", "39005", "39006", "39007", "39008", "39009", "39010", "39011",
       "39012", "39013", "39014", "39015"},
      // 3: the assistant's fees (none for the groups 02 to 05)
      {"", "", "", "", "39117", "39118", "39119", "39120", "39121", "39122", "39123", "39124", "39125", "39126",
       "39127", "39128"},
      // 4: the anaesthetist's fees
      {"39100", "39101", "39102", "39103", "39104", "39105", "39106", "39107", "39108", "39109", "39110", "39111",
       "39112", "39113", "39114", "39115"},
      // 5: the surgical materials, by ranges of groups (none for 20 to 23)
      {"39301", "39301", "39302", "39302", "39302", "39303", "39303", "39303", "39304", "39304", "39304", "39304", "",
       "", "", ""},
      // 6: the operating room
      {"39204", "39205", "39206", "39207", "39208", "39209", "39210", "39211", "39212", "39213", "39214", "39215",
       "39216", "39217", "39218", "39219"},
  }};
  if (line < 2 || line > 6) return {};
  for (size_t g = 0; g < kGroups.size(); ++g)
    if (kGroups[g] == group) return kTables[static_cast<size_t>(line - 2)][g];
  return {};
}

}  // namespace ips::furips_export
