// Mission object placement: each record of the object map becomes a live
// object in the air or ground list of the world.
//
// The class of a record, its list, hit points, shots, speed, turn rate and
// height rule come from a class table indexed by kind (code mod 100).  The
// mission program uses mission_class_table(); another stage passes its own
// table (its own classes, values and heights) to the same placement.
#pragma once

#include <array>
#include <cstdint>

#include "mission/objects/entity.h"

class ObjectMap;

// The values of one placement record that the placement uses.
struct PlacementValues {
    int32_t code = 0;
    int32_t model = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t heading = 0, roll = 0, pitch = 0;
};

// Constructor arguments of an object, in Entity's order.
struct EntityArgs {
    int32_t x, y, z, heading, roll, pitch, speed, hit_points, shot_count, turn_rate;
};

enum class ObjectList : int32_t { none, air, ground };
enum class HeightRule : int32_t { record, ground_plus_20 };

struct ClassEntry {
    Entity* (*create)(const EntityArgs&) = nullptr;  // null: the kind places nothing
    ObjectList list = ObjectList::none;
    int32_t hit_points = 0;
    int32_t shot_count = 0;
    // speed = speed_base + rand() mod speed_mod (just speed_base when mod 0);
    // the turn rate likewise, drawn first.
    int32_t speed_base = 0, speed_mod = 0;
    int32_t turn_base = 0, turn_mod = 0;
    HeightRule height = HeightRule::record;
    // Kinds whose objects the same record also places, in order, at its
    // place (they keep this kind); 0 ends the list.
    int32_t also[2] = {0, 0};
};

struct ClassTable {
    std::array<ClassEntry, 100> kinds{};
    // Objectives: one for every record with a code above 100, placed or
    // not; otherwise one for every placed object of a code of 100 or more.
    bool objective_per_record = false;
};

template <class T>
Entity* create_entity(const EntityArgs& a) {
    return new T(a.x, a.y, a.z, a.heading, a.roll, a.pitch, a.speed, a.hit_points, a.shot_count, a.turn_rate);
}

// Kinds 1..11 of the mission program.
const ClassTable& mission_class_table();

// Places one record; returns its (first) object or null (unknown kind,
// list full).
Entity* place_object(CombatWorld& world, const PlacementValues& record, const ClassTable& table);
// Every record of the object map in index order 0..255 (absent ones skipped).
void place_objects(CombatWorld& world, const ObjectMap& map, const ClassTable& table = mission_class_table());
