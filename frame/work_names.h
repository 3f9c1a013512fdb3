// Names of files outside the data store: work files in the temp folder,
// exports, imports and JSON answer files.  A name is a template whose
// placeholder letters take values of the request; every value from the request
// passes the checked form, so one that holds "\", "/", ":" or ".." builds no
// name and the file is answered as missing.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/names.h"

namespace ips {

class File;
namespace files {
class FileClaim;
}

// Characters some endpoints replace in texts.
namespace chars {
inline constexpr char kQuote = '"';
inline constexpr char kCR = '\x0D';
inline constexpr char kLF = '\x0A';
inline constexpr char kCp850SmallNTilde = '\xA4';
inline constexpr char kCp850CapitalNTilde = '\xA5';
inline constexpr const char* kCp850CapitalAcute = "\xB5\x90\xD6\xE0\xE9";          // A E I O U
inline constexpr const char* kLatin1Accented = "\xE1\xE9\xED\xF3\xFA\xD1\xF1";     // a e i o u N n
}  // namespace chars

// A work file of the temp folder: `folder` + `stem`, with "AAAA" (or "OOOO")
// filled by the operator code, then "T1T1T1" by the time of day (6 digits)
// or "AAAAMMDDHHmmss" by the date and time (14 digits).
NameField work_file_name(std::string_view folder, std::string_view stem, std::string_view operator_code,
                         std::string_view now14, size_t width = 100);
// The same with "nnnnnn" filled by a six-character number of the request.
NameField numbered_work_file_name(std::string_view folder, std::string_view stem, std::string_view operator_code,
                                  std::string_view number, size_t width = 100);
// A work file named by joining: `folder`, each piece in turn, then
// `extension`, in a field of `width` ("C:\ZELTRIO\TEMP\" + "ABCD" + "AF" +
// "000045" + ".TMP").  Each piece keeps its blanks and stands where the one
// before ends, so no piece can land in another's place; a piece that fails
// the checked form refuses the name.
NameField joined_work_file_name(std::string_view folder, std::initializer_list<std::string_view> pieces,
                                std::string_view extension, size_t width = 100);
// A work file that only this request uses, though the system names it by
// one fixed name for every request: `folder` + `stem` + "-" + the process
// and a count of the process's requests for such files + `extension`, so
// that two requests never share it (the request removes it at its end).
NameField private_work_file_name(std::string_view folder, std::string_view stem, std::string_view extension,
                                 size_t width = 100);
// A work file the system names by the operator and the time (the
// placeholders of work_file_name in `stem`) made the request's own: the
// filled stem, then "-", the process and a count, then `extension`
// ("C:\ZELTRIO\TEMP\ADM1140509-812-4.TEM"), so that two requests of one
// operator in one second never share it.
NameField private_timed_work_file_name(std::string_view folder, std::string_view stem, std::string_view operator_code,
                                       std::string_view now14, std::string_view extension, size_t width = 100);
// The part that makes those names the request's own: "-", the process and a
// count of the names given in it.
std::string unique_name_part();
// A work file the system names by the operator and the second and keeps
// after the request for a later request to read: `folder` + `stem`, in a
// field of `width`, with "AAAA" filled by the operator code and "T1T1T1" by
// the time of the first second from `time6` (on `date8`) whose name is free,
// claimed by `claim` for that date and second ("C:\ZELTRIO\TEMP\" +
// "OPER120001" + ".TEM").  A name is free when no running request holds it
// and no request was given it for the same date and second, so that two
// requests of one operator in one second never answer one name, and a name
// given on another day or at another second is given again.  A refused
// operator piece, or a day of seconds all taken, gives a refused name (the
// file answered as missing); a claim that fails otherwise leaves the name to
// its open, which answers the fault.
NameField claim_timed_work_file_name(files::FileClaim& claim, std::string_view folder, std::string_view stem,
                                     std::string_view operator_code, std::string_view date8,
                                     std::string_view time6, size_t width = 100);
// Claims `name` with `claim` without waiting: true when taken, false while
// another claim holds it or the claim fails.  A request that runs short is
// moved before a claim whose companion is still to be made (files::FileClaim)
// and goes no further (MovedAway), never on to another name.
bool claim_now(files::FileClaim& claim, const NameField& name);
// A text file of the temp folder named by the request's session key:
// `folder` + `prefix` + the 29-character key + `suffix`
// ("C:\ZELTRIO\TEMP\DATOS-TABLA-HVQ203-" ... ".TXT").
NameField session_file_name(std::string_view folder, std::string_view prefix, std::string_view session_key,
                            std::string_view suffix, size_t width = 100);
// A file named by the request in a folder (an uploaded text file).
NameField file_in_folder(std::string_view folder, std::string_view file_name, size_t width = 100);
// The JSON answer file of the data-folder form: data root + "PROG\DATOS\JSON\"
// + "JKQ-" + kind + "-" + session key + ".JSON", in a 90-character field.
NameField json_file_name(std::string_view data_root, std::string_view kind, std::string_view session_key);
// The list file of the older page set on the request's data server: "\\",
// the server, "\", `folder` (the server's list folder, "ZLTNOVAL$\TEMP\"),
// "JKQ-" + kind + "-" + session key + ".JSON", in a 90-character field.
NameField older_list_file_name(std::string_view server, std::string_view folder, std::string_view kind,
                               std::string_view session_key);
// The temp-folder form: folder + operator + "_" + date (8) + time with
// hundredths (8) + ".JSON"; *short_name gets the part from the operator on.
NameField json_temp_file_name(std::string_view temp_folder, std::string_view operator_code,
                              std::string_view date8, std::string_view time8, std::string* short_name,
                              size_t width = 100);
// The time of day "HHMMSScc" one hundredth later (after 23:59:59.99 comes
// 00:00:00.00).
std::string next_hundredth(std::string_view time8);
// The time of day "HHMMSS" one second later (after 23:59:59 comes 00:00:00).
std::string next_second(std::string_view hhmmss);
// Opens `json` for output under the first temp-folder name of that form
// that no file has: the name of `time8`, or of the first hundredth after it
// that is free, each made only when no file of that name exists, so that no
// request replaces the file of another (of this process or any other).  A
// refused operator piece is answered as the file's "35".  Returns the name
// from the operator on, which the front end then fetches.
std::string open_new_json_temp_file(File& json, std::string_view temp_folder, std::string_view operator_code,
                                    std::string_view date8, std::string_view time8, size_t width = 100);

}  // namespace ips
