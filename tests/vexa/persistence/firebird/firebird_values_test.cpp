// Binding vexa::Value parameters and reading columns back, against the
// test server: every kind, NULL, raw bytes in CHARACTER SET NONE columns,
// scaled decimals and large blobs.
#include <gtest/gtest.h>

#include <ibase.h>

#include "support/testdatabase.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace {

using namespace vexa;
using namespace vexa::fb;
using tessivo::test::DatabaseSuite;

// Sends Value lists to the server as statement parameters and compares the columns that come back,
// in kind and in content. Each test first makes a table with a name of its own through ddl(),
// which commits, and then opens its transactions on the shared attachment att_. Text comes back as
// text from a UTF8 column, but as Bytes from CHARACTER SET NONE columns and from blobs, and the
// expected values are written accordingly.
class FirebirdValues : public DatabaseSuite<FirebirdValues> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // looked at here before db() is used.
        if (HasFatalFailure()) return;
        att_ = db().connect();
    }
    // Runs DDL in a transaction of its own.
    void ddl(const std::string& sql) {
        Transaction tr(att_);
        tr.execute(sql);
        // The table exists for other statements only after this commit, so a test calls ddl()
        // before it prepares anything on the table.
        tr.commit();
    }
    // Not connected until SetUp has run.
    Attachment att_;
};

// Has UTF-8 characters of one, two, three and four bytes: 15 characters in 27 bytes.
const std::string nonAscii = "Zo\xc3\xab \xc3\x86n\xc3\xa6s \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x8e\x89";

TEST_F(FirebirdValues, EveryKindRoundTripsIncludingNull) {
    ddl("create table val_kinds (id integer not null, i bigint, s smallint, f double precision, "
        "t varchar(50), r varchar(50) character set none, b boolean, bl blob, n numeric(18,4))");
    Transaction tr(att_);
    Statement ins(tr, "insert into val_kinds values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through floating point
    // would give back ...992.
    ins.execute(tr, {1, 9007199254740993LL, 12, 2.5, "text", Bytes{"raw"}, true, Bytes{"blob"}, 1.5});
    ins.execute(tr, {2, None{}, None{}, None{}, None{}, None{}, None{}, None{}, None{}});
    const auto rows = tr.fetchAll("select i, s, f, t, r, b, bl, n from val_kinds order by id");
    ASSERT_EQ(rows.size(), 2u);
    // Leaves out the id, as the select does, so index 0 is the bigint column.
    const ValueList expected{9007199254740993LL, 12, 2.5, "text", Bytes{"raw"}, true, Bytes{"blob"}, 1.5};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[0][i].repr(), expected[i].repr()) << "column " << i;
    for (const Value& v : rows[1]) EXPECT_TRUE(v.isNone()) << v.repr();
}

TEST_F(FirebirdValues, NonAsciiTextInACharacterSetNoneColumnKeepsItsBytes) {
    ddl("create table val_none (id integer, raw varchar(100) character set none, "
        "fixed char(60) character set none)");
    Transaction tr(att_);
    // 0xff and 0xfe occur nowhere in valid UTF-8, so these bytes survive only if nothing decodes
    // them on the way.
    const std::string invalidUtf8 = "\xff\xfe\x80 latin-1 \xe9";
    tr.execute("insert into val_none values (1, ?, ?)", {nonAscii, nonAscii});
    tr.execute("insert into val_none values (2, ?, null)", {Bytes{invalidUtf8}});
    const auto rows = tr.fetchAll("select raw, octet_length(raw), fixed from val_none order by id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], Value(Bytes{nonAscii}));
    // 27 bytes are stored, which leaves 33 spaces of padding in the CHAR(60) column below.
    EXPECT_EQ(rows[0][1], Value(static_cast<long long>(nonAscii.size())));
    // CHAR keeps its padding; callers trim.
    EXPECT_EQ(rows[0][2], Value(Bytes{nonAscii + std::string(60 - nonAscii.size(), ' ')}));
    EXPECT_EQ(rows[1][0], Value(Bytes{invalidUtf8}));
    // The same bytes find the row again.
    EXPECT_EQ(tr.executeScalar("select id from val_none where raw = ?", {nonAscii}), Value(1));
}

TEST_F(FirebirdValues, Utf8ColumnsAnswerTextAndRefuseMalformedBytes) {
    // The length counts characters here: the 15 characters fit in varchar(20) although they take
    // 27 bytes.
    ddl("create table val_utf8 (t varchar(20) character set utf8)");
    Transaction tr(att_);
    tr.execute("insert into val_utf8 values (?)", {nonAscii});
    EXPECT_EQ(tr.executeScalar("select t from val_utf8"), Value(nonAscii));
    EXPECT_THROW(tr.execute("insert into val_utf8 values (?)", {Bytes{"\xff\xfe"}}), Error);
}

struct DecimalCase {
    double in;
    std::string stored;  // exactly, as the server writes it
    // The double read back, which differs from the bound one where rounding took place: 1.23455
    // comes back as 1.2346.
    double out;
};

TEST_F(FirebirdValues, DecimalsAreScaledExactly) {
    // Firebird keeps such a column as a whole number of ten-thousandths, so 12.3456 is stored as
    // 123456.
    ddl("create table val_decimal (id integer, n decimal(18,4))");
    const std::vector<DecimalCase> cases{
        {12.3456, "12.3456", 12.3456},
        {-0.0001, "-0.0001", -0.0001},
        {0.1 + 0.2, "0.3000", 0.3},     // binary noise does not reach the column
        {1.23455, "1.2346", 1.2346},    // half away from zero
        {-1.23455, "-1.2346", -1.2346},
        {12.34565, "12.3457", 12.3457},  // as written, though the double lies below the half
        {0.00015, "0.0002", 0.0002},
        {123456789012.3456, "123456789012.3456", 123456789012.3456},
        {0.0, "0.0000", 0.0},
    };
    Transaction tr(att_);
    Statement ins(tr, "insert into val_decimal values (?, ?)");
    // The index serves as id, so that ordering by id lines the rows up with the cases.
    for (std::size_t i = 0; i < cases.size(); ++i) ins.execute(tr, {static_cast<int>(i), cases[i].in});
    // Id 100 sorts after the case ids 0 to 8, which makes this the last row.
    ins.execute(tr, {100, 7});  // a whole number for a decimal column
    // The cast is done by the server and shows the stored digits without a conversion to double.
    const auto rows = tr.fetchAll("select id, n, cast(n as varchar(30)) from val_decimal order by id");
    ASSERT_EQ(rows.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rows[i][2], Value(cases[i].stored)) << cases[i].in;
        EXPECT_DOUBLE_EQ(rows[i][1].asFloat(), cases[i].out) << cases[i].in;
    }
    EXPECT_EQ(rows.back()[1], Value(7.0));
    // Scaled by 10000 this is far beyond the 64-bit integer behind the column, whose limit is
    // about 9.2e18.
    EXPECT_THROW(ins.execute(tr, {200, 1e300}), Error);
}

TEST_F(FirebirdValues, ParametersConvertToTheDescribedType) {
    ddl("create table val_convert (d date, ts timestamp, i integer, flag smallint, v varchar(10))");
    Transaction tr(att_);
    // None of these values has the kind of its column: texts for the date and timestamp, a
    // fraction for an integer, a truth value for a smallint, a number for a varchar.
    tr.execute("insert into val_convert values (?, ?, ?, ?, ?)", {"2024-02-29", "2024-02-29 13:14:15", 2.6, true, 42});
    const auto rows = tr.fetchAll("select d, ts, i, flag, v from val_convert");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value("2024-02-29"));
    EXPECT_EQ(rows[0][1], Value("2024-02-29 13:14:15.0000"));
    EXPECT_EQ(rows[0][2], Value(3));  // the server rounds
    EXPECT_EQ(rows[0][3], Value(1));  // truth values as 0/1 for number columns
    EXPECT_EQ(rows[0][4], Value("42"));
    // A parameter the server cannot type from the SQL alone.
    EXPECT_EQ(tr.executeScalar("select 1 from rdb$database where ? is null", {None{}}), Value(1));
    // The condition is false for a text, so no row is found, and executeScalar answers None for
    // that.
    EXPECT_TRUE(tr.executeScalar("select 1 from rdb$database where ? is null", {"x"}).isNone());
}

TEST_F(FirebirdValues, LargeBlobsRoundTrip) {
    ddl("create table val_blob (id integer, b blob sub_type binary, t blob sub_type text)");
    // 1048576 bytes, which takes at least 17 blob segments of at most 65535 bytes.
    std::string data(1 << 20, '\0');
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::uint32_t x = 12345;
    for (char& c : data) {
        // Unsigned arithmetic wraps at 2^32 by definition. The next line takes the top byte
        // because the low bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    // Grows by 28 bytes a turn and stops at 3572 lines, 100016 bytes, so the text blob needs
    // several segments too.
    std::string text;
    while (text.size() < 100000) text += nonAscii + "\n";
    Transaction tr(att_);
    tr.execute("insert into val_blob values (1, ?, ?)", {Bytes{data}, text});
    tr.commit();
    Transaction reader(att_, Access::ReadOnly);
    const auto rows = reader.fetchAll("select b, octet_length(b), t from val_blob");
    ASSERT_EQ(rows.size(), 1u);
    // Fatal, because asBytes() below relies on the value being of that kind.
    ASSERT_TRUE(rows[0][0].isBytes());
    EXPECT_EQ(rows[0][0].asBytes().data.size(), data.size());
    // EXPECT_EQ on the strings themselves would print both megabytes when they differ.
    EXPECT_TRUE(rows[0][0].asBytes().data == data);
    EXPECT_EQ(rows[0][1], Value(static_cast<long long>(data.size())));
    // Text blobs come back as the stored bytes too.
    EXPECT_TRUE(rows[0][2] == Value(Bytes{text}));
}

TEST_F(FirebirdValues, APreparedStatementRunsManyTimesWithChangingValues) {
    ddl("create table val_many (id integer not null primary key, name varchar(400), amount numeric(18,4))");
    Transaction first(att_);
    Statement ins(first, "insert into val_many values (?, ?, ?)");
    ASSERT_EQ(ins.parameterCount(), 3u);
    std::int64_t expectedLength = 0;
    for (int i = 1; i <= 600; ++i) {
        // Texts of changing lengths and NULLs between them.
        const Value name = i % 7 == 0 ? Value() : Value(std::string(i % 350 + 1, 'a' + i % 26));
        // The texts are plain ASCII, so their size in bytes equals the char_length the server adds
        // up.
        if (!name.isNone()) expectedLength += static_cast<std::int64_t>(name.asText().size());
        // Each fifth amount is bound as a whole number and the others as a double, so the
        // parameter changes kind between runs of one statement. Quarters fit exactly in four
        // decimals.
        ins.execute(first, {i, name, i % 5 == 0 ? Value(i) : Value(i / 4.0)});
        if (i == 300) {
            // The same statement goes on in the next transaction.
            first.commit();
            // Only the transaction is replaced; ins stays prepared and runs in the new one from i
            // = 301.
            first = Transaction(att_);
        }
    }
    first.commit();
    Transaction tr(att_, Access::ReadOnly);
    const auto agg = tr.fetchAll("select count(*), sum(char_length(name)), count(name) from val_many");
    EXPECT_EQ(agg[0][0], Value(600));
    EXPECT_EQ(agg[0][1], Value(static_cast<long long>(expectedLength)));
    // count(name) skips NULLs: 600 / 7 gives 85 of them, which leaves 515.
    EXPECT_EQ(agg[0][2], Value(600 - 600 / 7));
    // 13 is no multiple of 5, so its amount was 13 / 4.0.
    EXPECT_EQ(tr.executeScalar("select amount from val_many where id = ?", {13}), Value(3.25));
}

TEST_F(FirebirdValues, WrongParameterCountsAndOversizedStringsAreRefused) {
    ddl("create table val_refuse (s varchar(5))");
    Transaction tr(att_);
    // One statement serves all three attempts, so a refused execution must leave it fit for the
    // next.
    Statement ins(tr, "insert into val_refuse values (?)");
    try {
        ins.execute(tr, {"a", "b"});
        FAIL() << "two parameters for one were accepted";
    } catch (const Error& e) {
        // Zero means that no Firebird error code is attached, unlike the truncation error below.
        EXPECT_EQ(e.gdsCode(), 0);
        EXPECT_NE(std::string(e.what()).find("takes 1 parameters"), std::string::npos) << e.what();
    }
    try {
        ins.execute(tr, {"abcdefgh"});
        FAIL() << "an oversized string was accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.hasCode(isc_string_truncation)) << e.what();
    }
    // 40000 bytes exceed what a Firebird VARCHAR of any declared length can hold, 32765 bytes.
    EXPECT_THROW(ins.execute(tr, {std::string(40000, 'x')}), Error);
}

}  // namespace
