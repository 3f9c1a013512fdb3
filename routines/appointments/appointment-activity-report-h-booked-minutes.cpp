// appointment-activity-report-H: the minutes that a professional's agenda books in a period.

#include "routines/appointments/appointment-activity-report-h-booked-minutes.h"

#include "platform/common/settings.h"
#include "records/archivo-citas.h"
#include "records/temporal-horas.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace ci = rec::citas;
namespace th = rec::temporal_horas;

// Most minutes one appointment can add, and also the flat amount for the first one of a later day.
constexpr long long kGapCap = 20;

NameField agenda_slot_file_name(std::string_view server_prefix, long long slot) {
  // The slot is cut to its last two digits, so 115 gives 15 and KQ-AGEND15. A negative slot keeps
  // a negative remainder and, like 14 or 90, falls to KQ-AGEND00.
  const long long two = slot % 100;
  const bool own = two > 14 && two < 90;
  NameField name(100, rtrim(server_prefix));
  name.append(own ? "\\PROG\\DATOS\\KQ-AGEND" + digits(two, 2) + ".S19" : std::string("\\PROG\\DATOS\\KQ-AGEND00.S19"));
  return name;
}

BookedMinutesBlock::BookedMinutesBlock() {
  blank_block(*this);
  // Has to follow the blanking, which would otherwise wipe the zero digits.
  move_unsigned(minutes, sizeof minutes, 0, Decimal());
}

void APPOINTMENT_ACTIVITY_REPORT_H(Request& req, BookedMinutesBlock& b) {
  const std::string professional(b.professional, sizeof b.professional);
  const std::string first(b.first_date, sizeof b.first_date), last(b.last_date, sizeof b.last_date);
  const std::string reserved = settings::get("activity-report-reserved-operator");
  File agenda(req, rec::ARCHIVO_CITAS,
              agenda_slot_file_name(std::string_view(b.server, sizeof b.server),
                                    read_signed(b.slot, sizeof b.slot, 0).to_int()));
  agenda.routine = true;
  File grid(req, rec::TEMPORAL_HORAS, NameField(100, rtrim(std::string_view(b.grid, sizeof b.grid))));
  grid.routine = true;
  try {
    long long minutes = 0;
    std::string previous_date;  // none yet
    long long previous_time = 0;
    agenda.open_input();
    // The "0000" is the lowest time, so the start lands on the professional's first appointment on
    // or after the first date.
    agenda.rec.put(ci::LLAVE_ALT, professional + first + "0000");
    if (agenda.start(4, Relation::GreaterEqual)) {
      while (agenda.next()) {
        const Record& c = agenda.rec;
        // The pass runs in key order, so the first record of another professional or past the last
        // date ends it.
        if (c.get(ci::MEDICO_ALT) != professional || std::string_view(c.get(ci::FECHA_ALT)) > last) break;
        // A skipped appointment leaves the previous date and time alone, so the next gap spans it:
        // 08:00, a cancelled 08:10 and 08:15 add 15 minutes. An empty setting excludes no
        // operator.
        if ((!reserved.empty() && c.get(ci::OPER_ELAB) == fit(reserved, 4)) || c.get(ci::ESTADO) == "C") continue;
        const std::string date(c.get(ci::FECHA_ALT));
        const long long time = c.whole(ci::HORA) * 60 + c.whole(ci::MINUTO);
        if (!previous_date.empty()) {
          // The cap stands when the date changes. 08:00, 08:15, 09:00 and 08:00 the next day give
          // 0 + 15 + 20 + 20 = 55.
          long long gap = kGapCap;
          if (date == previous_date) gap = time - previous_time;
          if (gap < 0 || gap > kGapCap) gap = kGapCap;
          minutes += gap;
        }
        previous_date = date;
        previous_time = time;
      }
    }
    agenda.close();
    // Set before the grid is opened, so the caller has the minutes even if the grid then fails.
    move_unsigned(b.minutes, sizeof b.minutes, 0, Decimal::whole(minutes));

    grid.open_io();
    // Whether the professional already has a record decides between rewrite and write. A repeated
    // run replaces the total and does not add to it.
    const bool on_file = grid.read_by_key(professional);
    grid.rec.put(th::PROFESIONAL, professional);
    grid.rec.set(th::MINUTOS, Decimal::whole(minutes));
    if (on_file) {
      grid.rewrite_must();
    } else {
      grid.write_must();
    }
    grid.close();
  } catch (const RoutineFailure& failure) {
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, sizeof b.message, failure.name.substr(0, 70));
  }
}

}  // namespace ips::routines
