// The work file's name of the 2021 layout: the relative name of a month and
// the full name under the data root.
#include "endpoints/60-prevention-report-2021-layout/prevention-work-file-21.h"

#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"

namespace ips::prevention21 {

std::string work_file_relative_name(std::string_view period_start, const Record& company) {
  // The tax number's last five digits, the last one forced to a digit.
  std::string five(company.get(rec::usuarios::NIT).substr(5, 5));
  five.back() = as_digit(five.back());
  const std::string year(up_to_blank(period_start.substr(0, 4)));
  const std::string month(up_to_blank(period_start.substr(4, 2)));
  return fit("\\PROG\\DATOS\\RS" + year + month + std::string(up_to_blank(five)) + "-21.DAT", 50);
}

NameField work_file_full_name(const Record& web_config, std::string_view relative) {
  std::string server(up_to_blank(web_config.get(rec::usunet::SERVIDOR)));
  for (int turned = 0; turned < 2; ++turned) {
    const size_t slash = server.find('/');
    if (slash != std::string::npos) server[slash] = '\\';
  }
  NameField name(100, "\\\\" + server);
  if (!name.append_path_item(up_to_blank(relative))) name.refuse();
  return name;
}

}  // namespace ips::prevention21
