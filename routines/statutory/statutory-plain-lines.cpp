// statutory-plain-lines: the column forms, blank removal and submission file of the statutory writers.

#include "routines/statutory/statutory-plain-lines.h"

#include <cstring>

#include "records/archivo-pacientes.h"
#include "records/archivo-plano.h"
#include "records/archivo-usuarios.h"
#include "frame/work_names.h"

namespace ips::routines::plain {

namespace {

// Builds the text of submission lines and runs the file steps around them. lay_out cuts each
// column's slice from its source and column_text converts it; blanks survive both and disappear
// only in SubmissionFile::write. A writer calls erase_dropped first, then open_for_lines, because
// the second reopens the work file the first has closed. Failures travel as RoutineFailure
// exceptions, which giving_back_failure turns into the block's code and message.
bool no_month(std::string_view date) {
  auto unset = [](char c) { return c == '0' || c == ' '; };
  return date.size() < 6 || (unset(date[4]) && unset(date[5]));
}

// A stretch with its last character made a digit.
std::string forced(std::string_view part) {
  std::string s(part);
  if (!s.empty()) s.back() = as_digit(s.back());
  return s;
}

// A blank date shows the difference between the two modes once blanks are removed: forced it is
// written "0-0-0", unforced "--".
std::string date_of(std::string_view d, bool force) {
  std::string v = fit(d, 8);
  if (!force) return v.substr(0, 4) + "-" + v.substr(4, 2) + "-" + v.substr(6, 2);
  return forced(v.substr(0, 4)) + "-" + forced(v.substr(4, 2)) + "-" + forced(v.substr(6, 2));
}

// The characters after the leading zeros (and blanks); empty for a zero.
std::string without_leading_zeros(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && (v[i] == '0' || v[i] == ' ')) ++i;
  return std::string(v.substr(i));
}

}  // namespace

std::string column_text(Form form, std::string_view v) {
  switch (form) {
    case Form::Literal:
    case Form::Text:
      return std::string(v);
    case Form::Date:
      return date_of(v, false);
    case Form::OptionalDate:
      return no_month(v) ? std::string() : date_of(v, false);
    case Form::DateFlag:
      return no_month(v) ? "2" : "1";
    case Form::ForcedDate:
      return date_of(v, true);
    case Form::Time: {
      std::string t = fit(v, 4);
      return forced(t.substr(0, 2)) + ":" + forced(t.substr(2, 2));
    }
    case Form::Count:
      return without_leading_zeros(v);
    case Form::Digit: {
      // Only the second character counts, so "03" gives "3" while "10" gives an empty column.
      char c = v.size() >= 2 ? v[1] : ' ';
      return c == '0' ? std::string() : std::string(1, c);
    }
    case Form::OneDecimal: {
      // Hundreds, tens and units, the point, the tenths.
      std::string d = fit(v, 4);
      if (d == "0000") return {};
      std::string whole = without_leading_zeros(d.substr(0, 3));
      return whole + "." + d.substr(3, 1);
    }
    case Form::ThreeDecimals: {
      // Tens and units always, the hundreds only when there are any.
      std::string d = fit(v, 4);
      // The tens digit stays even when it is zero: "0055" gives "05" here and "05.500" in the end.
      std::string whole = (d[0] == '0' || d[0] == ' ') ? d.substr(1, 2) : d.substr(0, 3);
      char tenth = d[3] == ' ' ? '0' : d[3];
      return whole + "." + std::string(1, tenth) + "00";
    }
    case Form::IdNumber:
      // A single blank or letter keeps the whole value as stored, leading zeros included;
      // "000000012345678" becomes "12345678".
      return all_digits(v) ? without_leading_zeros(v) : std::string(v);
  }
  return {};
}

std::string lay_out(std::span<const Column> columns, const Sources& s, std::string_view tail) {
  std::string line;
  bool first = true;
  for (const Column& c : columns) {
    // The bar goes before every column but the first, so an empty column still keeps its place and
    // a tail must bring its own leading bar.
    if (!first) line += '|';
    first = false;
    std::string_view value;
    switch (c.from) {
      case From::Literal:
        value = c.literal;
        break;
      case From::Work:
        value = s.work.substr(c.offset, c.width);
        break;
      case From::Patient:
        value = s.patient.substr(c.offset, c.width);
        break;
      case From::Number:
        // The column's declared width is not applied here; the caller decides how many digits the
        // number has.
        value = s.number;
        break;
    }
    line += column_text(c.form, value);
  }
  line += tail;
  return line;
}

std::string without_blanks(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line)
    if (c != ' ') out += c;
  return out;
}

std::string provider_code(const Record& company) {
  namespace u = rec::usuarios;
  std::string part3(company.get(u::CODIGO_136));
  // The default is set before the last character is forced, so a part such as "1A" becomes "01"
  // and not "11".
  if (!all_digits(part3) || part3 == "00") part3 = "01";
  return std::string(company.get(u::ITEM_111)) + forced(company.get(u::ITEM_131)) + forced(part3);
}

SubmissionFile::SubmissionFile(Request& req, std::string_view name, bool valid)
    : file_(req, rec::ARCHIVO_PLANO, file_in_folder(Request::export_folder(), name)) {
  file_.routine = true;
  // A refused name does not stop construction; the failure shows when the file is opened, inside
  // the caller's failure handling.
  if (!valid) file_.name.refuse();
}

void SubmissionFile::open() {
  // The hold is taken before the output is opened and given up only after the close, so it covers
  // the whole time the file is being written.
  file_.hold();
  file_.open_output();
}

void SubmissionFile::write(std::string_view line) { file_.write_line(without_blanks(line)); }

void SubmissionFile::close() {
  file_.close();
  file_.release_hold();
}

void failure_code(char (&code)[2], Status status) {
  std::memcpy(code, status.str().data(), 2);
  code[1] = as_digit(code[1]);
}

void failure_message(char (&message)[70], std::string_view text) { move_text(message, sizeof message, text); }

void read_company(Request& req, std::string_view server, std::string_view directory, Record& company) {
  File usuarios(req, rec::ARCHIVO_USUARIOS, routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
  usuarios.routine = true;
  try {
    usuarios.open_input();
    usuarios.rec.clear();
    // This throw lands in the handler below as well, which keeps the status and puts the same
    // fixed text in place of the file's name for any failure here.
    if (!usuarios.next()) throw RoutineFailure{files::status::kAtEnd, "NOM-USUAR-ECBL-LNK"};
    company.assign(usuarios.rec.bytes());
    usuarios.close();
  } catch (const RoutineFailure& f) {
    throw RoutineFailure{f.status, "NOM-USUAR-ECBL-LNK"};
  }
}

void patient_area(File& patients, std::string_view id, Record& area) {
  if (patients.read_by_key(id)) {
    area.assign(patients.rec.bytes());
    return;
  }
  // The caller reuses one area for all lines, so it is wiped first; otherwise the previous
  // patient's birth date or sex would appear on this line.
  area.clear();
  area.put(rec::pacientes::COD, id);
  area.put(rec::pacientes::NOMBRE, std::string(54, '*'));
}

long erase_dropped(File& trabajo, const std::function<bool(const Record&)>& dropped) {
  long count = 0;
  trabajo.open_io();
  while (trabajo.next()) {
    // The count covers survivors only, so running the pass again over the same file erases nothing
    // more and returns the same number.
    if (dropped(trabajo.rec)) trabajo.erase_must();
    else ++count;
  }
  trabajo.close();
  return count;
}

void open_for_lines(File& trabajo, File& pacientes, const NameField& work_name) {
  pacientes.routine = true;
  trabajo.open_input();
  pacientes.open_input();
  trabajo.rec.clear();
  // Positions past the cleared key, which puts the first record next. The thrown name is the work
  // file's, since an open failure of the patients would carry another.
  if (!trabajo.start(0, Relation::Greater)) throw RoutineFailure{files::status::kNotFound, work_name.field()};
}

}  // namespace ips::routines::plain
