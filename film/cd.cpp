/*
 * Plays CD music for the films: the drive search sets three flags, and cd_keep_playing installs
 * cd_play_track_film as the player before it asks for the track.
 */
#include "film/cd.h"

#include "engine/base/cdaudio.h"
#include "scene/audio.h"

namespace film {

int32_t cd_drive_found = 0;

int film_cd_init() {
    cd_drive_found = cd_init() ? 1 : 0;
    scene::cd_available = cd_drive_found;
    cd_present = cd_drive_found;
    return cd_drive_found;
}

void cd_play_track_film(uint16_t track) { scene::cd_play_track_hall(track); }

void cd_keep_playing(int32_t track) {
    if (!cd_drive_found) return;
    cd_music_player = cd_play_track_film;
    cd_keep_music(track);
}

int cd_track_finished() { return scene::cd_position_reached(); }

}  // namespace film
