// The lines a JSON list sends: every element line fitted to the list's width
// (cut past it, blank-padded short of it) before its conversion, in each of
// the list's forms, the last element's comma a blank where the list holds
// its lines back.
#include "frame/list.h"
#include "tests/unit/frame_request_util.h"

namespace ips::frame_testing {
namespace {

// Shows the blanks the conversion sees: the padding up to the width comes
// out as "_", and a NUL where a blank belongs would come out as "#".
void mark_blanks(std::string& line) {
  for (char& c : line) {
    if (c == ' ')
      c = '_';
    else if (c == '\0')
      c = '#';
  }
}

ListForm g_form;

void send_lines(Request& req) {
  JsonList list(req, "L", g_form);
  list.add_line(std::string_view("{\"A\":\"1\"},"));                    // short of the width
  list.add_line(std::string("{\"B\":\"22222222222222222222\"},"));      // past it
  list.add_line(std::string("{\"C\":\"3 3\"},"));                       // blanks of its own
  list.close();
  req.end_list();
}

struct Case {
  const char* name;
  ListForm form;
  std::string lines;  // the page's lines (the repeats, one per line)
};

class ListLines : public FrameTest {};

TEST_F(ListLines, EachFormFitsAndConvertsEveryLine) {
  const Case cases[] = {
      {"plain", {.line_width = 14}, "{\"L\":[\n{\"A\":\"1\"},\n{\"B\":\"22222222\n{\"C\":\"3 3\"},\n]}"},
      {"plain, held",
       {.close_on_same_line = true, .line_width = 14, .last_without_comma = true},
       "{\"L\":[\n{\"A\":\"1\"},\n{\"B\":\"22222222\n{\"C\":\"3 3\"} ]}"},
      {"converted",
       {.line_width = 14, .convert = mark_blanks},
       "{\"L\":[________\n{\"A\":\"1\"},____\n{\"B\":\"22222222\n{\"C\":\"3_3\"},__\n]}____________"},
      {"converted, held",
       {.line_width = 14, .last_without_comma = true, .convert = mark_blanks},
       "{\"L\":[________\n{\"A\":\"1\"},____\n{\"B\":\"22222222\n{\"C\":\"3_3\"}___\n]}____________"},
      {"converted, held, closed on the line",
       {.close_on_same_line = true, .line_width = 14, .last_without_comma = true, .convert = mark_blanks},
       "{\"L\":[________\n{\"A\":\"1\"},____\n{\"B\":\"22222222\n{\"C\":\"3_3\"}_]}"},
  };
  lay_frame(kWebFolder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_form = c.form;
    const Endpoint probe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), send_lines};
    Page p = run(probe, std::string(kSession) + "|EMPRESA|01");
    EXPECT_EQ(p.sends, 1);
    EXPECT_EQ(p.text, "[RECIBIDOSLISTADO.ASPX]00|" + c.lines + "|probe");
  }
}

// A list whose lines are built one after another in one string, given to
// the list each time: what the list leaves in the string is room only, and
// every line goes out as the one built, the held last one too.
void send_lines_of_one_string(Request& req) {
  JsonList list(req, "L", g_form);
  std::string line;
  for (const char* built : {"{\"B\":\"2222\"},", "{\"A\":\"1\"},", "{\"C\":\"3\"},", "{\"D\":\"4444\"},"}) {
    line.assign(built);
    list.add_line(std::move(line));
  }
  list.close();
  req.end_list();
}

TEST_F(ListLines, LinesBuiltInOneStringGoOutAsBuilt) {
  const Case cases[] = {
      {"plain", {}, "{\"L\":[\n{\"B\":\"2222\"},\n{\"A\":\"1\"},\n{\"C\":\"3\"},\n{\"D\":\"4444\"},\n]}"},
      {"held",
       {.close_on_same_line = true, .last_without_comma = true},
       "{\"L\":[\n{\"B\":\"2222\"},\n{\"A\":\"1\"},\n{\"C\":\"3\"},\n{\"D\":\"4444\"} ]}"},
      {"held, converted",
       {.line_width = 14, .last_without_comma = true, .convert = mark_blanks},
       "{\"L\":[________\n{\"B\":\"2222\"},_\n{\"A\":\"1\"},____\n{\"C\":\"3\"},____\n{\"D\":\"4444\"}__\n"
       "]}____________"},
  };
  lay_frame(kWebFolder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_form = c.form;
    const Endpoint probe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), send_lines_of_one_string};
    Page p = run(probe, std::string(kSession) + "|EMPRESA|01");
    EXPECT_EQ(p.sends, 1);
    EXPECT_EQ(p.text, "[RECIBIDOSLISTADO.ASPX]00|" + c.lines + "|probe");
  }
}

}  // namespace
}  // namespace ips::frame_testing
