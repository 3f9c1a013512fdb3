// procedure-supplies-report: one line per service voucher of a date range
// with the value of its procedures and of the drugs and supplies billed
// with it, in voucher order or in client order with client subtotals, and
// a final "SUB-TO" line with the count and the sums.
//
// The vouchers of the company's file are read on the date key from
// "fecha_inicial"; a voucher passes the class, date, doctor, client and
// invoice-prefix tests in this order, so the scan ends at the first voucher
// of a requested class dated after "fecha_final".  The lines of a taken
// voucher are classed as drugs (class 0), supplies ("XX" and "XM" lines of
// classes 3 and 7) and procedures (described by their tariff-table entry),
// summed in whole units per kind and per invoice prefix (E, C, P, A, T),
// and stored in the request's own work file, one record per year and
// month, voucher number and client; a second voucher of the same key adds
// its sums to the record.  The work file is removed at the end.
#include <cstring>
#include <string>

#include "frame/endpoint.h"
#include "frame/work_names.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-procedimientos.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace w = rec::temporal_procedimientos;

constexpr const char* kIdentifier = "procedure-supplies-report";
constexpr int kDateKey = 2;
constexpr int kClientKey = 2;  // of the work file
constexpr long long kEvery = 99;
constexpr const char* kUnregistered = "000000000000001";
constexpr const char* kPrefixes = "ECPAT";

// The request's fields.
struct Filters {
  std::string admin, first, last, type, drugs, group, article, article_class, prefix, division, by_client;
  long long client = kEvery, doctor = kEvery;

  explicit Filters(Request& r)
      : admin(r.field("admin_w", 4)),
        first(r.field("fecha_inicial", 8)),
        last(r.field("fecha_final", 8)),
        type(r.field("tipo_w", 1)),
        drugs(r.field("drog_w", 1)),
        group(r.field("grupo_w", 2)),
        article(r.field("cod_art_w", 13)),
        article_class(r.field("clase_w", 2)),
        prefix(r.field("prefijo_w", 1)) {
    client = text_to_unsigned_whole(r.field("cliente_w", 10)).to_int();
    doctor = text_to_unsigned_whole(r.field("medico_w", 10)).to_int();
    division = r.field("div_w", 2);
    by_client = r.field("total-ent-w", 1);
  }
};

// The masters under their usual names, as other billing reports name them; this set and its order are its own.
struct Files {
  File facturas, terceros, pacientes, grupos, gr_ser, articulos, tablas, numeracion, temporal;

  Files(Request& r, const Filters& q)
      : facturas(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r)),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        grupos(r, rec::ARCHIVO_GRUPOS, r.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        articulos(r, rec::MAESTRO_ARTICULOS, r.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        temporal(r, rec::ARCHIVO_TEMPORAL_PROCEDIMIENTOS,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", q.admin,
                                              r.date() + r.time_hundredths().substr(0, 6), ".TMP")) {
    temporal.remove_at_end = true;
  }
};

// A sum of whole units: the fraction of each addition dropped toward zero,
// the sign kept, at most 11 digits.
void add_whole(Decimal& sum, const Decimal& value) { sum = kept_in(sum + value, 11, 0); }
// A magnitude kept in `n` digits.
Decimal magnitude(const Decimal& v, size_t n) { return kept_in(v.abs(), n, 0).abs(); }

// ---- the selection -----------------------------------------------------------------

// The position (2 to 5) of the first further professional of a class-1
// voucher equal to the requested doctor, whose code then stands in the
// voucher's doctor field; 1 when none is.
int professional_match(Record& v, long long doctor) {
  const Field further[] = {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE, fs::MED_INS};
  for (int k = 0; k < 4; ++k)
    if (v.whole(further[k]) == doctor) {
      v.put(fs::MED_OTR, v.get(further[k]));
      return k + 2;
    }
  return 1;
}

// The tests of a voucher after its class and date: doctor, client, prefix.
// False when the voucher is passed over; `position` is the selected
// professional's of a class-1 voucher.
bool selected(Record& v, const Filters& q, int& position) {
  position = 0;
  if (q.doctor != kEvery) {
    if (v.whole(fs::CL) == 1) position = professional_match(v, q.doctor);
    if (v.whole(fs::MED_OTR) != q.doctor) return false;
  }
  if (q.client != kEvery && v.whole(fs::NIT) != q.client) return false;
  const std::string_view letter = v.get(fs::PREFIJO);
  if (q.prefix == "*") return true;
  if (q.prefix == "C" || q.prefix == "E") return letter == "C" || letter == "E";
  return letter == q.prefix;
}

// ---- the lines of a taken voucher ------------------------------------------------

struct Voucher {
  Request& req;
  Files& f;
  const Filters& q;
  Decimal procedures = {}, supplies = {}, prefix_sums[5] = {};

  // The patient's name: the first surname, two blanks and the given names;
  // the voucher's own name for a patient without a register entry; the
  // identification for a patient not on file.
  std::string patient_name(const Record& v) {
    if (v.get(fs::ID_HISTORIA) == kUnregistered) return std::string(v.get(fs::DETALLE).substr(0, 44));
    std::string surname, given(24, ' ');
    if (f.pacientes.read_by_key(v.get(fs::ID_HISTORIA))) {
      surname = f.pacientes.rec.str(rec::pacientes::_1ER_APEL);
      given = f.pacientes.rec.str(rec::pacientes::NOMBRE).substr(30, 24);
    } else {
      surname = v.str(fs::ID_HISTORIA);
    }
    std::string name = surname + std::string(29, ' ');
    if (size_t at = name.find("  "); at != std::string::npos) name.replace(at, 2, "**");
    if (size_t at = name.find(std::string(24, ' ')); at != std::string::npos) name.replace(at, 24, given);
    if (size_t at = name.find("**"); at != std::string::npos) name.replace(at, 2, "  ");
    return name;
  }

  // The voucher's tariff-table code from its invoice's agreement: "SO" for
  // a missing header or agreement.
  std::string tariff_code(const Record& v) {
    File tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name));
    tarifas.open_input();
    std::string agreement = "SO";
    if (f.numeracion.read_by_key(v.get(fs::FACTURA))) agreement = f.numeracion.rec.str(rec::numeracion::CONVENIO_NUM);
    std::string code = "SO";
    if (tarifas.read_by_key(agreement)) code = tarifas.rec.str(rec::tarifas::CLASS_CODE(static_cast<int>(v.whole(fs::CL))));
    tarifas.close();
    return code;
  }

  void line(Record& v, int i) {
    const Decimal value = v.num(fs::VLR(i));
    if (value.is_zero()) return;
    const std::string code = v.str(fs::ART(i));
    if (q.article[0] != '*' && code != q.group + q.article + q.article_class) return;
    const long long cls = v.whole(fs::CL);
    const std::string_view group = v.get(fs::GRUPO(i));
    const bool supply = cls == 0 || ((cls == 3 || cls == 7) && (group == "XX" || group == "XM"));
    std::string division = "  ";
    if (!supply) {
      if (one_of(v.get(fs::TARIF), {"00", "  "})) v.put(fs::TARIF, tariff_code(v));
      const std::string item = code.substr(0, 12);
      std::string description = item + std::string(18, ' ');
      if (f.tablas.read_by_key(v.str(fs::TARIF) + v.str(fs::CL) + item)) {
        description = f.tablas.rec.str(rec::tablas::DESCRIPTAB);
        division = f.tablas.rec.str(rec::tablas::DIVTAB);
      }
      f.temporal.rec.put(w::DESCRIP, description);
    }
    if (q.division != "**" && division != q.division) return;
    add_whole(supply ? supplies : procedures, value);
    const char* letter = std::strchr(kPrefixes, v.get(fs::PREFIJO)[0]);
    if (letter != nullptr && *letter != '\0' && (q.group == "**" || q.group == group))
      add_whole(prefix_sums[letter - kPrefixes], value);
  }

  // Class 1: line 1 is the voucher total less lines 2 to 6, each step kept
  // in 9 whole digits without sign.
  static void recompute_first_line(Record& v) {
    Decimal sum;
    for (int i = 2; i <= 6; ++i) sum = magnitude(sum + v.num(fs::VLR(i)), 9);
    v.set(fs::VLR(1), magnitude(sum - v.num(fs::VALOR_DES_CON_SIGNO), 9));
  }

  void take(Record& v, int position) {
    Record& r = f.temporal.rec;
    r.initialize();
    r.put(w::ANO_MES, v.get(fs::FECHA).substr(0, 6));
    r.set(w::NRO, v.whole(fs::NRO));
    r.set(w::NIT, v.whole(fs::NIT));
    r.set(w::CL, v.whole(fs::CL));
    r.set(w::NRO_FACT, v.whole(fs::NRO_CTA));
    r.put(w::PACIENTE, patient_name(v).substr(0, 20));
    procedures = supplies = Decimal();
    for (Decimal& s : prefix_sums) s = Decimal();

    if (v.whole(fs::CL) == 1 && q.doctor != kEvery) {
      for (int i = 2; i <= 5; ++i) v.put(fs::ART(i), v.get(fs::ART(1)));
      line(v, position);
    } else if (v.whole(fs::CL) == 1) {
      recompute_first_line(v);
      line(v, 1);
    } else {
      for (int i = 1; i <= fs::kItemLines; ++i) line(v, i);
    }
    store();
  }

  void store() {
    Decimal prefixes;
    for (const Decimal& s : prefix_sums) prefixes = prefixes + s;
    if (prefixes.is_zero()) return;
    Record& r = f.temporal.rec;
    r.set(w::VLR_PROCED, magnitude(procedures, 10));
    r.set(w::VLR_INSUMOS, magnitude(supplies, 10));
    for (int k = 0; k < 5; ++k) r.set(w::VLR_PREFIJO(k), magnitude(prefix_sums[k], 10));
    const std::string prepared(r.bytes());
    if (f.temporal.read(0)) {
      // A second voucher of the same month, number and client: its sums
      // join the stored record, whose texts stay.
      const Record added = [&] {
        Record x(rec::ARCHIVO_TEMPORAL_PROCEDIMIENTOS);
        x.assign(prepared);
        return x;
      }();
      for (const Field& s : {w::VLR_PROCED, w::VLR_INSUMOS, w::VLR_PREFIJO(0), w::VLR_PREFIJO(1), w::VLR_PREFIJO(2),
                             w::VLR_PREFIJO(3), w::VLR_PREFIJO(4)})
        r.set(s, magnitude(r.num(s) + added.num(s), 10));
      f.temporal.rewrite_must();
    } else {
      r.assign(prepared);
      f.temporal.write_must();
    }
  }
};

// ---- the listing -------------------------------------------------------------------

std::string amount(const Decimal& v) { return edit(v, "ZZZZ,ZZZ,ZZZ"); }
std::string count(long long v) { return edit(Decimal::whole(v), "ZZ,ZZZ"); }

struct Line {
  std::string fecha = std::string(6, ' '), cl = " ", comprobante = std::string(6, ' '), factura = std::string(6, ' '),
              paciente = std::string(20, ' '), procedimiento = std::string(30, ' '), entidad = std::string(10, ' '),
              proced = std::string(12, ' '), insumos = std::string(12, ' '), total = std::string(12, ' ');

  std::string text(char separator) const {
    std::string t = "{\"FECHA\":\"" + fecha + "\",\"CL\":\"" + cl + "\",\"COMPROBANTE\":\"" + comprobante +
                    "\",\"FACTURA\":\"" + factura + "\",\"PACIENTE\":\"" + paciente + "\",\"PROCEDIMIENTO\":\"" +
                    procedimiento + "\",\"ENTIDAD\":\"" + entidad + "\",\"VLR_PROCED\":\"" + proced +
                    "\",\"VLR_INSUMOS\":\"" + insumos + "\",\"TOTAL\":    \"" + total + "\"}" + separator;
    for (char& c : t)
      if (c == '\0') c = ' ';
    return t;
  }
};

struct Sums {
  long long count = 0;
  Decimal procedures, supplies, total;
};

void listing(Request& req, Files& f, const Filters& q) {
  req.line("{\"LISTADO\":[");
  Record& r = f.temporal.rec;
  const bool by_client = q.by_client == "S";
  r.initialize();
  bool any;
  if (by_client) {
    any = f.temporal.start(kClientKey, Relation::GreaterEqual);
  } else {
    r.put(w::ANO_MES, std::string_view(q.first).substr(0, 6));
    any = f.temporal.start(0, Relation::GreaterEqual, 6);
  }
  if (!any) req.fail("KQ-2", "08", kIdentifier);

  Line l;
  Sums all, client;
  bool first = true;
  long long previous = 0;
  auto subtotal = [&] {
    l.comprobante = count(client.count);
    l.proced = amount(client.procedures);
    l.insumos = amount(client.supplies);
    l.total = amount(client.total);
    req.line(l.text(','));
    client = Sums();
  };
  while (f.temporal.next()) {
    if (by_client) {
      if (!first && r.whole(w::NIT) != previous) subtotal();
      previous = r.whole(w::NIT);
    }
    first = false;
    l.fecha = r.str(w::ANO_MES);
    l.cl = r.str(w::CL);
    l.comprobante = r.str(w::NRO);
    l.factura = r.str(w::NRO_FACT);
    l.paciente = r.str(w::PACIENTE);
    l.procedimiento = r.str(w::DESCRIP);
    const std::string name = f.terceros.read_by_key(r.get(w::NIT)) ? f.terceros.rec.str(rec::terceros::NOMBRE)
                                                                     : r.str(w::NIT) + std::string(40, ' ');
    l.entidad = name.substr(0, 10);
    const Decimal proced = r.num(w::VLR_PROCED), supplies = r.num(w::VLR_INSUMOS);
    const Decimal total = kept_in(proced + supplies, 10, 0);
    l.proced = amount(proced);
    l.insumos = amount(supplies);
    l.total = amount(total);
    all.count = (all.count + 1) % 10000;
    all.procedures = kept_in(all.procedures + proced, 11, 0);
    all.supplies = kept_in(all.supplies + supplies, 11, 0);
    all.total = kept_in(all.total + total, 10, 0);
    if (by_client) {
      client.count = (client.count + 1) % 1000;
      client.procedures = kept_in(client.procedures + proced, 10, 0);
      client.supplies = kept_in(client.supplies + supplies, 10, 0);
      client.total = kept_in(client.total + total, 10, 0);
    }
    req.line(l.text(','));
  }
  // The last client's subtotal comes before the final line as every other's.
  if (by_client) subtotal();
  l.fecha = "SUB-TO";
  l.comprobante = count(all.count);
  l.proced = amount(kept_in(all.procedures, 10, 0));
  l.insumos = amount(kept_in(all.supplies, 10, 0));
  l.total = amount(all.total);
  req.line(l.text(','));
}

void work(Request& req) {
  const Filters q(req);
  Files f(req, q);
  for (File* x : {&f.facturas, &f.terceros, &f.pacientes, &f.grupos, &f.gr_ser, &f.articulos, &f.tablas,
                  &f.numeracion})
    x->open_input();
  f.temporal.open_output();
  f.temporal.close();
  f.temporal.open_io();
  f.temporal.rec.initialize();

  Record& v = f.facturas.rec;
  v.initialize();
  v.put(fs::FECHA, q.first);
  if (!f.facturas.start(kDateKey, Relation::GreaterEqual)) req.fail("KQ-2", "08", kIdentifier);
  Voucher voucher{req, f, q};
  while (f.facturas.next()) {
    if (q.type == "*") {
      if (v.whole(fs::CL) == 0 && q.drugs == "N") continue;
    } else if (v.get(fs::CL) != q.type) {
      continue;
    }
    if (v.get(fs::FECHA) > std::string_view(q.last)) break;
    int position = 0;
    if (!selected(v, q, position)) continue;
    voucher.take(v, position);
  }
  f.temporal.close();
  f.temporal.open_input();

  listing(req, f, q);
  for (File* x : {&f.facturas, &f.terceros, &f.pacientes, &f.grupos, &f.gr_ser, &f.articulos, &f.numeracion,
                  &f.tablas, &f.temporal})
    x->close();
  req.line(Line().text(' '));
  req.line("]}");
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece},
                       frames::kNewestCheckedCompany,
                       work,
                       {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_GRUPOS,
                        &rec::ARCHIVO_GR_SER, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS,
                        &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_TEMPORAL_PROCEDIMIENTOS},
                       {answers::kList},
                       "Lists a date range's vouchers through filters with their supplies"};

}  // namespace

IPS_MODULE(kReport)
