// The rooms the hall screen runs on Space.  Each is entered with the hall
// picture in the work buffer and the back buffer and the hall palette in
// the target palette and on the DAC, and leaves them so again.
#pragma once

#include <cstdint>

// DATA ROOM (save slots): 1 when a saved game was loaded (the hall then goes
// back to the mission map), else 0.
int32_t data_room_run();
// BRIEFING ROOM for the mission chosen on the map (0..6; others return at
// once).  The hall counts the mission as briefed afterwards.
void briefing_room_run(int32_t mission);
// TECHNICAL ROOM (loadout): edits the equipment of `progress`.
void tech_room_run();
