// The keyed read of an editor's code check: is a code in a small master
// file, and what does its record hold?  The file is opened for input for the
// one read and closed again; its error answers carry the endpoint's
// identifier as text and the file's full name field as detail.  The check
// answers "00" or "01" with the record's values itself.
//
//   const std::optional<Record> group = checked_record(req, rec::ARCHIVO_GRUPOS, name, req.item("group"));
//   req.answer((group ? "00|" : "01|") + fit(group ? group->str(g::DESCRIP) : "", 30) + "|");
#pragma once

#include <optional>
#include <string_view>

#include "frame/frame.h"

namespace ips {

// The record of `key` (by the prime key) in file `name` of `layout`; none
// when the file holds no such record.
std::optional<Record> checked_record(Request& req, const Layout& layout, const NameField& name, std::string_view key);

}  // namespace ips
