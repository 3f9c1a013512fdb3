// The attended-patient export line: its 2,857 characters parse as one JSON
// object whose values keep their widths and initial contents, the edited
// money of the care-setting values, signed fields as stored, NUL bytes
// written as blanks and the last character of entry and closing lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "endpoints/72-attended-patient-exports/attended-line-record.h"

namespace ips {
namespace {

using attended::ExportLine;

TEST(AttendedExportLine, InitialLineParsesWithWidthsAndInitialContents) {
  ExportLine line;
  const std::string entry = line.line(',');
  ASSERT_EQ(entry.size(), 2857u);
  EXPECT_EQ(entry.substr(0, 8), "{\"COD\":\"");
  EXPECT_EQ(entry.substr(2857 - 14), "\"}" + std::string(11, ' ') + ",");
  const auto j = nlohmann::json::parse(line.line(' '));
  ASSERT_EQ(j.size(), attended::kLineMemberCount);
  struct Case {
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {"COD", "0" + std::string(17, ' ')},
      {"EDAD_PACI", " 000"},
      {"VLR_BRUTO", "00000000@"},
      {"VLR_COPAGO", "0000000000@"},
      {"ID_MED", "0000000000"},
      {"FECHA_ING_AUT", "00000000"},
      {"HORA_RET_AUT", "0000"},
      {"VALOR_HO", std::string(12, ' ')},
      {"DESCRIP_CTA", std::string(4, ' ')},       // three fixed blanks before its one character
      {"FECHA_NAC", std::string(7, ' ') + "00000000"},
      {"DESCROCUP_PACI", std::string(51, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(j.at(c.key).get<std::string>(), c.value);
  }
}

TEST(AttendedExportLine, EditedMoneySignedAndNulBytes) {
  struct Money {
    long long cents;
    const char* edited;
  };
  const Money cases[] = {
      {123456789, "  1,234,567 "}, {-4500, "         45-"}, {75, "            "},
      {-75, "            "},      {0, "            "},      {123456789012LL, "234,567,890 "},
  };
  for (const Money& c : cases) {
    SCOPED_TRACE(c.cents);
    EXPECT_EQ(attended::edited_money(Decimal(c.cents, 2)), c.edited);  // the low nine whole digits only
  }

  ExportLine line;
  line.signed_number("VLR_RBO", Decimal::whole(500));
  line.signed_number("VLR_NOT", Decimal::whole(-12));
  line.signed_number("VLR_BRUTO", Decimal::whole(1234567890));  // higher digits dropped
  line.digits("ID_MED", Decimal::whole(12345));
  line.text("DESCRIP", std::string("AB\0CD", 5));
  const auto j = nlohmann::json::parse(line.line(' '));
  EXPECT_EQ(j.at("VLR_RBO"), "00000050@");
  EXPECT_EQ(j.at("VLR_NOT"), "00000001R");
  EXPECT_EQ(j.at("VLR_BRUTO"), "23456789@");
  EXPECT_EQ(j.at("ID_MED"), "0000012345");
  EXPECT_EQ(j.at("DESCRIP").get<std::string>().substr(0, 6), "AB CD ");
}

}  // namespace
}  // namespace ips
