// The frame's module-wide bookkeeping, exported by every module so that a
// test host can watch it; the panel itself never reads it. A host reads it
// through this header alone, without the module template.
#pragma once

#include "host_panel.h"

// Every field is ours (no panel knows this record); the frame writes each
// field and a host only reads them.
struct FRAME_STATE {
  UINT32 first_draw_flag;   // frame [first pre-draw]: set to 1, never cleared
  SINT32 sound_references;  // frame [pre-initialize, pre-update, pre-kill]: references to the sound library it holds
  void* sound_library;      // frame [same]: the sound library handle, null when missing
  MODULE_VAR* globals;      // frame [every service call]: the global bindings in declared order, null before
  UINT32 global_count;      // frame [every service call]: how many
};

// The name under which a module exports its FRAME_STATE.
#define GAUGE_FRAME_STATE_SYMBOL "GaugeFrameState"
