// Typed report values: one class per data type, each converting to and from text,
// integer, float, date-time, Boolean, stream and text lines by fixed rules; a null flag;
// and printable text through a format. The float value doubles as a running total.
#pragma once

#include "DaxComponent.h"

#include "platform/runtime/Classes.h"
#include "platform/runtime/NumText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

// Tag of each value class; New maps each tag to its class, with dtypeUnknown first.
enum TDaxDataTypes : uint8_t {
    dtypeUnknown, dtypeString, dtypeFloat, dtypeInteger, dtypeBoolean,
    dtypeDateTime, dtypeBlob, dtypeMemo, dtypeGraphic,
};
// Selects which accumulator figure a TDaxFloat reports; ttValue is the last posted value.
enum TDaxTotalType : uint8_t { ttSum, ttCount, ttMax, ttMin, ttAverage, ttValue };
// Case applied to formatted text and inside mask formatting.
enum TDaxTextCase : uint8_t { tcNone, tcUpper, tcLower };

class TDaxRootFormat;

// The accumulator of a float value.
class TDaxCalc {
public:
    virtual ~TDaxCalc() = default;
    // Virtual, so a derived accumulator can change what Post does with each value.
    virtual void Accumulate();
    void Post(double v);
    void Reset();
    // An empty accumulator averages to 0.0 instead of dividing by zero.
    double Average() const { return Count == 0 ? 0.0 : Sum / Count; }

    // Value is the last posted number. Min and Max mean something only once Count is above zero;
    // before that they stay 0.
    double Value = 0;
    double Sum = 0;
    double Min = 0;
    double Max = 0;
    int32_t Count = 0;
};

// A value in its class's own native form, for SetNative.
using TDaxNative = std::variant<std::string, int32_t, double, bool, TStream*>;

// Base of every value. Operations a class lacks raise EAbstractError ("Abstract Error").
// Values may be read as text through the process-wide FormatSettings().
class TDaxData {
public:
    // Copying is disabled; values are held by unique_ptr and copied between each other through
    // AssignData.
    virtual ~TDaxData() = default;
    TDaxData(const TDaxData&) = delete;
    TDaxData& operator=(const TDaxData&) = delete;

    // Fixed by each subclass's constructor and never changed afterwards.
    TDaxDataTypes DataType() const { return dataType_; }
    // Kept apart from the stored value: Clear sets it false, AssignData copies it, and FormatValue
    // checks it when nulls are suppressed.
    bool IsNull = false;
    // The same list that the base and memo AsStrings refill, so its contents change on each of
    // those calls.
    TStringList& Lines() { return lines_; }
    const TStringList& Lines() const { return lines_; }

    // Readers; any a subclass does not override raise EAbstractError.
    virtual std::string AsString() const;
    virtual int32_t AsInteger() const;
    virtual double AsFloat() const;
    virtual TDateTime AsDateTime() const;
    virtual bool AsBoolean() const;
    // The value keeps the stream, positioned at 0 for the caller to read (and the lines):
    // handing them out for reading is why these two are not const.
    virtual TMemoryStream& AsStream();
    virtual TStrings& AsStrings();

    // Writers; any a subclass does not override raise EAbstractError.
    virtual void SetAsString(const std::string& s);
    virtual void SetAsInteger(int32_t v);
    virtual void SetAsFloat(double v);
    virtual void SetAsDateTime(TDateTime v);
    virtual void SetAsBoolean(bool v);
    virtual void SetAsStream(TStream& s);
    virtual void SetAsStrings(const TStrings& s);

    // A new, empty value of the same class.
    virtual std::unique_ptr<TDaxData> Create() const = 0;
    // Stores a value in the class's native form; another form raises EInvalidCast.
    virtual void SetNative(const TDaxNative& v) = 0;
    // Copies another value (and its null flag).
    virtual void AssignData(TDaxData& other) = 0;
    // Each class resets its content and leaves IsNull false.
    virtual void Clear() = 0;
    std::string FormatText(const TDaxRootFormat& format) const;

    // A new value of the class for a data type.
    static std::unique_ptr<TDaxData> New(TDaxDataTypes t);

protected:
    // Only subclasses construct values, each passing its own tag.
    explicit TDaxData(TDaxDataTypes t) : dataType_(t) {}

private:
    TDaxDataTypes dataType_;
    // Created lazily by the base AsStream and reused by later calls.
    std::unique_ptr<TMemoryStream> textStream_;
    TStringList lines_;
};

// Holds text; the numeric, date and Boolean readers parse it.
class TDaxString : public TDaxData {
public:
    TDaxString() : TDaxData(dtypeString) {}
    std::string AsString() const override { return Text; }
    int32_t AsInteger() const override;
    double AsFloat() const override;
    TDateTime AsDateTime() const override;
    bool AsBoolean() const override;
    void SetAsString(const std::string& s) override { Text = s; }
    void SetAsInteger(int32_t v) override;
    void SetAsFloat(double v) override;
    void SetAsDateTime(TDateTime v) override;
    // Writes "True" or "False", which AsBoolean reads back correctly from the first letter.
    void SetAsBoolean(bool v) override { Text = v ? "True" : "False"; }
    std::unique_ptr<TDaxData> Create() const override { return std::make_unique<TDaxString>(); }
    void SetNative(const TDaxNative& v) override;
    void AssignData(TDaxData& other) override;
    void Clear() override;

    std::string Text;
};

// Has no date-time reader or writer, so those raise EAbstractError.
class TDaxInteger : public TDaxData {
public:
    TDaxInteger() : TDaxData(dtypeInteger) {}
    std::string AsString() const override { return IntToStr(Value); }
    int32_t AsInteger() const override { return Value; }
    double AsFloat() const override { return Value; }
    bool AsBoolean() const override { return Value != 0; }
    void SetAsString(const std::string& s) override;
    void SetAsInteger(int32_t v) override { Value = v; }
    void SetAsFloat(double v) override;
    // Stores 1 or 0, and any non-zero value reads back as true.
    void SetAsBoolean(bool v) override { Value = v ? 1 : 0; }
    std::unique_ptr<TDaxData> Create() const override { return std::make_unique<TDaxInteger>(); }
    void SetNative(const TDaxNative& v) override;
    void AssignData(TDaxData& other) override;
    void Clear() override;

    int32_t Value = 0;
};

// Every write posts to the accumulator through AddValue, and every read returns the figure
// TotalType selects, so with ttSum the value works as a running total.
class TDaxFloat : public TDaxData {
public:
    TDaxFloat() : TDaxData(dtypeFloat) {}
    std::string AsString() const override;
    int32_t AsInteger() const override;
    double AsFloat() const override { return ReadTotal(); }
    bool AsBoolean() const override { return ReadTotal() != 0; }
    void SetAsString(const std::string& s) override;
    // The integer is widened to double before being posted.
    void SetAsInteger(int32_t v) override { AddValue(v); }
    void SetAsFloat(double v) override { AddValue(v); }
    void SetAsBoolean(bool v) override { AddValue(v ? 1.0 : 0.0); }
    std::unique_ptr<TDaxData> Create() const override { return std::make_unique<TDaxFloat>(); }
    void SetNative(const TDaxNative& v) override;
    void AssignData(TDaxData& other) override;
    void Clear() override;

    virtual double ReadTotal() const;
    // The single funnel for every setter on this class.
    virtual void AddValue(double x) { calc_.Post(x); }
    // Gives direct access to the accumulator, bypassing AddValue.
    TDaxCalc& Calc() { return calc_; }
    const TDaxCalc& Calc() const { return calc_; }

    // Defaults to the last posted value, so until it is changed the value acts like a plain float.
    TDaxTotalType TotalType = ttValue;

private:
    TDaxCalc calc_;
};

// Has no integer reader or writer, so those raise EAbstractError.
class TDaxDateTime : public TDaxData {
public:
    TDaxDateTime() : TDaxData(dtypeDateTime) {}
    std::string AsString() const override;
    double AsFloat() const override { return Value; }
    TDateTime AsDateTime() const override { return Value; }
    // Always false, whatever the stored date.
    bool AsBoolean() const override { return false; }
    void SetAsString(const std::string& s) override;
    // Stores the number as the date value as it stands.
    void SetAsFloat(double v) override { Value = v; }
    void SetAsDateTime(TDateTime v) override { Value = v; }
    std::unique_ptr<TDaxData> Create() const override { return std::make_unique<TDaxDateTime>(); }
    void SetNative(const TDaxNative& v) override;
    void AssignData(TDaxData& other) override;
    void Clear() override;

    // Zero means no date to AsString.
    TDateTime Value = 0;
};

class TDaxBoolean : public TDaxData {
public:
    TDaxBoolean() : TDaxData(dtypeBoolean) {}
    std::string AsString() const override { return Value ? "True" : "False"; }
    int32_t AsInteger() const override { return Value ? 1 : 0; }
    double AsFloat() const override { return Value ? 1.0 : 0.0; }
    bool AsBoolean() const override { return Value; }
    // Only text SameText matches to "True" sets true, so "Yes" gives false, unlike
    // TDaxString::AsBoolean.
    void SetAsString(const std::string& s) override { Value = SameText(s, "True"); }
    void SetAsInteger(int32_t v) override { Value = v != 0; }
    void SetAsFloat(double v) override { Value = v != 0; }
    void SetAsBoolean(bool v) override { Value = v; }
    std::unique_ptr<TDaxData> Create() const override { return std::make_unique<TDaxBoolean>(); }
    void SetNative(const TDaxNative& v) override;
    void AssignData(TDaxData& other) override;
    void Clear() override;

    bool Value = false;
};

// Binary content in a stream; the memo, graphic and unknown values descend from it.
class TDaxBlob : public TDaxData {
public:
    // Delegates to the protected constructor with the blob tag, which subclasses reuse with their
    // own tags.
    TDaxBlob() : TDaxBlob(dtypeBlob) {}
    std::string AsString() const override;
    // Binary content reads as 0 and false, whatever its bytes.
    double AsFloat() const override { return 0.0; }
    bool AsBoolean() const override { return false; }
    TMemoryStream& AsStream() override;
    void SetAsString(const std::string& s) override;
    void SetAsStream(TStream& s) override;
    std::unique_ptr<TDaxData> Create() const override { return std::make_unique<TDaxBlob>(); }
    void SetNative(const TDaxNative& v) override;
    void AssignData(TDaxData& other) override;
    void Clear() override { Stream.Clear(); IsNull = false; }

    // The content itself; the readers and writers here leave it rewound to 0.
    TMemoryStream Stream;

protected:
    explicit TDaxBlob(TDaxDataTypes t) : TDaxData(t) {}
};

class TDaxMemo : public TDaxBlob {
public:
    TDaxMemo() : TDaxBlob(dtypeMemo) {}
    std::string AsString() const override;
    TStrings& AsStrings() override;
    void SetAsStrings(const TStrings& s) override;
    std::unique_ptr<TDaxData> Create() const override { return std::make_unique<TDaxMemo>(); }
};

// Differs from a blob only in its tag, so AsString still raises.
class TDaxGraphic : public TDaxBlob {
public:
    TDaxGraphic() : TDaxBlob(dtypeGraphic) {}
    std::unique_ptr<TDaxData> Create() const override { return std::make_unique<TDaxGraphic>(); }
};

class TDaxUnknown : public TDaxBlob {
public:
    TDaxUnknown() : TDaxBlob(dtypeUnknown) {}
    // A fixed message stands in for the text; New falls back to this class when a tag has no other
    // match.
    std::string AsString() const override { return "Unknown type, check to see if field exists."; }
    std::unique_ptr<TDaxData> Create() const override { return std::make_unique<TDaxUnknown>(); }
};
