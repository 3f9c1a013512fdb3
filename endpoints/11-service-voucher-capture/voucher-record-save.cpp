// voucher-record-save: stores one service voucher (FACTURA-SERVICIOS) sent by
// the voucher entry screen, in the file of its voucher class.  The header
// comes as 70 items of "datosh", the service lines as the form fields
// "LIN-001" to "LIN-030", each present one filling the next line.  A key not
// on file is written as a new voucher; a key on file is rewritten, keeping
// the fields the screen does not send (statistics, imaging delivery, the
// payments ...), unless the save mode (item 74) is "7": a creation then
// takes the next free number.  The answer is the number used, in quotes.
//
// Amounts are money texts: "$", a sign before or after the number ("CR" or
// "DB" after it for a negative one), "," ignored, "." before the decimals,
// decimals beyond the second dropped.  A text that is no amount is refused
// "KQ-1" "VALOR NO VALIDO: " and the field's name, and nothing is written.
//
// A creation whose number another request writes first goes on to the next
// number, so two creations never share one; after a full turn of numbers
// (every number taken) the save is answered with the write's "22".
#include <optional>
#include <string>
#include <vector>

#include "frame/amount_text.h"
#include "frame/endpoint.h"
#include "vouchers/numbering.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"
#include "frame/form.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-record-save";

// How a header item goes into the voucher.
enum class Placing {
  Copy,      // the characters as received, into the field (or fields)
  Money,     // a money text, sign kept
  Discount,  // a money text, its absolute value
  Mode,      // the save mode: not stored
};

struct HeaderItem {
  Item item;
  Field field;
  Placing take = Placing::Copy;
};

HeaderItem as_sent(const Field& f) { return {{f.name, static_cast<uint16_t>(f.width)}, f}; }
HeaderItem money(const Field& f, uint16_t width, Placing take = Placing::Money) { return {{f.name, width}, f, take}; }

// Items 4 to 74, in request order.
// clang-format off
const std::vector<HeaderItem> kHeader{
    /*  4 */ as_sent(fs::LLAVE), as_sent(fs::FECHA), as_sent(fs::FACTURA), as_sent(fs::NIT),
    /*  8 */ as_sent(fs::ID_HISTORIA), as_sent(fs::FECHA_ING_ESTAD), money(fs::VALOR_DES, 15, Placing::Discount),
    /* 11 */ as_sent(fs::TIPO_COPAGO),
    /* 12 */ as_sent(fs::COPAGO_ESTIM), money(fs::VLR_IVA, 16), as_sent(fs::MED_OTR), as_sent(fs::MED_CIR),
    /* 16 */ as_sent(fs::MED_AYU), as_sent(fs::MED_ANE), as_sent(fs::MED_INS), as_sent(fs::VIA),
    /* 20 */ as_sent(fs::MULT), as_sent(fs::NRO_CIR), as_sent(fs::CRUENTA), as_sent(fs::GRUPO_CIR),
    /* 24 */ as_sent(fs::PUERTA_ESTAD), as_sent(fs::TARIF), as_sent(fs::COSTO), as_sent(fs::ESPEC_ELAB),
    /* 28 */ as_sent(fs::DETALLE), as_sent(fs::CONTROL_CAP_ESTAD), as_sent(fs::NRO_AUTOR_ELAB), as_sent(fs::F_PAGO),
    /* 32 */ as_sent(fs::NRO_FORM), as_sent(fs::CAMA_RX), as_sent(fs::OPER_ELAB), as_sent(fs::FECHA_ELAB),
    /* 36 */ as_sent(fs::HORA_ELAB), as_sent(fs::HORA_ATEN_ESTAD), as_sent(fs::OPER_CORREC), as_sent(fs::FECHA_CORREC),
    /* 40 */ as_sent(fs::HORA_CORREC), as_sent(fs::EDAD_ELAB), as_sent(fs::CAUSA_ESTAD), as_sent(fs::EMBAR_ESTAD),
    /* 44 */ as_sent(fs::PERSONAL_ELAB), as_sent(fs::CLASE_PROC_ESTAD), as_sent(fs::TIPO_PROC_ESTAD),
    /* 47 */ as_sent(fs::FINALID_ESTAD),
    /* 48 */ as_sent(fs::TRIAGE_ESTAD), as_sent(fs::FECHA_SAL_ESTAD), as_sent(fs::HORA_SALID_ESTAD),
    /* 51 */ as_sent(fs::REMITE),
    /* 52 */ as_sent(fs::ESPEC_REMI), as_sent(fs::UNSERV), as_sent(fs::TIPO_DR), as_sent(fs::MACRO),
    /* 56 */ as_sent(fs::CUP_PAQ_INT), as_sent(fs::ORDSERV), as_sent(fs::CRONICO), as_sent(fs::PENDIENTE),
    /* 60 */ as_sent(fs::NRO_PENDI), as_sent(fs::FECHA_PENDI), as_sent(fs::HORA_PENDI), as_sent(fs::CANT_PENDI),
    /* 64 */ as_sent(fs::TIPO_PENDI), as_sent(fs::FACT_AUTO), money(fs::VLR_IVA1, 15), money(fs::VLR_IVA2, 15),
    /* 68 */ money(fs::VLR_IVA3, 15), as_sent(fs::ORD_SALIDA), money(fs::UPC, 15), as_sent(fs::FECHA_ACCID_RIPS),
    /* 72 */ as_sent(fs::EMPRESA_PACI_RIPS), as_sent(fs::CIUDAD), {{"save-mode", 1}, fs::LLAVE, Placing::Mode}};
// clang-format on
constexpr size_t kFirstItem = 3;  // after the session key, the company and the path piece

std::vector<Item> items() {
  std::vector<Item> all{kSessionKey, kCompanyDir, kPathPiece};
  for (const HeaderItem& h : kHeader) all.push_back(h.item);
  return all;
}

// The pieces of a service line: warehouse, article, outside batch number,
// quantity, value, days of treatment.  The batch number is taken whole (a
// line's text is 1,000 characters at most) and its last nine digits kept.
const std::vector<Item> kLinePieces{{"alm", 5},   {"art", 17}, {"lote_tarvexo", 1000},
                                    {"cant", 15}, {"vlr", 15}, {"dias_trata", 3}};

// The fields of the stored voucher that a rewrite keeps: what the screen
// does not send.
const std::vector<Field> kKept{
    fs::CONTROL_MES,      fs::BLOQUEO_IMP,        fs::COD_SERV_ESTAD,   fs::TIP_DIAG_ESTAD,   fs::REPETID_ESTAD,
    fs::TABLA_DIAG_ESTAD, fs::HOR_OBSER_ESTAD,    fs::DIAS_INC_ESTAD,   fs::TIPO_DISCAP_ELAB, fs::GRADO_DISCAP_ELAB,
    fs::ESTAD_SAL_ESTAD,  fs::DIAG_MUER_ESTAD,    fs::BIRADS,           fs::ULT_EXAMEN_ESTAD, fs::COMPLEJIDAD,
    fs::FECHA_ENTR_RX,    fs::HORA_ENTR_RX,       fs::RECIBIDO_RX,      fs::OPER_ENTR_RX,     fs::DESTINO_REFACT,
    fs::REFACTURA,        fs::OPER_CORR_RIPS,     fs::FECHA_CORR_RIPS,  fs::RECIBIDO2_RX,     fs::MOT_BLOQUEO_RX,
    fs::DATOS_4505,       fs::NRO_ENTREPENDI,     fs::FECHA_ENTREPENDI, fs::HORA_ENTREPENDI,  fs::FECHA_LIMI_AUTO,
    fs::ORIG_RIPS,        fs::TAB_USUAR_CAPIT,    fs::FECHA_PRESEN,     fs::MED_TEC,          fs::MED2_RX,
    fs::OBSERV_RIPS,      fs::MOTIVO_CONSUL_RIPS, fs::TABLA_ABON_SALUD};

// An empty service line: text and days blank, the digit fields zero, the
// quantity and the value positive zero.
void clear_line(Record& v, int n) {
  v.put(fs::LINEA(n), "");
  for (const Field& f : {fs::LOTE_TARVEXO(n), fs::VLR_RESUL(n), fs::VLR_LATER(n), fs::CANT(n), fs::VLR(n)}) v.set(f, 0);
}

// The voucher built from the request.  The first money text that is no
// amount is named in `refused`.
struct Voucher {
  Record image{rec::FACTURA_SERVICIOS};
  std::string refused;

  void build(Request& req) {
    // The initial voucher: blank, the number and the discount zero, the VAT
    // positive zero, every line empty.
    image.clear();
    for (const Field& f : {fs::NRO, fs::VALOR_DES, fs::VLR_IVA}) image.set(f, 0);
    for (int n = 1; n <= fs::kLines; ++n) clear_line(image, n);

    // The header items the request carries.
    const size_t present = items_present(req.datosh());
    for (size_t i = 0; i < kHeader.size(); ++i) {
      const HeaderItem& h = kHeader[i];
      if (kFirstItem + i >= present) break;
      std::string_view value = req.item(h.item.name);
      switch (h.take) {
        case Placing::Copy:
          image.put(h.field, value);
          break;
        case Placing::Money:
        case Placing::Discount:
          take_money(h.field, value, h.take == Placing::Discount, h.field.name);
          break;
        case Placing::Mode:
          break;
      }
    }
    take_lines(req);
  }

  // The present line fields, from the first line on without gaps.
  void take_lines(Request& req) {
    int n = 1;
    for (int k = 1; k <= fs::kItemLines; ++k) {
      std::string name = "LIN-" + digits(k, 3);
      std::optional<std::string> text = req.field_if(name, 1000);
      if (!text) continue;
      std::string_view t = rtrim(*text);
      std::vector<std::string> p = split_items(t, kLinePieces);
      const size_t pieces = items_present(t);
      if (pieces > 0) image.put(fs::ALM(n), p[0]);
      if (pieces > 1) image.put(fs::ART(n), p[1]);
      if (pieces > 2) image.set(fs::LOTE_TARVEXO(n), text_to_unsigned_whole(p[2]));
      if (pieces > 3) take_money(fs::CANT(n), p[3], false, name);
      if (pieces > 4) take_money(fs::VLR(n), p[4], false, name);
      if (pieces > 5) image.put(fs::DIAS_TRATA(n), p[5]);
      ++n;
    }
  }

 private:
  void take_money(const Field& f, std::string_view text, bool absolute, std::string_view name) {
    std::optional<Decimal> v = money_text(text, 2);
    if (!v) {
      if (refused.empty()) refused = name;
      return;
    }
    image.set(f, absolute ? v->abs() : *v);
  }
};

void work(Request& req) {
  Voucher voucher;
  voucher.build(req);
  if (!voucher.refused.empty()) req.fail_kq1("VALOR NO VALIDO: " + voucher.refused);
  Record& image = voucher.image;
  const bool creation = req.item("save-mode") == "7";

  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, image.get(fs::LLAVE)));
  facturas.open_io();
  bool first = true;  // the key as sent, then the next numbers
  std::optional<long long> nro = take_next_free(image.whole(fs::NRO), 6, [&](long long n) {
    if (!first) image.set(fs::NRO, n);
    first = false;
    facturas.rec.assign(image.bytes());
    if (facturas.read()) {
      // On file: a creation goes on to the next number; any other save
      // rewrites the voucher read, keeping what the screen does not send.
      if (creation) return false;
      for (const Field& f : kKept) image.put(f, facturas.rec.get(f));
      facturas.rec.assign(image.bytes());
      facturas.rewrite_must();
      return true;
    }
    facturas.rec.assign(image.bytes());
    if (facturas.write()) return true;
    // Written meanwhile by another request.
    if (!creation) facturas.check(facturas.status());
    return false;
  });
  if (!nro) facturas.check(files::status::kDuplicate);
  facturas.close();

  req.line("\"" + image.str(fs::NRO) + "\"");
  req.end_list();
}

const Endpoint kVoucherRecordSave{
    kIdentifier, items(),
    frames::kCompanyCreatedVali,
    work,
    {&rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Stores one service voucher, new or rewritten"};
}  // namespace

IPS_MODULE(kVoucherRecordSave)
