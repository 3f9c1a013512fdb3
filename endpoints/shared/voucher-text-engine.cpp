/*
 * Builds a voucher record from a request: the image is blanked first, then the header items of
 * "datosh" go in by the item table, then each text line fills one entry of the line table. Both
 * splits pass their pieces through the same store step. The order matters, since initial_image
 * wipes whatever the record held.
 */
#include "endpoints/shared/voucher-text-engine.h"

#include <algorithm>

namespace ips::voucher_text {

std::vector<Item> frame_items() {
  return {kSessionKey, kCompanyDir, {"month", 2}, {"year", 4}};
}

void initial_image(Record& image, KeyPart key_part) {
  image.initialize();
  if (key_part == KeyPart::AllText) {
    for (const Field& f : {fs::LLAVE, fs::FECHA, fs::FACTURA, fs::NIT, fs::ID_HISTORIA, fs::FECHA_ING_ESTAD})
      image.put(f, "");
  } else {
    for (const Field& f : {fs::CL, fs::FACTURA, fs::NIT, fs::FECHA_ING_ESTAD}) image.put(f, "");
  }
}

void store(Record& image, Store how, const Field& target, std::string_view piece) {
  if (how == Store::Text) {
    image.put(target, piece);
  } else if (how == Store::Number) {
    image.set(target, text_to_unsigned_whole(piece));
  }
}

RequestFields take_request(std::string_view datosh, Record& image) {
  RequestFields r;
  // The pieces are views into this padded copy, so it has to outlive the loop.
  std::string buffer = fit(datosh, kBuffer);
  std::vector<std::string_view> pieces = split_pieces(buffer, kItemTable.size());
  r.carried = pieces.size();
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Rows are matched by position, not by their item number, so the table must stay in request
    // order.
    const RequestItem& s = kItemTable[i];
    if (s.store != Store::Request) {
      store(image, s.store, s.target, pieces[i]);
      continue;
    }
    std::string value = fit(pieces[i], s.target.width);
    switch (s.item) {
      case 1: r.session_key = value; break;
      case 2: r.company_dir = value; break;
      case 3: r.month = value; break;
      case 4: r.year = value; break;
      // Item 68 is the one request row left; a new request row without its own case would
      // overwrite the file name.
      default: r.text_name = value; break;
    }
  }
  return r;
}

int load_lines(Request& req, File& text_file, Record& image) {
  int lines = 0;
  while (text_file.read_line(nullptr)) {
    if (lines == fs::kLines)
      req.fail("99", "MAS DE 140 LINEAS EN " + text_file.name.name(), req.identifier());
    ++lines;
    std::string line = fit(text_file.rec.bytes(), kLineWidth);
    std::vector<std::string_view> pieces = split_pieces(line, kLineFieldCount);
    for (size_t i = 0; i < pieces.size(); ++i) store(image, kLineFields[i].store, kLineFields[i].at(lines), pieces[i]);
  }
  return lines;
}

NameField text_file_name(std::string_view name_item) {
  NameField name(70, Request::temp_folder());
  name.append_item(fit(name_item, 28));
  name.append(".TXT");
  return name;
}

}  // namespace ips::voucher_text
