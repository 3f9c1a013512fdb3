// Booking, moving and deleting appointments, and the recommendation record
// that follows an appointment.
//
// No slot is booked twice: a booking takes the hold of its professional and
// date in the appointment file before the slot scan and keeps it across the
// key check, the write and the further slots of a series, until the file is
// closed; a move takes the hold of its new professional and date.  So two
// requests that book one slot at one moment are served one after the other,
// and the second finds the slot taken.
#pragma once

#include <algorithm>
#include <string>

#include "endpoints/shared/agenda-file.h"
#include "frame/form.h"
#include "frame/frame.h"
#include "frame/json.h"
#include "frame/list.h"
#include "records/archivo-citas.h"
#include "records/archivo-recomendacion.h"

namespace ips::appointments {

namespace ci = rec::citas;
namespace rc = rec::recomendacion;

inline constexpr const char* kTaken = "Ya se encuentra agendada esa cita";
inline constexpr int kMostFurtherSlots = 20;
inline constexpr int kSeriesStep = 20;  // minutes between the slots of a series

// The element that says the appointment is saved.
inline JsonElement saved() { return JsonElement().pair("GUARDADO", "00"); }
// The list "CONSULTA" of that element alone, on the line after the opening.
inline void answer_saved(Request& req) {
  JsonList list(req, "CONSULTA", {.close_on_same_line = true});
  list.close_line(saved().closed());
}

// The part of the appointment file a booking holds: the slot's professional
// as a 10-digit number (a blank counting as "0") and its date.
inline std::string slot_part(const Record& image) {
  std::string part = image.str(ci::MEDICO_FECHA_ALT);
  for (size_t i = 0; i < ci::MEDICO_ALT.width; ++i) part[i] = as_digit(part[i]);
  return part;
}

// The slot scan: an appointment of the image's slot key (the professional,
// the date and the start time) is on file.
inline bool slot_taken(File& citas, const Record& image) {
  citas.rec.assign(image.bytes());
  return citas.start(4, Relation::Equal);
}

// The key check: an appointment of the image's appointment key is on file.
inline bool key_taken(File& citas, const Record& image) {
  citas.rec.assign(image.bytes());
  return citas.read();
}

inline void write_image(File& citas, const Record& image) {
  citas.rec.assign(image.bytes());
  citas.write_must();
}

// The recommendation step: the record of the appointment key without its
// branch gets the appointment's professional and start time; a new record
// is blank besides them.  Read and written on one opening for update; a
// record another request made meanwhile is updated instead.
inline void keep_recommendation(Request& req, const Record& image) {
  File recom(req, rec::ARCHIVO_RECOMENDACION, req.data_name(rec::ARCHIVO_RECOMENDACION.default_name));
  recom.open_io();
  recom.rec.clear();
  auto set_appointment = [&] {
    recom.rec.put(rc::MEDICO, image.get(ci::MEDICO_ALT));
    recom.rec.put(rc::HORA, image.get(ci::HORA_CITA));
  };
  if (recom.read_by_key(image.get(ci::LLAVE_SIN_SUCURSAL))) {
    set_appointment();
    recom.rewrite_must();
  } else {
    recom.rec.clear();
    recom.rec.put(rc::LLAVE, image.get(ci::LLAVE_SIN_SUCURSAL));
    set_appointment();
    if (!recom.write()) {
      recom.read_by_key(image.get(ci::LLAVE_SIN_SUCURSAL));
      set_appointment();
      recom.rewrite_must();
    }
  }
  recom.close();
}

// The next slot of a series: 20 minutes later on the same date, the billing
// type the k-th letter.  False when it would fall after 23:59.
inline bool next_slot(Record& image, int k) {
  long long hour = image.whole(ci::HORA), minute = image.whole(ci::MINUTO) + kSeriesStep;
  if (minute > 59) {
    minute -= 60;
    hour += 1;
  }
  if (hour > 23) return false;
  image.set(ci::HORA, hour);
  image.set(ci::MINUTO, minute);
  image.put(ci::TIPO_FACT, std::string(1, static_cast<char>('A' + k - 1)));
  return true;
}

// Operation "A": books the image's slot and up to 20 further slots of a
// series (`slots` counts the first).  A taken slot or key refuses the
// booking; a further slot whose slot or key is taken ends the series there.
inline void book_appointment(Request& req, Record& image, long long slots) {
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item(12)));
  citas.hold(slot_part(image));
  citas.open_io();
  if (slot_taken(citas, image) || key_taken(citas, image)) {
    citas.close();
    req.fail("KQ-1", kTaken, req.identifier());
  }
  write_image(citas, image);
  keep_recommendation(req, image);

  const int further = static_cast<int>(std::min<long long>(std::max<long long>(slots - 1, 0), kMostFurtherSlots));
  for (int k = 1; k <= further; ++k) {
    if (!next_slot(image, k)) break;
    if (slot_taken(citas, image) || key_taken(citas, image)) break;
    write_image(citas, image);
  }
  citas.close();
  answer_saved(req);
  req.end_list();
}

// Operation "9": the appointment of `previous` becomes the image.  The
// fields the posted items carry (`posted`, the map the image was filled by)
// come from the image, with the operator and date of the move; every other
// field keeps what the stored appointment holds, so that what other
// subsystems wrote into it after the booking (the billing mark of its
// voucher, the receipt that paid it, its filing and location) moves with
// it.  The new record is written before the old one is deleted (rewritten
// in place when the key is the same), so that no failure on the way loses
// the appointment.
inline void move_appointment(Request& req, const Record& image, const FieldMap& posted, const std::string& previous) {
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item(12)));
  citas.hold(slot_part(image));
  citas.open_io();
  citas.rec.initialize();
  citas.rec.put(ci::LLAVE, previous);
  citas.read_must();  // an appointment not on file is the file's "23"
  Record moved = citas.rec;
  overlay(moved, image, posted);
  moved.put(ci::OPER_MOV, image.get(ci::OPER_ELAB));
  moved.put(ci::FECHA_MOV, req.date().substr(2, 6));  // YYMMDD and two blanks
  const bool same_key = moved.get(ci::LLAVE) == citas.rec.get(ci::LLAVE);
  if (!same_key && key_taken(citas, moved)) {
    citas.close();
    req.fail("KQ-1", kTaken, req.identifier());
  }
  citas.rec.assign(moved.bytes());
  if (same_key) {
    citas.rewrite_must();
  } else {
    citas.write_must();
    citas.rec.initialize();
    citas.rec.put(ci::LLAVE, previous);
    citas.erase_must();
  }
  keep_recommendation(req, moved);
  citas.close();
  req.line(one_element_list("CONSULTA", saved()));
  req.end_list();
}

// Operation "B": deletes the appointment of `key` (not on file: the
// file's "23").  Its recommendation stays.
inline void delete_appointment(Request& req, std::string_view key) {
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item(12)));
  citas.open_io();
  citas.rec.initialize();
  citas.rec.put(ci::LLAVE, key);
  citas.read_must();
  citas.erase_must();
  answer_saved(req);
  citas.close();
  req.end_list();
}

}  // namespace ips::appointments
