/*
 * Turns a sorted work file into report lines by control breaks: each record's key is compared with
 * the previous one before its figures are added. Figures gather in the article sum, and sending
 * the article line adds them to the city, specialty and general sums at once. The shape's
 * callbacks write the text, while the order of lines and the resetting of sums are settled here.
 * Two helpers edit figures into fixed-width text.
 */
#include "endpoints/67-dispensing-statistics-reports/dispensing-listing.h"

#include <optional>

#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"

namespace ips::dispensing {

std::string count_edit(const Decimal& v, size_t digits_count, size_t kept) {
  const Decimal whole = kept_in(v.rescaled(0), kept, 0);
  if (whole.is_zero()) return std::string(digits_count + 1, ' ');
  std::string d = whole.abs().str();
  // The minimum keeps the unsigned subtraction from wrapping when there are more digits than
  // positions. With 10 positions, -1234 gives "-", six blanks and "1234".
  return std::string(1, whole.negative() ? '-' : ' ') + std::string(digits_count - std::min(d.size(), digits_count), ' ') +
         d.substr(d.size() > digits_count ? d.size() - digits_count : 0);
}

std::string quantity_form(const Decimal& v) {
  const Decimal kept = kept_in(v.rescaled(0), 8, 0);
  // 12345678 leaves 2345678, shown as "2345,678" and a blank; 10000000 leaves 0 and shows as
  // blanks. Seven digits and the comma fill at most 8 places, so the padding below can't go
  // negative.
  const long long seven = kept.abs().to_int() % 10000000;
  if (seven == 0) return std::string(9, ' ');
  std::string d = std::to_string(seven);
  if (d.size() > 3) d.insert(d.size() - 3, ",");
  return std::string(8 - d.size(), ' ') + d + (kept.negative() ? "-" : " ");
}

namespace {

void add_to(Figures& sum, const Figures& f) {
  for (size_t n = 0; n < sum.size(); ++n) sum[n] = sum[n] + f[n];
}

class Listing {
 public:
  Listing(Request& req, File& especialidad, File& ciudad, const ListingShape& s)
      : req_(req), especialidad_(especialidad), ciudad_(ciudad), s_(s), article_(s.figures),
        city_(s.figures), specialty_(s.figures), general_(s.figures) {}

  void run(File& work) {
    bool first = true;
    while (work.next()) {
      const Record& r = work.rec;
      const std::string specialty(r.get(s_.specialty)), city(r.get(s_.city)), article(r.get(s_.article));
      if (first) {
        first = false;
        prev_article_ = article, prev_specialty_ = specialty, prev_city_ = city;
        if (!is_blank(specialty)) specialty_header();
        if (!is_blank(city)) city_header();
      }
      // The pending line must go out before the subtotals below, which would otherwise miss its
      // figures. `article` is the new key; the line itself is written from `held_` and `article_`,
      // still those of the old one.
      if (!s_.line_per_record && (article != prev_article_ || city != prev_city_ || specialty != prev_specialty_))
        emit_article(article);
      if (city != prev_city_) {
        city_subtotal(city);
        city_header();
      }
      if (specialty != prev_specialty_) {
        specialty_subtotal(specialty);
        specialty_header();
      }
      s_.add(r, article_);
      // Kept because the line is written only after `work.next()` has moved on to another
      // article's record.
      held_ = r;
      if (s_.line_per_record) emit_article(article);
    }
    // The last article has no following key to trigger its line.
    if (!s_.line_per_record && (!first || s_.line_without_records)) emit_article(prev_article_);
    if (!is_blank(prev_city_)) city_subtotal(prev_city_);
    if (!is_blank(prev_specialty_)) specialty_subtotal(prev_specialty_);
    s_.end(general_);
  }

 private:
  void emit_article(const std::string& article) {
    req_.line(s_.article_line(held_ ? &*held_ : nullptr, article_));
    // Each level takes the article's figures directly, so clearing the city sum takes nothing from
    // the specialty or general sums.
    add_to(city_, article_);
    add_to(specialty_, article_);
    add_to(general_, article_);
    article_.assign(s_.figures, Decimal());
    held_.reset();
    prev_article_ = article;
  }
  void specialty_header() {
    std::string name;
    if (especialidad_.read_by_key(prev_specialty_)) name = especialidad_.rec.str(rec::especialidad::DESCRIP_ESP);
    req_.line(s_.specialty_header(prev_specialty_, name));
  }
  void city_header() {
    // Cleared first so that a city not found doesn't carry the former one's name into its header
    // and later its subtotal.
    city_name_.clear();
    if (ciudad_.read_by_key(prev_city_)) city_name_ = ciudad_.rec.str(rec::ciudad::NOMBRE);
    req_.line(s_.city_header(prev_city_, city_name_));
  }
  void city_subtotal(const std::string& next) {
    req_.line(s_.city_subtotal(city_name_, city_));
    city_.assign(s_.figures, Decimal());
    prev_city_ = next;
  }
  void specialty_subtotal(const std::string& next) {
    req_.line(s_.specialty_subtotal(specialty_));
    specialty_.assign(s_.figures, Decimal());
    prev_specialty_ = next;
  }

  Request& req_;
  File& especialidad_;
  File& ciudad_;
  // Held by reference: the caller's shape must last until `run` returns.
  const ListingShape& s_;
  Figures article_, city_, specialty_, general_;
  std::optional<Record> held_;
  std::string prev_article_, prev_specialty_, prev_city_, city_name_;
};

}  // namespace

void list_work_file(Request& req, File& work, File& especialidad, File& ciudad, const ListingShape& shape) {
  Listing(req, especialidad, ciudad, shape).run(work);
}

}  // namespace ips::dispensing
