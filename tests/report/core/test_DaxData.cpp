// Typed values: the conversion table of every class, the accumulator, formatting, units
// and the name utilities.
#include "report/core/DaxFormat.h"

#include "EveryField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Number text follows the process-wide settings; every test here pins them.
class DaxDataTest : public ::testing::Test {
protected:
    // Saves the process-wide settings and resets them to a default TFormatSettings, so every test
    // prints with the same separators and formats; TearDown puts the saved ones back, undoing
    // changes such as those made in TextFollowsTheProcessSettings.
    void SetUp() override
    {
        saved_ = FormatSettings();
        FormatSettings() = TFormatSettings{};
    }
    void TearDown() override { FormatSettings() = saved_; }
    TFormatSettings saved_;
};

// Outcome kinds a call can have; plain is an Exception of none of the more specific kinds caught
// in Outcome.
enum class Expect { ok, abstract, convert, plain, range, cast };

const char* Name(Expect e)
{
    switch (e) {
    case Expect::ok: return "ok";
    case Expect::abstract: return "Abstract Error";
    case Expect::convert: return "EConvertError";
    case Expect::plain: return "Exception";
    case Expect::range: return "ERangeError";
    case Expect::cast: return "EInvalidCast";
    }
    return "?";
}

// Runs the call and names how it ended, copying what() into message when one is given. Catch
// clauses are tried in order, so the specific kinds must stay ahead of Exception to be told apart;
// an exception of none of these types leaves Outcome.
Expect Outcome(const std::function<void()>& f, std::string* message = nullptr)
{
    try {
        f();
        return Expect::ok;
    } catch (const EAbstractError& e) {
        if (message) *message = e.what();
        return Expect::abstract;
    } catch (const EConvertError& e) {
        if (message) *message = e.what();
        return Expect::convert;
    } catch (const ERangeError& e) {
        if (message) *message = e.what();
        return Expect::range;
    } catch (const EInvalidCast& e) {
        if (message) *message = e.what();
        return Expect::cast;
    } catch (const Exception& e) {
        if (message) *message = e.what();
        return Expect::plain;
    }
}

// Which operations each class lacks: every cell of the table that must raise
// "Abstract Error", and every cell that must not.
TEST_F(DaxDataTest, EachClassHasExactlyTheOperationsOfTheTable)
{
    // The order of Op is the column order of the table below and the index into calls; kOps, the
    // count, sizes both.
    enum Op { gStr, gInt, gFlt, gDT, gBool, gStream, gStrings, sStr, sInt, sFlt, sDT, sBool, sStream, sStrings, kOps };
    const char* opNames[] = {"AsString get", "AsInteger get", "AsFloat get", "AsDateTime get", "AsBoolean get",
                             "AsStream get", "AsStrings get", "AsString set", "AsInteger set", "AsFloat set",
                             "AsDateTime set", "AsBoolean set", "AsStream set", "AsStrings set"};
    // 1 = implemented, 0 = "Abstract Error". Blob, graphic: AsString get raises its own
    // message (a plain exception), not the abstract one; so do AsStrings get through it.
    struct Row { TDaxDataTypes type; int cells[kOps]; };
    // Cell 2 marks the blob and graphic cases that must raise a plain Exception with their own
    // message rather than Abstract Error.
    const Row rows[] = {
        //                 gS gI gF gD gB gSt gSs sS sI sF sD sB sSt sSs
        {dtypeString,   {1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 0, 0}},
        {dtypeInteger,  {1, 1, 1, 0, 1, 1, 1,  1, 1, 1, 0, 1, 0, 0}},
        {dtypeFloat,    {1, 1, 1, 0, 1, 1, 1,  1, 1, 1, 0, 1, 0, 0}},
        {dtypeDateTime, {1, 0, 1, 1, 1, 1, 1,  1, 0, 1, 1, 0, 0, 0}},
        {dtypeBoolean,  {1, 1, 1, 0, 1, 1, 1,  1, 1, 1, 0, 1, 0, 0}},
        {dtypeBlob,     {2, 0, 1, 0, 1, 1, 2,  1, 0, 0, 0, 0, 1, 0}},
        {dtypeGraphic,  {2, 0, 1, 0, 1, 1, 2,  1, 0, 0, 0, 0, 1, 0}},
        {dtypeUnknown,  {1, 0, 1, 0, 1, 1, 1,  1, 0, 0, 0, 0, 1, 0}},
        {dtypeMemo,     {1, 0, 1, 0, 1, 1, 1,  1, 0, 0, 0, 0, 1, 1}},
    };
    for (const auto& r : rows) {
        for (int op = 0; op < kOps; ++op) {
            SCOPED_TRACE(std::string("type ") + std::to_string(r.type) + ", " + opNames[op]);
            // A fresh value per cell, so an operation never sees what an earlier one left.
            auto v = TDaxData::New(r.type);
            // The string gets text that parses, a date for the AsDateTime get and "1" otherwise,
            // so every getter of the string row can succeed.
            if (r.type == dtypeString) v->SetAsString(op == gDT ? "1/2/2020" : "1");   // parses
            TMemoryStream src;
            src.WriteString("xy");
            TStringList lines;
            lines.Add("a");
            // Listed in Op order; the DateTime row's SetAsString gets a date text and every other
            // row gets "1".
            const std::function<void()> calls[kOps] = {
                [&] { v->AsString(); }, [&] { v->AsInteger(); }, [&] { v->AsFloat(); },
                [&] { v->AsDateTime(); }, [&] { v->AsBoolean(); }, [&] { v->AsStream(); },
                [&] { v->AsStrings(); }, [&] { v->SetAsString(r.type == dtypeDateTime ? "1/2/2020" : "1"); }, [&] { v->SetAsInteger(1); },
                [&] { v->SetAsFloat(1); }, [&] { v->SetAsDateTime(1); }, [&] { v->SetAsBoolean(true); },
                [&] { v->SetAsStream(src); }, [&] { v->SetAsStrings(lines); }};
            std::string msg;
            const Expect got = Outcome(calls[op], &msg);
            // Maps the cell: 1 to ok, 0 to Abstract Error, any other value to a plain Exception.
            const Expect want = r.cells[op] == 1 ? Expect::ok : r.cells[op] == 0 ? Expect::abstract : Expect::plain;
            EXPECT_EQ(got, want) << Name(got) << " " << msg;
            if (want == Expect::abstract) {
                EXPECT_EQ(msg, "Abstract Error");
            }
            if (want == Expect::plain) {
                EXPECT_EQ(msg, "I am not allowing blob or graphic value AsString.");
            }
        }
    }
}

TEST_F(DaxDataTest, ConversionsFollowTheRules)
{
    struct Case {
        const char* what;
        std::function<std::string()> got;
        std::string want;
    };
    // Builds a string value with its Text field assigned directly.
    auto str = [](const char* s) { auto v = std::make_unique<TDaxString>(); v->Text = s; return v; };
    // Expected rules: "yes" and "Tx" read as true, "no" and empty text as false; text that is not
    // a number reads as float 0; floats print with 15 significant digits, so 2/3 gives
    // 0.666666666666667; a date-time keeps only its date part as text; integers from floats drop
    // the fraction toward zero, so -2.9 gives -2; a Boolean set from "TRUE" is True but from "Yes"
    // is False; memo text splits on \n, \r and \r\n, and lines join with a trailing \r\n.
    const Case cases[] = {
        {"string 'yes' as Boolean", [&] { return std::to_string(str("yes")->AsBoolean()); }, "1"},
        {"string 'Tx' as Boolean", [&] { return std::to_string(str("Tx")->AsBoolean()); }, "1"},
        {"string 'no' as Boolean", [&] { return std::to_string(str("no")->AsBoolean()); }, "0"},
        {"empty string as Boolean", [&] { return std::to_string(str("")->AsBoolean()); }, "0"},
        {"string 'abc' as float", [&] { return std::to_string(str("abc")->AsFloat()); }, std::to_string(0.0)},
        {"string ' 42 ' as integer", [&] { return std::to_string(str(" 42 ")->AsInteger()); }, "42"},
        {"string from Boolean", [&] { auto v = str(""); v->SetAsBoolean(false); return v->Text; }, "False"},
        {"string from integer", [&] { auto v = str(""); v->SetAsInteger(-17); return v->Text; }, "-17"},
        {"string from float", [&] { auto v = str(""); v->SetAsFloat(2.5); return v->Text; }, "2.5"},
        {"string from float, 15 digits", [&] { auto v = str(""); v->SetAsFloat(2.0 / 3); return v->Text; }, "0.666666666666667"},
        {"string from date-time: the date part",
         [&] { auto v = str(""); v->SetAsDateTime(45000.75); return v->Text; }, "3/15/2023"},
        {"string as date-time (month first)", [&] { return std::to_string(str("1/2/2020")->AsDateTime()); },
         std::to_string(43832.0)},
        {"string with a time as date-time", [&] { return std::to_string(str("3/15/2023 6:00 PM")->AsDateTime()); },
         std::to_string(45000.75)},
        {"Boolean set 'TRUE'", [&] { TDaxBoolean b; b.SetAsString("TRUE"); return b.AsString(); }, "True"},
        {"Boolean set 'Yes'", [&] { TDaxBoolean b; b.Value = true; b.SetAsString("Yes"); return b.AsString(); }, "False"},
        {"Boolean as integer", [&] { TDaxBoolean b; b.Value = true; return std::to_string(b.AsInteger()); }, "1"},
        {"Boolean from float 0.5", [&] { TDaxBoolean b; b.SetAsFloat(0.5); return b.AsString(); }, "True"},
        {"integer from float 2.9", [&] { TDaxInteger i; i.SetAsFloat(2.9); return i.AsString(); }, "2"},
        {"integer from float -2.9", [&] { TDaxInteger i; i.SetAsFloat(-2.9); return i.AsString(); }, "-2"},
        {"integer as Boolean", [&] { TDaxInteger i; i.Value = -3; return std::to_string(i.AsBoolean()); }, "1"},
        {"float 2.9 as integer", [&] { TDaxFloat f; f.SetAsFloat(2.9); return std::to_string(f.AsInteger()); }, "2"},
        {"float -2.9 as integer", [&] { TDaxFloat f; f.SetAsFloat(-2.9); return std::to_string(f.AsInteger()); }, "-2"},
        {"float text", [&] { TDaxFloat f; f.SetAsFloat(0.1); return f.AsString(); }, "0.1"},
        {"float text of the last value", [&] { TDaxFloat f; f.SetAsFloat(-7); f.SetAsFloat(1234.5); return f.AsString(); }, "1234.5"},
        {"float text, 16 integer digits", [&] { TDaxFloat f; f.SetAsFloat(1e15); return f.AsString(); }, "1E15"},
        {"float text of the sum", [&] { TDaxFloat f; f.SetAsFloat(0.5); f.SetAsFloat(0.25); f.TotalType = ttSum; return f.AsString(); }, "0.75"},
        {"float from Boolean", [&] { TDaxFloat f; f.SetAsBoolean(true); return std::to_string(f.AsFloat()); }, std::to_string(1.0)},
        {"date-time 0 prints empty", [&] { TDaxDateTime d; return d.AsString(); }, ""},
        {"null date-time prints empty", [&] { TDaxDateTime d; d.Value = 45000; d.IsNull = true; return d.AsString(); }, ""},
        {"date-time prints its date", [&] { TDaxDateTime d; d.Value = 45000.5; return d.AsString(); }, "3/15/2023"},
        {"date-time before 1900", [&] { TDaxDateTime d; d.Value = -1.25; return d.AsString(); }, "12/29/1899"},
        {"date-time as Boolean", [&] { TDaxDateTime d; d.Value = 5; return std::to_string(d.AsBoolean()); }, "0"},
        {"unknown as text", [&] { TDaxUnknown u; return u.AsString(); }, "Unknown type, check to see if field exists."},
        {"blob as float", [&] { TDaxBlob b; b.SetAsString("12"); return std::to_string(b.AsFloat()); }, std::to_string(0.0)},
        {"memo as text", [&] { TDaxMemo m; m.SetAsString("a\r\nb"); return m.AsString(); }, "a\r\nb"},
        {"memo lines", [&] { TDaxMemo m; m.SetAsString("a\nb\rc"); auto& l = m.AsStrings(); return std::to_string(l.Count()) + l[2]; }, "3c"},
        {"memo from lines", [&] { TDaxMemo m; TStringList l; l.Add("x"); l.Add("y"); m.SetAsStrings(l); return m.AsString(); }, "x\r\ny\r\n"},
        {"memo from its own lines", [&] { TDaxMemo m; m.SetAsString("p\r\nq"); m.SetAsStrings(m.AsStrings()); return m.AsString(); }, "p\r\nq\r\n"},
        {"base stream holds the text", [&] { TDaxInteger i; i.Value = 123; auto& s = i.AsStream(); std::string t(size_t(s.Size()), ' '); s.ReadBuffer(t.data(), s.Size()); return t; }, "123"},
        {"base lines hold the text", [&] { TDaxBoolean b; auto& l = b.AsStrings(); return std::to_string(l.Count()) + l[0]; }, "1False"},
        {"blob stream at 0", [&] { TDaxBlob b; b.SetAsString("abc"); b.Stream.Seek(0, TSeekOrigin::soEnd); return std::to_string(b.AsStream().Position()); }, "0"},
        {"blob from empty string", [&] { TDaxBlob b; b.SetAsString("abc"); b.SetAsString(""); return std::to_string(b.Stream.Size()); }, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got(), c.want);
    }
}

TEST_F(DaxDataTest, BadTextAndOverflowRaiseTheRuntimeErrorsAndLeaveTheValue)
{
    struct Case {
        const char* what;
        std::function<void()> call;
        Expect want;
        std::string message;   // "" when not checked
    };
    TDaxString s;
    TDaxInteger i;
    TDaxFloat f;
    // Cases share s, i and f, so each failure must leave them as they were. 3e9, -3e9 and 1e12 are
    // too large for the integer value and raise ERangeError; AssignData between unlike classes and
    // SetNative with the wrong native type raise EInvalidCast.
    const Case cases[] = {
        {"string 'abc' as integer", [&] { s.Text = "abc"; s.AsInteger(); }, Expect::convert, "'abc' is not a valid integer value"},
        {"integer set 'x1'", [&] { i.SetAsString("x1"); }, Expect::convert, "'x1' is not a valid integer value"},
        {"float set 'abc'", [&] { f.SetAsString("abc"); }, Expect::convert, ""},
        {"integer from 3e9", [&] { i.SetAsFloat(3e9); }, Expect::range, "Range check error"},
        {"integer from -3e9", [&] { i.SetAsFloat(-3e9); }, Expect::range, ""},
        {"float 1e12 as integer", [&] { TDaxFloat g; g.SetAsFloat(1e12); g.AsInteger(); }, Expect::range, ""},
        {"float assigned from a string", [&] { TDaxFloat g; g.AssignData(s); }, Expect::cast, "Invalid class typecast"},
        {"blob assigned from an integer", [&] { TDaxBlob b; b.AssignData(i); }, Expect::cast, ""},
        {"integer native from text", [&] { i.SetNative(std::string("5")); }, Expect::cast, ""},
        {"string native from int", [&] { s.SetNative(int32_t(5)); }, Expect::cast, ""},
        {"float native from Boolean", [&] { f.SetNative(true); }, Expect::cast, ""},
    };
    // Run before any case: i holds 7 and f one posting of 4, which the checks at the end expect
    // unchanged.
    i.Value = 7;
    f.SetAsFloat(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string msg;
        EXPECT_EQ(Outcome(c.call, &msg), c.want) << msg;
        // An empty message means only the kind of exception is checked.
        if (!c.message.empty()) {
            EXPECT_EQ(msg, c.message);
        }
    }
    EXPECT_EQ(i.Value, 7);
    // Count 1 and Sum 4: the failed "abc" set posted nothing to f's accumulator.
    EXPECT_EQ(f.Calc().Count, 1);
    EXPECT_EQ(f.Calc().Sum, 4);
}

TEST_F(DaxDataTest, AssignDataCopiesTheValueAndTheNullFlag)
{
    TDaxFloat a;
    // Posts 3, 1 and 2, so the accumulator holds count 3 and maximum 3.
    for (double x : {3.0, 1.0, 2.0}) a.SetAsFloat(x);
    a.IsNull = true;
    a.TotalType = ttSum;
    TDaxFloat b;
    b.TotalType = ttMax;
    // Copies value, accumulator and null flag, but b keeps its own total type.
    b.AssignData(a);
    EXPECT_TRUE(b.IsNull);
    EXPECT_EQ(b.TotalType, ttMax);   // the total type stays
    EXPECT_EQ(b.Calc().Count, 3);
    // ReadTotal reads by b's ttMax: the largest of 3, 1 and 2.
    EXPECT_EQ(b.ReadTotal(), 3.0);

    TDaxInteger i;
    i.Value = 12;
    TDaxString s;
    s.AssignData(i);
    // Between unlike classes the value goes through text: the integer 12 becomes "12", and the
    // string is not null.
    EXPECT_EQ(s.Text, "12");
    EXPECT_FALSE(s.IsNull);

    TDaxMemo m;
    m.SetAsString("bytes");
    TDaxGraphic g;
    g.AssignData(m);
    // The five bytes of "bytes" land in the graphic's stream.
    EXPECT_EQ(g.Stream.Size(), 5);

    TMemoryStream src;
    src.WriteString("whole");   // positioned at the end: the whole content is taken
    TDaxBlob blob;
    // Though src sits at its end after the write, all five bytes are taken.
    blob.SetNative(&src);
    EXPECT_EQ(blob.Stream.Size(), 5);
    blob.Clear();
    EXPECT_EQ(blob.Stream.Size(), 0);
}

// Clear empties the value of every class and leaves it not null, also when a variable had
// marked it null: a value filled after a restart must not read as null.
TEST_F(DaxDataTest, ClearEmptiesEveryClassAndDropsTheNullFlag)
{
    struct Case {
        TDaxDataTypes type;
        std::function<bool(TDaxData&)> empty;
    };
    // Reads the stream size through a TDaxBlob reference; used for the unknown, blob, memo and
    // graphic rows.
    const auto streamEmpty = [](TDaxData& v) { return static_cast<TDaxBlob&>(v).Stream.Size() == 0; };
    const Case cases[] = {
        {dtypeUnknown, streamEmpty},
        {dtypeString, [](TDaxData& v) { return v.AsString().empty(); }},
        {dtypeFloat, [](TDaxData& v) {
             const TDaxCalc& c = static_cast<TDaxFloat&>(v).Calc();
             return c.Value == 0 && c.Sum == 0 && c.Min == 0 && c.Max == 0 && c.Count == 0;
         }},
        {dtypeInteger, [](TDaxData& v) { return v.AsInteger() == 0; }},
        {dtypeBoolean, [](TDaxData& v) { return !v.AsBoolean(); }},
        {dtypeDateTime, [](TDaxData& v) { return v.AsDateTime() == 0.0; }},
        {dtypeBlob, streamEmpty},
        {dtypeMemo, streamEmpty},
        {dtypeGraphic, streamEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        auto v = TDaxData::New(c.type);
        ASSERT_EQ(v->DataType(), c.type);
        // Fills each class so the empty check fails first: a serial date, two float postings so
        // minimum, maximum and sum are non-zero, and for the rest text that parses for the class.
        if (c.type == dtypeDateTime) v->SetAsDateTime(45000.5);
        else if (c.type == dtypeFloat) { v->SetAsFloat(-3); v->SetAsFloat(4); }
        else v->SetAsString(c.type == dtypeInteger ? "7" : c.type == dtypeBoolean ? "True" : "filled");
        EXPECT_FALSE(c.empty(*v));
        // Marked null just before Clear, so the check below shows that Clear drops the flag.
        v->IsNull = true;
        v->Clear();
        EXPECT_TRUE(c.empty(*v));
        EXPECT_FALSE(v->IsNull);
    }
}

TEST_F(DaxDataTest, AccumulatorReadsByTotalType)
{
    struct Step { double x; };
    struct Case {
        std::vector<double> posted;
        double value, sum, count, max, min, average;
    };
    // Trace for {-1, -7, -3}: value is the last posting -3, sum -11, count 3, max -1, min -7,
    // average -11/3. With nothing posted every read, average included, is 0.
    const Case cases[] = {
        {{3, 1, 2}, 2, 6, 3, 3, 1, 2},
        {{-5}, -5, -5, 1, -5, -5, -5},        // the first value sets both ends
        {{-1, -7, -3}, -3, -11, 3, -1, -7, -11.0 / 3},
        {{}, 0, 0, 0, 0, 0, 0},                // an empty accumulator averages 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.posted));
        TDaxFloat f;
        f.SetAsFloat(99);   // earlier contents, then cleared
        // The 99 posted before Clear must not show in any read.
        f.Clear();
        for (double x : c.posted) f.SetAsFloat(x);
        const std::pair<TDaxTotalType, double> reads[] = {{ttValue, c.value}, {ttSum, c.sum}, {ttCount, c.count},
                                                          {ttMax, c.max}, {ttMin, c.min}, {ttAverage, c.average}};
        for (const auto& [tt, want] : reads) {
            f.TotalType = tt;
            EXPECT_DOUBLE_EQ(f.AsFloat(), want) << "total type " << int(tt);
        }
        // A total type outside the named ones reads 0.
        f.TotalType = static_cast<TDaxTotalType>(9);
        EXPECT_EQ(f.ReadTotal(), 0.0);
    }
    // Every setter posts; text that does not parse posts nothing.
    TDaxFloat g;
    g.SetAsInteger(2);
    g.SetAsBoolean(true);
    g.SetNative(4.0);
    g.SetAsString("8");
    g.TotalType = ttSum;
    // Postings 2, 1 (from true), 4 and 8 sum to 15.
    EXPECT_EQ(g.AsFloat(), 15);
    EXPECT_THROW(g.SetAsString("8x"), EConvertError);
    // Still four postings: "8x" raised EConvertError without posting.
    EXPECT_EQ(g.Calc().Count, 4);
}

TEST_F(DaxDataTest, FormatValueChoosesTheRoutineByTypeAndFormat)
{
    TDaxFloatFormat totals;
    TDaxFormat plain;
    // The total format defaults to number form, 2 decimals and Width 15; the plain format to
    // general form with 0 digits.
    EXPECT_EQ(totals.FloatFormat(), TFloatFormat::ffNumber);
    EXPECT_EQ(totals.Digits(), 2);
    EXPECT_EQ(totals.Width(), 15);
    EXPECT_EQ(plain.FloatFormat(), TFloatFormat::ffGeneral);
    EXPECT_EQ(plain.Digits(), 0);

    struct Case {
        const char* what;
        std::function<std::string()> got;
        std::string want;
    };
    // One posting, so the accumulator's current value is x.
    auto flt = [](double x) { auto v = std::make_unique<TDaxFloat>(); v->SetAsFloat(x); return v; };
    // Sets Value directly. A Boolean picture splits at ';': the part before prints for true, the
    // part after for false, empty when there is no second part, cut to 255 characters.
    auto boolean = [](bool b) { auto v = std::make_unique<TDaxBoolean>(); v->Value = b; return v; };
    // Width acts as the precision: 1234.5 at 4 significant digits is 1235, printed with 2 decimals
    // as 1,235.00. In exponent form Digits sets the least exponent digits, so 3 gives E+003.
    // UseCurrencyDecimals applies only to the currency form, and there the locale's 2 decimals win
    // over Digits. A picture overrides form and digits, and a blank one counts as none. Text case
    // applies after the number is formed. Suppressed nulls print empty even with a picture, and
    // 0.125 rounds up to 0.13.
    const Case cases[] = {
        // One thousand two hundred and thirty-four and a half: number form, precision 15,
        // two decimals, thousands separators.
        {"total format defaults", [&] { return totals.FormatValue(*flt(1234.5)); }, "1,234.50"},
        {"total format, negative millions", [&] { return totals.FormatValue(*flt(-1234567.891)); }, "-1,234,567.89"},
        {"total format rounds half away from zero", [&] { return totals.FormatValue(*flt(0.125)); }, "0.13"},
        {"total format of an integer", [&] { TDaxInteger i; i.Value = 1000000; return totals.FormatValue(i); }, "1,000,000.00"},
        {"variable format defaults", [&] { return plain.FormatValue(*flt(1234.5)); }, "1234.5"},
        {"variable format, 15 significant digits", [&] { return plain.FormatValue(*flt(1.0 / 3)); }, "0.333333333333333"},
        {"variable format of an integer", [&] { TDaxInteger i; i.Value = -42; return plain.FormatValue(i); }, "-42"},
        {"integer through the float form", [&] { TDaxInteger i; i.Value = 7; TDaxFormat f; f.SetFloatFormat(TFloatFormat::ffFixed); f.SetDigits(3); return f.FormatValue(i); },
         "7.000"},
        {"Width is the precision, not a field width", [&] { TDaxFloatFormat f; f.SetWidth(4); return f.FormatValue(*flt(1234.5)); }, "1,235.00"},
        {"exponent form, Digits the least exponent digits", [&] { TDaxFormat f; f.SetFloatFormat(TFloatFormat::ffExponent); f.SetWidth(4); f.SetDigits(3); return f.FormatValue(*flt(1234.5)); },
         "1.235E+003"},
        {"currency with the locale's decimals", [&] { TDaxFormat f; f.SetFloatFormat(TFloatFormat::ffCurrency); f.SetUseCurrencyDecimals(true); f.SetDigits(5); return f.FormatValue(*flt(3.25)); },
         "$3.25"},
        {"currency with its own digits", [&] { TDaxFormat f; f.SetFloatFormat(TFloatFormat::ffCurrency); f.SetDigits(4); return f.FormatValue(*flt(3.25)); },
         "$3.2500"},
        {"negative currency in brackets", [&] { TDaxFloatFormat f; f.SetFloatFormat(TFloatFormat::ffCurrency); return f.FormatValue(*flt(-1234.5)); },
         "($1,234.50)"},
        {"currency decimals only for the currency form", [&] { TDaxFormat f; f.SetFloatFormat(TFloatFormat::ffFixed); f.SetUseCurrencyDecimals(true); f.SetDigits(4); return f.FormatValue(*flt(3.25)); },
         "3.2500"},
        {"picture over the float form", [&] { TDaxFloatFormat f; f.SetDisplayFormat("0.000"); return f.FormatValue(*flt(2)); }, "2.000"},
        {"picture over the currency decimals", [&] { TDaxFormat f; f.SetFloatFormat(TFloatFormat::ffCurrency); f.SetUseCurrencyDecimals(true); f.SetDisplayFormat("#,##0.0"); return f.FormatValue(*flt(1234.56)); },
         "1,234.6"},
        {"picture, negative section", [&] { TDaxFloatFormat f; f.SetDisplayFormat("#,##0.00;(#,##0.00);'nil'"); return f.FormatValue(*flt(-1234.5)); }, "(1,234.50)"},
        {"picture, zero section", [&] { TDaxFloatFormat f; f.SetDisplayFormat("#,##0.00;(#,##0.00);'nil'"); return f.FormatValue(*flt(0)); }, "nil"},
        {"picture on an integer", [&] { TDaxInteger i; i.Value = 1234567; TDaxFormat f; f.SetDisplayFormat("#,##0"); return f.FormatValue(i); }, "1,234,567"},
        {"blank picture is no picture", [&] { TDaxFormat f; f.SetDisplayFormat("   "); f.SetWidth(4); return f.FormatValue(*flt(2.5)); }, "2.5"},
        {"case after the number form", [&] { TDaxFormat f; f.SetFloatFormat(TFloatFormat::ffExponent); f.SetWidth(3); f.SetTextCase(tcLower); return f.FormatValue(*flt(1234.5)); },
         "1.23e+3"},
        {"Boolean Yes;No true", [&] { TDaxFormat f; f.SetDisplayFormat("Yes;No"); return f.FormatValue(*boolean(true)); }, "Yes"},
        {"Boolean Yes;No false", [&] { TDaxFormat f; f.SetDisplayFormat("Yes;No"); return f.FormatValue(*boolean(false)); }, "No"},
        {"Boolean Done true", [&] { TDaxFormat f; f.SetDisplayFormat("Done"); return f.FormatValue(*boolean(true)); }, "Done"},
        {"Boolean Done false", [&] { TDaxFormat f; f.SetDisplayFormat("Done"); return f.FormatValue(*boolean(false)); }, ""},
        {"Boolean false text cut to 255", [&] { TDaxFormat f; f.SetDisplayFormat("y;" + std::string(300, 'n')); return std::to_string(f.FormatValue(*boolean(false)).size()); }, "255"},
        {"Boolean plain", [&] { TDaxFormat f; return f.FormatValue(*boolean(true)); }, "True"},
        {"date-time picture", [&] { TDaxDateTime d; d.Value = 45000.25; TDaxFormat f; f.SetDisplayFormat("yyyy-mm-dd hh:nn"); return f.FormatValue(d); },
         "2023-03-15 06:00"},
        {"date-time picture, then upper case", [&] { TDaxDateTime d; d.Value = 45000.75; TDaxFormat f; f.SetDisplayFormat("mmm d, yyyy h:nn am/pm"); f.SetTextCase(tcUpper); return f.FormatValue(d); },
         "MAR 15, 2023 6:00 PM"},
        {"date-time without a picture: the date only", [&] { TDaxDateTime d; d.Value = 45000.75; TDaxFormat f; return f.FormatValue(d); }, "3/15/2023"},
        {"date-time zero", [&] { TDaxDateTime d; TDaxFormat f; return f.FormatValue(d); }, ""},
        {"string mask", [&] { TDaxString s; s.Text = "5551234"; TDaxFormat f; f.SetDisplayFormat("000-0000;0;_"); return f.FormatValue(s); }, "555-1234"},
        {"upper case", [&] { TDaxString s; s.Text = "MixEd"; TDaxFormat f; f.SetTextCase(tcUpper); return f.FormatValue(s); }, "MIXED"},
        {"lower case", [&] { TDaxString s; s.Text = "MixEd"; TDaxFormat f; f.SetTextCase(tcLower); return f.FormatValue(s); }, "mixed"},
        {"suppressed null, even with a picture", [&] { TDaxFormat f; f.SetSuppressNulls(true); f.SetDisplayFormat("0.00"); auto v = flt(3); v->IsNull = true; return f.FormatValue(*v); }, ""},
        {"null shown when not suppressed", [&] { TDaxString s; s.Text = "n"; s.IsNull = true; TDaxFormat f; return f.FormatValue(s); }, "n"},
        {"memo through its text", [&] { TDaxMemo m; m.SetAsString("memo"); TDaxFormat f; f.SetTextCase(tcUpper); return f.FormatValue(m); }, "MEMO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got(), c.want);
    }
    TDaxBlob blob;
    TDaxFormat f;
    // A blob has no text form here, so formatting one raises.
    EXPECT_THROW(f.FormatValue(blob), Exception);

    TDaxString s;
    s.Text = "streamed";
    TMemoryStream& out = f.FormatToStream(s);
    // Each call returns the same stream, rewound to 0 and holding the formatted text.
    EXPECT_EQ(&out, &f.FormatToStream(s));   // the format keeps its one stream
    EXPECT_EQ(out.Position(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size())), "streamed");
}

// Values and formats read the process-wide settings at the moment they print.
TEST_F(DaxDataTest, TextFollowsTheProcessSettings)
{
    TFormatSettings& fs = FormatSettings();
    // Changes go to the shared settings object; the fixture's TearDown restores it.
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    fs.CurrencyString = "EUR";
    fs.CurrencyFormat = 3;   // "1 $"
    fs.CurrencyDecimals = 0;
    fs.DateSeparator = '.';
    fs.ShortDateFormat = "dd/mm/yyyy";

    struct Case {
        const char* what;
        std::function<std::string()> got;
        std::string want;
    };
    auto flt = [](double x) { auto v = std::make_unique<TDaxFloat>(); v->SetAsFloat(x); return v; };
    // Trace: ',' is now the decimal mark both ways, so "2,5" parses as 2.5 and 0.1 prints "0,1".
    // Under dd/mm/yyyy "2.1.2020" is read day first and gives 43832, the serial the month-first
    // "1/2/2020" gave under the defaults. CurrencyDecimals 0 rounds 1234.5 to 1.235 when the
    // locale's decimals are used, while the total format's own 2 digits give 1.234,50.
    const Case cases[] = {
        {"float text", [&] { return flt(0.1)->AsString(); }, "0,1"},
        {"float parse", [&] { TDaxFloat f; f.SetAsString("2,5"); return std::to_string(f.AsFloat()); }, std::to_string(2.5)},
        {"string to float", [&] { TDaxString t; t.Text = "1,75"; return std::to_string(t.AsFloat()); }, std::to_string(1.75)},
        {"date text", [&] { TDaxDateTime d; d.Value = 45000.75; return d.AsString(); }, "15.03.2023"},
        {"date parse, day first", [&] { TDaxString t; t.Text = "2.1.2020"; return std::to_string(t.AsDateTime()); }, std::to_string(43832.0)},
        {"total format", [&] { TDaxFloatFormat f; return f.FormatValue(*flt(1234.5)); }, "1.234,50"},
        {"currency with the locale's decimals", [&] { TDaxFloatFormat f; f.SetFloatFormat(TFloatFormat::ffCurrency); f.SetUseCurrencyDecimals(true); return f.FormatValue(*flt(1234.5)); },
         "1.235 EUR"},   // halves away from zero
        {"currency with its own digits", [&] { TDaxFloatFormat f; f.SetFloatFormat(TFloatFormat::ffCurrency); return f.FormatValue(*flt(1234.5)); }, "1.234,50 EUR"},
        {"picture", [&] { TDaxFormat f; f.SetDisplayFormat("#,##0.000"); return f.FormatValue(*flt(9876.5)); }, "9.876,500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got(), c.want);
    }
}

TEST_F(DaxDataTest, FormatSettersNotifyTheOwnerOnlyOnChange)
{
    struct Label : TDaxComponent {
        int repaints = 0;
        void Invalidate() override { ++repaints; }
    } label;
    TDaxFormat f(&label);
    // Each of these equals the current setting, so none repaints the owner.
    f.SetWidth(15);
    f.SetDisplayFormat("");
    f.SetTextCase(tcNone);
    EXPECT_EQ(label.repaints, 0);
    f.SetWidth(10);
    f.SetDisplayFormat("0.0");
    f.SetSuppressNulls(true);
    f.SetSuppressNulls(true);
    // Width, picture and the first SuppressNulls change; the second SuppressNulls repeats it,
    // making three.
    EXPECT_EQ(label.repaints, 3);
}

TEST_F(DaxDataTest, FormatAssignCopiesEverySettingButTheOwner)
{
    struct Label : TDaxComponent {
        int repaints = 0;
        void Invalidate() override { ++repaints; }
    } from, to;
    TDaxFloatFormat a(&from);
    a.SetDisplayFormat("#,##0.00");
    a.SetTextCase(tcUpper);
    a.SetFloatFormat(TFloatFormat::ffCurrency);
    a.SetWidth(9);
    a.SetDigits(4);
    a.SetSuppressNulls(true);
    a.SetUseCurrencyDecimals(true);
    // Gathers all seven settings so they can be compared at once.
    auto settings = [](const TDaxRootFormat& f) {
        return std::tuple(f.DisplayFormat(), f.TextCase(), f.FloatFormat(), f.Width(), f.Digits(), f.SuppressNulls(),
                          f.UseCurrencyDecimals());
    };
    const TDaxFormat defaults;
    const auto set = settings(a);
    // Every setting of a must differ from a default format's, so the equality after Assign proves
    // each one was copied.
    ExpectEveryFieldDiffers(set, settings(defaults));

    TDaxFormat b(&to);
    b.Assign(a);
    EXPECT_EQ(settings(b), set);
    EXPECT_EQ(b.Owner(), &to);
    // The owner stays &to, and the whole Assign repaints it once, not once per setting.
    EXPECT_EQ(to.repaints, 1);
}

TEST_F(DaxDataTest, EditMasks)
{
    const TFormatSettings fs;
    struct Case { const char* mask; const char* text; const char* want; };
    // Masks read mask;flag;blank character. With flag 0 the text holds only the entered characters
    // and the literals are put in, so "5551234567" becomes "(555) 123-4567"; with 1 the text
    // already holds them. Unfilled places show the blank character, so "555" leaves "___-____".
    // ">" turns what follows upper case, "<" lower case, and "\" makes the next character a
    // literal. An empty mask gives empty text, not the input.
    const Case cases[] = {
        {"(000) 000-0000;0;_", "5551234567", "(555) 123-4567"},
        {"(000) 000-0000;1;_", "(555) 123-4567", "(555) 123-4567"},
        {"(000) 000-0000;0;_", "555", "(555) ___-____"},
        {">LL-000;0", "ab123", "AB-123"},
        {"<LL\\>;0", "AB", "ab>"},
        {"00/00;0", "1231", "12/31"},
        {"00:00;0", "0930", "09:30"},
        {"", "anything", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(FormatMaskText(c.mask, c.text, fs), c.want);
    }
}

TEST_F(DaxDataTest, UnitConversions)
{
    const TDaxUnitMaster u;
    struct Case {
        const char* what;
        double got, want;
    };
    // A unit value none of the cases name; conversions to or from it give 0.
    const auto bad = static_cast<TDaxUnits>(3);
    // Trace: 25.4 mm per inch and 10 mm per cm, so 297 mm is 297 / 25.4 = 11.6929 in and 21 cm is
    // 8.2677 in; a unit converted to itself is unchanged.
    const Case cases[] = {
        {"FromMillimeters inches 25.4", u.FromMillimeters(unitInches, 25.4), 1.0},
        {"FromMillimeters cm 25", u.FromMillimeters(unitCentiMeters, 25), 2.5},
        {"FromCentimeters mm 2", u.FromCentimeters(unitMiliMeters, 2), 20},
        {"FromCentimeters inches 2.54", u.FromCentimeters(unitInches, 2.54), 1.0},
        {"FromInches mm 0.5", u.FromInches(unitMiliMeters, 0.5), 12.7},
        {"FromInches cm 1", u.FromInches(unitCentiMeters, 1), 2.54},
        {"ToInches mm 297", u.ToInches(unitMiliMeters, 297), 11.692913385826772},
        {"ToInches cm 21", u.ToInches(unitCentiMeters, 21), 8.267716535433072},
        {"ToMillimeters inches 2", u.ToMillimeters(unitInches, 2), 50.8},
        {"ToMillimeters cm 3", u.ToMillimeters(unitCentiMeters, 3), 30},
        {"ToCentimeters mm 15", u.ToCentimeters(unitMiliMeters, 15), 1.5},
        {"ToCentimeters inches 1", u.ToCentimeters(unitInches, 1), 2.54},
        {"same unit", u.ToInches(unitInches, 7.25), 7.25},
        {"unknown unit To", u.ToMillimeters(bad, 5), 0},
        {"unknown unit From", u.FromInches(bad, 5), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.got, c.want, 1e-12);
    }
}

TEST_F(DaxDataTest, NameUtilities)
{
    struct Case { const char* in; bool strip; const char* want; };
    // With strip, a leading T, or T with Dax in any case, comes off: "tdaxBand" gives "Band",
    // while "TDAX" gives "DAX" and a lone "T" stays. Without strip every character not allowed in
    // a name, a leading digit included, becomes '_', so "9 lives" gives "__lives".
    const Case valid[] = {
        {"TDaxExprVar", true, "ExprVar"}, {"TLabel", true, "Label"}, {"tdaxBand", true, "Band"},
        {"TDAX", true, "DAX"}, {"T", true, "T"}, {"Label", true, "Label"},
        {"9 lives", false, "__lives"}, {"a-b.c", false, "a_b_c"}, {"", false, ""}, {"TDaxExprVar", false, "TDaxExprVar"},
    };
    for (const auto& c : valid) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MakeValidName(c.in, c.strip), c.want);
    }
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    // Only spaces count as blank; a tab makes the text not blank.
    EXPECT_FALSE(IsBlank(" \t"));
    // Only trailing spaces go; leading ones stay.
    EXPECT_EQ(TrimTrailingSpaces("  a b  "), "  a b");

    TDaxComponent owner;
    auto* a = new TDaxComponent(&owner);
    auto* b = new TDaxComponent(&owner);
    auto* c = new TDaxComponent(&owner);
    EXPECT_TRUE(SetUniqueName(*a, "Total", false));
    EXPECT_TRUE(SetUniqueName(*b, "Total", false));
    EXPECT_TRUE(SetUniqueName(*c, "Total", false));
    EXPECT_EQ(a->Name(), "Total");
    // A name already taken within the owner gets the next free number appended: Total, Total1,
    // Total2.
    EXPECT_EQ(b->Name(), "Total1");
    EXPECT_EQ(c->Name(), "Total2");
    EXPECT_FALSE(TrySetName(*c, "Total"));   // taken within the owner
    EXPECT_FALSE(TrySetName(*c, "1x"));
    EXPECT_FALSE(TrySetName(*c, "  "));
    // TrySetName returns false for a taken name, a leading digit or blank text, and leaves the
    // name as it was.
    EXPECT_EQ(c->Name(), "Total2");
    EXPECT_FALSE(SetUniqueName(*c, "", false));
    EXPECT_TRUE(SetUniqueName(*c, "TDaxTotalvar", true));
    // With strip the T and Dax prefix come off before the name is set.
    EXPECT_EQ(c->Name(), "Totalvar");
}

} // namespace
