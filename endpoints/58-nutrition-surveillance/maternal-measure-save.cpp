// maternal-measure-save: stores one prenatal nutrition control in the
// maternal table of the patient's nutrition-surveillance record, in the
// entry of its gestational week (the posted age in weeks kept as 3 digits
// with 1 decimal, its whole part, 44 at most).  A week of 0 stores nothing.
// The pregnancy number is the posted number of earlier pregnancies plus 1,
// last two digits: a record created takes it; on a stored record a greater
// one empties the 44 entries first (their reserved bytes stay) and takes its
// place, an equal or smaller one leaves the number and the table.  Each
// posted number is cut to the characters taken, read as a number and kept
// in its field (absolute value, decimals cut, high digits lost).  The record
// is read and changed through one handle open for update under its lock; a
// create that meets the record another request wrote meanwhile stores into
// that record.  Answers "Guardado correctamente!" through RECIBIDOSPLANO with
// "statuscode" "00".  The file is never created.
#include <string>

#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-sisvan.h"

namespace {
using namespace ips;
namespace s = rec::sisvan;

Decimal number(Request& req, std::string_view name, size_t width) {
  return text_to_number(req.field(name, width)).abs();
}

// The control as posted, read in the form's order.
struct Control {
  Decimal fecha, gesta_prev, edad_gesta, peso, talla, imc, embarazo, alt_uterfur, tens_media, hemoglob;
  std::string fur, est_nut, toma_calcio, toma_hierro, toma_acidof;
};

Control read_control(Request& req) {
  Control c;
  c.fecha = number(req, "fecha", 8);
  c.gesta_prev = number(req, "gesta_prev", 2);
  c.edad_gesta = number(req, "edad_gesta", 4);
  c.peso = number(req, "peso", 7);
  c.talla = number(req, "talla", 3);
  c.imc = number(req, "imc", 5);
  c.embarazo = number(req, "embarazo", 1);
  c.fur = req.field("fur", 8);
  c.alt_uterfur = number(req, "alt_uterfur", 4);
  c.est_nut = req.field("est_nut", 1);
  c.tens_media = number(req, "tens_media", 3);
  c.hemoglob = number(req, "hemoglob", 4);
  c.toma_calcio = req.field("toma_calcio", 1);
  c.toma_hierro = req.field("toma_hierro", 1);
  c.toma_acidof = req.field("toma_acidof", 1);
  return c;
}

int gestational_week(const Control& c) {
  Decimal age = kept_in(c.edad_gesta, 3, 1);
  if (age > Decimal::whole(44)) return 44;
  return static_cast<int>(age.to_int());
}

void fill(Record& r, const Control& c, int w) {
  r.set(s::FECHA_MAT(w), c.fecha);
  r.set(s::IMC_MAT(w), c.imc);
  r.put(s::ESTNUT_MAT(w), c.est_nut);
  r.set(s::PESO_MAT(w), c.peso);
  r.set(s::ALTUTE_MAT(w), c.alt_uterfur);
  r.set(s::TENS_MEDIA_MAT(w), c.tens_media);
  r.put(s::FECHAFUR_MAT(w), c.fur);
  r.set(s::TALLA_MAT(w), Decimal::whole(kept_in(c.talla, 3, 0).to_int()));
  r.set(s::HEMOGLOB_MAT(w), c.hemoglob);
  r.put(s::TRIMESTR_MAT(w), digits(kept_in(c.embarazo, 1, 0).to_int(), 1));
  r.put(s::CALCIO_MAT(w), c.toma_calcio);
  r.put(s::HIERRO_MAT(w), c.toma_hierro);
  r.put(s::ACIDOF_MAT(w), c.toma_acidof);
}

// Every maternal entry empty, their reserved bytes kept.
void empty_maternal_table(Record& r) {
  for (int w = 1; w <= s::kMaternalEntries; ++w)
    r.initialize(s::maternal_at(w), s::maternal_at(w) + s::kMaternalFieldsEnd - 1);
}

void work(Request& req) {
  File sis(req, rec::ARCHIVO_SISVAN, req.data_name(rec::ARCHIVO_SISVAN.default_name));
  sis.open_io();
  Control c = read_control(req);
  int w = gestational_week(c);
  if (w != 0) {
    long long gesta = (kept_in(c.gesta_prev, 2, 0).to_int() + 1) % 100;
    save_or_join(
        sis, req.item("cod-sis"),
        [&](Record& r) {
          r.set(s::NRO_GESTA, gesta);
          fill(r, c, w);
        },
        [&](Record& r) {
          if (gesta > r.whole(s::NRO_GESTA)) {
            empty_maternal_table(r);
            r.set(s::NRO_GESTA, gesta);
          }
          fill(r, c, w);
        });
  }
  sis.close();
  answer_done_page(req, "Guardado correctamente!");
}

constexpr FrameOptions kOptions{.create = ConfigCreate::AnswerOnly,
                                .missing = missing::kq2_identified(missing::kUsers),
                                .config_zero_test = true,
                                .all_slashes = true};

const Endpoint kMaternalMeasureSave{"maternal-measure-save",
                                    {kSessionKey, kCompanyDir, kPathPiece, {"cod-sis", 15}},
                                    frames::current(kOptions),
                                    work,
                                    {&rec::ARCHIVO_SISVAN},
                                    {answers::record_on(frame_pages::kErrorPage)},
                                    "Stores one prenatal nutrition control in the entry of its week"};
}  // namespace

IPS_MODULE(kMaternalMeasureSave)
