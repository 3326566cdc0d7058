// The scene library: everything the hall, the shooting stages and the
// installer take from it.
#pragma once

#include "scene/audio.h"
#include "scene/draw.h"
#include "scene/picture.h"
#include "scene/raster.h"
#include "scene/render.h"
#include "scene/store.h"
#include "scene/target.h"
#include "scene/text.h"
#include "scene/trig.h"
