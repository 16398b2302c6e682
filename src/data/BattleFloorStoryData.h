// One line of a boss-floor story: the speaking card (its picture is shown), its name and the line.
#pragma once

#include <string>

class BattleFloorStoryData final {
public:
    BattleFloorStoryData(int cardIndex, std::string speakerName, std::string lineText)
        : index(cardIndex), name(std::move(speakerName)), txt(std::move(lineText)) {}

    [[nodiscard]] int getCardIndex() const { return index; }
    [[nodiscard]] const std::string& getName() const { return name; }
    [[nodiscard]] const std::string& getTxt() const { return txt; }

private:
    int index;
    std::string name;
    std::string txt;
};
