// One stored record of a finished tower run: the stages cleared and the three deck cards.
#pragma once

#include <array>
#include <string>
#include <vector>

class BattleRank final {
public:
    // The three indices start at -1; the given ones (at most three are used) fill the slots from the first.
    BattleRank(int stage, const std::vector<int>& cardIndices);

    [[nodiscard]] int getStage() const { return stage; }
    // The card index of a deck slot (0..2); -1 for an empty slot or a slot out of range.
    [[nodiscard]] int getBattleCardIndex(int slot) const;
    // "stage,i1&i2&i3", for example 12,5&17&-1.
    [[nodiscard]] std::string toString() const;

private:
    int stage;
    std::array<int, 3> cardIndices{-1, -1, -1};
};
