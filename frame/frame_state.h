// The frame's module-wide bookkeeping, exported by every module so that a
// test host can watch it; the panel itself never reads it. A host reads it
// through this header alone, without the module template.
#pragma once

#include "host_panel.h"

struct FRAME_STATE {
  UINT32 first_draw_flag;       // set at the first pre-draw, never cleared
  SINT32 sound_references;      // references to the sound library this module took and holds
  void* sound_library;          // the sound library handle, null when missing
  MODULE_VAR* globals;          // the module's global bindings in declared order; null until the first service call
  UINT32 global_count;
};

// The name under which a module exports its FRAME_STATE.
#define GAUGE_FRAME_STATE_SYMBOL "GaugeFrameState"
