/*
 * Turns placement records into live objects: the last two digits of a code pick a class entry,
 * whose values build the object and choose the world list that receives it. place_objects hands
 * the map's records one by one to place_object, which calls place_one for the record's own kind
 * and again for extra kinds named in its entry. Each list fills from the front, its count being
 * the next free index. Speed and turn rate may come from random numbers, so the order of placement
 * affects them.
 */
#include "mission/objects/placement.h"

#include <cstddef>

#include "mission/objects/enemies.h"
#include "engine/render/terrain.h"
#include "mission/objects/glue.h"

namespace {

ClassTable make_mission_table() {
    ClassTable t;
    // The initialiser stops at height, so also keeps its zeros and these kinds place one object
    // per record.
    auto set = [&t](int kind, Entity* (*create)(const EntityArgs&), ObjectList list, int32_t hp, int32_t shots,
                    int32_t speed_base, int32_t speed_mod, int32_t turn_base, int32_t turn_mod, HeightRule height) {
        t.kinds[std::size_t(kind)] =
            ClassEntry{create, list, hp, shots, speed_base, speed_mod, turn_base, turn_mod, height};
    };
    using O = ObjectList;
    using H = HeightRule;
    set(1, create_entity<Fighter>, O::air, 3, 3, 10, 20, 2, 4, H::record);
    set(2, create_entity<FlakMover>, O::ground, 3, 10, 0, 0, 4, 0, H::record);
    set(3, create_entity<Interceptor>, O::air, 3, 3, 15, 10, 2, 4, H::record);
    set(4, create_entity<GroundChaser>, O::ground, 5, 1, 0, 0, 2, 0, H::ground_plus_20);
    set(5, create_entity<LowFlyer>, O::ground, 3, 3, 5, 20, 2, 4, H::ground_plus_20);
    set(6, create_entity<Landmark>, O::ground, 100, 1, 0, 0, 0, 0, H::ground_plus_20);
    set(7, create_entity<Structure>, O::ground, 100, 1, 0, 0, 0, 0, H::ground_plus_20);
    set(8, create_entity<SteadyFlyer>, O::air, 3, 1, 0, 0, 2, 0, H::record);
    set(9, create_entity<Structure>, O::ground, 3, 1, 0, 0, 0, 0, H::ground_plus_20);
    set(10, create_entity<Structure>, O::ground, 100, 1, 0, 0, 0, 0, H::record);
    set(11, create_entity<Structure>, O::ground, 3, 1, 0, 0, 0, 0, H::record);
    return t;
}

// For a non-negative random value, base 10 and mod 20 give 10..29. A mod of 0 takes no number from
// the random sequence.
int32_t draw(int32_t base, int32_t mod) { return mod > 0 ? combat::random() % mod + base : base; }

}  // namespace

const ClassTable& mission_class_table() {
    static const ClassTable table = make_mission_table();
    return table;
}

namespace {

Entity* place_one(CombatWorld& world, const PlacementValues& r, int32_t kind, const ClassEntry& c,
                  const ClassTable& table) {
    if (!c.create || c.list == ObjectList::none) return nullptr;
    const bool air = c.list == ObjectList::air;
    int32_t& count = air ? world.air_count : world.ground_count;
    Entity** list = air ? world.air_objects : world.ground_objects;
    // Checked before the draws and the allocation, so a full list uses no random numbers and
    // creates nothing.
    if (count >= CombatWorld::kListMax) return nullptr;
    const int32_t turn = draw(c.turn_base, c.turn_mod);
    const int32_t speed = draw(c.speed_base, c.speed_mod);
    Entity* e =
        c.create(EntityArgs{r.x, r.y, r.z, r.heading, r.roll, r.pitch, speed, c.hit_points, c.shot_count, turn});
    list[count] = e;
    e->model_index = r.model;
    e->world = &world;
    e->is_target = r.code / 100;
    e->kind = kind;
    // Replaces the z given to the constructor; a ground level of -5 puts the object at 15.
    if (c.height == HeightRule::ground_plus_20) e->position.z = world.ground_level(r.x, r.y) + 20;
    // Reached only once the object exists, so in this mode a record refused by a full list adds no
    // target.
    if (!table.objective_per_record && r.code >= 100) world.targets_left += 1;
    count += 1;
    return e;
}

}  // namespace

Entity* place_object(CombatWorld& world, const PlacementValues& r, const ClassTable& table) {
    // Code 203 gives kind 3 here and is_target 2 in place_one.
    const int32_t kind = r.code % 100;
    // Counted before the kind is checked, so code 200 adds a target although its kind 0 is
    // rejected on the next line.
    if (table.objective_per_record && r.code > 100) world.targets_left += 1;
    if (kind < 1 || kind >= int32_t(table.kinds.size())) return nullptr;
    const ClassEntry& c = table.kinds[std::size_t(kind)];
    Entity* first = place_one(world, r, kind, c, table);
    // Extra kinds are tried even when the first object was not placed. Without
    // objective_per_record, each extra object of a code of 100 or more adds its own target.
    for (int32_t more : c.also)
        if (more > 0 && more < int32_t(table.kinds.size()))
            place_one(world, r, kind, table.kinds[std::size_t(more)], table);
    return first;
}

void place_objects(CombatWorld& world, const ObjectMap& map, const ClassTable& table) {
    for (int i = 0; i < kPlacementMax; ++i) {
        const PlacementRecord* r = map.records[i];
        if (!r) continue;
        PlacementValues v;
        v.code = r->code;
        v.model = r->model;
        v.x = r->position.x;
        v.y = r->position.y;
        v.z = r->position.z;
        v.heading = r->angles.x;
        v.roll = r->angles.y;
        v.pitch = r->angles.z;
        place_object(world, v, table);
    }
}
