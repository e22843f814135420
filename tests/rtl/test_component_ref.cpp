// A reference to a component owned elsewhere clears itself when the component goes, however
// the two are freed.
#include "rtl/component.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class Target : public TComponent {
public:
    using TComponent::TComponent;
};

TEST(ComponentRef, ClearsItselfWhenItsTargetIsFreedAndTellsOnce)
{
    TComponent owner(nullptr);
    auto* target = new Target(&owner);
    int told = 0;
    TComponentRef<Target> ref([&] { ++told; });
    ref = target;
    EXPECT_EQ(ref.get(), target);
    owner.DestroyComponents();  // freed by its owner, as a form frees its components
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(told, 1);
}

TEST(ComponentRef, PointedElsewhereOrGoneFirstItIsNotTouchedByItsOldTarget)
{
    auto first = std::make_unique<Target>(nullptr);
    auto second = std::make_unique<Target>(nullptr);
    int told = 0;
    TComponentRef<Target> ref([&] { ++told; });
    ref = first.get();
    ref = second.get();
    first.reset();
    EXPECT_EQ(ref.get(), second.get());
    EXPECT_EQ(told, 0);
    {
        TComponentRef<Target> shortLived;
        shortLived = second.get();
    }  // gone before its target: the target must not reach it when freed
    TComponentRef<Target> other;
    other = second.get();
    second.reset();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(other.get(), nullptr);
    EXPECT_EQ(told, 1);
}

}  // namespace
