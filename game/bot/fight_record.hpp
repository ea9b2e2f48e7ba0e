#pragma once
// One block fight as the bot lived it: from the moment its trigger closed behind the
// warrior to the moment the spawner was done (end < 0 while it goes on).
#include <string>

namespace gatefall {

struct FightRecord {
    std::string name;   // the spawner's object
    std::string where;  // its block, "i,j", or its position when the level has no maze
    bool boss = false;
    int map = 0;        // the map being played, 0 when no map was chosen
    double start = 0;   // game time
    double end = -1;

    double seconds() const { return end < 0 ? -1 : end - start; }
};

}  // namespace gatefall
