// The registry of layouts (name -> layout), and the layouts of the frame and
// the small masters.  The registry lives with the layouts so that every
// program that looks a layout up loads them all.
#include <map>
#include <mutex>

#include "records/archivo-barrios.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-clasipaci.h"
#include "records/archivo-colegios.h"
#include "records/archivo-entidades.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-paises-rips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sesion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/patologias-cronicas.h"

namespace ips {
namespace {
std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, const Layout*, std::less<>>& registry() {
  static std::map<std::string, const Layout*, std::less<>> r;
  return r;
}
}  // namespace

void register_layout(const Layout* layout) {
  std::lock_guard<std::mutex> g(registry_mutex());
  registry()[layout->name] = layout;
}

const Layout* find_layout(std::string_view name) {
  std::lock_guard<std::mutex> g(registry_mutex());
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

std::vector<const Layout*> all_layouts() {
  std::lock_guard<std::mutex> g(registry_mutex());
  std::vector<const Layout*> out;
  for (auto& [n, l] : registry()) out.push_back(l);
  return out;
}

}  // namespace ips

namespace ips::rec {
IPS_REGISTER_LAYOUT(ARCHIVO_SESION);
IPS_REGISTER_LAYOUT(ARCHIVO_USUNET);
IPS_REGISTER_LAYOUT(ARCHIVO_USUARIOS);
IPS_REGISTER_LAYOUT(ARCHIVO_BARRIOS);
IPS_REGISTER_LAYOUT(ARCHIVO_CIUDAD);
IPS_REGISTER_LAYOUT(ARCHIVO_PAISES_RIPS);
IPS_REGISTER_LAYOUT(ARCHIVO_OCUPACIONES);
IPS_REGISTER_LAYOUT(ARCHIVO_COLEGIOS);
IPS_REGISTER_LAYOUT(ARCHIVO_CLASIPACI);
IPS_REGISTER_LAYOUT(ARCHIVO_ENTIDADES);
IPS_REGISTER_LAYOUT(PATOLOGIAS_CRONICAS);
IPS_REGISTER_LAYOUT(ARCHIVO_TERCEROS);
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES);
IPS_REGISTER_LAYOUT(ARCHIVO_PROFESIONALES_2556);
}  // namespace ips::rec
