// What the dispensing order and dispensed items reports share: the article
// unit factor, the edited amount of their objects, a number item taken as
// sent, the pass over every voucher of the eight voucher files, and the
// answer of their work file as the list {"DATOS":[ ... ]}.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vouchers/invoice_vouchers.h"

namespace ips::billed_items {

// The article unit factor: 6 signed digits with 2 decimals at 128.
inline constexpr Field kUnitFactor = signed_digits(128, 6, 2, "ART-FACTOR");

// An amount of 12 integer digits and 2 decimals: higher digits are lost.
inline Decimal kept(const Decimal& v) { return kept_in(v, 14, 2); }

// The 16-character edited amount; zero is blank.
inline std::string edited(const Decimal& v) {
  if (v.is_zero()) return std::string(16, ' ');
  return (v.negative() ? "-" : " ") + edited_amount(v, 12);
}

// The masters both reports read beside their own files: the patients, the
// third parties (their error answers detailed with the report's own text),
// the article and service groups, the tariff tables and the procedures;
// opened for input and closed in that order.
struct Masters {
  File pacientes, terceros, grupos, gr_ser, tablas, cups;
  Masters(Request& r, const char* third_party_detail)
      : pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        grupos(r, rec::ARCHIVO_GRUPOS, r.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        gr_ser(r, rec::ARCHIVO_GR_SER, r.company_name(rec::ARCHIVO_GR_SER.default_name)),
        tablas(r, rec::ARCHIVO_TABLAS, r.company_name(rec::ARCHIVO_TABLAS.default_name)),
        cups(r, rec::ARCHIVO_CUPS, r.data_name(rec::ARCHIVO_CUPS.default_name)) {
    terceros.error_detail = third_party_detail;
  }
  void open_masters() {
    for (File* f : {&pacientes, &terceros, &grupos, &gr_ser, &tablas, &cups}) f->open_input();
  }
  void close_masters() {
    for (File* f : {&pacientes, &terceros, &grupos, &gr_ser, &tablas, &cups}) f->close();
  }
};

// An article line's article ("0" and the line's code) from the article
// master: its description, unit factor and last purchase value; without a
// record, "0", the code and 32 blanks, no factor and no value.
struct Article {
  std::string description;
  Decimal unit_factor, last_purchase;
};
inline Article article_of(File& articulos, const std::string& item) {
  Article a;
  if (articulos.read_by_key("0" + item)) {
    a.description = articulos.rec.str(rec::maesart::ART_DESCRIPCION);
    a.unit_factor = articulos.rec.num(kUnitFactor);
    a.last_purchase = articulos.rec.num(rec::maesart::ART_DATO_195);
  } else {
    a.description = "0" + item + std::string(32, ' ');
  }
  return a;
}

// The name of a line's group: an article group ("0" and the group) for a
// voucher of class 0, a service group for any other; without a record, the
// key and blanks.
inline std::string group_description(File& grupos, File& gr_ser, int d, const std::string& group) {
  if (d == 0)
    return grupos.read_by_key("0" + group) ? grupos.rec.str(rec::grupos::DESCRIP) : "0" + group + std::string(27, ' ');
  return gr_ser.read_by_key(group) ? gr_ser.rec.str(rec::gr_ser::DESCRIPCION) : group + std::string(28, ' ');
}

// A ten-character number item taken as sent: a blank reads as the digit 0
// ("99" unpadded is 9900000000).
inline std::string digits_as_sent(std::string_view item) {
  std::string d;
  for (char c : item) d.push_back(as_digit(c));
  return d;
}

// Every voucher of the eight voucher files "KQ-FACSA-0" to "-7", each file
// positioned at its first voucher ("  0000000" on the prime key) and read to
// its end; "KQ-2" / "08" when no file holds one.
inline void each_voucher(Request& req, const std::function<void(const Record&)>& take) {
  walk_numbered_voucher_files(
      req, 'A',
      [](File& f) {
        f.rec.put(rec::factura_servicios::LLAVE, "  0000000");
        return f.start(0, Relation::GreaterEqual, 9);
      },
      [&](File& f) {
        while (f.next()) take(f.rec);
      });
}

// The work file (closed) answered in key order: "{"DATOS":[", the object of
// each record followed by ",", the closing object of blank values followed
// by a blank, "]}".  `object` gives a record's object, or with none the
// closing one, with the separator it is given.
inline void answer_work_file(Request& req, File& work, const std::function<std::string(const Record*, char)>& object) {
  work.open_input();
  req.line("{\"DATOS\":[");
  while (work.next()) req.line(object(&work.rec, ','));
  req.line(object(nullptr, ' '));
  req.line("]}");
  work.close();
  req.end_list();
}

// The road of the two reports: the report's files opened, every voucher
// given to it, its files closed and its work file answered with `object`.
template <class Report>
void answer_vouchers(Request& req, std::string (*object)(const Record*, char)) {
  Report rep(req);
  rep.open();
  each_voucher(req, [&](const Record& v) { rep.voucher(v); });
  rep.close();
  answer_work_file(req, rep.temporal, object);
}

}  // namespace ips::billed_items
