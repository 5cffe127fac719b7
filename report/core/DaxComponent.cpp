/*
 * Keeps the report components' naming, ownership, parent tree and free-notification links, plus
 * the default exception handler and string-table errors. Owner and owned point at each other
 * through components_ and owner_, and InsertComponent and RemoveComponent change both sides
 * together and tell the owner and its other components. FreeNotification records each link on both
 * components, so whichever is destroyed first can tell the other and clear that one's TDaxRef
 * references to it.
 */
#include "DaxComponent.h"

#include "platform/runtime/StrTable.h"

#include <algorithm>
#include <cstdio>

MW_USE_STRING_TABLE(Report);

TDaxExceptionHandler& ApplicationExceptionHandler()
{
    // Static, so one handler lives for the run and callers may replace it through the returned
    // reference.
    static TDaxExceptionHandler handler = [](std::exception_ptr e, TDaxComponent* sender) {
        try {
            std::rethrow_exception(e);
        } catch (const EAbort&) {
        } catch (const std::exception& x) {
            const std::string who = sender && !sender->Name().empty() ? sender->Name() + ": " : std::string();
            std::fprintf(stderr, "%s%s\n", who.c_str(), x.what());
        } catch (...) {
            std::fprintf(stderr, "unknown exception\n");
        }
    };
    return handler;
}

void HandleException(TDaxComponent* sender)
{
    auto& h = ApplicationExceptionHandler();
    if (h) h(std::current_exception(), sender);
}

bool IsValidIdent(std::string_view s)
{
    if (s.empty()) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    // A leading digit is refused: "1a" fails and "_1a" passes; only ASCII letters count.
    if (!alpha(s[0])) return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

std::string DaxErrorText(int32_t id, std::string_view name)
{
    std::string t = LoadStr(id);
    const auto p = t.find("%s");
    // Only the first "%s" is replaced; a text without one comes back as loaded.
    if (p != std::string::npos) t.replace(p, 2, name);
    return t;
}

void DaxError(int32_t id, const TDaxComponent* c)
{
    throw Exception(DaxErrorText(id, c ? c->Name() : std::string()));
}

TDaxComponent::TDaxComponent(TDaxComponent* owner)
{
    if (owner) {
        // The owner's designing flag is copied once here; later changes reach this component only
        // through SetDesigning with includeOwned.
        designing_ = owner->designing_;
        owner->InsertComponent(this);
    }
}

TDaxComponent::~TDaxComponent()
{
    destroying_ = true;
    // Everyone who asked is told first; by now only the base part is left, so receivers
    // compare the pointer and must not call into it.
    while (!freeNotifies_.empty()) {
        TDaxComponent* c = freeNotifies_.back();
        freeNotifies_.pop_back();
        c->RemoveNotifier(this);
        for (TDaxRefBase* r : c->references_)
            if (r->target_ == this) {
                r->target_ = nullptr;
                r->typed_ = nullptr;
            }
        c->Notification(this, TOperation::opRemove);
    }
    while (!components_.empty()) delete components_.back();
    while (!children_.empty()) children_.back()->SetParent(nullptr);
    // Leaves the parent's children directly rather than through SetParent, so the virtual
    // ParentChanged is not called from a destructor.
    if (parent_) {
        TDaxComponent* p = parent_;
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
        parent_ = nullptr;
    }
    // Each owned component's destructor reaches this line and erases itself from components_,
    // which is why the delete loop above ends.
    if (owner_) owner_->RemoveComponent(this);
}

TDaxComponent* TDaxComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return components_[static_cast<size_t>(index)];
}

TDaxComponent* TDaxComponent::Controls(int index) const
{
    if (index < 0 || index >= ControlCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return children_[static_cast<size_t>(index)];
}

TDaxComponent* TDaxComponent::FindComponent(std::string_view name) const
{
    if (name.empty()) return nullptr;
    // Case-insensitive through SameText, and the first match wins; an empty name matches nothing,
    // even though unnamed components exist.
    for (auto* c : components_)
        if (SameText(c->name_, name)) return c;
    return nullptr;
}

void TDaxComponent::InsertComponent(TDaxComponent* c)
{
    // Re-inserting into the same owner does nothing; otherwise the old owner lets go first and the
    // name is checked against this owner's components.
    if (!c || c->owner_ == this) return;
    if (c->owner_) c->owner_->RemoveComponent(c);
    if (!c->name_.empty()) ValidateRename(c, {}, c->name_);
    components_.push_back(c);
    c->owner_ = this;
    NotifyOwned(c, TOperation::opInsert);
}

void TDaxComponent::RemoveComponent(TDaxComponent* c)
{
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it == components_.end()) return;
    // Told before it leaves the list; NotifyOwned skips the component itself, so it never hears of
    // its own removal.
    NotifyOwned(c, TOperation::opRemove);
    components_.erase(it);
    c->owner_ = nullptr;
}

void TDaxComponent::NotifyOwned(TDaxComponent* c, TOperation op)
{
    Notification(c, op);
    for (auto* o : components_)
        if (o != c) o->Notification(c, op);
}

void TDaxComponent::ValidateRename(TDaxComponent* c, const std::string&, const std::string& newName)
{
    if (newName.empty()) return;
    // Finding the component itself is allowed, so renaming "Label1" to "LABEL1" passes.
    if (TDaxComponent* other = FindComponent(newName); other && other != c)
        throw EComponentError("A component named " + newName + " already exists");
}

void TDaxComponent::SetName(const std::string& name)
{
    if (name == name_) return;
    if (!name.empty() && !IsValidIdent(name)) throw EComponentError("'" + name + "' is not a valid component name");
    if (owner_) owner_->ValidateRename(this, name_, name);
    name_ = name;
}

void TDaxComponent::ValidateParent(TDaxComponent* parent)
{
    // Walks up from the proposed parent: giving A its own child B as parent fails because the walk
    // from B reaches A.
    for (TDaxComponent* p = parent; p; p = p->parent_)
        if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
}

void TDaxComponent::SetParent(TDaxComponent* parent)
{
    if (parent == parent_) return;
    if (parent) ValidateParent(parent);
    TDaxComponent* old = parent_;
    if (old) {
        auto& ch = old->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    }
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    ParentChanged(old);
}

void TDaxComponent::FreeNotification(TDaxComponent* c)
{
    if (!c || c == this) return;
    // Each side records the other once, so either destructor can find its partner.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), c) == freeNotifies_.end()) freeNotifies_.push_back(c);
    if (std::find(c->freeNotifies_.begin(), c->freeNotifies_.end(), this) == c->freeNotifies_.end())
        c->freeNotifies_.push_back(this);
}

// Registering with the holder lets a freed target's destructor null target_ and typed_ of every
// reference naming it.
TDaxRefBase::TDaxRefBase(TDaxComponent* holder) : holder_(holder) { holder->references_.push_back(this); }

TDaxRefBase::~TDaxRefBase()
{
    auto& refs = holder_->references_;
    refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
}

void TDaxRefBase::Set(TDaxComponent* target, void* typed)
{
    // The notification asked for an earlier target stays: another reference of the holder may
    // still name it, and it is dropped when either of the two is freed.
    target_ = target;
    typed_ = typed;
    if (target) target->FreeNotification(holder_);
}

void TDaxComponent::RemoveFreeNotification(TDaxComponent* c)
{
    if (!c) return;
    RemoveNotifier(c);
    c->RemoveNotifier(this);
}

void TDaxComponent::RemoveNotifier(TDaxComponent* c)
{
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), c), freeNotifies_.end());
}

void TDaxComponent::Notification(TDaxComponent*, TOperation) {}

void TDaxComponent::SetDesigning(bool d, bool includeOwned)
{
    designing_ = d;
    if (includeOwned)
        for (auto* c : components_) c->SetDesigning(d, true);
}

void TDaxComponent::BeginLoading() { loading_ = true; }

void TDaxComponent::Loaded() { loading_ = false; }
