// The film players' CD audio: one track played to the start of the next,
// restarted only when the drive has stopped.
#pragma once

#include <cstdint>

namespace film {

// 1 when cd_init found a drive at the program's start (set by the main).
// The CD flag proper, cleared for good on a drive error or a data track, is
// the scene library's cd_available.
extern int32_t cd_drive_found;

// Sets both flags from cd_init; the result.
int film_cd_init();
// The track from its start to the next track's (the disc's last track to
// 150 sectors before the lead-out).
void cd_play_track_film(uint16_t track);
// A new track is started at volume 254 on all four outputs; the current one
// again only when the drive has stopped.  Nothing without a drive.
void cd_keep_playing(int32_t track);
// 1 when the head has reached the end of the range last started.
int cd_track_finished();

}  // namespace film
