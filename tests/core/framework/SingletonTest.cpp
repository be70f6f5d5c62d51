/*
 * Checks that a class derived from Singleton is built on the first Instance call, shared by later
 * calls and rebuilt with its initial values after Dispose.
 */
#include "core/framework/Singleton.h"

#include <gtest/gtest.h>

namespace QXGame {
namespace {

class CountingManager : public Singleton<CountingManager> {
    // The private constructor is reachable by the base only through this friendship.
    friend class Singleton<CountingManager>;
    CountingManager() { ++constructed; }

public:
    // Static, so the count outlives the disposed instances.
    static inline int constructed = 0;
    int value = 0;
};

TEST(SingletonTest, MadeOnFirstUseAndFreshAfterDispose) {
    // Dispose comes first so that no earlier instance remains.
    CountingManager::Dispose();
    CountingManager::constructed = 0;
    EXPECT_FALSE(CountingManager::HasInstance());
    EXPECT_EQ(CountingManager::constructed, 0);  // nothing is made eagerly

    CountingManager::Instance().value = 7;
    EXPECT_TRUE(CountingManager::HasInstance());
    EXPECT_EQ(&CountingManager::Instance(), &CountingManager::Instance());
    EXPECT_EQ(CountingManager::Instance().value, 7);
    EXPECT_EQ(CountingManager::constructed, 1);

    CountingManager::Dispose();
    EXPECT_FALSE(CountingManager::HasInstance());
    EXPECT_EQ(CountingManager::Instance().value, 0);
    EXPECT_EQ(CountingManager::constructed, 2);
    CountingManager::Dispose();
}

}  // namespace
}  // namespace QXGame
