// Sound start-up from c:\vosk.cfg, WAV effects and the kit's voices.
//
// Every routine that makes sound tests sound_on first, so a program without
// sound runs the same code silently.
#pragma once

#include <cstdint>

#include "engine/base/install_config.h"  // the file sound starts from

// A sound effect ready for the kit: one block, the samples straight behind
// the fields.  The kit reads period, volume, length and data in this order.
struct ModSample {
    uint16_t period;  // 3579364 / sample rate
    uint16_t volume;  // 0..64
    uint32_t length;  // bytes of data
    int8_t* data;     // signed 8-bit samples, just behind this record
};

extern int32_t sound_on;
extern int32_t voice_count;  // 6: voices 0 .. voice_count-4 are effect voices
extern int32_t kit_started;

// -1 without c:\vosk.cfg, else 1 when it names a card, 0 when not.
int sound_config_present();
// With sound_on: starts the kit by card type and the 70 Hz timer service.
void sound_config_apply();
void sound_config_apply(int voices);
// With sound_on: stops every voice, the kit, and removes the timer service.
void sfx_stop_all();

// A new sample from the WAV file (44-byte header) or the open archive's
// member of that name; null when it cannot be read.
ModSample* sample_load(const char* name);
void sample_free(ModSample* sample);
// Frees a sample after stopping every voice still playing it, so no voice
// ever reads a released sample.  Null is fine.
void sample_free_safely(ModSample* sample);

// Plays on the first free effect voice; the voice, or -1 (also when sound
// is off or the sample is null).  An effect never cuts another one off.
int sfx_play(int32_t level, int32_t loop, ModSample* sample);
int sfx_free_voice();
void voice_play(int voice, int32_t level, int32_t loop, ModSample* sample);
void voice_stop(int voice);
// 1 when the voice is idle.  A defined point (it costs machine time like a
// key poll), so a loop waiting for a voice ends.
int voice_is_free(int voice);
void voices_stop_all();
void sfx_stop_effects();
void timer_null_callback();
