// The int32 array cell of the table rows: inline up to its room, on the heap past it, and the
// vector's behaviour either way, across the move between the two.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tables/SmallArray.h"

namespace QXGame {
namespace {

using Cells = SmallArray<int, 3>;

std::vector<int> Upto(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i * 11);
    return v;
}

TEST(SmallArrayTest, BehavesAsAVectorInlineAndOnTheHeap) {
    // Lengths around the inline room of three.
    for (int n : {0, 1, 3, 4, 9}) {
        SCOPED_TRACE(n);
        const std::vector<int> expected = Upto(n);
        Cells grown;
        for (int v : expected) grown.push_back(v);
        EXPECT_EQ(grown, expected);
        EXPECT_EQ(grown.size(), expected.size());
        EXPECT_EQ(grown.empty(), n == 0);
        EXPECT_EQ(grown.capacity() > Cells::InlineCapacity, n > 3);

        Cells copied = grown;
        Cells assigned{7, 7, 7, 7, 7};
        assigned = grown;
        Cells moved = std::move(copied);
        Cells moveAssigned{1};
        moveAssigned = std::move(assigned);
        for (const Cells* c : {&grown, &moved, &moveAssigned}) EXPECT_EQ(*c, expected);
        EXPECT_TRUE(copied.empty());  // what a move leaves is empty and usable
        copied.push_back(5);
        EXPECT_EQ(copied, std::vector<int>{5});
        // A copy is a copy: changing it leaves the source alone.
        if (n > 0) {
            moved[0] = -1;
            EXPECT_EQ(grown.front(), 11);
            EXPECT_EQ(moveAssigned.back(), expected.back());
        }
        std::vector<int> back = grown;
        EXPECT_EQ(back, expected);
        EXPECT_EQ(std::vector<int>(grown.rbegin(), grown.rend()), std::vector<int>(expected.rbegin(), expected.rend()));
    }
}

TEST(SmallArrayTest, EditsMatchTheVectorsAcrossTheInlineRoom) {
    Cells cells{1, 2, 3};
    std::vector<int> vec{1, 2, 3};
    cells.push_back(cells[0]);  // an element of its own, while it moves to the heap
    vec.push_back(1);
    EXPECT_EQ(cells, vec);
    cells.insert(cells.begin() + 1, 9);
    vec.insert(vec.begin() + 1, 9);
    cells.erase(cells.begin() + 3);
    vec.erase(vec.begin() + 3);
    EXPECT_EQ(cells, vec);
    cells.resize(7, 4);
    vec.resize(7, 4);
    EXPECT_EQ(cells, vec);
    cells.resize(2);
    vec.resize(2);
    EXPECT_EQ(cells, vec);
    cells.assign(vec.begin(), vec.end());
    EXPECT_EQ(cells, vec);
    int* room = cells.OverwriteWith(5);
    for (int i = 0; i < 5; ++i) room[i] = i;
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_THROW(cells.at(5), std::out_of_range);
    EXPECT_LT(Cells({1, 2}), Cells({1, 3}));
    EXPECT_NE(Cells({1, 2}), Cells({1, 2, 0}));
}

}  // namespace
}  // namespace QXGame
