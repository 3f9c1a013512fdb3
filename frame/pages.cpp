/*
 * Picks, from a build's era and settings, the widths and separator of its message record and the
 * page of its plain answers.
 */
#include "frame/pages.h"

namespace ips {

MessageShape message_shape(const FrameBuild& b) {
  switch (b.era) {
    case Era::Current: return {4, 1000, 1000, '"'};
    case Era::Of2020: return b.long_message ? MessageShape{4, 1000, 1000, '"'} : MessageShape{2, 100, 1000, '|'};
    case Era::Late2019: return {4, 1000, 50, '"'};
    case Era::TaxPage: return {2, 100, 1000, '|'};
    case Era::OlderPageSet: return {2, 100, 1000, '|'};
  }
  // Reached only by an era value that no case names.
  return {4, 1000, 1000, '"'};
}

std::string plain_page(const FrameBuild& b) {
  return !b.older_page.empty() ? std::string(b.older_page) : std::string(kPlainPage);
}

}  // namespace ips
