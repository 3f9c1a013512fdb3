// billed-drug-list: the drugs billed to one patient on one invoice, as the
// list "MEDICAMENTOS": the patient's drug vouchers (class 0) of the invoice,
// found in the voucher files of the classes 0 to 7 along the patient key,
// their first 30 lines gathered per article and batch in the work file
// TEMPORAL-DROGA (each voucher's discount taken off its line values in
// proportion), then answered in the work file's key order with the article's
// description, reference and bar code and its use code's text as
// "LABORATORIO".  Nothing in the data store changes.
//
// The work file has one name for every request of the system; each request
// keeps its entries in a file of its own under that name with a suffix of its
// own, removed at the end, so that requests never mix.  Its error answers
// show the name the system knows it by.  A voucher whose first 30 line values
// add up to zero takes no discount (the factor 1.0000).  The use-code file
// has no error procedure: what cannot be read gives a blank text.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "records/archivo-uso.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/temporal-droga.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace td = rec::temporal_droga;

constexpr const char* kIdentifier = "billed-drug-list";
constexpr const char* kListIdentifier = "voucher-entry-support";
constexpr int kPatientKey = 5;  // the voucher's alternate key of the patient (15 at 34)
// The voucher's discount, read with its sign.
constexpr Field kDiscount{fs::VALOR_DES.offset, fs::VALOR_DES.width, Kind::Signed, 2, "valor_des"};

// The name the work file's error answers show: the temp folder's
// "KQ-MEDICAMENTOS.DAT" as the system has always stored it, every "\"
// doubled, in a 40-character field.
std::string known_name() {
  return fit(replace_text(Request::temp_folder() + "KQ-MEDICAMENTOS.DAT", "\\", "\\\\"), 40);
}

// The use-code file without an error procedure.
struct UseCodes {
  File& f;
  bool open = false;
  void open_input() {
    f.routine = true;
    try {
      f.open_input();
      open = true;
    } catch (const RoutineFailure&) {
    }
  }
  std::string text(std::string_view clase) {
    try {
      if (open && f.read_by_key("1" + std::string(clase))) return f.rec.str(rec::uso::DESCRIPCION);
    } catch (const RoutineFailure&) {
    }
    return fit("", 20);
  }
  void close() {
    try {
      if (open) f.close();
    } catch (const RoutineFailure&) {
    }
  }
};

// The voucher's discount factor: (T - discount) / T, T the sum of its first
// 30 line values, to five decimals, rounded to four and held without sign in
// three whole digits and four decimals; 1.0000 without a discount.
Decimal discount_factor(const Record& v) {
  const Decimal discount = v.num(kDiscount);
  if (discount <= Decimal::whole(0)) return Decimal(10000, 4);
  std::string t(14, '0');
  Decimal total(0, 2);
  for (int n = 1; n <= fs::kItemLines; ++n) total = total + v.num(fs::VLR(n));
  move_signed(t.data(), t.size(), 2, total);
  total = read_signed(t.data(), t.size(), 2);
  if (total.is_zero()) return Decimal(10000, 4);
  Decimal ratio = Decimal::divide(total - discount, total, 5).rounded(4).abs();
  std::string held(7, '0');
  move_unsigned(held.data(), held.size(), 4, ratio);
  return read_unsigned(held.data(), held.size(), 4);
}

// One line of a voucher into the work file: added to the entry of its
// article and batch, or a new entry with the article's texts.
void gather(File& droga, File& articulos, UseCodes& uso, const Record& v, int n) {
  Record& w = droga.rec;
  w.initialize();
  w.put(td::GRUPO, v.get(fs::GRUPO(n)));
  w.put(td::COD_ART, v.get(fs::COD_ART(n)));
  w.put(td::CLASE_ART, v.get(fs::CLASE_ART(n)));
  w.put(td::COD_LOTE, v.get(fs::COD_LOTE(n)));
  w.put(td::LABORATORIO, uso.text(v.get(fs::CLASE_ART(n))));
  if (droga.read()) {
    w.set(td::CANTIDAD, w.num(td::CANTIDAD) + v.num(fs::CANT(n)));
    w.set(td::VALOR, w.num(td::VALOR) + v.num(fs::VLR(n)));
    droga.rewrite_must();
    return;
  }
  if (articulos.read_by_key("0" + v.str(fs::ART(n)))) {
    w.put(td::DESCRIPCION, articulos.rec.get(rec::maesart::ART_DESCRIPCION));
    w.put(td::REFERENCIA, articulos.rec.get(rec::maesart::ART_REFERENCIA));
    w.put(td::COD_BARRAS, articulos.rec.get(rec::maesart::ART_CODIGO_ALT));
  } else {
    w.put(td::DESCRIPCION, std::string(50, '*'));
  }
  w.set(td::CANTIDAD, v.num(fs::CANT(n)));
  w.set(td::VALOR, v.num(fs::VLR(n)));
  droga.write_must();
}

// The patient's class-0 vouchers of the invoice in one class file.
void scan_class_file(Request& req, File& droga, File& articulos, UseCodes& uso, int digit) {
  const std::string patient(req.item("patient"));
  const std::string invoice(req.item("invoice"));
  File facturas(req, rec::FACTURA_SERVICIOS,
                req.company_name(std::string("\\CONTROL\\KQ-FACSA-") + char('0' + digit) + ".DAT"));
  facturas.open_input();
  Record& v = facturas.rec;
  v.put(fs::ID_HISTORIA, patient);
  if (facturas.start(kPatientKey, Relation::Equal)) {
    while (facturas.next() && v.get(fs::ID_HISTORIA) == patient) {
      if (v.get(fs::FACTURA) != invoice || !v.num(fs::CL).is_zero()) continue;
      const Decimal factor = discount_factor(v);
      for (int n = 1; n <= fs::kItemLines; ++n) {
        v.set(fs::VLR(n), (v.num(fs::VLR(n)) * factor).rounded(2));
        if (v.num(fs::CANT(n)).is_zero()) continue;
        gather(droga, articulos, uso, v, n);
      }
    }
  }
  facturas.close();
}

// CANTIDAD and VALOR: twelve whole positions with the leading zeros blank,
// the point, two decimals and the sign ("-" or a blank); 16 blanks for zero.
std::string edited(const Decimal& d) { return d.is_zero() ? fit("", 16) : edit(d, "ZZZZZZZZZZZZ.99-"); }

JsonElement element(std::string_view key, std::string_view description, std::string_view use_text,
                    std::string_view reference, std::string_view quantity, std::string_view value,
                    std::string_view bar_code) {
  JsonElement e(Values::NulAsBlank);
  e.pair("ARTICULO", key, 21)
      .pair("DESCRIPCION", description, 30)
      .pair("LABORATORIO", use_text, 20)
      .pair("REF", reference, 10)
      .pair("CANTIDAD", quantity, 16)
      .pair("VALOR", value, 16)
      .pair("COD_BARRAS", bar_code, 15);
  return e;
}

void work(Request& req) {
  File droga(req, rec::TEMPORAL_DROGA,
             private_work_file_name(Request::temp_folder(), "KQ-MEDICAMENTOS", ".DAT"));
  droga.error_text = known_name();
  droga.remove_at_end = true;
  File articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  File uso_file(req, rec::ARCHIVO_USO, req.company_name(rec::ARCHIVO_USO.default_name));
  UseCodes uso{uso_file};

  droga.open_output();
  droga.close();
  droga.open_io();
  articulos.open_input();
  uso.open_input();
  JsonList list(req, "MEDICAMENTOS");
  for (int digit = 0; digit <= 7; ++digit) scan_class_file(req, droga, articulos, uso, digit);
  droga.close();
  articulos.close();
  uso.close();

  droga.open_input();
  const Record& w = droga.rec;
  while (droga.next())
    list.add(element(w.get(td::LLAVE), w.get(td::DESCRIPCION), w.get(td::LABORATORIO), w.get(td::REFERENCIA),
                     edited(w.num(td::CANTIDAD)), edited(w.num(td::VALOR)), w.get(td::COD_BARRAS)));
  list.close(element("", "", "", "", "", "", ""));
  droga.close();
  req.set_cnv("statuscode", "00");
  req.set_cnv("programa-id", kListIdentifier);
  req.send("..\\PAGINAS\\RECIBIDOSLISTADO.ASPX");
}

const Endpoint kBilledDrugList{kIdentifier,
                               {kSessionKey, kCompanyDir, kPathPiece, {"patient", 15}, {"invoice", 7}},
                               frames::kNewestCheckedCompany,
                               work,
                               {&rec::TEMPORAL_DROGA, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_USO,
                                &rec::FACTURA_SERVICIOS},
                               {answers::kList},
                               "Lists the drugs billed to one patient on one invoice"};

}  // namespace

IPS_MODULE(kBilledDrugList)
