// The hall's effect start and CD track play.
#pragma once

#include <cstdint>

struct ModSample;

namespace scene {

// Starts the sample on the first free effect voice (at volume 64 whatever
// the volume) when sound is on and the kit runs; the voice, or -1 when no
// voice is free, sound is off, the kit never started or the sample is null.
int sfx_play_hall(int32_t volume, int32_t restart, ModSample* sample);

// CD state beside the base library's: cd_available is set by the hall's
// start-up and cleared here when a track query fails or names a data track.
extern int32_t cd_available;
extern int32_t cd_play_start;
extern int32_t cd_play_end;
extern int32_t cd_head_position;
// Sectors the disc's last track stops short of the lead-out.
constexpr int32_t kHallLeadOutMargin = 150;

// Plays one audio track to its end (the last track up to the lead-out less
// 150 sectors).  The hall puts it in cd_music_player for cd_keep_music.
void cd_play_track_hall(uint16_t track);
// 1 when the head has reached the end of the range last started.
int cd_position_reached();

}  // namespace scene
