/*
 * Implements the conversions of the typed report values declared in DaxData.h, plus the running
 * totals behind the float value. Each class reads and writes its own stored field and reaches
 * other forms through fixed text, number or Boolean rules. The blob family keeps its content in a
 * stream and copies whole streams through one helper. AssignData converts through the source's own
 * As* reader, so copying between classes succeeds only where that reader is implemented. New maps
 * a data-type tag to a freshly constructed value.
 */
#include "DaxData.h"

#include "DaxFormat.h"

#include <cmath>

namespace {

// Marked noreturn so callers such as NativeAs need no return after calling it.
[[noreturn]] void InvalidCast() { throw EInvalidCast("Invalid class typecast"); }

// Float to 32-bit integer, toward zero; a value outside the range is a range error rather
// than a wrapped number.
int32_t TruncToInt32(double v)
{
    if (!std::isfinite(v)) throw EInvalidOperation("Invalid floating point operation");
    const double t = std::trunc(v);
    // The check runs after truncation, so 2147483647.9 becomes 2147483647 and -2147483648.5
    // becomes -2147483648, while 2147483648.0 raises.
    if (t < -2147483648.0 || t > 2147483647.0) throw ERangeError("Range check error");
    return static_cast<int32_t>(t);
}

template <class T>
const T& NativeAs(const TDaxNative& v)
{
    // get_if yields null when the variant holds another alternative, so a wrong native form raises
    // EInvalidCast instead of converting.
    if (const T* p = std::get_if<T>(&v)) return *p;
    InvalidCast();
}

std::string StreamText(const TMemoryStream& s)
{
    // Copies every byte of the stream whatever its current position, as raw chars.
    return std::string(reinterpret_cast<const char*>(s.Bytes().data()), s.Bytes().size());
}

void CopyWhole(TMemoryStream& to, TStream& from)
{
    // A self-copy would clear the source before reading it, so it returns early.
    if (&to == &from) return;
    to.Clear();
    // An empty source leaves the target cleared; the target ends rewound either way.
    if (from.Size() > 0) to.CopyFrom(from, 0);
    to.SetPosition(0);
}

TDaxBlob& BlobOf(TDaxData& other)
{
    // Any class derived from TDaxBlob passes (memo, graphic, unknown); every other value raises
    // EInvalidCast.
    auto* b = dynamic_cast<TDaxBlob*>(&other);
    if (!b) InvalidCast();
    return *b;
}

} // namespace

// --- TDaxCalc ---------------------------------------------------------------------------

void TDaxCalc::Accumulate()
{
    Sum += Value;
    // The first posted value seeds Min and Max, so their starting zeros never count. Posting 5
    // then 3 gives Sum 8, Max 5, Min 3, Count 2.
    if (Count == 0) {
        Max = Value;
        Min = Value;
    }
    if (Value > Max) Max = Value;
    // Written as a negation, so a NaN Value replaces Min, while Max keeps its value because NaN >
    // Max is false.
    if (!(Value >= Min)) Min = Value;
    ++Count;
}

void TDaxCalc::Post(double v)
{
    Value = v;
    // Accumulate is virtual, so a derived calc changes how each posted value is folded in.
    Accumulate();
}

void TDaxCalc::Reset() { Value = Sum = Min = Max = 0; Count = 0; }

// --- TDaxData ---------------------------------------------------------------------------

std::string TDaxData::AsString() const { AbstractError(); }
// Each base reader and writer raises through AbstractError; a subclass supports a form only by
// overriding it.
int32_t TDaxData::AsInteger() const { AbstractError(); }
double TDaxData::AsFloat() const { AbstractError(); }
TDateTime TDaxData::AsDateTime() const { AbstractError(); }
bool TDaxData::AsBoolean() const { AbstractError(); }
void TDaxData::SetAsString(const std::string&) { AbstractError(); }
void TDaxData::SetAsInteger(int32_t) { AbstractError(); }
void TDaxData::SetAsFloat(double) { AbstractError(); }
void TDaxData::SetAsDateTime(TDateTime) { AbstractError(); }
void TDaxData::SetAsBoolean(bool) { AbstractError(); }
void TDaxData::SetAsStream(TStream&) { AbstractError(); }
void TDaxData::SetAsStrings(const TStrings&) { AbstractError(); }

// One stream per value, created on first use and refilled from AsString on every call, so a
// reference from an earlier call now holds the new text.
TMemoryStream& TDaxData::AsStream()
{
    if (!textStream_) textStream_ = std::make_unique<TMemoryStream>();
    textStream_->Clear();
    const std::string s = AsString();
    textStream_->WriteString(s);
    textStream_->SetPosition(0);
    return *textStream_;
}

// The whole text becomes a single entry of lines_, which Lines() also exposes; earlier contents
// are discarded.
TStrings& TDaxData::AsStrings()
{
    const std::string s = AsString();
    lines_.Clear();
    lines_.Add(s);
    return lines_;
}

std::string TDaxData::FormatText(const TDaxRootFormat& format) const { return format.FormatValue(*this); }

std::unique_ptr<TDaxData> TDaxData::New(TDaxDataTypes t)
{
    switch (t) {
    case dtypeString: return std::make_unique<TDaxString>();
    case dtypeFloat: return std::make_unique<TDaxFloat>();
    case dtypeInteger: return std::make_unique<TDaxInteger>();
    case dtypeBoolean: return std::make_unique<TDaxBoolean>();
    case dtypeDateTime: return std::make_unique<TDaxDateTime>();
    case dtypeBlob: return std::make_unique<TDaxBlob>();
    case dtypeMemo: return std::make_unique<TDaxMemo>();
    case dtypeGraphic: return std::make_unique<TDaxGraphic>();
    // dtypeUnknown, and any tag outside the listed cases, falls through to TDaxUnknown.
    case dtypeUnknown: break;
    }
    return std::make_unique<TDaxUnknown>();
}

// --- TDaxString -------------------------------------------------------------------------

int32_t TDaxString::AsInteger() const { return StrToInt(Text); }

double TDaxString::AsFloat() const
{
    Extended v = 0;
    // A failed parse yields 0.0 instead of raising, so "abc" reads as 0.
    return TryStrToFloat(Text, v, FormatSettings()) ? static_cast<double>(v) : 0.0;
}

TDateTime TDaxString::AsDateTime() const { return StrToDateTime(Text); }

bool TDaxString::AsBoolean() const
{
    if (Text.empty()) return false;
    const char c = Text[0];
    // Only the first character counts: "Yes" and "true" give true, "1" and "False" give false.
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

void TDaxString::SetAsInteger(int32_t v) { Text = IntToStr(v); }
void TDaxString::SetAsFloat(double v) { Text = FloatToStr(v, FormatSettings()); }
void TDaxString::SetAsDateTime(TDateTime v)
{
    const TFormatSettings& fs = FormatSettings();
    // Uses the short date pattern, the same one TDaxDateTime::AsString uses.
    Text = FormatDateTime(fs.ShortDateFormat, v, fs);
}
void TDaxString::SetNative(const TDaxNative& v) { Text = NativeAs<std::string>(v); }
void TDaxString::AssignData(TDaxData& other)
{
    if (&other == this) return;
    // The source converts through its AsString, so copying from a blob or graphic raises. IsNull
    // is copied only after the conversion succeeds.
    Text = other.AsString();
    IsNull = other.IsNull;
}
// Clearing leaves an empty, non-null value.
void TDaxString::Clear() { Text.clear(); IsNull = false; }

// --- TDaxInteger ------------------------------------------------------------------------

void TDaxInteger::SetAsString(const std::string& s) { Value = StrToInt(s); }
// Truncates toward zero: 3.9 gives 3, -3.9 gives -3, and 3e9 raises ERangeError.
void TDaxInteger::SetAsFloat(double v) { Value = TruncToInt32(v); }
void TDaxInteger::SetNative(const TDaxNative& v) { Value = NativeAs<int32_t>(v); }
void TDaxInteger::AssignData(TDaxData& other)
{
    if (&other == this) return;
    // A source without AsInteger, such as TDaxDateTime, raises EAbstractError here.
    Value = other.AsInteger();
    IsNull = other.IsNull;
}
void TDaxInteger::Clear() { Value = 0; IsNull = false; }

// --- TDaxFloat --------------------------------------------------------------------------

double TDaxFloat::ReadTotal() const
{
    // Reads the figure TotalType selects. With values 2 and 3 posted, ttValue gives 3, ttSum 5,
    // ttAverage 2.5 and ttCount 2.
    switch (TotalType) {
    case ttSum: return calc_.Sum;
    case ttCount: return calc_.Count;
    case ttMax: return calc_.Max;
    case ttMin: return calc_.Min;
    case ttAverage: return calc_.Average();
    case ttValue: return calc_.Value;
    }
    // Reached only for a TotalType outside the listed cases.
    return 0.0;
}

std::string TDaxFloat::AsString() const { return FloatToStr(ReadTotal(), FormatSettings()); }
int32_t TDaxFloat::AsInteger() const { return TruncToInt32(ReadTotal()); }
// Like every setter on this class, this posts a new value to the accumulator rather than replacing
// it.
void TDaxFloat::SetAsString(const std::string& s) { AddValue(static_cast<double>(StrToFloat(s, FormatSettings()))); }
void TDaxFloat::SetNative(const TDaxNative& v) { AddValue(NativeAs<double>(v)); }
void TDaxFloat::AssignData(TDaxData& other)
{
    if (&other == this) return;
    auto* f = dynamic_cast<TDaxFloat*>(&other);
    // Only another float value is accepted, because the whole accumulator is copied. TotalType
    // itself stays as it was.
    if (!f) InvalidCast();
    calc_ = f->calc_;
    IsNull = other.IsNull;
}
void TDaxFloat::Clear() { calc_.Reset(); IsNull = false; }

// --- TDaxDateTime -----------------------------------------------------------------------

std::string TDaxDateTime::AsString() const
{
    // A zero date counts as empty, just as a null does.
    if (Value == 0.0 || IsNull) return {};
    const TFormatSettings& fs = FormatSettings();
    return FormatDateTime(fs.ShortDateFormat, Value, fs);
}
void TDaxDateTime::SetAsString(const std::string& s) { Value = StrToDateTime(s); }
void TDaxDateTime::SetNative(const TDaxNative& v) { Value = NativeAs<double>(v); }
void TDaxDateTime::AssignData(TDaxData& other)
{
    if (&other == this) return;
    // A string source is parsed. Integer and Boolean sources do not implement AsDateTime and raise
    // EAbstractError.
    Value = other.AsDateTime();
    IsNull = other.IsNull;
}
void TDaxDateTime::Clear() { Value = 0; IsNull = false; }

// --- TDaxBoolean ------------------------------------------------------------------------

void TDaxBoolean::SetNative(const TDaxNative& v) { Value = NativeAs<bool>(v); }
void TDaxBoolean::AssignData(TDaxData& other)
{
    if (&other == this) return;
    // A date-time source always reads false.
    Value = other.AsBoolean();
    IsNull = other.IsNull;
}
void TDaxBoolean::Clear() { Value = false; IsNull = false; }

// --- the blob family --------------------------------------------------------------------

std::string TDaxBlob::AsString() const { throw Exception("I am not allowing blob or graphic value AsString."); }

TMemoryStream& TDaxBlob::AsStream()
{
    // Returns the value's own content stream, not the base class's text buffer, rewound for
    // reading.
    Stream.SetPosition(0);
    return Stream;
}

void TDaxBlob::SetAsString(const std::string& s)
{
    Stream.Clear();
    // An empty string leaves the stream empty.
    if (!s.empty()) Stream.WriteString(s);
    Stream.SetPosition(0);
}

void TDaxBlob::SetAsStream(TStream& s) { CopyWhole(Stream, s); }

void TDaxBlob::SetNative(const TDaxNative& v)
{
    TStream* s = NativeAs<TStream*>(v);
    // A null stream pointer is rejected before any copy, so the current content survives.
    if (!s) throw EInvalidOperation("No stream to store");
    CopyWhole(Stream, *s);
}

void TDaxBlob::AssignData(TDaxData& other)
{
    if (&other == this) return;
    // The source must be of the blob family, so for example a memo may be copied into a graphic.
    CopyWhole(Stream, BlobOf(other).Stream);
    IsNull = other.IsNull;
}

std::string TDaxMemo::AsString() const { return StreamText(Stream); }

TStrings& TDaxMemo::AsStrings()
{
    TStrings& lines = Lines();
    lines.Clear();
    // Refills the shared Lines() list from the raw bytes each call.
    lines.SetText(StreamText(Stream));
    return lines;
}

void TDaxMemo::SetAsStrings(const TStrings& s)
{
    // The text is taken first: the given lines may be this value's own Lines.
    std::string text;
    // Every line, the last included, ends in CR LF, so {"a","b"} is stored as "a\r\nb\r\n".
    for (int i = 0; i < s.Count(); ++i) text += s[i] + "\r\n";
    Lines().Clear();
    Stream.Clear();
    if (!text.empty()) Stream.WriteString(text);
    Stream.SetPosition(0);
}
