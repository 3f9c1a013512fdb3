// journal-open-check: whether the journal file that the front end names
// opens: the server and share of the web configuration (every "/" as "\")
// followed by the two request pieces of its path, each through the checked
// path form.  The journal is opened for input and closed at once: "00|"
// through the older FRAMEWORKS page.
//
// An open that fails is answered at once as the journal's error (its status
// and two blanks, its full name): a missing journal ("35"), one the system
// refuses ("37"), a fault ("30") or a name that leads nowhere stay so however
// long the request waits.  A journal that another program holds is waited for
// by the open itself (busy-wait-ms), which opens it once it is free.
// Deployed also as journal-open-check-old, the same program; both name
// themselves journal-open-check-old in their error answers.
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

void work(Request& req) {
  File journal(req, rec::MOVIMIENTO_DIARIO, journal_name(req));
  journal.open_input();
  journal.close();
  req.answer_through("00|", frame_pages::kFrameworksPage);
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
