// Report generation (report/generate): the bands of a report page, a fixed or free band
// and the sub, overlay, sub data and data head and foot bands that hang on it. Geometry is
// in report pixels (TDaxPixels).
#pragma once

#include "DaxReportTypes.h"

#include "report/core/DaxComponent.h"
#include "report/output/RpxObjects.h"

#include <functional>
#include <string>
#include <vector>

class TDaxBand;
class TDaxDataSource;
class TDaxLabel;
class TDaxLevel;
class TDaxReportPage;
class TDaxRtfFile;

// The room a band wants below it before it starts on a page: BandCount times Band's height
// and Space more.
class TDaxReserveSpace {
public:
    explicit TDaxReserveSpace(TDaxComponent* holder) : Band(holder) {}
    TDaxRef<TDaxBand> Band;
    int BandCount = 1;
    TDaxPixels Space = 0;
    TDaxPixels Reserve() const;
};

class TDaxBand : public TDaxComponent {
public:
    using TPrintWhenEvent = std::function<void(TDaxBand& band, bool& result)>;
    using TPrintEvent = std::function<void(TDaxBand& band)>;

    explicit TDaxBand(TDaxComponent* owner = nullptr) : TDaxComponent(owner), Updatelevel(this), ReserveSpace(this) {}
    ~TDaxBand() override;
    std::string ClassName() const override { return "TDaxBand"; }

    TDaxReportPage* Page() const;
    const std::vector<TDaxLabel*>& Labels() const { return labels_; }

    bool CanPrint();
    TDaxPixels PrintHeight() { return CanPrint() ? Height : 0; }
    void PrintAll(TDaxReportPage& page);
    void BeginSlices();
    void EndSlices() { Printing = false; }
    TDaxPixels SpaceNeeded(TDaxReportPage& page, TDaxPixels room);
    virtual TDaxPixels PrintSlice(TDaxReportPage& page, TDaxPixels room);
    // Writes the band as rows of paragraphs: its labels ordered by their anchors, each row
    // with the labels' tab stops and texts, inside a box or over a bottom border when the
    // band has one.
    void WriteRtf(TDaxReportPage& page, TDaxRtfFile& file);
    // The owning band of a sub, sub data or data head band; nil for the others.
    virtual TDaxBand* OwnerBand() const { return nullptr; }
    virtual int OrderValue() const { return 0; }

    void RegisterLabel(TDaxLabel* l);
    void UnregisterLabel(TDaxLabel* l);

    TRpxColor Color = DaxColor::White;
    TRpxFont Font;
    std::string BandName;
    TPrintWhenEvent OnPrintWhen;
    TDaxRef<TDaxLevel> Updatelevel;
    bool Visible = true;
    bool Stretch = false;
    bool NewPage = false;
    bool NewPageRepeat = false;
    TDaxBorderType BorderType = btNone;
    TDaxReserveSpace ReserveSpace;
    bool KeepTogether = false;
    TPrintEvent OnBeforePrint, OnAfterPrint;
    TRpxShadePercent Shade = spNone;
    TDaxPixels Height = 30;

    // Run state.
    bool Repeat = false;
    bool Printing = false;
    bool Done = false;
    bool FirstSlice = true;
    int FamilyIndex = -1;
    bool SavedNewPage = false;

protected:
    void ValidateParent(TDaxComponent* parent) override;
    void ParentChanged(TDaxComponent* oldParent) override;
    // Shading, colour and border of a band rectangle h high at the page's origin.
    void PaintBand(TDaxReportPage& page, TDaxPixels h, TDaxPixels shadeInset);

private:
    std::vector<TDaxLabel*> labels_;
};

class TDaxSubBand : public TDaxBand {
public:
    using TDaxBand::TDaxBand;
    std::string ClassName() const override { return "TDaxSubBand"; }
    TDaxBand* OwnerBand() const override { return Band; }
    int OrderValue() const override { return Order; }
    TDaxRef<TDaxBand> Band{this};
    int Order = 0;
    bool Above = false;
};

class TDaxOverlayBand : public TDaxBand {
public:
    using TDaxBand::TDaxBand;
    std::string ClassName() const override { return "TDaxOverlayBand"; }
    int OrderValue() const override { return Order; }
    bool First = true;
    int Order = 0;
    // From the printable area's top left corner with UseMargins, else from the paper's.
    TDaxPixels TopOffset = 0, LeftOffset = 0;
    bool UseMargins = true;
};

class TDaxSubDataBand : public TDaxBand {
public:
    using TAfterSkipEvent = std::function<void(TDaxSubDataBand& band)>;
    using TFilterEvent = std::function<void(TDaxComponent& sender, bool& result)>;

    using TDaxBand::TDaxBand;
    ~TDaxSubDataBand() override;
    std::string ClassName() const override { return "TDaxSubDataBand"; }
    TDaxBand* OwnerBand() const override { return Band; }
    int OrderValue() const override { return Order; }

    void OpenSubData();
    void SkipSubData();
    void FinishSubData();

    TDaxRef<TDaxBand> Band{this};
    int Order = 0;
    bool CloseDataSet = false;
    TDaxDataRange DataRange = drAllRecords;
    TDaxRef<TDaxDataSource> DataSource{this};
    std::function<void(TDaxSubDataBand&)> OnDataStart, OnDataSkip, OnDataFinish;
    TAfterSkipEvent OnAfterDataSkip;
    TFilterEvent OnDataFilter;
    bool DataFinished = false;

protected:

private:
    friend struct TDaxDataLoop;
    bool Accepted();
    void AfterSkip() { FireEvent(this, OnAfterDataSkip, *this); }
};

class TDaxDataHeadBand : public TDaxBand {
public:
    using TDaxBand::TDaxBand;
    std::string ClassName() const override { return "TDaxDataHeadBand"; }
    TDaxBand* OwnerBand() const override { return Band; }
    TDaxRef<TDaxSubDataBand> Band{this};
};

class TDaxDataFootBand : public TDaxDataHeadBand {
public:
    using TDaxDataHeadBand::TDaxDataHeadBand;
    std::string ClassName() const override { return "TDaxDataFootBand"; }
};
