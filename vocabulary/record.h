// Record layouts as data: a layout lists its length, its keys and its fields
// once; every read and write of a field goes through its entry, so no endpoint
// counts offsets or pads by hand.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"

namespace ips {

enum class Kind : uint8_t {
  Text,      // blank-padded text
  Unsigned,  // zoned digits, no sign
  Signed,    // zoned digits, sign in the high half of the last byte
  // Zoned digits whose last byte carries a minus sign only: a value not
  // below zero is stored as plain digits, byte for byte as an unsigned
  // field holds it; a negative one as a signed field holds it.  For a total
  // that one program keeps unsigned and another adds signed amounts to.
  MinusSigned,
};

// One field of a layout.  `decimals` counts the digits after the implied point.
struct Field {
  uint32_t offset = 0;
  uint32_t width = 0;
  Kind kind = Kind::Text;
  uint8_t decimals = 0;
  const char* name = "";
};

constexpr Field text(uint32_t offset, uint32_t width, const char* name = "") {
  return Field{offset, width, Kind::Text, 0, name};
}
constexpr Field unsigned_digits(uint32_t offset, uint32_t width, uint8_t decimals = 0, const char* name = "") {
  return Field{offset, width, Kind::Unsigned, decimals, name};
}
constexpr Field signed_digits(uint32_t offset, uint32_t width, uint8_t decimals = 0, const char* name = "") {
  return Field{offset, width, Kind::Signed, decimals, name};
}
constexpr Field minus_signed_digits(uint32_t offset, uint32_t width, uint8_t decimals = 0, const char* name = "") {
  return Field{offset, width, Kind::MinusSigned, decimals, name};
}

using files::Organization;

// A key of a layout: the field (or group of fields) it is made of.
enum class Duplicates : bool { No = false, Allowed = true };
inline constexpr Duplicates kDuplicates = Duplicates::Allowed;
constexpr files::KeySpec key(const Field& f, Duplicates d = Duplicates::No) {
  return files::KeySpec{f.offset, f.width, d == Duplicates::Allowed};
}

// A record layout: the file description of one kind of record, declared
// once after its fields:
//
//   inline const Layout ARCHIVO_CIUDAD{
//       "ARCHIVO-CIUDAD", Organization::Indexed, 1048,
//       {key(ciudad::CODIGO), key(ciudad::NOMBRE, kDuplicates)},
//       {ciudad::CODIGO, ciudad::NOMBRE, ciudad::INDICADOR},
//       "PROG\\DATOS\\KQ-ARCHCIUD.DAT",
//       {ciudad::DEPARTAMENTO, ciudad::MUNICIPIO}};
//   IPS_REGISTER_LAYOUT(ARCHIVO_CIUDAD);
struct Layout {
  std::string name;                    // "ARCHIVO-CIUDAD"
  Organization org = Organization::Indexed;
  uint32_t length = 0;
  std::vector<files::KeySpec> keys;    // keys[0]: prime key
  // The elementary fields, none over another: INITIALIZE gives blanks and
  // zeros (in their signed form) in the digit ones.
  std::vector<Field> fields;
  std::string default_name;            // relative name, e.g. "PROG\DATOS\KQ-ARCHCIUD.DAT"
  // Fields made of, or laid over, elementary fields (a key of several
  // fields, another reading of the same bytes): read and written as one
  // piece, untouched by INITIALIZE.
  std::vector<Field> groups = {};

  files::FileSpec spec() const { return files::FileSpec{org, length, keys}; }
};

// Registry of every layout the system knows: name -> layout (it lives in
// the records library, with the layouts).
void register_layout(const Layout* layout);
const Layout* find_layout(std::string_view name);
std::vector<const Layout*> all_layouts();

// Registers a layout with the registry: `IPS_REGISTER_LAYOUT(ARCHIVO_CIUDAD);`
// after its definition in its header.  The records library compiles every
// header of records/ once with IPS_LAYOUT_REGISTRY (a list the build makes
// from the folder), so a new layout header registers itself; elsewhere the
// line is empty.
struct LayoutRegistrar {
  explicit LayoutRegistrar(const Layout& l) { register_layout(&l); }
};
#ifdef IPS_LAYOUT_REGISTRY
#define IPS_REGISTER_LAYOUT(var) static const ::ips::LayoutRegistrar ips_registrar_##var(var)
#else
#define IPS_REGISTER_LAYOUT(var) static_assert(true, "")
#endif

// A record area: the bytes of one record of a layout.
class Record {
 public:
  explicit Record(const Layout& layout);

  const Layout& layout() const { return *layout_; }
  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  std::string_view bytes() const { return bytes_; }
  std::string_view bytes(uint32_t offset, uint32_t width) const;

  // All blanks.
  void clear();
  // INITIALIZE: blanks, then zeros (in their signed form) in every digit field
  // the layout lists.
  void initialize();
  // INITIALIZE of part of the record: every elementary field lying wholly
  // within the bytes `first` to `last` and outside each kept stretch (first
  // and last byte, both counted) takes its empty value; bytes of no field
  // and the kept stretches keep what they hold.
  struct Stretch {
    uint32_t first, last;
  };
  void initialize(uint32_t first, uint32_t last, std::initializer_list<Stretch> kept = {});
  // Copies raw bytes in (cut or blank-padded to the record length).
  void assign(std::string_view raw);
  // Exchanges the bytes of this record and `other`, a record of the same
  // length (what assign of the other's bytes gives, without the copy).
  void swap(Record& other);

  // The field's stored bytes.
  std::string_view get(const Field& f) const;
  std::string str(const Field& f) const { return std::string(get(f)); }
  // The field's value as a number (digit fields; a text field reads as digits).
  Decimal num(const Field& f) const;
  long long whole(const Field& f) const { return num(f).to_int(); }

  // MOVE of text into the field: a text field takes it left-aligned; a digit
  // field takes the text-to-number value of it (low-order digits kept, sign
  // dropped for an unsigned field).
  void set(const Field& f, std::string_view value);
  // MOVE of a number into the field (a text field gets its digits).
  void set(const Field& f, const Decimal& value);
  void set(const Field& f, long long value) { set(f, Decimal::whole(value)); }
  void set(const Field& f, int value) { set(f, Decimal::whole(value)); }
  // Raw bytes into the field, cut or blank-padded, no conversion.
  void put(const Field& f, std::string_view raw);
  void put(uint32_t offset, uint32_t width, std::string_view raw);

  // The key bytes of key `k`.
  std::string_view key(int k = 0) const;

 private:
  const Layout* layout_;
  std::string bytes_;
};

// A field that is not in any layout, for the bytes at offset/width.
inline Field at(uint32_t offset, uint32_t width, Kind kind = Kind::Text, uint8_t decimals = 0) {
  return Field{offset, width, kind, decimals, ""};
}

}  // namespace ips
