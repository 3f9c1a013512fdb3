// Installation settings: one "name = value" a line, "#" starts a comment.
//
// Every setting is declared once, beside the code that reads it: one line
//
//   IPS_SETTING("temp-folder", "C:\\ZELTRIO\\TEMP\\", windows_folder, "work files")
//
// in a file of that subsystem whose name ends in "settings.def" (under
// platform/, frame/, routines/, endpoints/ or tools/; the build gathers them
// all).  The arguments: the name, its default, the form its values take (the
// kinds below) and what it holds, as docs/settings.md says it.
// A name that no file declares is refused in the settings file and in the
// environment, and a value not of its form stops the host at start.
//
// Layers, strongest first: the host's flags (set()), the environment (IPS_
// and the name in capitals with "_" for "-": temp-folder is IPS_TEMP_FOLDER),
// the settings file, the declared default.
//
// A test setting, declared by an IPS_TEST_SETTING line of the same form, is
// a hook of the tests (a fixed clock, a crash at a chosen change), not a
// setting of a deployment: a settings file or an environment variable that
// names one is refused, naming the file and line or the variable, unless the
// environment holds IPS_TEST_SETTINGS=1, as the tests' hosts have it (their
// fixture sets it).  Tests and benchmarks in their own process set them with
// set(), which no switch holds off.  The example settings file leaves them
// out and docs/settings.md lists them apart.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/setting_rows.h"

namespace ips::settings {

// The form a setting's values take.
struct Kind {
  enum Form {
    kText,           // anything
    kLocalFolder,    // a folder of this machine (the host checks it exists)
    kWindowsFolder,  // a Windows folder name ending in "\"
    kWindowsName,    // a Windows name, not empty
    kInteger,        // a whole number from low to high
    kAddress,        // HOST:PORT (or [V6]:PORT), port 0 to 65535
    kClock,          // empty, or 14 digits YYYYMMDDHHMMSS of a real date and time
    kDigits,         // empty, or low to high digits
    kCodes,          // empty, or codes of 1 to high characters separated by ","
    kRows,           // empty, or rows of a tax number and the items of spec (setting_rows.h)
    kChoice,         // one of the words of spec, separated by ","
  };
  Form form = kText;
  long low = 0;
  long high = 0;
  const char* spec = nullptr;  // kRows: the items' forms; kChoice: the words
};

// The kinds as the declaration lines write them.
namespace kinds {
inline constexpr Kind text{Kind::kText};
inline constexpr Kind local_folder{Kind::kLocalFolder};
inline constexpr Kind windows_folder{Kind::kWindowsFolder};
inline constexpr Kind windows_name{Kind::kWindowsName};
inline constexpr Kind address{Kind::kAddress};
inline constexpr Kind date_time{Kind::kClock};
constexpr Kind integer(long low, long high) { return Kind{Kind::kInteger, low, high}; }
constexpr Kind digits(long low, long high) { return Kind{Kind::kDigits, low, high}; }
constexpr Kind codes(long width) { return Kind{Kind::kCodes, 1, width}; }
constexpr Kind rows(const char* spec) { return Kind{Kind::kRows, 0, 0, spec}; }
constexpr Kind one_of(const char* words) { return Kind{Kind::kChoice, 0, 0, words}; }
}  // namespace kinds

// One declared setting.
struct Declared {
  const char* name;
  const char* fallback;  // the default value ("" for none)
  Kind kind;
  const char* what;      // what it holds
  const char* file;      // the declaration file, relative to the source tree
  int line;              // its line there
  bool test_only = false;  // declared by IPS_TEST_SETTING
};

// The variable of the environment that lets a settings file and the
// environment give the test settings, when it holds "1".
inline constexpr const char* kTestSwitch = "IPS_TEST_SETTINGS";
bool test_settings_allowed();

// Every declared setting: the host's first, then the platform's, the
// frame's, the routines', the endpoints' (by declaration file and line).
std::span<const Declared> declared();
const Declared* find_declared(std::string_view name);

// Whether `value` has the form `kind` asks for; *why (when not) says what
// form that is.
bool valid(const Kind& kind, std::string_view value, std::string* why);
// The form in words: "a number from 1 to 1024".
std::string form_of(const Kind& kind);

// "temp-folder" -> "IPS_TEMP_FOLDER"
std::string env_name_of(std::string_view name);

// Reads the settings file (an empty path reads none).  Returns false with
// *error set, and keeps the values read before, when the file cannot be read
// or holds a line that is not "name = value", a name that is not declared or
// a value not of its setting's form; the message names the file and the
// line (and, for an unknown name, the near ones).
bool load(const std::string& path, std::string* error);

// Sets one value (the host's command-line flags, tests); the strongest layer.
void set(std::string_view name, std::string_view value);

// The values that set() and load() put in force, kept to be put back: a
// program that changes the settings for a while (each test of a test
// program) keeps them first and puts them back after, every value set and
// every file read since taken back.  The environment is the program's own to
// put back (then environment_changed()).
class Kept {
 public:
  Kept();  // what is in force now
  void put_back() const;

 private:
  struct Values;
  std::shared_ptr<const Values> values_;
};

// The environment is read once after each change of the settings, not at
// every read: a program that changes an IPS_ variable after its start (a
// test) calls this, and the next read sees the change.
void environment_changed();

// The value in force: a flag, then the environment, then the file, then
// `fallback`.  The second form falls back to the declared default.
std::string get(std::string_view name, std::string_view fallback);
std::string get(std::string_view name);
long get_int(std::string_view name, long fallback);
// The rows of the value in force of a setting declared of a rows kind
// (setting_rows.h), parsed once per value; none for a value not of its form,
// which the start refuses, or a setting of another kind.
std::shared_ptr<const Rows> rows(std::string_view name);

// The checks of a start, after load() and the flags: every value set by a
// flag or the environment has its setting's form.  Returns false with *error
// set.  An IPS_ variable of the environment that names no setting is no
// fault (environments carry other programs' variables): *warnings (when
// given) gets a line for it, with the near names.
bool check(std::string* error, std::vector<std::string>* warnings = nullptr);

// Where the value in force comes from, for messages: "--listen", "the
// environment variable IPS_LISTEN", "FILE:LINE", "the default".
std::string source_of(std::string_view name);

// The example settings file: every setting with its default (commented),
// and the settings tables of docs/settings.md, one for each folder of
// declaration files as the example file groups them, both made from the
// declarations.
std::string example_file();
std::string markdown_table();

}  // namespace ips::settings
