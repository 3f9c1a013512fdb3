// The maintenance road of the 7/8/9 saves: "7" creates a record only when its
// key is absent, "8" modifies it only when present, "9" deletes it only when
// present.  A refused action writes nothing, so the record stays as it was.
#pragma once

#include <functional>
#include <string_view>

#include "frame/frame.h"

namespace ips {

enum class SaveAction { Create, Modify, Delete };

// "7" create, "8" modify, "9" delete; any other code takes the create road.
SaveAction save_action(std::string_view code);

// The usual answers of a done action.
const char* save_text(SaveAction a);  // "REGISTRO GRABADO", "REGISTRO MODIFICADO", "REGISTRO BORRADO"
// The answers of the saves that name a new record created and a deleted one
// eliminated.
const char* done_text(SaveAction a);  // "REGISTRO CREADO", "REGISTRO MODIFICADO", "REGISTRO ELIMINADO"

enum class SaveResult {
  Done,
  Exists,   // create of a key that is there
  Missing,  // modify or delete of a key that is not
};

// Reads the record of prime key `key` through `file` (open i-o, so the record
// stays locked until the write) and applies `action`.  Create: `fill` builds
// the new record on an initialised record area holding the key.  Modify:
// `fill` overlays the record as read.  Delete: `fill` is not called.  A race
// lost to another request (the key written or removed meanwhile) is answered
// by the file's error procedure with its "22" or "23".
SaveResult save_record(File& file, SaveAction action, std::string_view key,
                       const std::function<void(Record&)>& fill);

// save_record for the action code as posted.  A code other than "7", "8" or
// "9" takes the create road; when the key is taken that road ends as the
// write would: the duplicate-key "22" through the file's error procedure.
SaveResult save_by_code(File& file, std::string_view code, std::string_view key,
                        const std::function<void(Record&)>& fill);

// Save without an action code: the record of prime key `key` is read
// through `file` (open i-o) and, when on file, `change` overlays it and it is
// rewritten in place; when not, `create` fills a new initialised record
// holding the key and it is written.  Returns true when it was created.  A
// race lost to another request ends in the file's error procedure ("22").
bool save_or_create(File& file, std::string_view key, const std::function<void(Record&)>& create,
                    const std::function<void(Record&)>& change);

// save_or_create for a record that several requests fill part by part: a
// create that meets the key another request wrote meanwhile ("22") reads
// that record again (for update) and applies `change` to it, so neither
// request's part is lost.  Returns true when this request created it.
bool save_or_join(File& file, std::string_view key, const std::function<void(Record&)>& create,
                  const std::function<void(Record&)>& change);

// The answer of a done or refused action in the error page's form:
// "statuscode" "00", "datosrecibidos" the text and "programa-id" the
// identifier, in that order, through "..\PAGINAS\RECIBIDOSPLANO.ASPX".
void answer_done_page(Request& req, std::string_view text);

}  // namespace ips
