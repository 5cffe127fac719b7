/*
 * Report variables and the values a page reads from them. A variable keeps a current and a saved
 * value holder and a State that moves from stale through updating to fresh; reads go through
 * GetValue, which runs the subclass's UpdateValue while stale. An expression variable calls its
 * OnGetData handler, a database variable copies its field, a page variable counts up by one, and a
 * total variable adds a watched variable into one total per page level. CreateValues rebuilds the
 * holders from GetDataType and must come before reads. Levels, data sources and watched variables
 * are linked by free notification, and removal clears the pointer.
 */
#include "DaxVars.h"

namespace {

// Codes handed to DaxError: re-entry during an update, a missing value holder, and misuse of a
// total variable.
constexpr int32_t kCircularReference = 56422;
constexpr int32_t kDatatypeIsBad = 56423;
constexpr int32_t kInvalidTotalAccess = 56424;

// Indexed by TDaxVarId; both name conversions below rely on this order ending at vidPageVar.
const char* const kVarIdNames[] = {"vidAbstract", "vidDBVar", "vidExprVar", "vidTotalVar",
                                   "vidAutoDataVar", "vidDateTimeVar", "vidPageVar"};

} // namespace

// Kinds not listed give dtypeUnknown, which leaves CreateValues with ValuesCreated false; ftMemo
// maps to memo, but ftFmtMemo maps to blob.
TDaxDataTypes DataTypeOfField(TFieldType t)
{
    switch (t) {
    case ftString: return dtypeString;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return dtypeInteger;
    case ftBoolean: return dtypeBoolean;
    case ftFloat: case ftCurrency: case ftBCD: return dtypeFloat;
    case ftDate: case ftTime: case ftDateTime: return dtypeDateTime;
    case ftBlob: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: return dtypeBlob;
    case ftMemo: return dtypeMemo;
    case ftGraphic: return dtypeGraphic;
    default: return dtypeUnknown;
    }
}

std::string VarIdName(TDaxVarId id)
{
    // An id past vidPageVar gives an empty name instead of reading past the table.
    return id <= vidPageVar ? kVarIdNames[id] : std::string();
}

TDaxVarId VarIdFromName(std::string_view name)
{
    // The comparison ignores case; a name that matches nothing throws, which is the check the
    // streamed ID relies on.
    for (int i = 0; i <= vidPageVar; ++i)
        if (SameText(name, kVarIdNames[i])) return static_cast<TDaxVarId>(i);
    throw Exception("Cannot find " + std::string(name) + " in TDaxVarId");
}

// --- TDaxLevel --------------------------------------------------------------------------

TDaxLevel::~TDaxLevel()
{
    if (auto* p = GetPage()) p->UnregisterLevel(this);
}

TDaxPage* TDaxLevel::GetPage() const { return dynamic_cast<TDaxPage*>(Parent()); }

void TDaxLevel::ValidateParent(TDaxComponent* parent)
{
    TDaxComponent::ValidateParent(parent);
    // After the base checks, any parent that is not a page is refused through Abort.
    if (!dynamic_cast<TDaxPage*>(parent)) Abort();
}

void TDaxLevel::ParentChanged(TDaxComponent* oldParent)
{
    // The old page drops the level before the new one lists it, so a moved level is registered
    // with one page at a time.
    if (auto* p = dynamic_cast<TDaxPage*>(oldParent)) p->UnregisterLevel(this);
    if (auto* p = GetPage()) p->RegisterLevel(this);
}

// --- TDaxVar ----------------------------------------------------------------------------

TDaxVar::TDaxVar(TDaxComponent* owner, TDaxVarId id) : TDaxComponent(owner), id_(id) {}

TDaxVar::~TDaxVar()
{
    if (auto* p = Page()) p->UnregisterVar(this);
}

void TDaxVar::SetName(const std::string& name)
{
    TDaxComponent::SetName(name);
    // Renaming tells the page that its variables changed.
    PageChanged();
}

void TDaxVar::PageChanged()
{
    if (auto* p = Page()) p->VariablesChanged();
}

void TDaxVar::Loaded()
{
    TDaxComponent::Loaded();
    // A level that is already set (streamed or assigned) is kept; only an unset one takes the
    // group page's fixed level for DefaultBand().
    if (updateLevel_) return;
    if (auto* p = dynamic_cast<TDaxGrouppage*>(Parent()))
        if (TDaxLevel* l = p->FixedBandLevel(DefaultBand())) SetUpdateLevel(l);
}

void TDaxVar::ParentChanged(TDaxComponent* oldParent)
{
    if (auto* p = dynamic_cast<TDaxPage*>(oldParent)) p->UnregisterVar(this);
    if (auto* p = Page()) p->RegisterVar(this);
}

void TDaxVar::Notification(TDaxComponent* c, TOperation op)
{
    TDaxComponent::Notification(c, op);
    // Clears the pointer when the watched level is destroyed, so it never dangles.
    if (op == TOperation::opRemove && c == updateLevel_) updateLevel_ = nullptr;
}

void TDaxVar::SetUpdateLevel(TDaxLevel* level)
{
    if (level == updateLevel_) return;
    // The old level's notification is dropped before the new one's is taken, so one variable holds
    // one link at a time.
    if (updateLevel_) RemoveFreeNotification(updateLevel_);
    updateLevel_ = level;
    if (level) FreeNotification(level);
    PageChanged();
}

void TDaxVar::SetDataTypeField(TDaxDataTypes t)
{
    if (t == dataType_) return;
    dataType_ = t;
    PageChanged();
}

// Takes ownership of both holders; the previous ones are freed.
void TDaxVar::ReplaceValues(std::unique_ptr<TDaxData> current, std::unique_ptr<TDaxData> saved)
{
    current_ = std::move(current);
    saved_ = std::move(saved);
}

// Readers go through GetPrintValue, while the setters below write through GetValue.
std::string TDaxVar::AsString() { return GetPrintValue().AsString(); }
int32_t TDaxVar::AsInteger() { return GetPrintValue().AsInteger(); }
double TDaxVar::AsFloat() { return GetPrintValue().AsFloat(); }
TDateTime TDaxVar::AsDateTime() { return GetPrintValue().AsDateTime(); }
bool TDaxVar::AsBoolean() { return GetPrintValue().AsBoolean(); }
TMemoryStream& TDaxVar::AsStream() { return GetPrintValue().AsStream(); }
TStrings& TDaxVar::AsStrings() { return GetPrintValue().AsStrings(); }
void TDaxVar::SetAsString(const std::string& s) { GetValue().SetAsString(s); }
void TDaxVar::SetAsInteger(int32_t v) { GetValue().SetAsInteger(v); }
void TDaxVar::SetAsFloat(double v) { GetValue().SetAsFloat(v); }
void TDaxVar::SetAsDateTime(TDateTime v) { GetValue().SetAsDateTime(v); }
void TDaxVar::SetAsBoolean(bool v) { GetValue().SetAsBoolean(v); }
void TDaxVar::SetAsStream(TStream& s) { GetValue().SetAsStream(s); }
void TDaxVar::SetAsStrings(const TStrings& s) { GetValue().SetAsStrings(s); }

TDaxData& TDaxVar::GetValue()
{
    // A stale variable is brought up to date on first read; without a holder (before CreateValues,
    // or for an unknown type) the read raises an error.
    if (State == vsStale) UpdateValue();
    if (!current_) DaxError(kDatatypeIsBad, this);
    return *current_;
}

void TDaxVar::UpdateValue()
{
    // The base variable has nothing to compute; it only passes from stale to fresh.
    if (State != vsStale) return;
    State = vsUpdating;
    State = vsFresh;
}

void TDaxVar::SaveValue()
{
    // Without both holders nothing happens; with them, GetValue first brings the value up to date,
    // so the saved copy is current.
    if (!current_ || !saved_) return;
    TDaxData& v = GetValue();
    saved_->AssignData(v);
}

void TDaxVar::RestoreValue()
{
    if (!current_ || !saved_) return;
    TDaxData& v = GetValue();
    v.AssignData(*saved_);
}

void TDaxVar::CreateValues()
{
    // The old holders go first, so a changed data type takes effect; ValuesCreated ends false for
    // dtypeUnknown, and at design time outside a run the variable turns stale so the next read
    // recomputes.
    current_.reset();
    saved_.reset();
    ValuesCreated = true;
    const TDaxDataTypes t = GetDataType();
    current_ = TDaxData::New(t);
    saved_ = TDaxData::New(t);
    if (t == dtypeUnknown) ValuesCreated = false;
    if (Designing() && !running_) State = vsStale;
}

void TDaxVar::ClearValue()
{
    // GetValue updates a stale variable before it is cleared.
    if (current_) GetValue().Clear();
}

void TDaxVar::ResetValue()
{
    // Only a stale variable with a holder is reset; it becomes a fresh null value, so the next
    // read does not recompute it.
    if (State != vsStale || !current_) return;
    State = vsUpdating;
    current_->Clear();
    current_->IsNull = true;
    State = vsFresh;
}

bool TDaxVar::IsNull()
{
    // A missing holder counts as null instead of raising the error GetValue would.
    if (!current_) return true;
    return GetValue().IsNull;
}

void TDaxVar::SetRunning(bool running)
{
    if (running == running_) return;
    running_ = running;
    // Leaving run mode rebuilds the values; entering it changes only the flag.
    if (!running) CreateValues();
}

// --- TDaxExprVar ------------------------------------------------------------------------

TDaxExprVar::TDaxExprVar(TDaxComponent* owner) : TDaxVar(owner, vidExprVar)
{
    // Ready at run time, not ready at design time.
    DataReady = !Designing();
}

void TDaxExprVar::UpdateValue()
{
    // Reaching this while already updating means the expression has led back to itself.
    if (State == vsUpdating) DaxError(kCircularReference, this);
    if (State != vsStale) return;
    // Without values it stays stale, so that a later read does not see a false circle.
    if (!CurrentValue()) DaxError(kDatatypeIsBad, this);
    State = vsUpdating;
    try {
        // The handler gets a cleared value to fill; without a handler the old value stays and is
        // marked fresh.
        if (OnGetData) {
            CurrentValue()->Clear();
            OnGetData(*this);
        }
    } catch (...) {
        // A throwing handler leaves the variable stale, so the next read retries instead of
        // reporting a circle.
        State = vsStale;
        throw;
    }
    State = vsFresh;
}

// --- TDaxDateTimeVar --------------------------------------------------------------------

TDaxDateTimeVar::TDaxDateTimeVar(TDaxComponent* owner) : TDaxVar(owner, vidDateTimeVar)
{
    SetDataTypeField(dtypeDateTime);
}

void TDaxDateTimeVar::CreateValues()
{
    TDaxVar::CreateValues();
    // The value is the time of creation, saved at once so RestoreValue brings it back.
    CurrentValue()->SetNative(static_cast<double>(Now()));
    SaveValue();
}

// --- TDaxPageVar ------------------------------------------------------------------------

TDaxPageVar::TDaxPageVar(TDaxComponent* owner) : TDaxVar(owner, vidPageVar)
{
    SetDataTypeField(dtypeInteger);
}

void TDaxPageVar::UpdateValue()
{
    if (State != vsStale) return;
    // Each update adds one: a value of 4 becomes 5; at INT32_MAX the value stays as it is.
    State = vsUpdating;
    if (TDaxData* v = CurrentValue()) {
        const int32_t n = v->AsInteger();
        if (n < INT32_MAX) v->SetNative(n + 1);
    }
    State = vsFresh;
}

// --- TDaxDBVar --------------------------------------------------------------------------

TDaxDBVar::TDaxDBVar(TDaxComponent* owner) : TDaxVar(owner, vidDBVar)
{
    // Not ready until CreateValues finds an active source.
    DataReady = false;
}

TDaxDBVar::~TDaxDBVar()
{
    if (dataSource_) dataSource_->RemoveLink(this);
}

void TDaxDBVar::SetDataField(const std::string& f)
{
    if (f == dataField_) return;
    dataField_ = f;
    PageChanged();
}

void TDaxDBVar::SetDataSource(TDaxDataSource* ds)
{
    // The link and the free notification move together from the old source to the new one, and the
    // page is told.
    if (ds == dataSource_) return;
    if (dataSource_) {
        dataSource_->RemoveLink(this);
        RemoveFreeNotification(dataSource_);
    }
    dataSource_ = ds;
    if (ds) {
        ds->AddLink(this);
        FreeNotification(ds);
    }
    PageChanged();
}

void TDaxDBVar::Notification(TDaxComponent* c, TOperation op)
{
    TDaxVar::Notification(c, op);
    if (op == TOperation::opRemove && c == dataSource_) {
        dataSource_ = nullptr;
        // Losing the source also drops the field index and readiness.
        FieldIndex = -1;
        DataReady = false;
    }
}

void TDaxDBVar::ActiveChanged()
{
    // Toggles readiness: a ready variable becomes unready and is cleared; an unready one rebuilds
    // its values, and CreateValues then decides DataReady again from the source.
    if (DataReady) {
        DataReady = false;
        FieldIndex = -1;
        ClearValue();
    } else {
        DataReady = true;
        CreateValues();
    }
}

TDaxField* TDaxDBVar::FoundField() const
{
    // A field comes back only while the index fits the current dataset, so a dataset that has lost
    // fields gives null.
    if (FieldIndex < 0 || !dataSource_ || !dataSource_->DataSet()) return nullptr;
    TDaxDataSet* ds = dataSource_->DataSet();
    if (FieldIndex >= ds->FieldCount()) return nullptr;
    return &ds->Fields(FieldIndex);
}

void TDaxDBVar::CreateValues()
{
    // Readiness at run time comes from the page's view of the source (the dataset's Active when
    // there is no page), and at design time from the dataset. Field names match ignoring case, and
    // the first match wins. Any exception leaves the variable unready with no field, and the base
    // rebuild still runs, so the type is then dtypeUnknown.
    DataReady = false;
    FieldIndex = -1;
    try {
        if (dataSource_ && dataSource_->DataSet()) {
            TDaxDataSet* ds = dataSource_->DataSet();
            if (Running()) {
                TDaxPage* p = Page();
                DataReady = p ? p->DataSourceActive(dataSource_) : ds->Active();
            } else {
                DataReady = ds->Active();
            }
            if (DataReady) {
                for (int i = 0; i < ds->FieldCount(); ++i)
                    if (SameText(ds->Fields(i).FieldName(), dataField_)) {
                        FieldIndex = i;
                        break;
                    }
            }
        }
    } catch (...) {
    }
    TDaxVar::CreateValues();
}

TDaxDataTypes TDaxDBVar::GetDataType()
{
    TDaxField* f = FoundField();
    return f ? DataTypeOfField(f->DataType()) : dtypeUnknown;
}

TFieldType TDaxDBVar::GetFieldType()
{
    if (TDaxField* f = FoundField()) return f->DataType();
    // Without a found field, the dataset's field definitions are asked by name; any failure gives
    // ftUnknown.
    if (dataField_.empty() || !dataSource_ || !dataSource_->DataSet()) return ftUnknown;
    try {
        return dataSource_->DataSet()->FieldDefType(dataField_).value_or(ftUnknown);
    } catch (...) {
        return ftUnknown;
    }
}

void TDaxDBVar::UpdateValue()
{
    if (State != vsStale) return;
    State = vsUpdating;
    TDaxData* v = CurrentValue();
    // No field clears the value without marking it null; a null field clears it and marks it null.
    // Floats and dates go through the SetAs converters, while strings, integers and booleans are
    // stored natively. A memo is split into lines, and binary kinds are stored as a byte string.
    // An exception clears the value, and the state still ends fresh.
    if (v) {
        try {
            TDaxField* f = FoundField();
            if (!f) {
                v->Clear();
            } else if (f->IsNull()) {
                v->Clear();
                v->IsNull = true;
            } else {
                v->IsNull = false;
                switch (f->DataType()) {
                case ftString: v->SetNative(f->AsString()); break;
                case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: v->SetNative(f->AsInteger()); break;
                case ftBoolean: v->SetNative(f->AsBoolean()); break;
                case ftFloat: case ftCurrency: case ftBCD: v->SetAsFloat(f->AsFloat()); break;
                case ftDate: case ftTime: case ftDateTime: v->SetAsDateTime(f->AsDateTime()); break;
                case ftMemo: {
                    v->Clear();
                    TStringList lines;
                    lines.SetText(f->AsString());
                    v->SetAsStrings(lines);
                    break;
                }
                case ftBlob: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: {
                    v->Clear();
                    v->SetAsString(f->AsBytes());
                    break;
                }
                default: v->Clear(); break;
                }
            }
        } catch (...) {
            v->Clear();
        }
    }
    State = vsFresh;
}

// --- TDaxTotalvar -----------------------------------------------------------------------

TDaxTotalvar::TDaxTotalvar(TDaxComponent* owner) : TDaxVar(owner, vidTotalVar) {}

TDaxTotalvar::~TDaxTotalvar() = default;

void TDaxTotalvar::Notification(TDaxComponent* c, TOperation op)
{
    TDaxVar::Notification(c, op);
    if (op == TOperation::opRemove && c == variable_) variable_ = nullptr;
}

void TDaxTotalvar::SetVariable(TDaxVar* v)
{
    if (v == variable_) return;
    // A total cannot watch another total; the error comes before anything changes.
    if (auto* t = dynamic_cast<TDaxTotalvar*>(v)) DaxError(kInvalidTotalAccess, t);
    if (variable_) RemoveFreeNotification(variable_);
    variable_ = v;
    if (v) FreeNotification(v);
    PageChanged();
}

// A total has no single value, so every read through GetValue raises the error; totals are read
// per level with GetTotal.
TDaxData& TDaxTotalvar::GetValue() { DaxError(kInvalidTotalAccess, this); }

TDaxTotalvar::LevelTotal* TDaxTotalvar::At(const TDaxLevel& level)
{
    // The level's Index selects the slot; an index out of range gives null.
    if (level.Index < 0 || static_cast<size_t>(level.Index) >= levels_.size()) return nullptr;
    return &levels_[static_cast<size_t>(level.Index)];
}

void TDaxTotalvar::CreateValues()
{
    levels_.clear();
    // One slot per level of the page, or none without a page.
    const size_t n = Page() ? Page()->Levels().size() : 0;
    levels_.resize(n);
    if (Designing() && !Running()) State = vsStale;
    ValuesCreated = true;
}

void TDaxTotalvar::UpdateValue()
{
    if (State == vsUpdating) DaxError(kCircularReference, this);
    if (State != vsStale) return;
    State = vsUpdating;
    try {
        double x = 0;
        bool null = false;
        // The watched value is added to the total of each non-header level while the page counts
        // totals, unless it is null and IgnoreNulls is set. A non-numeric type adds 0. A pending
        // reset clears that level's total first. Example: totals of 10 and 3, a watched value of
        // 5, and a reset pending on the second level give 15 and 5.
        if (variable_) {
            // At design time the watched variable's values are built on demand.
            if (Designing() && !variable_->ValuesCreated) variable_->CreateValues();
            if (variable_->HasData()) {
                null = variable_->IsNull();
                const TDaxDataTypes t = variable_->GetDataType();
                if (t == dtypeFloat || t == dtypeInteger) x = variable_->AsFloat();
            }
        }
        const auto* page = Page();
        // Taking the smaller count keeps the loop inside both the slots and the page's current
        // levels.
        const size_t n = page ? std::min(levels_.size(), page->Levels().size()) : 0;
        for (size_t i = 0; i < n; ++i) {
            LevelTotal& lt = levels_[i];
            if (lt.resetPending) {
                lt.total->Clear();
                lt.resetPending = false;
            }
            if (!page->Levels()[i]->IsHeader && !(IgnoreNulls && null) && page->CountTotals) lt.total->AddValue(x);
        }
    } catch (...) {
        State = vsStale;
        throw;
    }
    State = vsFresh;
}

void TDaxTotalvar::ResetValue()
{
    // Applies pending resets without adding a value, and only while stale.
    if (State != vsStale) return;
    for (auto& lt : levels_)
        if (lt.resetPending) {
            lt.total->Clear();
            lt.resetPending = false;
        }
}

void TDaxTotalvar::MarkLevelForReset(const TDaxLevel& level)
{
    // Only marks the level; the clear happens at the next update, reset or ApplyLevelReset.
    if (auto* lt = At(level)) lt->resetPending = true;
}

void TDaxTotalvar::ApplyLevelReset(const TDaxLevel& level)
{
    if (auto* lt = At(level); lt && lt->resetPending) {
        lt->total->Clear();
        lt->resetPending = false;
    }
}

void TDaxTotalvar::SaveLevelTotal(const TDaxLevel& level)
{
    // Copies the total alone; the pending flag is not saved here, unlike in SaveValue.
    if (auto* lt = At(level)) lt->saved->AssignData(*lt->total);
}

void TDaxTotalvar::SaveValue()
{
    for (auto& lt : levels_) {
        lt.saved->AssignData(*lt.total);
        // Saving the pending flags with the totals lets RestoreValue rewind both.
        lt.savedResetPending = lt.resetPending;
    }
}

void TDaxTotalvar::RestoreValue()
{
    for (auto& lt : levels_) {
        lt.total->AssignData(*lt.saved);
        lt.resetPending = lt.savedResetPending;
    }
}

TDaxFloat* TDaxTotalvar::GetTotal(const TDaxLevel& level, TDaxTotalType type)
{
    if (State == vsStale) UpdateValue();
    LevelTotal* lt = At(level);
    if (!lt) return nullptr;
    // TotalType is stored on the shared total, so the type passed by the latest caller is the one
    // it keeps.
    lt->total->TotalType = type;
    return lt->total.get();
}
