// A line file written under a name of its own and given its real name when
// complete: readers of the real name never meet a partial file, and a run
// that fails leaves the earlier file as it was.
//
//   File plano(req, rec::PLANO_SISMED, writing_name);
//   plano.remove_at_end = true;          // a failed run leaves nothing
//   plano.open_output(); ... plano.close();
//   rename_to(plano, final_name);        // now complete under its name
#pragma once

#include "frame/frame.h"

namespace ips {

// Closes `f` when open and gives its file the name `to` in one step (a file
// under `to` is replaced); a failure is answered as the file's error.  After
// it the File names `to` and no longer removes its file at the end.
void rename_to(File& f, const NameField& to);

}  // namespace ips
