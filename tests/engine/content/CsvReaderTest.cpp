/*
 * Pins down the CSV dialect by feeding small texts to the reader and comparing the rows. A table
 * of cases goes through ReadAll, which takes the whole text at once; other tests step through
 * ReadRow to check how a row is reused, how the end is signalled and which line an unclosed quote
 * is reported on. The last test covers zero bytes in the text.
 */
#include "engine/content/CsvReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::CsvReader;
using Rows = std::vector<std::vector<std::string>>;

namespace {

struct DialectCase {
    // Printed when the case fails, since the loop shares one expectation among all cases.
    const char* what;
    std::string text;
    Rows expected;
};

// A comma ends a cell, and a line end adds another only if one has begun: "a,," gives "a" and one
// empty cell, while an opening quote alone already begins a cell, so a comma and a quote after "a"
// give two. The control-byte case splits its literal because a hex escape takes in every hex digit
// after it, and the "a" would join \x1f.
const std::vector<DialectCase>& Cases() {
    static const std::vector<DialectCase> cases = {
        {"plain cells", "a,b,c", {{"a", "b", "c"}}},
        {"LF lines", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"CR lines", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"CRLF lines", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"mixed line ends", "a\r\nb\rc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"blank lines are skipped", "a\n\n\r\n\nb", {{"a"}, {"b"}}},
        {"leading control bytes of a line are skipped",
         "\x01\t\x1f"
         "a,b\n\tc",
         {{"a", "b"}, {"c"}}},
        {"spaces are kept", " a , b ", {{" a ", " b "}}},
        {"control bytes inside a line are kept", "a\tb,c", {{"a\tb", "c"}}},
        {"empty cells in the middle", "a,,b", {{"a", "", "b"}}},
        {"leading empty cell", ",a", {{"", "a"}}},
        {"trailing comma makes no empty last cell", "a,b,\nc,", {{"a", "b"}, {"c"}}},
        {"two trailing commas leave one empty cell", "a,,", {{"a", ""}}},
        {"a lone comma is one empty cell", ",", {{""}}},
        {"trailing comma before CRLF", "a,\r\nb", {{"a"}, {"b"}}},
        {"quoted cell with commas", "\"a,b\",c", {{"a,b", "c"}}},
        {"doubled quotes stand for one", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        {"quoted empty cell", "\"\",a", {{"", "a"}}},
        {"quoted cell over lines", "\"one\ntwo\",x\ny", {{"one\ntwo", "x"}, {"y"}}},
        {"quoted cell over a CRLF is one line break", "\"one\r\ntwo\"", {{"one\ntwo"}}},
        {"blank lines inside quotes collapse into one break", "\"one\n\n\ntwo\"", {{"one\ntwo"}}},
        {"quote not at cell start is text", "ab\"c,d", {{"ab\"c", "d"}}},
        {"text after the closing quote is kept", "\"ab\"cd,e", {{"abcd", "e"}}},
        {"quoted cell closing the line", "a,\"b\"\nc", {{"a", "b"}, {"c"}}},
        {"quoted cell then trailing comma", "\"b\",", {{"b"}}},
        {"backslash n outside quotes", "a\\nb,c", {{"a\nb", "c"}}},
        {"backslash n inside quotes", "\"a\\nb\"", {{"a\nb"}}},
        {"backslash n at cell start does not open quotes", "\\n\"a\",b", {{"\n\"a\"", "b"}}},
        {"other backslashes are text", "a\\tb\\", {{"a\\tb\\"}}},
        {"unterminated quote runs to the end of the text", "\"abc,d\ne,f", {{"abc,d\ne,f"}}},
        {"unterminated quote at the very end", "a,\"", {{"a", ""}}},
        {"only control bytes", "\r\n\n\x05", {}},
        {"empty text", "", {}},
        {"utf-8 is passed through",
         "\xc3\xa9t\xc3\xa9,\xe2\x82\xac",
         {{"\xc3\xa9t\xc3\xa9", "\xe2\x82\xac"}}},
    };
    return cases;
}

}  // namespace

TEST(CsvReader, DialectTable) {
    for (const DialectCase& c : Cases()) {
        EXPECT_EQ(CsvReader::ReadAll(c.text), c.expected) << c.what;
    }
}

// The dialect lets an unclosed quote swallow the rest of the text; the reader keeps the
// line it opened on (lines end at CR, LF or CR LF) so that the table can be reported.
TEST(CsvReader, RemembersTheLineOfAQuoteThatIsNeverClosed) {
    struct Case {
        const char* what;
        std::string text;
        // Counted from 1, and empty when every quote is closed. Skipped blank lines and breaks
        // inside quotes count too, though neither shows in the rows: four breaks before the quote
        // in the blank-line case give 5, with CR LF counted once.
        std::optional<size_t> line;
    } cases[] = {
        {"on the first line", "\"abc,d\ne,f", 1},
        {"at the very end", "a,b\nc,\"", 2},
        {"after LF lines", "h\na\nb,\"c\nd", 3},
        {"after CR lines", "h\ra\rb,\"c\rd", 3},
        {"after CR LF lines, each one line", "h\r\na\r\nb,\"c\r\nd", 3},
        {"after skipped blank lines", "h\n\n\r\n\n\"c", 5},
        {"after a closed quote over lines", "\"one\ntwo\",x\ny\n\"open", 4},
        {"a quote-line end is counted as well", "\"a\r\n\r\nb\"\n\"c", 4},
        {"a backslash n is no line end", "a\\nb\n\"c", 2},
        {"a lone quote closing a doubled one", "\"a\"\"\nb", 1},
        {"every quote closed", "\"a\",\"b\nc\"\nd", std::nullopt},
        {"a quote inside a cell opens nothing", "ab\"c\nd", std::nullopt},
        {"no quotes", "a,b\nc", std::nullopt},
    };
    for (const Case& c : cases) {
        CsvReader reader(c.text);
        CsvReader::Row row;
        // Reads to the end first, because the quote left open may be in the last row.
        while (reader.ReadRow(row)) {
        }
        EXPECT_EQ(reader.UnclosedQuoteLine(), c.line) << c.what;
    }
}

// Passes the same vector each time: after three cells the second row holds just "d", so old cells
// must not linger. At the end the reader returns false, leaves the row empty and keeps returning
// false when asked again.
TEST(CsvReader, ReadRowReusesTheRowAndEndsCleanly) {
    CsvReader reader("a,b,c\nd\ne,f");
    std::vector<std::string> row;
    // ASSERT stops the test here, as the later rows are only meaningful if this read succeeded.
    ASSERT_TRUE(reader.ReadRow(row));
    EXPECT_EQ(row, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(reader.ReadRow(row));
    EXPECT_EQ(row, (std::vector<std::string>{"d"}));
    ASSERT_TRUE(reader.ReadRow(row));
    EXPECT_EQ(row, (std::vector<std::string>{"e", "f"}));
    EXPECT_FALSE(reader.ReadRow(row));
    EXPECT_TRUE(row.empty());
    EXPECT_FALSE(reader.ReadRow(row));
}

TEST(CsvReader, EmbeddedZeroBytesAreData) {
    // The length is given because building from the bare literal would stop at the zero byte and
    // leave just "a". The five bytes are a, zero, b, comma and c.
    std::string text("a\0b,c", 5);
    Rows rows = CsvReader::ReadAll(text);
    // Must stop on a wrong count, or indexing rows[0] below could read past the end.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], std::string("a\0b", 3));
    EXPECT_EQ(rows[0][1], "c");
}
