// stock-group-lookup: one inventory group of the company (ARCHIVO-GRUPOS) by
// its three-character code: "00", the description, the lot option and the
// lot start date; a group not on file is the message "99" "NO EXISTE GRUPO".
#include "endpoints/39-billing-code-lookups/code-read.h"
#include "records/archivo-grupos.h"

namespace {
using namespace ips;
using namespace ips::codes;
namespace g = rec::grupos;

const CodeRead kGroups{.layout = &rec::ARCHIVO_GRUPOS,
                       .key_width = 3,
                       .fields = {{g::DESCRIP}, {g::OPC_LOTE}, {g::INICIO}},
                       .not_found = {"99", "NO EXISTE GRUPO"}};
const Endpoint kStockGroupLookup = code_read_endpoint("stock-group-lookup", kGroups, "Answers one stock group");
}  // namespace

IPS_MODULE(kStockGroupLookup)
