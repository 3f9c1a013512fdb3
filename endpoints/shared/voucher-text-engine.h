// A whole service voucher sent by the front end in two pieces: its key and
// header as the 68 "|"-separated items of "datosh", its service lines in a
// text file of the temp folder (ARCHIVO-TXT) whose name is the last item.
// The voucher text correction (which replaces a stored voucher) and the
// voucher text import (which stores a new one under the first free number)
// take their requests through this one engine:
//
//   Record image(rec::FACTURA_SERVICIOS);
//   voucher_text::initial_image(image, voucher_text::KeyPart::AllText);
//   voucher_text::RequestFields r = voucher_text::take_request(req.datosh(), image);
//   File texto(req, rec::ARCHIVO_TXT, voucher_text::text_file_name(r.text_name));
//   texto.open_input();
//   int lines = voucher_text::load_lines(req, texto, image);
//
// An item is stored as the table says: a text item left-aligned, cut or
// blank-padded, also into a field that holds digits (keys, dates, times go
// in as sent); a number item as the unsigned whole number of its text, its
// low-order digits in the field's integer places, decimals zero, a signed
// field positive.  The request cannot carry cents or negative amounts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "records/archivo-txt.h"
#include "records/factura-servicios.h"

namespace ips::voucher_text {

namespace fs = rec::factura_servicios;

enum class Store : uint8_t {
  Request,  // a field of the request, outside the voucher
  Text,     // the characters as sent
  Number,   // the unsigned whole number of the text
};

struct RequestItem {
  int item;      // its place in "datosh", from 1
  Store store;
  Field target;  // the voucher field (a request field: its width only)
};

inline constexpr int kItems = 68;
inline constexpr size_t kBuffer = 1024;  // the characters of "datosh" split
inline constexpr size_t kLineWidth = 500;

constexpr Field request_field(uint32_t width) { return text(0, width); }

// The 68 items, in request order.
inline const std::vector<RequestItem> kItemTable = {
    {1, Store::Request, request_field(29)},  // session key
    {2, Store::Request, request_field(30)},  // company directory
    {3, Store::Request, request_field(2)},   // month, not used
    {4, Store::Request, request_field(4)},   // year, not used
    {5, Store::Text, fs::LLAVE},
    {6, Store::Text, fs::FECHA},
    {7, Store::Text, fs::FACTURA},
    {8, Store::Text, fs::NIT},
    {9, Store::Text, fs::ID_HISTORIA},
    {10, Store::Text, fs::FECHA_ING_ESTAD},
    {11, Store::Number, fs::VALOR_DES},
    {12, Store::Text, fs::TIPO_COPAGO},
    {13, Store::Number, fs::COPAGO_ESTIM},
    {14, Store::Number, fs::VLR_IVA},
    {15, Store::Number, fs::MED_CIR},
    {16, Store::Number, fs::MED_AYU},
    {17, Store::Number, fs::MED_ANE},
    {18, Store::Number, fs::MED_INS},
    {19, Store::Number, fs::MED_OTR},
    {20, Store::Number, fs::VIA},
    {21, Store::Number, fs::MULT},
    {22, Store::Number, fs::NRO_CIR},
    {23, Store::Text, fs::CRUENTA},
    {24, Store::Number, fs::PUERTA_ESTAD},
    {25, Store::Text, fs::TARIF},
    {26, Store::Text, fs::COSTO},
    {27, Store::Text, fs::ESPEC_ELAB},
    {28, Store::Text, fs::DETALLE},
    {29, Store::Text, fs::CONTROL_CAP_ESTAD},
    {30, Store::Text, fs::NRO_AUTOR_ELAB},
    {31, Store::Number, fs::F_PAGO},
    {32, Store::Text, fs::NRO_FORM},
    {33, Store::Text, fs::CAMA_RX},
    {34, Store::Text, fs::OPER_ELAB},
    {35, Store::Text, fs::FECHA_ELAB},
    {36, Store::Text, fs::HORA_ELAB},
    {37, Store::Text, fs::HORA_ATEN_ESTAD},
    {38, Store::Text, fs::UNID_EDAD_ELAB},
    {39, Store::Number, fs::VLR_EDAD_ELAB},
    {40, Store::Number, fs::CAUSA_ESTAD},
    {41, Store::Text, fs::EMBAR_ESTAD},
    {42, Store::Text, fs::PERSONAL_ELAB},
    {43, Store::Number, fs::CLASE_PROC_ESTAD},
    {44, Store::Number, fs::TIPO_PROC_ESTAD},
    {45, Store::Number, fs::FINALID_ESTAD},
    {46, Store::Text, fs::FECHA_SAL_ESTAD},
    {47, Store::Text, fs::HORA_SALID_ESTAD},
    {48, Store::Number, fs::REMITE},
    {49, Store::Text, fs::ESPEC_REMI},
    {50, Store::Text, fs::UNSERV},
    {51, Store::Text, fs::TIPO_DR},
    {52, Store::Number, fs::MACRO},
    {53, Store::Text, fs::CUP_PAQ_INT},
    {54, Store::Text, fs::ORDSERV},
    {55, Store::Text, fs::RECIBIDO_RX},
    {56, Store::Text, fs::CRONICO},
    {57, Store::Text, fs::PENDIENTE},
    {58, Store::Text, fs::NRO_PENDI},
    {59, Store::Text, fs::FECHA_PENDI},
    {60, Store::Text, fs::HORA_PENDI},
    {61, Store::Number, fs::CANT_PENDI},
    {62, Store::Number, fs::TIPO_PENDI},
    {63, Store::Text, fs::FACT_AUTO},
    {64, Store::Number, fs::VLR_IVA1},
    {65, Store::Number, fs::VLR_IVA2},
    {66, Store::Number, fs::VLR_IVA3},
    {67, Store::Text, fs::EMPRESA_PACI_RIPS},
    {68, Store::Request, request_field(28)},  // the text file's name
};

// The seven fields of a text line, into the entry of its line.
struct LineField {
  Store store;
  Field (*at)(int line);
};
inline constexpr LineField kLineFields[] = {
    {Store::Text, fs::ALM},      {Store::Text, fs::ART},        {Store::Text, fs::COD_LOTE},
    {Store::Number, fs::CANT},   {Store::Number, fs::VLR},      {Store::Number, fs::DIAS_TRATA},
    {Store::Number, fs::VLR_LATER},
};
inline constexpr size_t kLineFieldCount = sizeof kLineFields / sizeof kLineFields[0];

// The request's items 1 to 4 as the frame takes them (session key, company
// directory, month, year).
std::vector<Item> frame_items();

// The items outside the voucher, blank when the request does not carry them.
struct RequestFields {
  std::string session_key = std::string(29, ' ');
  std::string company_dir = std::string(30, ' ');
  std::string month = std::string(2, ' ');
  std::string year = std::string(4, ' ');
  std::string text_name = std::string(28, ' ');
  size_t carried = 0;  // how many items "datosh" carried
};

// How the voucher's key part (the key, date, invoice, third party, patient
// and admission date, offsets 0 to 56) starts.
enum class KeyPart {
  AllText,  // all blank: the six fields taken as text
  Import,   // branch, class, invoice, third party and admission date blank; number and date zero
};

// The voucher before the request fills it: every field blank, zero or
// positive zero, the stretches no field covers blank, the key part as asked.
void initial_image(Record& image, KeyPart key_part);

// One piece of the request or of a text line into its field.
void store(Record& image, Store how, const Field& target, std::string_view piece);

// Splits the first 1024 characters of "datosh" into its 68 items: items 5
// to 67 into `image`, the others into the fields returned.  The split ends
// at the 1024th character or after item 68; the fields of the items it does
// not reach keep what they hold.
RequestFields take_request(std::string_view datosh, Record& image);

// Reads the open text file from its first line to its end into the line
// table of `image`: line n into entry n, its seven fields split like the
// request over the line's 500 characters; a blank line takes its entry.
// Returns the number of lines.  A file of more than 140 lines is refused
// with an error answer (nothing written): no line goes beyond the table.
int load_lines(Request& req, File& text_file, Record& image);

// The text file's name: the temp folder, the name item and ".TXT" (at the
// first run of four blanks) in a 70-character field, the item through the
// checked name builder.
NameField text_file_name(std::string_view name_item);

}  // namespace ips::voucher_text
