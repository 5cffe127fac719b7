// Report generation (report/generate): the data source guides a report page carries for its
// designer.
#pragma once

#include "report/core/DaxComponent.h"

#include <string>

class TDaxDataSource;
class TDaxLevel;

// Names a dataset for whoever designs the report; the run does not use it.
class TDaxDSGuide : public TDaxComponent {
public:
    explicit TDaxDSGuide(TDaxComponent* owner = nullptr) : TDaxComponent(owner) {}
    std::string ClassName() const override { return "TDaxDSGuide"; }
    // The guide's level, or the detail band's when none is set.
    TDaxLevel* UpdateLevel() const;
    void SetUpdateLevel(TDaxLevel* l);

    bool CreateVariables = true;
    TDaxRef<TDaxDataSource> DataSource{this};

protected:
    void ValidateParent(TDaxComponent* parent) override;

private:
    TDaxRef<TDaxLevel> updateLevel_{this};
};

class TDaxDataSourceGuide : public TDaxDSGuide {
public:
    using TDaxDSGuide::TDaxDSGuide;
    std::string ClassName() const override { return "TDaxDataSourceGuide"; }
};
