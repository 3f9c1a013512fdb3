// The name of the Resolution 4505 work file of the 2021 layout, which the
// 2021 build writes and the rows endpoint reads: under the data root,
// "\PROG\DATOS\RS", the year and month of the period's start, the last five
// digits of the company's tax number and "-21.DAT"
// ("\PROG\DATOS\RS20210323456-21.DAT").  Two companies whose tax numbers end
// alike share one file a month.
//
// Both endpoints hold an exclusive SharedFileLock on the full name while
// they use the file (frame/shared_lock.h), so that a build never empties a
// file that another build fills or the rows endpoint reads.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::prevention21 {

// The relative name (50 characters, blank-padded) of the month of
// `period_start` (eight digits, year month day) for the company record's tax
// number.
std::string work_file_relative_name(std::string_view period_start, const Record& company);

// "\\", the server-and-share item of the web configuration record (its slashes
// turned into "\"), and `relative` up to its first blank, through the checked
// name builder: the period's month of the request and the relative name that
// the rows request carries are request items.  A refused piece leaves the
// name refused, answered as a missing file.
NameField work_file_full_name(const Record& web_config, std::string_view relative);

}  // namespace ips::prevention21
