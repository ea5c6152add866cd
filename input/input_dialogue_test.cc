#include "input/input_dialogue.h"

#include <gtest/gtest.h>

#include "calc/indicator_set.h"
#include "input/figures_file.h"
#include "platform/text/codepage.h"
#include "store/files.h"
#include "tests/test_support.h"

namespace input {
namespace {

using calc::IndicatorSet;
using testing_support::ScopedConsole;

struct TypedCase {
  const char* typed;  // the line as typed
  int code;           // 0: stored
  double stored;      // every one exact in a double
};

TEST(InputDialogueDeathTest, NumberGrammar) {
  const TypedCase cases[] = {
      {"3,6", 106, 0},  // a comma is no decimal separator
      {"12abc", 106, 0},
      {"12 abc", 0, 12},  // the rest of the line is dropped
      {"1e3", 0, 1000},
      {".5", 0, 0.5},
      {"+7", 0, 7},
      {"-0", 0, 0},
      {"1E+2", 0, 100},
      {"5.", 0, 5},
      {"  \t 42", 0, 42},  // leading blanks and tabs are skipped
      {"1e-40", 0, 0},     // below the smallest Real
      {"1e39", 205, 0},
      {"1e99999", 205, 0},
      {".", 106, 0},
      {"e5", 106, 0},
      {"+", 106, 0},
      {"1e", 106, 0},
      {"1e+", 106, 0},
      {"--1", 106, 0},
      {"1.2.3", 106, 0},
      // Thousands parted as at the keyboard read as there: by a blank, by a no-break space.
      {"1 200", 0, 1200},
      {"1\xFF"
       "200",
       0, 1200},
      {"-12 345 678.5", 0, -12345678.5},  // several groups, a sign and a point
      {"1 200   name", 0, 1200},          // the name after the figure, as figures.txt has it
      {"7  month 3", 0, 7},               // a digit later in the name is the name's
      // A number after the figure would be dropped and the figure misread.
      {"3.6 7", 106, 0},
      {"1  200", 106, 0},  // two blanks part no thousands
      {"12 34", 106, 0},
      {"1 2000", 106, 0},  // groups of three only
      {"5 -7", 106, 0},
      {"5 .5", 106, 0},
      {"5 +1", 106, 0},
      {"1 200,5", 106, 0},  // grouped or not, a comma parts no decimals in a file
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ScopedConsole scoped;
    scoped.console.lines = {c.typed};
    calc::Real value;
    if (c.code == 0) {
      ReadNumber(value, "RawMaterials");
      EXPECT_EQ(testing_support::ToDouble(value), c.stored);
    } else {
      EXPECT_EXIT(ReadNumber(value, "RawMaterials"), testing::ExitedWithCode(c.code),
                  "Runtime error " + std::to_string(c.code) + " at figure RawMaterials");
    }
  }
}

TEST(InputDialogueTest, ANumberAsARussianUserTypesIt) {
  const struct {
    const char* typed;
    const char* number;  // nullptr: not one number
  } cases[] = {
      {"3,6", "3.6"},     // the decimal comma
      {"3.6", "3.6"},     // the point as well
      {"1 200", "1200"},  // thousands parted by a blank
      {"1\xFF"
       "200",
       "1200"},                          // ... or by the no-break space
      {"12 345 678,25", "12345678.25"},  // several groups and a fraction
      {"-1 000", "-1000"},               // a sign before the groups
      {"  7,5  ", "7.5"},                // blanks around
      {"1e3", "1e3"},                    // the program's own forms stay as they are
      {"5,", "5."},                      // a comma with nothing after, as "5."
      {"12 34", nullptr},                // a later group of two is no thousands
      {"1234 567", nullptr},             // nor a first group of four
      {"1  200", nullptr},               // two blanks
      {"1 200 ", "1200"},                // a blank after it is around it
      {"- 1", nullptr},                  // a blank after the sign
      {"3,6 7", nullptr},                // a blank in the fraction
      {"1,200.5", nullptr},              // two decimal separators
      {"3,6,", nullptr},                 // two commas
      {"abc", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> got = TypedNumberText(c.typed);
    if (c.number)
      EXPECT_EQ(got, std::optional<std::string>(c.number)) << c.typed;
    else
      EXPECT_EQ(got, std::nullopt) << c.typed;
  }
}

// At the keyboard a Russian number is taken as it is typed and kept in the program's own form,
// so that figures.txt reads back the same; a typo is asked again with a hint.
TEST(InputDialogueTest, TypedFiguresAreKeptInTheProgramsForm) {
  testing_support::ResetIndicators();
  ScopedConsole scoped;
  scoped.console.typed_by_hand = true;
  scoped.console.lines = {"1 200,5", "12 34", "3,6"};
  for (int i = 3; i <= 27; ++i) scoped.console.lines.push_back(std::to_string(i));
  InputDialogue();
  ASSERT_GE(TypedFigures.size(), 2u);
  EXPECT_EQ(TypedFigures[0].text, "1200.5");
  EXPECT_EQ(TypedFigures[1].text, "3.6");
  EXPECT_TRUE(
      calc::SameBits(IndicatorSet.RawMaterials, *calc::RoundToReal(calc::ParseDecimal("1200.5"))));
  EXPECT_TRUE(
      calc::SameBits(IndicatorSet.WasteShare[1],
                     *calc::RoundToReal(*calc::RoundToReal(calc::ParseDecimal("3.6")) / 100)));
  EXPECT_NE(scoped.console.output.find("Нужно одно число, например 3,6 или 1 200. Еще раз."_cp866),
            std::string::npos);
}

TEST(InputDialogueTest, EmptyLinesAreSkippedWithoutANewPrompt) {
  ScopedConsole scoped;
  scoped.console.lines = {"", "   ", "\t", "8"};
  calc::Real value;
  ReadNumber(value, "RawMaterials");
  EXPECT_EQ(testing_support::ToDouble(value), 8);
  EXPECT_EQ(scoped.console.output, "");
}

TEST(InputDialogueDeathTest, ARunLongerThanTheReaderTakesIsNoNumber) {
  // Cut at 64 characters, "1." and 70 zeros and "e50" would pass as 1.
  ScopedConsole scoped;
  const std::string at_most = "1." + std::string(62, '0');
  const std::string longer = "1." + std::string(70, '0') + "e50";
  calc::Real value;
  scoped.console.lines = {at_most + " rest"};
  ReadNumber(value, "RawMaterials");
  EXPECT_EQ(testing_support::ToDouble(value), 1);
  scoped.console.lines = {longer};
  EXPECT_EXIT(ReadNumber(value, "RawMaterials"), testing::ExitedWithCode(106),
              "Runtime error 106 at figure RawMaterials \\(\"1\\.0+\\.\\.\\.\"\\)\\.");
}

TEST(InputDialogueDeathTest, ANumberAfterTheFigureNamesItsLine) {
  ScopedConsole scoped;
  scoped.console.lines = {"  3.6 7"};
  calc::Real value;
  EXPECT_EXIT(ReadNumber(value, "PrepCosts"), testing::ExitedWithCode(106),
              "Runtime error 106 at figure PrepCosts \\(\"3\\.6 7\"\\)\\.");
}

TEST(InputDialogueTest, GroupedThousandsAreKeptInTheProgramsForm) {
  ScopedConsole scoped;
  scoped.console.lines = {"1 200 300.5  name"};
  TypedFigures.clear();
  calc::Real value;
  ReadNumber(value, "RawMaterials");
  ASSERT_EQ(TypedFigures.size(), 1u);
  EXPECT_EQ(TypedFigures[0].text, "1200300.5") << "what figures.txt keeps";
}

TEST(InputDialogueDeathTest, InputEndingIsErrorStop100) {
  ScopedConsole scoped;
  calc::Real value;
  EXPECT_EXIT(ReadNumber(value, "PrepCosts"), testing::ExitedWithCode(100),
              "Runtime error 100 at figure PrepCosts: the input ended\\.");
}

// A stop names the figure it was reading: a field of its own, or the month of a series, and what
// was typed.
TEST(InputDialogueDeathTest, AStopNamesTheFigureAndItsMonth) {
  const struct {
    int good;          // figures read well before the line below
    const char* line;  // nullptr: the input ends there
    int code;
    const char* place;  // what the stop's line says after "at "
  } cases[] = {
      {0, "x", 106, "figure RawMaterials \\(\"x\"\\)"},             // the first figure
      {1, "1e39", 205, "figure WasteShare\\[1\\] \\(\"1e39\"\\)"},  // too large, first month
      {12, "5 5", 106, "figure WasteShare\\[12\\] \\(\"5 5\"\\)"},  // a series' last month
      {13, nullptr, 100, "figure PurchasedGoods: the input ended"},
      {17, nullptr, 100, "figure EquipmentIn\\[3\\]: the input ended"},  // the month, not the 18th
      {20, "-", 106, "figure EquipmentIn\\[8\\] \\(\"-\"\\)"},
      {25, "1e99", 205, "figure EquipmentOut\\[12\\] \\(\"1e99\"\\)"},
      {26, "%", 106, "figure ShopOverheadRate \\(\"%\"\\)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    testing_support::ResetIndicators();
    ScopedConsole scoped;
    for (int i = 1; i <= c.good; ++i) scoped.console.lines.push_back(std::to_string(i));
    if (c.line) scoped.console.lines.push_back(c.line);
    EXPECT_EXIT(InputDialogue(), testing::ExitedWithCode(c.code),
                "Runtime error " + std::to_string(c.code) + " at " + c.place + "\\.");
  }
}

TEST(InputDialogueTest, AsksEveryFigureInOrderAndStoresIt) {
  testing_support::ResetIndicators();
  ScopedConsole scoped;
  for (int i = 1; i <= 27; ++i) scoped.console.lines.push_back(std::to_string(i));
  InputDialogue();
  const auto& s = IndicatorSet;

  EXPECT_EQ(scoped.console.clears, 1);
  // The scripted console echoes nothing, so a prompt without a line end runs into the next one.
  EXPECT_EQ(
      scoped.console.output,
      platform::Utf8ToCp866("Введите Сырье и материалы (в fdd) "
                            "Введите возвратные отходы 12 штук по очереди(в hdd) \n"
                            "январь: февраль: март: апрель: май: июнь: июль: август: сентябрь: "
                            "октябрь: ноябрь: декабрь: "
                            "Введите покупные изделия (в fdd) "
                            "Введите заработную плату основных рабочих(в hdd) "
                            "Введите Расходы на подготовку и освоение произв. (в fdd) "
                            "Введите стоимость опф на начало года (в fdd) "
                            "Введите сумму ввода оборудования \n"
                            "март: июнь: июль: август: "
                            "Введите сумму вывода оборудования \n"
                            "февраль: апрель: сентябрь: октябрь: декабрь: "
                            "Введите процент цеховых расходов (в fdd) "));

  EXPECT_EQ(testing_support::ToDouble(s.RawMaterials), 1);
  EXPECT_TRUE(calc::SameBits(s.WasteShare[1], *calc::RoundToReal(calc::Extended(2) / 100)));
  EXPECT_TRUE(calc::SameBits(s.WasteShare[12], *calc::RoundToReal(calc::Extended(13) / 100)));
  EXPECT_EQ(testing_support::ToDouble(s.PurchasedGoods), 14);
  EXPECT_EQ(testing_support::ToDouble(s.FixedAssetsStart), 17);
  const int in_months[] = {3, 6, 7, 8};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(testing_support::ToDouble(s.EquipmentIn[in_months[k]]), 18 + k);
  for (int m : {1, 2, 4, 5, 9, 10, 11, 12})
    EXPECT_EQ(testing_support::ToDouble(s.EquipmentIn[m]), 0);
  const int out_months[] = {2, 4, 9, 10, 12};
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(testing_support::ToDouble(s.EquipmentOut[out_months[k]]), 22 + k);
  for (int m : {1, 3, 5, 6, 7, 8, 11}) EXPECT_EQ(testing_support::ToDouble(s.EquipmentOut[m]), 0);
  EXPECT_TRUE(calc::SameBits(s.ShopOverheadRate, *calc::RoundToReal(calc::Extended(27) / 100)));
}

// figures.txt writes each name from the UTF-8 form kept beside its cp866 one: the two must be the
// same text, and a series' figure is named with its own month.
TEST(InputDialogueTest, EveryFigureIsNamedInBothFormsAlike) {
  testing_support::ResetIndicators();
  ScopedConsole scoped;
  for (int i = 1; i <= 27; ++i) scoped.console.lines.push_back(std::to_string(i));
  InputDialogue();
  ASSERT_EQ(TypedFigures.size(), 27u);
  for (const TypedFigure& figure : TypedFigures) {
    SCOPED_TRACE(figure.text);
    EXPECT_FALSE(figure.what.cp866.empty());
    EXPECT_EQ(platform::Cp866ToUtf8(figure.what.cp866), figure.what.utf8);
  }
  const struct {
    std::size_t figure;  // in the dialogue's order
    const char* name;    // UTF-8
  } cases[] = {
      {0, "Сырье и материалы"},             // a figure of its own
      {1, "Возвратные отходы, %, январь"},  // a series' first month
      {12, "Возвратные отходы, %, декабрь"},
      {16, "Стоимость ОПФ на начало года"},
      {17, "Ввод оборудования, март"},  // a series asked only in some months
      {20, "Ввод оборудования, август"},
      {21, "Вывод оборудования, февраль"},
      {25, "Вывод оборудования, декабрь"},
      {26, "Процент цеховых расходов"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::Cp866ToUtf8(FigureName(TypedFigures[c.figure])), c.name) << c.figure;
}

// figures.txt is put together in one piece from the names' UTF-8 forms: it must hold what a line
// made on its own for each figure holds (the figure, blanks to the name's column or two at least,
// the name converted, CR LF), and read back as the same figures.
TEST(InputDialogueTest, TheFiguresFileIsEveryFigureOnALineOfItsOwn) {
  const std::string zeros(30, '0');
  const std::vector<std::string> texts = {
      "1." + zeros.substr(0, 20),  // 22 characters: two blanks, as the fewest
      "1." + zeros.substr(0, 21),  // 23: still two blanks
      "1." + zeros.substr(0, 22),  // 24: the column is passed, two blanks all the same
      "1." + zeros,                // longer than the column
      "1 200",                     // kept as 1200
      "-0.5e+3",
      "7",  // one character: the most blanks
  };
  for (const int width : {int{calc::kWidePageWidth}, int{calc::kNarrowPageWidth}}) {
    SCOPED_TRACE(width);
    testing_support::ResetIndicators();
    testing_support::ScratchFolder folder;
    {
      ScopedConsole scoped;
      scoped.console.lines.assign(texts.begin(), texts.end());
      for (std::size_t i = texts.size(); i < 27; ++i)
        scoped.console.lines.push_back(std::to_string(i));
      InputDialogue();
    }
    const std::vector<TypedFigure> typed = TypedFigures;
    WriteFiguresFile("figures.txt", width);
    store::CommitOutputs();

    std::string plain = width == calc::kWidePageWidth ? "i\r\n" : "o\r\n";
    for (const TypedFigure& figure : typed) {
      std::string line = figure.text;
      line.append(line.size() < 22 ? 24 - line.size() : 2, ' ');
      plain += line + platform::Cp866ToUtf8(FigureName(figure)) + "\r\n";
    }
    EXPECT_EQ(testing_support::ReadWholeFile("figures.txt"), plain);

    TypedFigures.clear();
    EXPECT_EQ(ReadFiguresFile("figures.txt"), width == calc::kWidePageWidth ? 'i' : 'o');
    ASSERT_EQ(TypedFigures.size(), typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
      EXPECT_EQ(TypedFigures[i].text, typed[i].text) << i;
      EXPECT_EQ(FigureName(TypedFigures[i]), FigureName(typed[i])) << i;
    }
  }
}

}  // namespace
}  // namespace input
