#include "frame/lookup.h"

#include "frame/read_memo.h"
#include "frame/record_spares.h"

namespace ips {

std::vector<Item> lookup_items(const Item& code) {
  return {kSessionKey, kCompanyDir, {"month", 2}, code, {"unused", 4}};
}

std::vector<Item> account_lookup_items(const Item& code, uint16_t unused_width) {
  return {kSessionKey, kCompanyDir, kPathPiece, code, {"unused", unused_width}};
}

Endpoint lookup_endpoint(const char* identifier, const FrameBuild& frame, const Lookup& lookup,
                         std::string_view summary) {
  const Lookup* l = &lookup;
  return Endpoint{identifier, lookup.items.empty() ? lookup_items(lookup.code) : lookup.items, frame,
                  [l](Request& req) { run_lookup(req, *l); }, {lookup.layout}, {answers::record_of(frame)}, summary};
}

std::string lookup_key(const Lookup& lookup, std::string_view code) {
  return lookup.key == KeyForm::LastDigit ? unsigned_image(code) : std::string(code);
}

namespace {

NameField file_name(Request& req, const Lookup& lookup) {
  if (lookup.under == Root::PatientFile) return req.patient_name();
  const std::string_view relative = lookup.file ? std::string_view(lookup.file) : lookup.layout->default_name;
  if (lookup.every_slash) {
    NameField n = req.server_name(lookup.name_width);
    n.put_at_first_blank('\\');
    if (lookup.under == Root::Company) n.append_item(req.company_dir());
    n.append(relative);
    return n;
  }
  return lookup.under == Root::Company ? req.company_name(relative, lookup.name_width)
                                       : req.data_name(relative, lookup.name_width);
}

// A record area of the thread's spares (record_spares.h), given back on
// every road out of the lookup.
struct SpareArea {
  Record rec;
  explicit SpareArea(const Layout& layout) : rec(record_spares::take(layout)) {}
  ~SpareArea() { record_spares::give_back(rec); }
};

}  // namespace

void run_lookup(Request& req, const Lookup& lookup) {
  NameField name = file_name(req, lookup);
  const std::string code(req.item(lookup.code.name));
  SpareArea master(*lookup.layout);
  bool found;
  if (lookup.first_record_matches) {
    File file(req, *lookup.layout, std::move(name));
    file.open_input();
    // The first record in key order; an empty file leaves the area blank.
    file.rec.clear();
    if (!file.next()) file.rec.clear();
    found = lookup.first_record_matches(file.rec, code);
    file.close();
    master.rec.swap(file.rec);
  } else {
    // The area as the read by key leaves it, found or not, this thread
    // keeps for the key while the file stays as it was (read_memo.h); the
    // file is opened only when the thread does not know it.
    master.rec.initialize();
    const files::KeySpec& prime = lookup.layout->keys.at(0);
    master.rec.put(prime.offset, prime.length, lookup_key(lookup, code));
    const std::string key(master.rec.data() + prime.offset, prime.length);
    const read_memo::Recall recalled =
        name.refused() ? read_memo::Recall::Unviewed
                       : read_memo::recall(read_memo::Kind::ByKey, *lookup.layout, name.field(), key, master.rec,
                                           &found);
    if (recalled == read_memo::Recall::Answered) {
      // The master is one the lookup's table declares: nothing to note.
      req.last_status() = files::status::kOk;
    } else {
      File file(req, *lookup.layout, std::move(name));
      file.rec.swap(master.rec);
      file.open_input();
      found = file.read(0);
      file.close();
      master.rec.swap(file.rec);
      if (recalled == read_memo::Recall::Missed)
        read_memo::remember(read_memo::Kind::ByKey, *lookup.layout, file.name.field(), key, master.rec, found);
    }
  }

  // The answer record: the fields joined by "|", built in one string.
  const std::string_view status = found ? std::string_view("00") : lookup.not_found;
  std::string answer;
  answer.reserve(64);
  bool first = true;
  auto field = [&](std::string_view v) {
    if (!first) answer += '|';
    answer += v;
    first = false;
  };
  auto digits_or_text = [&](std::string_view v, bool plain_digits) {
    if (plain_digits) {
      field(unsigned_image(v));
    } else {
      field(v);
    }
  };
  if (lookup.status_at == StatusAt::First) field(status);
  for (const LookupField& f : lookup.answer) {
    switch (f.from) {
      case Source::FoundFlag:
        field(found ? "1" : "0");
        break;
      case Source::Blank:
        field(std::string(f.field.width, ' '));
        break;
      case Source::Company:
        digits_or_text(req.company().get(f.field), f.plain_digits);
        break;
      case Source::Record:
        if (!found) {
          field(std::string(f.field.width, ' '));
        } else {
          digits_or_text(master.rec.get(f.field), f.plain_digits);
        }
        break;
    }
  }
  if (lookup.status_at == StatusAt::Last) field(status);
  if (lookup.bar_after_last) answer += '|';
  req.answer(answer);
}

}  // namespace ips
