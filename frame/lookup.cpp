#include "frame/lookup.h"

namespace ips {

std::vector<Item> lookup_items(uint16_t code_width, bool number) {
  return {kSessionKey, kCompanyDir, {"month", 2}, {"code", code_width, number}, {"piece", 4}};
}

FrameBuild lookup_frame(bool legacy, bool long_message) {
  FrameBuild b;
  b.buffer = 100;
  if (legacy) {
    b.era = Era::Frame2020;
    b.long_message = long_message;
  }
  return b;
}

Endpoint lookup_endpoint(const char* identifier, const Lookup& lookup, uint16_t code_width, bool number,
                         bool legacy, bool long_message) {
  const Lookup* l = &lookup;
  return Endpoint{identifier, lookup_items(code_width, number), 0, 1, lookup_frame(legacy, long_message),
                  [l](Request& req) { run_lookup(req, *l); }};
}

void run_lookup(Request& req, const Lookup& lookup) {
  NameField name = lookup.company_root ? req.company_name(lookup.relative, lookup.name_width)
                                       : req.data_name(lookup.relative, lookup.name_width);
  File master(req, *lookup.layout, name);
  master.open_input();
  master.rec.initialize();
  const files::KeySpec& key = lookup.layout->keys[0];
  master.rec.put(key.offset, key.length, req.item(3));
  bool found = master.read();
  std::string answer = found ? "00" : "01";
  for (const LookupField& f : lookup.answer) {
    answer += '|';
    if (!found) {
      answer += std::string(f.field.width, ' ');
    } else if (f.plain_digits) {
      answer += unsigned_image(master.rec.get(f.field));
    } else {
      answer += master.rec.get(f.field);
    }
  }
  master.close();
  req.answer(answer);
}

}  // namespace ips
