// Report generation (report/generate): a group of a report page, breaking when its variable's
// value changes, with its header and footer bands.
#pragma once

#include "report/core/DaxComponent.h"

#include <functional>
#include <string>

class TDaxBand;
class TDaxVar;

class TDaxGroup : public TDaxComponent {
public:
    explicit TDaxGroup(TDaxComponent* owner = nullptr) : TDaxComponent(owner) {}
    ~TDaxGroup() override;
    std::string ClassName() const override { return "TDaxGroup"; }
    void SetName(const std::string& name) override;
    bool IsBroken();
    void SetLevelNumber(int n);

    std::function<void(TDaxGroup&)> OnCheckBroken;
    TDaxRef<TDaxBand> Header{this};
    TDaxRef<TDaxBand> Footer{this};
    TDaxRef<TDaxVar> Variable{this};
    int Level = 0;
    bool Broken = false;
    std::string Caption;

protected:
    void ValidateParent(TDaxComponent* parent) override;
    void ParentChanged(TDaxComponent* oldParent) override;
};
