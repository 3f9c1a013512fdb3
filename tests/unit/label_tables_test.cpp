// The label tables that several programs share with words of their own: the
// regime names (each program's words for the displaced regimes and for a
// code outside the table) and the two forms of a done save's answer.
#include <gtest/gtest.h>

#include "endpoints/shared/purpose-labels.h"
#include "frame/maintain.h"

namespace ips {
namespace {

TEST(RegimeLabels, EachProgramKeepsItsWordsForTheDisplacedAndTheRest) {
  const RegimeWords kOneDisplaced{"DESPLAZADO", {}, {}, {}};  // the patient lookups
  struct Case {
    char code;
    std::string_view spaced, dotted, one_displaced;
  };
  const Case cases[] = {
      {'C', "CONTRIBUTIVO", "CONTRIBUTIVO", "CONTRIBUTIVO"},
      {'S', "SUBSIDIADO", "SUBSIDIADO", "SUBSIDIADO"},
      {'V', "VINCULADO", "VINCULADO", "VINCULADO"},
      {'P', "PARTICULAR", "PARTICULAR", "PARTICULAR"},
      {'O', "OTRO TIPO", "OTRO TIPO", "OTRO TIPO"},
      {'D', "DESPLAZ CONT", "DESPLAZ.CONT", "DESPLAZADO"},
      {'E', "DESPLAZ SUBS", "DESPLAZ.SUBS", ""},
      {'F', "DESPLAZ VINC", "DESPLAZ.VINC", ""},
      {'c', "SIN DETERMIN", "", ""},  // compared as stored: a small letter is no code
      {' ', "SIN DETERMIN", "", ""},
      {'X', "SIN DETERMIN", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(regime_label(c.code, kRegimeWordsSpaced), c.spaced) << c.code;
    EXPECT_EQ(regime_label(c.code, kRegimeWordsDotted), c.dotted) << c.code;
    EXPECT_EQ(regime_label(c.code, kOneDisplaced), c.one_displaced) << c.code;
  }
}

TEST(SaveTexts, TheTwoFormsOfADoneSave) {
  struct Case {
    const char* code;
    std::string_view saved, done;
  };
  const Case cases[] = {
      {"7", "REGISTRO GRABADO", "REGISTRO CREADO"},
      {"8", "REGISTRO MODIFICADO", "REGISTRO MODIFICADO"},
      {"9", "REGISTRO BORRADO", "REGISTRO ELIMINADO"},
      {"X", "REGISTRO GRABADO", "REGISTRO CREADO"},  // another code takes the create road
  };
  for (const Case& c : cases) {
    EXPECT_EQ(save_text(save_action(c.code)), c.saved) << c.code;
    EXPECT_EQ(done_text(save_action(c.code)), c.done) << c.code;
  }
}

}  // namespace
}  // namespace ips
