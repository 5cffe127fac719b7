/*
 * Turns typed report values into printable text and provides unit and naming helpers. FormatValue
 * picks a path by the value's data type, using the display format when one is set and the float
 * settings otherwise, then applies the text case. Property changes and Assign go through Changed,
 * which invalidates the owner. FormatMaskText fills a mask from input text. The unit functions
 * convert between inches, millimetres and centimetres. The naming functions derive a legal
 * identifier from a class name and keep appending a number until the owner accepts the name.
 */
#include "DaxFormat.h"
#include "DaxSetter.h"

#include "platform/runtime/SysUtils.h"

#include <algorithm>

namespace {

std::string ApplyCase(std::string s, TDaxTextCase c)
{
    switch (c) {
    case tcUpper: return UpperCase(s);
    case tcLower: return LowerCase(s);
    case tcNone: break;
    }
    return s;
}

// These mask characters take one character from the input text; every other character is a
// literal.
bool IsMaskInput(char c)
{
    return std::string_view("09#LlAaCc").find(c) != std::string_view::npos;
}

} // namespace

// --- formats ----------------------------------------------------------------------------

void TDaxRootFormat::Changed()
{
    // A format without an owner just stores the change.
    if (owner_) owner_->Invalidate();
}

MW_DEFINE_SETTER(TDaxRootFormat, DisplayFormat, const std::string&, settings_.displayFormat, Changed())
MW_DEFINE_SETTER(TDaxRootFormat, TextCase, TDaxTextCase, settings_.textCase, Changed())
MW_DEFINE_SETTER(TDaxRootFormat, FloatFormat, TFloatFormat, settings_.floatFormat, Changed())
MW_DEFINE_SETTER(TDaxRootFormat, Width, int32_t, settings_.width, Changed())
MW_DEFINE_SETTER(TDaxRootFormat, Digits, int32_t, settings_.digits, Changed())
MW_DEFINE_SETTER(TDaxRootFormat, SuppressNulls, bool, settings_.suppressNulls, Changed())
MW_DEFINE_SETTER(TDaxRootFormat, UseCurrencyDecimals, bool, settings_.useCurrencyDecimals, Changed())

void TDaxRootFormat::Assign(const TDaxRootFormat& o)
{
    if (&o == this) return;
    // Copies all settings at once, then raises a single Changed.
    settings_ = o.settings_;
    Changed();
}

std::string TDaxRootFormat::FormatValue(const TDaxData& value) const
{
    // With suppressNulls set, a null value prints nothing whatever its type.
    if (settings_.suppressNulls && value.IsNull) return {};
    const TFormatSettings& fs = FormatSettings();
    // An empty or all-space display format counts as none set.
    const bool blank = IsBlank(settings_.displayFormat);
    std::string text;
    switch (value.DataType()) {
    case dtypeString:
        text = blank ? value.AsString() : FormatMaskText(settings_.displayFormat, value.AsString(), fs);
        break;
    case dtypeFloat:
    case dtypeInteger:
        if (!blank)
            text = FormatFloat(settings_.displayFormat, value.AsFloat(), fs);
        else if (settings_.floatFormat == TFloatFormat::ffCurrency && settings_.useCurrencyDecimals)
            text = FloatToStrF(value.AsFloat(), TFloatFormat::ffCurrency, settings_.width, fs.CurrencyDecimals, fs);
        else
            text = FloatToStrF(value.AsFloat(), settings_.floatFormat, settings_.width, settings_.digits, fs);
        break;
    case dtypeBoolean:
        if (blank) {
            text = value.AsString();
        } else {
            // "Yes;No" prints "Yes" for true and "No" for false. Without a semicolon, "Yes" prints
            // "Yes" for true and nothing for false, at most 255 characters.
            const auto semi = settings_.displayFormat.find(';');
            const bool b = value.AsBoolean();
            if (semi == std::string::npos)
                text = b ? LeftChars(settings_.displayFormat, 255) : std::string();
            else
                text = b ? settings_.displayFormat.substr(0, semi)
                         : LeftChars(std::string_view(settings_.displayFormat).substr(semi + 1), 255);
        }
        break;
    case dtypeDateTime:
        text = blank ? value.AsString() : FormatDateTime(settings_.displayFormat, value.AsDateTime(), fs);
        break;
    default:
        // Blob and graphic values raise here, since their AsString refuses; a memo prints its text
        // and an unknown value its message.
        text = value.AsString();
        break;
    }
    // Case applies last, after every branch, including mask output.
    return ApplyCase(std::move(text), settings_.textCase);
}

TMemoryStream& TDaxRootFormat::FormatToStream(const TDaxData& value)
{
    // One stream per format, refilled on each call, so a reference from an earlier call now holds
    // the new text.
    if (!stream_) stream_ = std::make_unique<TMemoryStream>();
    const std::string text = FormatValue(value);
    stream_->Clear();
    stream_->WriteString(text);
    stream_->SetPosition(0);
    return *stream_;
}

// Example: with mask "000-0000;0;_" and text "5551234", literals are not saved, so the '-' is only
// inserted and the result is "555-1234". With text "55" and mask "000;0;_", the result is "55_".
std::string FormatMaskText(std::string_view mask, std::string_view text, const TFormatSettings& fs)
{
    // Split off the "save literals" and "blank" fields (an escaped ";" is part of the mask).
    std::string_view body = mask;
    bool saveLiterals = true;
    char blankChar = ' ';
    for (size_t i = 0; i < mask.size(); ++i) {
        // Skipping the escaped character keeps "\;" from ending the body.
        if (mask[i] == '\\') { ++i; continue; }
        if (mask[i] == ';') {
            body = mask.substr(0, i);
            std::string_view rest = mask.substr(i + 1);
            // A second field starting with '0' means the text holds no literals. Any other start,
            // or no second field, means it does.
            if (!rest.empty()) saveLiterals = rest[0] != '0';
            // The blank character is the first character of the third field; if that field is
            // empty or absent, a space is used.
            if (auto p = rest.find(';'); p != std::string_view::npos && p + 1 < rest.size()) blankChar = rest[p + 1];
            break;
        }
    }
    std::string out;
    size_t t = 0;
    TDaxTextCase mode = tcNone;
    for (size_t i = 0; i < body.size(); ++i) {
        char m = body[i];
        if (m == '!') continue;
        // "<>" cancels case changes; a lone '>' or '<' forces upper or lower case for the
        // characters that follow.
        if (m == '<' && i + 1 < body.size() && body[i + 1] == '>') { mode = tcNone; ++i; continue; }
        if (m == '>') { mode = tcUpper; continue; }
        if (m == '<') { mode = tcLower; continue; }
        bool literal = true;
        if (m == '\\') {
            // A trailing backslash ends the mask.
            if (++i >= body.size()) break;
            m = body[i];
        } else if (m == ':') {
            m = fs.TimeSeparator;
        } else if (m == '/') {
            m = fs.DateSeparator;
        } else if (IsMaskInput(m)) {
            literal = false;
        }
        if (literal) {
            // When literals are saved, the text is expected to contain them, so a matching literal
            // also consumes one text character.
            if (saveLiterals && t < text.size() && text[t] == m) ++t;
            out += m;
        } else if (t < text.size()) {
            char c = text[t++];
            // Only ASCII letters change case.
            if (mode == tcUpper && c >= 'a' && c <= 'z') c = char(c - 32);
            if (mode == tcLower && c >= 'A' && c <= 'Z') c = char(c + 32);
            out += c;
        } else {
            // Input slots beyond the end of the text get the blank character.
            out += blankChar;
        }
    }
    return out;
}

// --- units ------------------------------------------------------------------------------

namespace {
// Reciprocals of 25.4 and 2.54, the millimetres and centimetres in an inch.
constexpr double kMmToIn = 0.03937007874015748;
constexpr double kCmToIn = 0.3937007874015748;
} // namespace

// Reads x as a length in unit u and returns inches: 25.4 mm gives 1. A unit outside the listed
// cases gives 0.
double TDaxUnitMaster::ToInches(TDaxUnits u, double x) const
{
    switch (u) {
    case unitInches: return x;
    case unitMiliMeters: return x * kMmToIn;
    case unitCentiMeters: return x * kCmToIn;
    }
    return 0.0;
}

// Reads x in unit u and returns millimetres: 2 in gives 50.8.
double TDaxUnitMaster::ToMillimeters(TDaxUnits u, double x) const
{
    switch (u) {
    case unitInches: return x * 25.4;
    case unitMiliMeters: return x;
    case unitCentiMeters: return x * 10;
    }
    return 0.0;
}

// Reads x in unit u and returns centimetres: 15 mm gives 1.5.
double TDaxUnitMaster::ToCentimeters(TDaxUnits u, double x) const
{
    switch (u) {
    case unitInches: return x * 2.54;
    case unitMiliMeters: return x * 0.1;
    case unitCentiMeters: return x;
    }
    return 0.0;
}

// The reverse of ToInches: x inches expressed in unit u, so 1 in gives 2.54 cm.
double TDaxUnitMaster::FromInches(TDaxUnits u, double x) const
{
    switch (u) {
    case unitInches: return x;
    case unitMiliMeters: return x * 25.4;
    case unitCentiMeters: return x * 2.54;
    }
    return 0.0;
}

// The reverse of ToMillimeters: x millimetres expressed in unit u.
double TDaxUnitMaster::FromMillimeters(TDaxUnits u, double x) const
{
    switch (u) {
    case unitInches: return x * kMmToIn;
    case unitMiliMeters: return x;
    case unitCentiMeters: return x * 0.1;
    }
    return 0.0;
}

// The reverse of ToCentimeters: x centimetres expressed in unit u.
double TDaxUnitMaster::FromCentimeters(TDaxUnits u, double x) const
{
    switch (u) {
    case unitInches: return x * kCmToIn;
    case unitMiliMeters: return x * 10;
    case unitCentiMeters: return x;
    }
    return 0.0;
}

// --- names ------------------------------------------------------------------------------

std::string StripClassPrefix(std::string_view name)
{
    // "TDaxLabel" gives "Label", and "TLabel" gives "Label". "TDAX" alone is too short for the
    // first rule and gives "DAX"; a lone "T" is kept.
    if (name.size() > 4 && SameText(name.substr(0, 4), "TDAX")) return std::string(name.substr(4));
    if (name.size() > 1 && (name[0] == 'T' || name[0] == 't')) return std::string(name.substr(1));
    return std::string(name);
}

std::string MakeValidName(std::string_view text, bool strip)
{
    std::string s = strip ? StripClassPrefix(text) : std::string(text);
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    for (size_t i = 0; i < s.size(); ++i) {
        // A digit is allowed after the first position only, so "1a b" becomes "_a_b". Each
        // non-ASCII byte is replaced on its own.
        const bool ok = letter(s[i]) || (i > 0 && s[i] >= '0' && s[i] <= '9');
        if (!ok) s[i] = '_';
    }
    return s;
}

bool IsBlank(std::string_view text)
{
    // True for empty text; only the space character counts as blank.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Only trailing space characters are removed; tabs and other whitespace stay.
std::string TrimTrailingSpaces(std::string_view text)
{
    size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string(text.substr(0, n));
}

bool TrySetName(TDaxComponent& c, const std::string& name)
{
    // Rejected names never reach SetName.
    if (IsBlank(name) || !IsValidIdent(name)) return false;
    try {
        c.SetName(name);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool SetUniqueName(TDaxComponent& c, std::string_view base, bool strip)
{
    const std::string name = MakeValidName(base, strip);
    // Fails for a base that cleans up to nothing usable, such as an empty string.
    if (IsBlank(name) || !IsValidIdent(name)) return false;
    // If "Label" is refused, "Label1", "Label2" and so on are tried next; a base ending in a
    // digit, such as "Item1", goes on to "Item11".
    if (TrySetName(c, name)) return true;
    // The owner holds finitely many names, so a free number is always found.
    for (int64_t n = 1;; ++n)
        if (TrySetName(c, name + IntToStr(n))) return true;
}
