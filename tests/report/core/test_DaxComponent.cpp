// The component model: ownership, names, parents, free notification, loading, events.
#include "report/core/DaxComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs its own freeing to an optional log, drops its watched reference when told that component is
// removed, and counts Loaded calls.
struct Tracked : TDaxComponent {
    explicit Tracked(TDaxComponent* owner, std::vector<std::string>* log = nullptr) : TDaxComponent(owner), log_(log) {}
    ~Tracked() override
    {
        // Skipped when no log was given; Name() still holds the name the test set, so the log
        // reads "freed A".
        if (log_) log_->push_back("freed " + Name());
    }
    void Notification(TDaxComponent* c, TOperation op) override
    {
        // Only the watched component clears the reference; notices about any other component are
        // ignored.
        if (op == TOperation::opRemove && c == watched) watched = nullptr;
    }
    void Loaded() override
    {
        // The base Loaded runs first; the loading test expects Loading to read false after this
        // call.
        TDaxComponent::Loaded();
        ++loads;
    }
    TDaxComponent* watched = nullptr;
    int loads = 0;
    std::vector<std::string>* log_;
};

// Only Tracked components may be parents of a Picky one.
struct Picky : TDaxComponent {
    using TDaxComponent::TDaxComponent;
    void ValidateParent(TDaxComponent* p) override
    {
        TDaxComponent::ValidateParent(p);
        // The base checks run first, then any parent that is not a Tracked is refused.
        if (!dynamic_cast<Tracked*>(p)) throw EInvalidOperation("Picky needs a Tracked parent");
    }
};

TEST(DaxComponentTest, OwnerFreesWhatItOwnsAndNamesAreUniqueWithinIt)
{
    std::vector<std::string> log;
    {
        TDaxComponent owner;
        auto* a = new Tracked(&owner, &log);
        auto* b = new Tracked(&owner, &log);
        a->SetName("A");
        b->SetName("B");
        EXPECT_EQ(owner.ComponentCount(), 2);
        // Lookup ignores case: "a" finds the component named "A".
        EXPECT_EQ(owner.FindComponent("a"), a);
        // Names are unique within the owner regardless of case and may not start with a digit;
        // both refusals leave the name "B".
        EXPECT_THROW(b->SetName("a"), EComponentError);
        EXPECT_THROW(b->SetName("1st"), EComponentError);
        EXPECT_EQ(b->Name(), "B");
        // Deleting an owned component takes it out of the owner's list, so only index 0 remains
        // and index 1 raises EListError.
        delete a;   // an owned component freed early leaves its owner
        EXPECT_EQ(owner.ComponentCount(), 1);
        EXPECT_THROW(owner.Components(1), EListError);
    }
    // A is logged first by its early delete, then B when the owner is destroyed at the end of the
    // block.
    EXPECT_EQ(log, (std::vector<std::string>{"freed A", "freed B"}));
}

TEST(DaxComponentTest, ParentChecksAndTheTree)
{
    Tracked root(nullptr);
    TDaxComponent other;
    Picky child;
    EXPECT_THROW(child.SetParent(&other), EInvalidOperation);
    EXPECT_EQ(child.Parent(), nullptr);
    child.SetParent(&root);
    EXPECT_EQ(root.ControlCount(), 1);
    Tracked inner(nullptr);
    inner.SetParent(&root);
    // inner's parent is root, so root under inner would make a cycle; a component is also refused
    // as its own parent.
    EXPECT_THROW(root.SetParent(&inner), EInvalidOperation);   // no cycles
    EXPECT_THROW(root.SetParent(&root), EInvalidOperation);
    // Moving child under inner takes it out of root's controls, leaving inner as root's only
    // control.
    child.SetParent(&inner);
    EXPECT_EQ(root.ControlCount(), 1);
    EXPECT_EQ(inner.Controls(0), &child);
    inner.SetParent(nullptr);
    EXPECT_EQ(root.ControlCount(), 0);
}

TEST(DaxComponentTest, FreeNotificationClearsReferences)
{
    Tracked holder(nullptr);
    auto* target = new TDaxComponent;
    holder.watched = target;
    // Asks to be told when target is freed; its delete sends opRemove, which clears watched.
    holder.FreeNotification(target);
    delete target;
    EXPECT_EQ(holder.watched, nullptr);

    // The holder going first leaves no notifier behind in the target.
    auto* h2 = new Tracked(nullptr);
    TDaxComponent t2;
    h2->FreeNotification(&t2);
    // h2 goes first; t2 is freed at the end of the test and must then find no notifier left to
    // call.
    delete h2;
    SUCCEED();
}

TEST(DaxComponentTest, LoadingAndDesigningFlags)
{
    TDaxComponent form;
    form.SetDesigning(true);
    Tracked t(&form);
    EXPECT_TRUE(t.Designing());   // taken from the owner
    t.BeginLoading();
    EXPECT_TRUE(t.Loading());
    t.Loaded();
    EXPECT_FALSE(t.Loading());
    EXPECT_EQ(t.loads, 1);
    t.SetParent(nullptr);
    form.RemoveComponent(&t);
}

TEST(DaxComponentTest, EventExceptionsGoToTheApplicationHandler)
{
    struct Restore {
        TDaxExceptionHandler saved = ApplicationExceptionHandler();
        // Puts the saved application handler back when the test ends, so later tests see the
        // handler they had.
        ~Restore() { ApplicationExceptionHandler() = saved; }
    } restore;
    std::vector<std::string> seen;
    ApplicationExceptionHandler() = [&](std::exception_ptr e, TDaxComponent* sender) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            // Records "sender name: message", with "-" when there is no sender.
            seen.push_back((sender ? sender->Name() : std::string("-")) + ": " + x.what());
        }
    };
    TDaxComponent band;
    band.SetName("DetailBand");
    std::function<void(int)> onPrint = [](int n) {
        if (n > 1) throw Exception("handler failed");
    };
    EXPECT_TRUE(FireEvent(&band, onPrint, 1));
    // FireEvent returns true when the handler ran without throwing; with 2 it throws, the
    // application handler receives the exception and the result is false.
    EXPECT_FALSE(FireEvent(&band, onPrint, 2));
    std::function<void()> unassigned;
    // An empty std::function counts as success and reports nothing.
    EXPECT_TRUE(FireEvent(&band, unassigned));
    EXPECT_EQ(seen, (std::vector<std::string>{"DetailBand: handler failed"}));
    EXPECT_EQ(DaxErrorText(56422, "svarTotal"), "Circular variable reference for variable: svarTotal");
    // Message 56422 takes the argument into its text; 56405 has no place for one, so "x" is not
    // shown.
    EXPECT_EQ(DaxErrorText(56405, "x"), "The printer is busy, please wait.");
}

TEST(DaxComponentTest, DefaultHandlerWritesToStderrAndAbortIsSilent)
{
    TDaxComponent c;
    c.SetName("Page1");
    std::function<void()> fails = [] { throw Exception("no data"); };
    std::function<void()> aborts = [] { Abort(); };
    ::testing::internal::CaptureStderr();
    FireEvent(&c, fails);
    FireEvent(&c, aborts);
    // The default handler writes "name: message" and a newline to stderr; the Abort from the
    // second event writes nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Page1: no data\n");
}

} // namespace
