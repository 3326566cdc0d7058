// Rooms that do nothing yet: each returns at once, leaving the hall picture
// and palette as they are.
#include "hall/rooms.h"

int32_t data_room_run() { return 0; }
void briefing_room_run(int32_t) {}
void tech_room_run() {}
