// journal-open-check: whether the journal file that the front end names
// opens: the server and share of the web configuration (every "/" as "\")
// followed by the two request pieces of its path, each through the checked
// path form.  The journal is opened for input and closed at once: "00|"
// through the older FRAMEWORKS page.  An open that fails is tried again, at
// most journal-open-retries times in all with shared-file-lock-wait-ms
// between, and then answered as the journal's error (its status and name).
// Deployed also as journal-open-check-old, the same program; both name
// themselves journal-open-check-old in their error answers.
#include <chrono>
#include <thread>

#include "frame/endpoint.h"
#include "records/movimiento-diario.h"

namespace {
using namespace ips;

NameField journal_name(Request& req) {
  NameField name = req.server_name(100);
  if (!name.append_path_item(req.item("journal-folder")) || !name.append_path_item(req.item("journal-file")))
    name.refuse();
  return name;
}

// A setting's number; an empty setting takes the default.
long number_of(const std::string& value, const char* fallback) {
  return text_to_unsigned_whole(value.empty() ? std::string_view(fallback) : std::string_view(value)).to_int();
}

void work(Request& req) {
  const long retries = std::max(1L, number_of(Request::setting("journal-open-retries", "10"), "10"));
  const long wait_ms = number_of(Request::setting("shared-file-lock-wait-ms", "60000"), "60000");
  Status opened;
  for (long attempt = 1;; ++attempt) {
    File journal(req, rec::MOVIMIENTO_DIARIO, journal_name(req));
    opened = journal.try_open(OpenMode::Input);
    if (opened.str()[0] == '0') {
      journal.close();
      break;
    }
    if (attempt >= retries) journal.check(opened);
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
  }
  req.answer_through(std::string(opened.str()) + "|", frame_pages::kFrameworksPage);
}

const Endpoint kJournalOpenCheck{
    "journal-open-check-old",
    {kSessionKey, kCompanyDir, {"unused", 2}, {"journal-folder", 16}, {"journal-file", 19}},
    frames::current({.session_equal = true,
                     .create = ConfigCreate::WriteOnOutput,
                     .missing = missing::kq2(missing::kUsers)}),
    work,
    {&rec::MOVIMIENTO_DIARIO},
    {answers::kFrameworksRecord},
    "Tells whether the accounting journal opens"};

}  // namespace

IPS_MODULE(kJournalOpenCheck)
