/*
 * Feeds small CSV texts through the table reader and checks both the records that come out and the
 * lines left in the log. A test writes a table into the temporary content root of its fixture,
 * loads it by name into Probe records, then compares fields, keys or warnings. Probe lists its
 * columns in Fields(), and the EnumNames specialisation supplies the words its enumeration
 * accepts. Warnings count as results here, so several tests compare their exact text and number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FoundationFixture.h"
#include "game/foundation/DataReader.h"

using namespace game;
using foundation_test::TempContentTest;

namespace {

enum class Mood { calm = 0, wild = 1, sleepy = 2 };

// A record with one field of every supported kind.
struct Probe {
    // No table below writes -1 as an id, so -1 in a loaded record shows that its id cell was not
    // converted.
    int id = -1;
    float rate = 0.5f;
    bool flag = false;
    std::string text = "default";
    char letter = '?';
    std::vector<char> seps{'-'};
    Mood mood = Mood::calm;

    // The list is built on the first call and kept for the rest of the program, so the returned
    // reference stays valid. The names are matched against header cells and against the key field
    // passed to LoadTable; a column that is not listed here is skipped.
    static const RecordFields<Probe>& Fields() {
        static const auto fields = RecordFields<Probe>()
                                       .Field("id", &Probe::id)
                                       .Field("rate", &Probe::rate)
                                       .Field("flag", &Probe::flag)
                                       .Field("text", &Probe::text)
                                       .Field("letter", &Probe::letter)
                                       .Field("seps", &Probe::seps)
                                       .Field("mood", &Probe::mood);
        return fields;
    }
};

}  // namespace

// A template can only be specialised in a namespace that encloses it, so this stands outside the
// unnamed namespace that holds Mood.
template <>
struct game::EnumNames<Mood> {
    static constexpr std::pair<std::string_view, Mood> entries[] = {
        {"calm", Mood::calm}, {"wild", Mood::wild}, {"sleepy", Mood::sleepy}};
};

using DataReaderTest = TempContentTest;

// The first row whose first cell is an asterisk becomes the header. After it, a row counts when
// its first cell contains an asterisk anywhere: "**" and "x*y" give records 4 and 5, while the
// empty cell and "comment" drop rows 2 and 3.
TEST_F(DataReaderTest, RowsBeforeTheHeaderAndUnmarkedRowsAreIgnored) {
    WriteTable("Probe",
               "Probe table for tests,,\n"
               "note,id,rate\n"  // no asterisk yet: still a design note
               "*,id,text\n"
               "*,1,one\n"
               ",2,no marker\n"
               "comment,3,no asterisk\n"
               "**,4,four\n"
               "x*y,5,five\n");
    auto list = DataReader::LoadImportData<Probe>("Probe");
    ASSERT_TRUE(list);
    std::vector<int> ids;
    std::vector<std::string> texts;
    for (const Probe& p : *list) {
        ids.push_back(p.id);
        texts.push_back(p.text);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "four", "five"}));
}

// Cells are matched to the header by position. Row 8 stops before the rate column, so its rate
// stays 0.5; row 9 has seven cells against five header cells, and the last two are dropped.
TEST_F(DataReaderTest, CellsFollowTheirHeaderAndUnknownColumnsAreIgnored) {
    WriteTable("Probe",
               "*,designer notes,text,id,rate\n"
               "*,whatever he likes,hello,7,0.25\n"
               "*,,short,8\n"                   // fewer cells: the rest keep their defaults
               "*,x,long,9,1.5,extra,more\n");  // cells past the header are dropped
    auto list = DataReader::LoadImportData<Probe>("Probe");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].id, 7);
    EXPECT_EQ((*list)[0].text, "hello");
    EXPECT_FLOAT_EQ((*list)[0].rate, 0.25f);
    EXPECT_EQ((*list)[1].id, 8);
    EXPECT_FLOAT_EQ((*list)[1].rate, 0.5f);
    EXPECT_FLOAT_EQ((*list)[2].rate, 1.5f);
    // "fieldinfo=" marks a cell that failed to convert. Neither an unknown column nor a short or
    // long row may produce one.
    EXPECT_EQ(log.Count("fieldinfo="), 0);
}

// The first row covers spaces around a number, a capitalised True, a comma inside quotes and an
// enumeration word. The second covers a plus sign, an exponent, 0 for false, a written backslash-n
// and an enumeration number. The third leaves cells empty.
TEST_F(DataReaderTest, EveryFieldKindConverts) {
    WriteTable("Probe",
               "*,id,rate,flag,text,letter,seps,mood\n"
               "*, 12 ,-0.75,True,\"with, comma\",x,;|,wild\n"
               "*,+3,1e-2,0,line\\nbreak,-,-,2\n"
               "*,4,.5,false,,,,\n");
    auto list = DataReader::LoadImportData<Probe>("Probe");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    const Probe& a = (*list)[0];
    EXPECT_EQ(a.id, 12);
    EXPECT_FLOAT_EQ(a.rate, -0.75f);
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.text, "with, comma");
    EXPECT_EQ(a.letter, 'x');
    // Every character of the cell becomes one element, with nothing between them: ";|" gives two
    // separators.
    EXPECT_EQ(a.seps, (std::vector<char>{';', '|'}));
    EXPECT_EQ(a.mood, Mood::wild);
    const Probe& b = (*list)[1];
    EXPECT_EQ(b.id, 3);
    EXPECT_FLOAT_EQ(b.rate, 0.01f);
    EXPECT_FALSE(b.flag);
    EXPECT_EQ(b.text, "line\nbreak");
    EXPECT_EQ(b.mood, Mood::sleepy);  // by number
    const Probe& c = (*list)[2];      // empty cells keep the defaults
    EXPECT_FLOAT_EQ(c.rate, 0.5f);
    EXPECT_EQ(c.text, "default");
    EXPECT_EQ(c.letter, '?');
    EXPECT_EQ(c.seps, (std::vector<char>{'-'}));
    EXPECT_EQ(c.mood, Mood::calm);
    EXPECT_EQ(log.Count("fieldinfo="), 0);
}

// A failed cell costs only its own field. Row 21 keeps its id although its four other cells are
// refused, and the row with id "x1" is still added, with id -1.
TEST_F(DataReaderTest, BadCellWarnsKeepsTheDefaultAndStillAddsTheRow) {
    WriteTable("Probe",
               "*,id,rate,flag,letter,mood\n"
               "*,21,fast,yes,ab,furious\n"
               "*,x1,0.1,1,z,calm\n");
    auto list = DataReader::LoadImportData<Probe>("Probe");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].id, 21);
    EXPECT_FLOAT_EQ((*list)[0].rate, 0.5f);
    EXPECT_FALSE((*list)[0].flag);
    EXPECT_EQ((*list)[0].letter, '?');
    EXPECT_EQ((*list)[0].mood, Mood::calm);
    EXPECT_EQ((*list)[1].id, -1);

    std::vector<std::string> warnings = LinesAt(engine::LogLevel::Warning);
    // Warnings follow the rows, and within a row the order of the columns. The ID part repeats the
    // text of the id cell, which is why a refused id appears as "ID x1" and not as -1.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            " fieldinfo=rate fieldinfoValue=fast  ID 21",
                            " fieldinfo=flag fieldinfoValue=yes  ID 21",
                            " fieldinfo=letter fieldinfoValue=ab  ID 21",
                            " fieldinfo=mood fieldinfoValue=furious",  // enumerations name no ID
                            " fieldinfo=id fieldinfoValue=x1  ID x1",
                        }));
}

TEST_F(DataReaderTest, NumbersIgnoreTheMachineLocale) {
    // A decimal comma is not a number here, whatever the machine's language.
    WriteTable("Probe", "*,id,rate\n*,1,\"0,5\"\n*,2,0.5\n");
    auto list = DataReader::LoadImportData<Probe>("Probe");
    ASSERT_TRUE(list);
    // The quotes make "0,5" a single cell, and it is refused as a whole instead of being read as 0
    // up to the comma. As the default is also 0.5, the warning checked next is what proves the
    // refusal.
    EXPECT_FLOAT_EQ((*list)[0].rate, 0.5f);  // default kept
    EXPECT_TRUE(log.Contains(" fieldinfo=rate fieldinfoValue=0,5  ID 1"));
    EXPECT_FLOAT_EQ((*list)[1].rate, 0.5f);
}

// A quote that is never closed swallows every row after it; the rows before it are
// read, and one warning names the table and the line the quote opened on.
TEST_F(DataReaderTest, AQuoteNeverClosedIsReportedWithItsLine) {
    WriteTable("Probe",
               "Probe table\r\n"
               "*,id,text\r\n"
               "*,1,\"closed\r\nover two lines\"\r\n"
               "\r\n"
               "*,2,\"never closed\r\n"
               "*,3,swallowed\r\n");
    auto list = DataReader::LoadImportData<Probe>("Probe");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // A line break inside a quoted cell belongs to the text, and its \r\n arrives as a single \n.
    EXPECT_EQ((*list)[0].text, "closed\nover two lines");
    // The row with the open quote still becomes a record; only the row after it is lost in its
    // text cell.
    EXPECT_EQ((*list)[1].id, 2);
    // Lines of the file are counted, not rows: the title is 1, the header 2, the two-line cell
    // takes 3 and 4, the blank line is 5, and so the open quote is on 6.
    EXPECT_EQ(LinesAt(engine::LogLevel::Warning),
              (std::vector<std::string>{"DataTable/Probe: the quote opened on line 6 is never "
                                        "closed; its cell runs to the end of the table"}));

    // Without the clear, the warning from the first table would still be counted below. The second
    // table checks that a quoted comma and an empty pair of quotes both count as closed.
    log.Clear();
    WriteTable("Probe", "*,id,text\n*,1,\"a, b\"\n*,2,\"\"\n");
    ASSERT_TRUE(DataReader::LoadImportData<Probe>("Probe"));
    EXPECT_EQ(log.Count("never closed"), 0);
}

// Both loaders report the missing file themselves, hence two log entries.
TEST_F(DataReaderTest, MissingFileWarnsAndYieldsNothing) {
    EXPECT_FALSE(DataReader::LoadImportData<Probe>("Nowhere"));
    EXPECT_FALSE(DataReader::LoadTable<Probe>("Nowhere", "id"));
    EXPECT_EQ(log.Count("load data file error = Nowhere"), 2);
}

// An existing file without a header gives an empty list, which a caller can tell from the false
// result of a missing file.
TEST_F(DataReaderTest, TextWithoutHeaderGivesNoRecords) {
    WriteTable("Probe", "id,text\n1,one\n");
    auto list = DataReader::LoadImportData<Probe>("Probe");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(log.Contains("has no header row"));
}

// Keys come back in file order, not sorted. The second row with key 30 is dropped, so "again"
// never replaces "first".
TEST_F(DataReaderTest, LoadTableKeepsFileOrderAndTheFirstOfDuplicateKeys) {
    WriteTable("Probe",
               "*,id,text\n"
               "*,30,first\n"
               "*,10,second\n"
               "*,30,again\n"
               "*,20,third\n");
    auto table = DataReader::LoadTable<Probe>("Probe", "id");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Keys(), (std::vector<int>{30, 10, 20}));
    EXPECT_EQ(DataReader::GetTableRow(&*table, 30)->text, "first");
    EXPECT_EQ(DataReader::GetTableRow(&*table, 99), nullptr);

    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    // One duplicate key writes exactly four lines, the last being the key itself at error level.
    // Any additional line from the loader breaks this count.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "id id");
    EXPECT_EQ(lines[1], "Probe");
    EXPECT_EQ(lines[2], "2");
    EXPECT_EQ(lines[3], "30");
    EXPECT_EQ(log.Lines()[3].level, engine::LogLevel::Error);
}

TEST_F(DataReaderTest, KeyByEnumerationAndUnknownKeyField) {
    WriteTable("Probe", "*,id,mood\n*,1,wild\n*,2,sleepy\n");
    auto byMood = DataReader::LoadTable<Probe>("Probe", "mood");
    ASSERT_TRUE(byMood);
    // An enumeration serves as an integer key through its number: wild is 1 and sleepy is 2.
    EXPECT_EQ(byMood->Keys(), (std::vector<int>{1, 2}));
    EXPECT_EQ(byMood->Find(2)->id, 2);

    auto byNothing = DataReader::LoadTable<Probe>("Probe", "level");
    ASSERT_TRUE(byNothing);  // the file exists: an empty table, not a missing one
    EXPECT_TRUE(byNothing->empty());
    auto byText = DataReader::LoadTable<Probe>("Probe", "text");  // not an integer field
    ASSERT_TRUE(byText);
    EXPECT_TRUE(byText->empty());
}

// Records that share a key are all kept, in file order, and a key without records gives null
// instead of an empty list.
TEST_F(DataReaderTest, LoadTableListGroupsRecordsOfOneKey) {
    WriteTable("Probe", "*,id,text\n*,1,a\n*,2,b\n*,1,c\n");
    auto lists = DataReader::LoadTableList<Probe>("Probe", "id");
    ASSERT_TRUE(lists);
    std::vector<Probe>* ones = DataReader::GetTableList(&*lists, 1);
    ASSERT_NE(ones, nullptr);
    ASSERT_EQ(ones->size(), 2u);
    EXPECT_EQ((*ones)[0].text, "a");
    EXPECT_EQ((*ones)[1].text, "c");
    EXPECT_EQ(DataReader::GetTableList(&*lists, 3), nullptr);
    // "id id" is the first line that LoadTable logs for a repeated key.
    EXPECT_FALSE(log.Contains("id id"));  // grouping is not a duplicate
}

TEST_F(DataReaderTest, GetBytesReadsATextAssetByPath) {
    Write("DataTable/raw.txt", "a,b\r\n");
    // The path carries no extension, and the text comes back byte for byte, with its \r\n kept.
    EXPECT_EQ(DataReader::GetBytes("DataTable/raw"), std::optional<std::string>("a,b\r\n"));
    EXPECT_FALSE(DataReader::GetBytes("DataTable/none"));
}
