// The company's two small coded registers, communities and indigenous
// reservations: one shape (a three-digit code, a name, a reserved area),
// two layouts that differ in the width of the name.  Each endpoint kind of
// the registers is one logic over this table.
#pragma once

#include "frame/endpoint.h"
#include "records/archivo-nombre-comu.h"
#include "records/archivo-nombre-resguardo.h"

namespace ips::registers {

struct NameRegister {
  const Layout* layout;
  Field code;
  Field name;
  const char* edit_identifier;  // the saves' "programa-id"
  const char* view_identifier;  // the lookups' and next-code endpoints' "programa-id"
};

inline const NameRegister kCommunities{&rec::ARCHIVO_NOMBRE_COMU, rec::nombre_comu::COD, rec::nombre_comu::NOMBRE,
                                       "community-name-edit-old", "community-name-view-old"};
inline const NameRegister kTerritories{&rec::ARCHIVO_NOMBRE_RESGUARDO, rec::nombre_resguardo::COD,
                                       rec::nombre_resguardo::NOMBRE, "territory-name-edit-old",
                                       "territory-name-view-old"};

// The frame options of the lookups and the next codes: the first 100
// characters of "datosh", a missing web configuration made on update with
// its dot.  The communities' current builds also turn every "/" of the
// server item and name the files of their error answers by their
// descriptions.
constexpr FrameOptions kViewOptions{.buffer = 100, .create = ConfigCreate::WriteOnUpdate, .create_sets_dot = true};
constexpr FrameOptions community_view_options() {
  FrameOptions o = kViewOptions;
  o.all_slashes = true;
  o.description_names = true;
  return o;
}
// The current builds of the lookups and the next codes.
inline constexpr FrameBuild kCommunityViewFrame = frames::current(community_view_options());
inline constexpr FrameBuild kTerritoryViewFrame = frames::current(kViewOptions);

// A lookup's or next code's register opened for input: its error answers
// carry the endpoint's identifier as text and the file's full name as
// detail.
inline void open_for_view(Request& req, File& reg) {
  reg.error_text = req.identifier();
  reg.error_detail = reg.name.field();
  reg.open_input();
}

// The older builds' frame: plain answers through the frameworks page, a
// missing session answered "KQ" / the session key / "Sesion no valida!",
// NUL bytes of an error answer left as they are.
constexpr FrameBuild older_frame(FrameOptions o) {
  o.session_kq = true;
  FrameBuild b = frames::of_2020_long_message(o);
  b.older_page = "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX";
  return b;
}

}  // namespace ips::registers
