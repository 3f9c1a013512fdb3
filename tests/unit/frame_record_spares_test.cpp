// A request's record areas come from the areas its thread kept from earlier
// requests: whatever an earlier request left in them, a later request's
// areas start as areas made new for their layout (all blanks), and an area
// is only handed to a record of its own layout and length.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "frame/endpoint.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"

using namespace ips;

namespace {

const Layout kFirst{"SPARE-FIRST", Organization::Indexed, 300, {{0, 8, false}}, {}, ""};
const Layout kSameLength{"SPARE-SAME-LENGTH", Organization::Indexed, 300, {{0, 8, false}}, {}, ""};
const Layout kLarge{"SPARE-LARGE", Organization::Indexed, 40000, {{0, 8, false}}, {}, ""};
const Endpoint kCaller{"record-spares-test", {}, frames::current(), nullptr};

bool all_blank(const Record& r) { return r.bytes().find_first_not_of(' ') == std::string_view::npos; }

void scribble(Record& r) {
  for (size_t i = 0; i < r.size(); ++i) r.data()[i] = static_cast<char>('A' + i % 26);
}

// One request with files of each layout, every area written over.
std::vector<const char*> written_areas(std::initializer_list<const Layout*> layouts) {
  std::vector<const char*> areas;
  Request req(nullptr, kCaller);
  scribble(req.company());
  areas.push_back(req.company().data());
  areas.push_back(req.session().data());
  areas.push_back(req.web_config().data());
  std::vector<std::unique_ptr<File>> files;
  for (const Layout* l : layouts) {
    files.push_back(std::make_unique<File>(req, *l));
    scribble(files.back()->rec);
    areas.push_back(files.back()->rec.data());
  }
  return areas;
}

TEST(RecordSpares, AnAreaTakenAgainStartsBlankWhateverTheLastRequestLeftInIt) {
  std::vector<const char*> before = written_areas({&kFirst, &kFirst, &rec::ARCHIVO_SESION});
  Request req(nullptr, kCaller);
  EXPECT_TRUE(all_blank(req.company()));
  EXPECT_TRUE(all_blank(req.session()));
  EXPECT_TRUE(all_blank(req.web_config()));
  EXPECT_EQ(req.company().size(), rec::ARCHIVO_USUARIOS.length);
  File a(req, kFirst), b(req, kFirst), s(req, rec::ARCHIVO_SESION);
  for (File* f : {&a, &b, &s}) {
    EXPECT_TRUE(all_blank(f->rec)) << f->rec.layout().name;
    EXPECT_EQ(f->rec.size(), f->rec.layout().length);
  }
  EXPECT_EQ(&a.rec.layout(), &kFirst);
  EXPECT_EQ(&s.rec.layout(), &rec::ARCHIVO_SESION);
  // The areas are the earlier request's own (else this test shows nothing).
  std::vector<const char*> now = {req.company().data(), req.session().data(), req.web_config().data(),
                                  a.rec.data(), b.rec.data(), s.rec.data()};
  for (const char* p : now) EXPECT_NE(std::find(before.begin(), before.end(), p), before.end());
}

TEST(RecordSpares, AnAreaGoesOnlyToARecordOfItsOwnLayout) {
  written_areas({&kFirst});
  Request req(nullptr, kCaller);
  File other(req, kSameLength);
  EXPECT_EQ(&other.rec.layout(), &kSameLength);
  EXPECT_TRUE(all_blank(other.rec));
  // The area of kFirst stays kept for kFirst.
  File first(req, kFirst);
  EXPECT_EQ(&first.rec.layout(), &kFirst);
  EXPECT_TRUE(all_blank(first.rec));
}

TEST(RecordSpares, ManyAndLargeAreasAreMadeAsUsual) {
  // More areas at once than a thread keeps, and areas past the largest kept.
  std::vector<const Layout*> many(40, &kFirst);
  many.push_back(&kLarge);
  for (int round = 0; round < 3; ++round) {
    Request req(nullptr, kCaller);
    std::vector<std::unique_ptr<File>> files;
    for (const Layout* l : many) {
      files.push_back(std::make_unique<File>(req, *l));
      ASSERT_EQ(files.back()->rec.size(), l->length);
      ASSERT_TRUE(all_blank(files.back()->rec));
      scribble(files.back()->rec);
    }
  }
}

TEST(RecordSpares, EachThreadKeepsItsOwn) {
  written_areas({&kFirst});
  std::thread other([] {
    Request req(nullptr, kCaller);
    File f(req, kFirst);
    EXPECT_TRUE(all_blank(f.rec));
    scribble(f.rec);
  });
  other.join();
  Request req(nullptr, kCaller);
  File f(req, kFirst);
  EXPECT_TRUE(all_blank(f.rec));
}

// Eight files of their own layouts open at once, beside the frame's own files
// of the three fixed layouts (fourteen areas in all): the next request of the
// same shape gets every one of its areas from the spares.
const Layout kEight[8] = {
    {"SPARE-1", Organization::Indexed, 120, {{0, 8, false}}, {}, ""},
    {"SPARE-2", Organization::Indexed, 240, {{0, 8, false}}, {}, ""},
    {"SPARE-3", Organization::Indexed, 360, {{0, 8, false}}, {}, ""},
    {"SPARE-4", Organization::Indexed, 480, {{0, 8, false}}, {}, ""},
    {"SPARE-5", Organization::Indexed, 600, {{0, 8, false}}, {}, ""},
    {"SPARE-6", Organization::Indexed, 720, {{0, 8, false}}, {}, ""},
    {"SPARE-7", Organization::Indexed, 840, {{0, 8, false}}, {}, ""},
    {"SPARE-8", Organization::Indexed, 12072, {{0, 8, false}}, {}, ""},
};

TEST(RecordSpares, ARequestWithEightFilesOpenFindsAllItsAreasKept) {
  auto shape = {&rec::ARCHIVO_SESION, &rec::ARCHIVO_USUNET, &rec::ARCHIVO_USUARIOS, &kEight[0], &kEight[1],
                &kEight[2], &kEight[3], &kEight[4], &kEight[5], &kEight[6], &kEight[7]};
  // A request of another shape came before and filled the spares with
  // areas that this shape never asks for.
  written_areas({&kFirst, &kFirst, &kFirst, &kFirst, &kFirst, &kFirst, &kFirst, &kFirst, &kFirst, &kFirst,
                 &kFirst, &kFirst, &kFirst});
  for (int round = 0; round < 2; ++round) written_areas(shape);  // the spares settle on this shape
  std::vector<const char*> before = written_areas(shape);
  ASSERT_EQ(before.size(), 14u);
  Request req(nullptr, kCaller);
  std::vector<const char*> now = {req.company().data(), req.session().data(), req.web_config().data()};
  std::vector<std::unique_ptr<File>> files;
  for (const Layout* l : shape) {
    files.push_back(std::make_unique<File>(req, *l));
    EXPECT_TRUE(all_blank(files.back()->rec)) << l->name;
    EXPECT_EQ(files.back()->rec.size(), l->length);
    now.push_back(files.back()->rec.data());
  }
  for (size_t i = 0; i < now.size(); ++i)
    EXPECT_NE(std::find(before.begin(), before.end(), now[i]), before.end()) << "area " << i << " made new";
}

}  // namespace
