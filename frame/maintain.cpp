#include "frame/maintain.h"

namespace ips {

namespace {
// The change itself.  A duplicate alternate key ("02") is a done write; a key
// taken or gone meanwhile is the file's "22" or "23" error answer.
void write_new(File& file) {
  if (!file.write()) file.check(files::status::kDuplicate);
}
void rewrite_read(File& file) {
  if (!file.rewrite()) file.check(files::status::kNotFound);
}
void erase_read(File& file) {
  if (!file.erase()) file.check(files::status::kNotFound);
}
}  // namespace

SaveAction save_action(std::string_view code) {
  if (code == "8") return SaveAction::Modify;
  if (code == "9") return SaveAction::Delete;
  return SaveAction::Create;
}

const char* save_text(SaveAction a) {
  switch (a) {
    case SaveAction::Create: return "REGISTRO GRABADO";
    case SaveAction::Modify: return "REGISTRO MODIFICADO";
    case SaveAction::Delete: return "REGISTRO BORRADO";
  }
  return "";
}

const char* done_text(SaveAction a) {
  switch (a) {
    case SaveAction::Create: return "REGISTRO CREADO";
    case SaveAction::Modify: return "REGISTRO MODIFICADO";
    case SaveAction::Delete: return "REGISTRO ELIMINADO";
  }
  return "";
}

SaveResult save_record(File& file, SaveAction action, std::string_view key,
                       const std::function<void(Record&)>& fill) {
  const files::KeySpec& k = file.rec.layout().keys[0];
  file.rec.initialize();
  file.rec.put(k.offset, k.length, key);
  bool found = file.read();
  switch (action) {
    case SaveAction::Create:
      if (found) return SaveResult::Exists;
      file.rec.initialize();
      file.rec.put(k.offset, k.length, key);
      if (fill) fill(file.rec);
      write_new(file);
      return SaveResult::Done;
    case SaveAction::Modify:
      if (!found) return SaveResult::Missing;
      if (fill) fill(file.rec);
      file.rec.put(k.offset, k.length, key);
      rewrite_read(file);
      return SaveResult::Done;
    case SaveAction::Delete:
      if (!found) return SaveResult::Missing;
      erase_read(file);
      return SaveResult::Done;
  }
  return SaveResult::Done;
}

SaveResult save_by_code(File& file, std::string_view code, std::string_view key,
                        const std::function<void(Record&)>& fill) {
  SaveResult r = save_record(file, save_action(code), key, fill);
  if (r == SaveResult::Exists && code != "7") file.check(files::status::kDuplicate);
  return r;
}

namespace {
enum class KeyedSave { Changed, Created, Taken };

// One round of a save by prime key: the record on file is changed and
// rewritten in place; else a new initialised one holding the key is filled
// and written, which is Taken when another request wrote the key meanwhile.
KeyedSave change_or_write(File& file, std::string_view key,
                          const std::function<void(Record&)>& create,
                          const std::function<void(Record&)>& change) {
  const files::KeySpec& k = file.rec.layout().keys[0];
  file.rec.initialize();
  file.rec.put(k.offset, k.length, key);
  if (file.read()) {
    if (change) change(file.rec);
    file.rec.put(k.offset, k.length, key);
    rewrite_read(file);
    return KeyedSave::Changed;
  }
  file.rec.initialize();
  file.rec.put(k.offset, k.length, key);
  if (create) create(file.rec);
  return file.write() ? KeyedSave::Created : KeyedSave::Taken;
}
}  // namespace

bool save_or_create(File& file, std::string_view key, const std::function<void(Record&)>& create,
                    const std::function<void(Record&)>& change) {
  KeyedSave r = change_or_write(file, key, create, change);
  if (r == KeyedSave::Taken) file.check(files::status::kDuplicate);
  return r == KeyedSave::Created;
}

bool save_or_join(File& file, std::string_view key, const std::function<void(Record&)>& create,
                  const std::function<void(Record&)>& change) {
  // Two rounds: a create lost to another request finds its record on the
  // second read; a record written and removed again meanwhile is the "22".
  KeyedSave r = change_or_write(file, key, create, change);
  if (r == KeyedSave::Taken) r = change_or_write(file, key, create, change);
  if (r == KeyedSave::Taken) file.check(file.status());
  return r == KeyedSave::Created;
}

void answer_done_page(Request& req, std::string_view text) {
  req.set_cnv("statuscode", "00");
  req.set_cnv("datosrecibidos", text);
  req.set_cnv("programa-id", req.identifier());
  req.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX");
}

}  // namespace ips
