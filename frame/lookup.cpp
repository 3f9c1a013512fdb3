#include "frame/lookup.h"

namespace ips {

std::vector<Item> lookup_items(const Item& code) {
  return {kSessionKey, kCompanyDir, {"month", 2}, code, {"piece", 4}};
}

Endpoint lookup_endpoint(const char* identifier, const FrameBuild& frame, const Lookup& lookup) {
  const Lookup* l = &lookup;
  return Endpoint{identifier, lookup_items(lookup.code), frame, [l](Request& req) { run_lookup(req, *l); }};
}

void run_lookup(Request& req, const Lookup& lookup) {
  NameField name = lookup.under == Root::Company ? req.company_name(lookup.file, lookup.name_width)
                                                 : req.data_name(lookup.file, lookup.name_width);
  File master(req, *lookup.layout, name);
  master.open_input();
  master.rec.initialize();
  bool found = master.read_by_key(req.item(lookup.code.name));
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
