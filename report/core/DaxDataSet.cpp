/*
 * Connects datasets to sources and links, and implements a table held in memory. A data source
 * registers itself in its dataset's sources_ list. When the dataset opens or closes, it tells each
 * source, which passes the news on to its links. TDaxMemoryDataSet keeps rows of variant cells and
 * a row cursor; each field object holds its column index and reads the cell under the cursor,
 * converting by the kind of cell held. Switching datasets and removing a dataset both notify only
 * when the active state seen through the source actually changes.
 */
#include "DaxDataSet.h"

#include <algorithm>
#include <cmath>

// --- TDaxDataSource ---------------------------------------------------------------------

TDaxDataSource::~TDaxDataSource() { SetDataSet(nullptr); }

void TDaxDataSource::SetDataSet(TDaxDataSet* ds)
{
    // Reassigning the same dataset does nothing, and so sends no notification.
    if (ds == dataSet_) return;
    if (dataSet_) {
        auto& s = dataSet_->sources_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
        RemoveFreeNotification(dataSet_);
    }
    // Taken from the old dataset before the pointer moves. Going from an open dataset to a closed
    // one notifies the links; going from one open dataset to another does not.
    const bool wasActive = dataSet_ && dataSet_->Active();
    dataSet_ = ds;
    if (ds) {
        ds->sources_.push_back(this);
        FreeNotification(ds);
    }
    if (wasActive != (ds && ds->Active())) DataSetActiveChanged();
}

void TDaxDataSource::AddLink(Link* l)
{
    // Null links and links already present are ignored.
    if (l && std::find(links_.begin(), links_.end(), l) == links_.end()) links_.push_back(l);
}

// Removes every occurrence; an absent link is a no-op.
void TDaxDataSource::RemoveLink(Link* l) { links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end()); }

void TDaxDataSource::DataSetActiveChanged()
{
    const auto links = links_;   // a link may remove itself
    // A link removed by an earlier callback in this round is skipped, and a link added during the
    // round is not called until the next one.
    for (Link* l : links)
        if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->ActiveChanged();
}

void TDaxDataSource::Notification(TDaxComponent* c, TOperation op)
{
    TDaxComponent::Notification(c, op);
    // The dataset is going away, so only the pointer is dropped, without editing its sources_
    // list, and the links are told.
    if (op == TOperation::opRemove && c == dataSet_) {
        dataSet_ = nullptr;
        DataSetActiveChanged();
    }
}

// --- TDaxField ----------------------------------------------------------------------------

int TDaxField::DefaultDisplayWidth(TFieldType type)
{
    switch (type) {
    case ftString: return 20;
    case ftSmallint: return 6;
    case ftInteger: case ftAutoInc: return 11;
    case ftWord: case ftBoolean: return 5;
    case ftDateTime: return 18;
    // A width in characters; each type not listed gets 10.
    default: return 10;
    }
}

TDaxField::TAlignment TDaxField::DefaultAlignment(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
    // Numeric types align right; every other type aligns left.
    case ftFloat: case ftCurrency: case ftBCD: return taRightJustify;
    default: return taLeftJustify;
    }
}

// --- TDaxDataSet ------------------------------------------------------------------------

void TDaxDataSet::SetActive(bool a)
{
    if (a == active_) return;
    // Open or close runs before the flag changes, so if DoOpen raises, the dataset stays inactive
    // and no source is told.
    if (a) DoOpen(); else DoClose();
    active_ = a;
    // Iterates over a copy because a handler may call SetDataSet, which edits sources_.
    const auto sources = sources_;
    for (auto* s : sources) s->DataSetActiveChanged();
}

TDaxField* TDaxDataSet::FindField(std::string_view name)
{
    // Walks the fields in order; the first SameText match wins, and null means no such field.
    for (int i = 0; i < FieldCount(); ++i)
        if (SameText(Fields(i).FieldName(), name)) return &Fields(i);
    return nullptr;
}

// --- TDaxMemoryDataSet ------------------------------------------------------------------

class TDaxMemoryDataSet::Field : public TDaxField {
public:
    Field(TDaxMemoryDataSet& ds, std::string name, TFieldType type, size_t index)
        : ds_(ds), name_(std::move(name)), type_(type), index_(index) {}

    const std::string& FieldName() const override { return name_; }
    TFieldType DataType() const override { return type_; }
    // Also true while the dataset is closed, at Eof, or when the row is too short to reach this
    // column.
    bool IsNull() const override { return std::holds_alternative<std::monostate>(cell()); }

    std::string AsString() const override
    {
        const Cell& c = cell();
        if (auto* s = std::get_if<std::string>(&c)) return *s;
        if (auto* i = std::get_if<int64_t>(&c)) return IntToStr(*i);
        if (auto* d = std::get_if<double>(&c)) {
            // Numbers in date and time fields are shown as dates, not as plain floats.
            if (type_ == ftDate || type_ == ftTime || type_ == ftDateTime) return DateTimeToStr(*d);
            return FloatToStr(*d);
        }
        if (auto* b = std::get_if<bool>(&c)) return *b ? "True" : "False";
        return {};
    }
    int32_t AsInteger() const override
    {
        const Cell& c = cell();
        if (auto* i = std::get_if<int64_t>(&c)) {
            // Whole numbers are stored as 64-bit, so a value outside the 32-bit range raises
            // instead of wrapping.
            if (*i < INT32_MIN || *i > INT32_MAX) throw ERangeError("Range check error");
            return static_cast<int32_t>(*i);
        }
        if (auto* b = std::get_if<bool>(&c)) return *b ? 1 : 0;
        if (auto* d = std::get_if<double>(&c)) {
            if (!std::isfinite(*d) || std::fabs(*d) > 2147483647.0) throw ERangeError("Range check error");
            // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. TDaxInteger::SetAsFloat
            // truncates instead.
            return static_cast<int32_t>(std::llround(*d));
        }
        // A null cell reads as 0; only a text cell reaches the parse below.
        if (std::holds_alternative<std::monostate>(c)) return 0;
        return StrToInt(std::get<std::string>(c));
    }
    double AsFloat() const override
    {
        const Cell& c = cell();
        if (auto* d = std::get_if<double>(&c)) return *d;
        if (auto* i = std::get_if<int64_t>(&c)) return static_cast<double>(*i);
        if (auto* b = std::get_if<bool>(&c)) return *b ? 1.0 : 0.0;
        if (std::holds_alternative<std::monostate>(c)) return 0.0;
        return static_cast<double>(StrToFloat(std::get<std::string>(c)));
    }
    bool AsBoolean() const override
    {
        const Cell& c = cell();
        if (auto* b = std::get_if<bool>(&c)) return *b;
        if (auto* i = std::get_if<int64_t>(&c)) return *i != 0;
        if (auto* d = std::get_if<double>(&c)) return *d != 0;
        // Text reads true only when SameText matches it to "True"; a null cell reads false.
        if (auto* s = std::get_if<std::string>(&c)) return SameText(*s, "True");
        return false;
    }
    TDateTime AsDateTime() const override
    {
        const Cell& c = cell();
        if (auto* d = std::get_if<double>(&c)) return *d;
        if (auto* i = std::get_if<int64_t>(&c)) return static_cast<double>(*i);
        if (auto* s = std::get_if<std::string>(&c)) return StrToDateTime(*s);
        if (std::holds_alternative<std::monostate>(c)) return 0;
        // Only a Boolean cell reaches this point.
        throw EConvertError("Field '" + name_ + "' does not hold a date");
    }

private:
    const Cell& cell() const
    {
        // One shared empty cell stands in for every missing value, so a reference to it stays
        // valid.
        static const Cell null;
        if (!ds_.Active() || ds_.Eof()) return null;
        const auto& row = ds_.rows_[ds_.row_];
        // The reference points into rows_, so it lasts only until rows are appended.
        return index_ < row.size() ? row[index_] : null;
    }

    TDaxMemoryDataSet& ds_;
    std::string name_;
    TFieldType type_;
    size_t index_;
};

TDaxMemoryDataSet::TDaxMemoryDataSet(TDaxComponent* owner) : TDaxDataSet(owner) {}
TDaxMemoryDataSet::~TDaxMemoryDataSet() = default;

void TDaxMemoryDataSet::AddField(const std::string& name, TFieldType type)
{
    // The column index is the count before adding, so fields number in the order they were added.
    // Rows appended earlier read null for the new column.
    fields_.push_back(std::make_unique<Field>(*this, name, type, fields_.size()));
}

// The cell count is not checked: short rows read as null and extra cells are never read.
void TDaxMemoryDataSet::AppendRecord(std::vector<Cell> cells) { rows_.push_back(std::move(cells)); }

TDaxField& TDaxMemoryDataSet::Fields(int index)
{
    if (index < 0 || index >= FieldCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return *fields_[static_cast<size_t>(index)];
}

std::optional<TFieldType> TDaxMemoryDataSet::FieldDefType(std::string_view name) const
{
    // Reads the definitions alone, so it answers whether or not the dataset is open.
    for (const auto& f : fields_)
        if (SameText(f->FieldName(), name)) return f->DataType();
    return std::nullopt;
}
