#include "frame/work_names.h"

#include <unistd.h>

#include <atomic>
#include <string>

#include "frame/frame.h"
#include "platform/files/file_claim.h"
#include "vocabulary/dates.h"
#include "vocabulary/fixed.h"

namespace ips {

NameField work_file_name(std::string_view folder, std::string_view stem, std::string_view operator_code,
                         std::string_view now14, size_t width) {
  NameField n(width, std::string(folder) + std::string(stem));
  std::string op = fit(operator_code, 4);
  if (!n.fill_item("OOOO", op)) n.fill_item("AAAA", op);
  if (n.refused()) return n;
  if (!n.fill("AAAAMMDDHHmmss", now14.substr(0, 14))) n.fill("T1T1T1", now14.substr(8, 6));
  return n;
}

NameField numbered_work_file_name(std::string_view folder, std::string_view stem, std::string_view operator_code,
                                  std::string_view number, size_t width) {
  NameField n(width, std::string(folder) + std::string(stem));
  n.fill_item("AAAA", fit(operator_code, 4));
  n.fill_item("nnnnnn", fit(number, 6));
  return n;
}

NameField joined_work_file_name(std::string_view folder, std::initializer_list<std::string_view> pieces,
                                std::string_view extension, size_t width) {
  std::string text(folder);
  bool safe = true;
  for (std::string_view piece : pieces) {
    safe = safe && safe_name_piece(piece);
    text += piece;
  }
  NameField n(width, text + std::string(extension));
  if (!safe) n.refuse();
  return n;
}

std::string unique_name_part() {
  static std::atomic<unsigned long long> count{0};  // no request's data: only how many names were given
  return "-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

NameField private_work_file_name(std::string_view folder, std::string_view stem, std::string_view extension,
                                 size_t width) {
  return NameField(width, std::string(folder) + std::string(stem) + unique_name_part() + std::string(extension));
}

NameField private_timed_work_file_name(std::string_view folder, std::string_view stem, std::string_view operator_code,
                                       std::string_view now14, std::string_view extension, size_t width) {
  NameField n = work_file_name(folder, stem, operator_code, now14, width);
  if (n.refused()) return n;
  n.append(unique_name_part() + std::string(extension));
  return n;
}

NameField claim_timed_work_file_name(files::FileClaim& claim, std::string_view folder, std::string_view stem,
                                     std::string_view operator_code, std::string_view date8,
                                     std::string_view time6, size_t width) {
  std::string date(date8), time(time6);
  NameField name(width, "");
  for (int tries = 0; tries < 86400; ++tries) {
    name = NameField(width, std::string(folder) + std::string(stem));
    name.fill_item("AAAA", operator_code);
    name.fill("T1T1T1", time);
    if (name.refused()) return name;
    const files::Status claimed = claim.take_for(name.name(), date + time);
    if (claimed == files::status::kMoved) throw MovedAway{};  // a short run, moved before the claim
    if (claimed != files::status::kLocked) return name;
    time = next_second(time);
    if (time == "000000" && dates::valid_date(date)) date = dates::next_day(date);
  }
  name.refuse();
  return name;
}

bool claim_now(files::FileClaim& claim, const NameField& name) {
  const files::Status taken = claim.take(name.name(), 0);
  if (taken == files::status::kMoved) throw MovedAway{};  // a short run, moved before the claim
  return taken == files::status::kOk;
}

NameField session_file_name(std::string_view folder, std::string_view prefix, std::string_view session_key,
                            std::string_view suffix, size_t width) {
  const std::string placeholder(29, 'X');
  NameField n(width, std::string(folder) + std::string(prefix) + placeholder + std::string(suffix));
  if (!n.fill_item(placeholder, fit(session_key, 29))) n.refuse();
  return n;
}

NameField file_in_folder(std::string_view folder, std::string_view file_name, size_t width) {
  NameField n(width, folder);
  n.append_item(rtrim(file_name));
  return n;
}

NameField json_file_name(std::string_view data_root, std::string_view kind, std::string_view session_key) {
  NameField n(90, rtrim(data_root));
  n.append("PROG\\DATOS\\JSON\\");
  n.append("JKQ-" + std::string(kind) + "-" + std::string(29, 'X') + ".JSON");
  n.fill_item(std::string(29, 'X'), fit(session_key, 29));
  return n;
}

NameField older_list_file_name(std::string_view server, std::string_view folder, std::string_view kind,
                               std::string_view session_key) {
  NameField n(90, "\\\\");
  n.append_item(rtrim(server));
  n.append("\\" + std::string(folder));
  n.append("JKQ-" + std::string(kind) + "-" + std::string(29, 'X') + ".JSON");
  n.fill_item(std::string(29, 'X'), fit(session_key, 29));
  return n;
}

NameField json_temp_file_name(std::string_view temp_folder, std::string_view operator_code,
                              std::string_view date8, std::string_view time8, std::string* short_name,
                              size_t width) {
  std::string op = fit(operator_code, 4);
  std::string shortn = op + "_" + fit(date8, 8) + fit(time8, 8) + ".JSON";
  NameField n(width, temp_folder);
  if (!safe_name_piece(op)) {
    n.refuse();
  } else {
    n.append(shortn);
  }
  if (short_name) *short_name = shortn;
  return n;
}

std::string next_second(std::string_view hhmmss) {
  const int h = digit_value(hhmmss[0]) * 10 + digit_value(hhmmss[1]);
  const int m = digit_value(hhmmss[2]) * 10 + digit_value(hhmmss[3]);
  const int sec = digit_value(hhmmss[4]) * 10 + digit_value(hhmmss[5]);
  const int t = (h * 3600 + m * 60 + sec + 1) % 86400;
  return digits(t / 3600, 2) + digits(t / 60 % 60, 2) + digits(t % 60, 2);
}

std::string next_hundredth(std::string_view time8) {
  const std::string t = fit(time8, 8);
  auto two = [&](size_t at) { return static_cast<long long>(read_unsigned(t.data() + at, 2, 0).to_int()); };
  long long total = ((two(0) * 60 + two(2)) * 60 + two(4)) * 100 + two(6) + 1;
  total %= 24LL * 60 * 60 * 100;
  return digits(total / 360000, 2) + digits(total / 6000 % 60, 2) + digits(total / 100 % 60, 2) + digits(total % 100, 2);
}

std::string open_new_json_temp_file(File& json, std::string_view temp_folder, std::string_view operator_code,
                                    std::string_view date8, std::string_view time8, size_t width) {
  std::string time(time8), short_name;
  for (long long tries = 0;; ++tries) {
    json.name = json_temp_file_name(temp_folder, operator_code, date8, time, &short_name, width);
    if (json.open_new_output()) return short_name;
    // A day of hundredths all taken: answered as the file's "36".
    if (tries == 24LL * 60 * 60 * 100) json.check(json.status());
    time = next_hundredth(time);
  }
}

}  // namespace ips
