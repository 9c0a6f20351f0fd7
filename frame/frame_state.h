// The frame's module-wide bookkeeping, exported by every module so that a
// test host can watch it; the panel itself never reads it. A host reads it
// through this header alone, without the module template.
//
// Two things here go beyond what a gauge module otherwise is, both kept for
// the tests:
// - Each module exports GaugeFrameState beside Linkage and ImportTable, the
//   only exports a panel looks for. Without it a test could tell the sound
//   library's references, the first-draw flag and the global bindings only
//   from their effects; with it the probe document shows them and the tests
//   check them directly. A panel that does not know the name passes it by.
// - The native frame reads one variable of its environment, the file that
//   stands for "GaugeSound" (platform::SOUND_LIBRARY_VARIABLE), where a gauge
//   otherwise reads nothing from its surroundings: natively there is no
//   simulator folder to put the library in, and the tests give each run its
//   stand-in, or a file that is missing, this way. The Windows frame reads
//   no variable; there gauge-host sets the process's DLL folder.
#pragma once

#include "host_panel.h"

// The layout of FRAME_STATE; raised whenever a field is added, removed or
// moved, so that a host refuses a module built with another frame rather than
// misreading it. Counted from 0x100, above anything the record's first word
// held before it carried a version (the first-draw flag, 0 or 1).
constexpr UINT32 FRAME_STATE_VERSION = 0x100;

// Every field is ours (no panel knows this record); the frame writes each
// field and a host only reads them.
struct FRAME_STATE {
  UINT32 version;           // frame [load]: FRAME_STATE_VERSION; a host checks it [load]
  UINT32 first_draw_flag;   // frame [first pre-draw]: set to 1, never cleared
  SINT32 sound_references;  // frame [pre-initialize, pre-update, pre-kill]: references to the sound library it holds
  void* sound_library;      // frame [same]: the sound library handle, null when missing
  MODULE_VAR* globals;      // frame [every service call]: the global bindings in declared order, null before
  UINT32 global_count;      // frame [every service call]: how many
};

static_assert(offsetof(FRAME_STATE, version) == 0, "FRAME_STATE leads with its version");

// The name under which a module exports its FRAME_STATE.
#define GAUGE_FRAME_STATE_SYMBOL "GaugeFrameState"
