#include "scene/audio.h"

#include "engine/base/cdaudio.h"
#include "engine/base/sound.h"

namespace scene {

int sfx_play_hall(int32_t volume, int32_t restart, ModSample* sample) {
    // sfx_play refuses a null sample and a silent machine; a kit that never
    // started has no voices to hand out.
    if (!kit_started) return -1;
    return sfx_play(volume, restart, sample);
}

int32_t cd_available = 0;
int32_t cd_play_start = 0;
int32_t cd_play_end = 0;
int32_t cd_head_position = 0;

void cd_play_track_hall(uint16_t track) {
    if (cd_available == 0) return;
    const int32_t n = track;
    cd_track_info(n);
    if ((cd_state.request_status & kCdStatusError) || (cd_state.track_control & 0xD0) == 0x40) {
        cd_available = 0;
        return;
    }
    cd_play_start = cd_state.track_start;
    if (n + 1 > cd_state.last_track) {
        cd_play_end = cd_state.leadout_sector - kHallLeadOutMargin;
    } else {
        cd_track_info(n + 1);
        cd_play_end = cd_state.track_start;
        cd_track_info(n);
    }
    cd_play_range(cd_play_start, cd_play_end);
}

int cd_position_reached() {
    cd_head_position = cd_head_location();
    return cd_head_position >= cd_play_end ? 1 : 0;
}

}  // namespace scene
