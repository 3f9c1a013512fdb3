// CON090: the audit copy of a changed triage record or service voucher.

#include "routines/common/con090-audit-copy.h"

#include "records/archivo-aud.h"
#include "records/archivo-triage.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"

namespace ips::routines {

namespace {

// Copies a record, as it now stands in its own file, into an audit file. CON090 picks the source
// file by the block's kind, takes the record's image and closes that file before write_audit_copy
// opens the audit file. KeptAudit reaches the same audit file through the same audit_name and
// open_audit, but keeps its handle between calls. A RoutineFailure from a file operation ends as
// the block's return code and message.
std::string_view view(const char* p, size_t n) { return std::string_view(p, n); }

void set_return(Con090Block& b, std::string_view code, std::string_view message) {
  move_text(b.code, sizeof b.code, code);
  move_text(b.message, sizeof b.message, message.substr(0, 70));
}

// The audit file's name: the template's placeholders filled from the name
// pieces (each through the checked form), after the server prefix and the
// audit folder.
NameField audit_name(const AuditCopy& c) {
  NameField file(40, "N1N2-M1A1.DAT");
  // An identification of "9001234567" gives "4567". substr throws on a text shorter than six
  // characters, so callers pass the full ten-character field.
  file.fill_item("N1N2", c.identification.substr(6, 4));
  file.fill_item("M1", c.m1);
  file.fill_item("A1", c.a1);
  NameField name(100, rtrim(c.server));
  name.append("\\PROG\\DATOS\\AUD\\");
  name.append(file.name());
  if (file.refused()) name.refuse();
  return name;
}

// Opens the audit file for update; a missing one is made empty first, under
// a hold on its name, so that two requests never both make it.
void open_audit(File& audit) {
  Status s = audit.try_open_io();
  if (s != files::status::kMissing) {
    audit.check(s);
    return;
  }
  audit.hold();
  // Another request may have made the file between the first try and the hold, so only a file
  // still missing now is created; open_output on an existing one could empty it.
  s = audit.try_open_io();
  if (s == files::status::kMissing) {
    audit.open_output();
    audit.close();
    s = audit.try_open_io();
  }
  // Released before the check, so that a failing status does not unwind with the hold still taken.
  audit.release_hold();
  audit.check(s);
}

}  // namespace

Con090Block::Con090Block() {
  blank_block(*this);
  parameters = 12;
}

void CON090(Request& req, Con090Block& b) {
  if (b.parameters < 12) {
    set_return(b, "01", "NO EXISTE TRIAGE");
    return;
  }
  const std::string_view server = view(b.server, sizeof b.server);
  // The whole padded field is compared, and any kind other than "SALUD" takes the triage branch.
  const bool voucher = view(b.kind, sizeof b.kind) == fit("SALUD", 15);
  std::string subject;
  std::string image;
  try {
    if (voucher) {
      File vouchers(req, rec::FACTURA_SERVICIOS,
                    routine_file_name(server, view(b.directory, sizeof b.directory), "\\CONTROL\\KQ-FACSA.DAT"));
      vouchers.routine = true;
      vouchers.open_input();
      if (!vouchers.read_by_key(view(b.record, 9))) {
        vouchers.close();
        set_return(b, "01", "NO EXISTE FACTURA");
        return;
      }
      // The key is the first 9 characters, but the subject takes 15, so what the caller left in
      // positions 10 to 15 becomes part of the audit key.
      subject = std::string(view(b.record, 15));
      image = std::string(vouchers.rec.bytes(0, 31000));
      vouchers.close();
    } else {
      NameField name(100, rtrim(server));
      name.append("\\PROG\\DATOS\\KQ-TRIAG.S17");
      File triage(req, rec::ARCHIVO_TRIAGE, name);
      triage.routine = true;
      triage.open_input();
      if (!triage.read_by_key(view(b.record, 27))) {
        triage.close();
        set_return(b, "01", "NO EXISTE TRIAGE");
        return;
      }
      subject = triage.rec.str(rec::triage::PATIENT_IDENTIFIER);
      image = std::string(triage.rec.bytes());
      triage.close();
    }

    write_audit_copy(req, {server, view(b.identification, 10), view(b.name_m1, 2), view(b.name_a1, 2),
                           view(b.operator_code, 4), view(b.process, 6), subject, b.novelty[0], image});
  } catch (const RoutineFailure& f) {
    set_return(b, failure_code(f), f.name);
  }
}

bool KeptAudit::open(Con090Block& b) {
  if (file_) return true;
  // Only the four fields audit_name reads are filled; this value never reaches write_audit_copy.
  const AuditCopy names{view(b.server, sizeof b.server), view(b.identification, 10), view(b.name_m1, 2),
                        view(b.name_a1, 2), {}, {}, {}, ' ', {}};
  auto file = std::make_unique<File>(req_, rec::ARCHIVO_AUD, audit_name(names));
  file->routine = true;
  try {
    open_audit(*file);
  } catch (const RoutineFailure& f) {
    set_return(b, failure_code(f), f.name);
    return false;
  }
  // Kept only once open_audit has succeeded, so a failed open leaves is_open() false.
  file_ = std::move(file);
  return true;
}

bool KeptAudit::close(Con090Block& b) {
  if (!file_) return true;
  // Moved out first, so the object holds no file afterwards even when the close fails.
  std::unique_ptr<File> file = std::move(file_);
  try {
    file->close();
  } catch (const RoutineFailure& f) {
    set_return(b, failure_code(f), f.name);
    return false;
  }
  return true;
}

void write_audit_copy(Request& req, const AuditCopy& c) {
  File audit(req, rec::ARCHIVO_AUD, audit_name(c));
  audit.routine = true;
  open_audit(audit);
  // The time is cut to whole seconds: "14305278" gives "143052", which is why two copies within
  // one second share a key.
  const std::string key = std::string(c.process) + fit(c.subject, 15) + req.date() +
                          req.time_hundredths().substr(0, 6) + std::string(c.operator_code);
  if (!audit.read_by_key(key)) {
    audit.rec.clear();
    audit.rec.put(rec::aud::KEY, key);
    audit.rec.put(rec::aud::NOVELTY, std::string(1, as_digit(c.novelty)));
    audit.rec.put(rec::aud::IMAGE, c.image);
    // A copy of the same key that a concurrent call wrote since the read
    // is the same copy: it stays.
    audit.write();
  }
  audit.close();
}

std::string failure_code(const RoutineFailure& f) {
  std::string code(f.status.str());
  // A status "9A" becomes "91" ('A' is 0x41, low four bits 1); a digit stays itself.
  code[1] = as_digit(code[1]);
  return code;
}

}  // namespace ips::routines
