#include "gauge_frame.h"

#include "platform_library.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using platform::SOUND_LIBRARY;

void FSAPI module_init() {}
void FSAPI module_deinit() {}

using TerminateSoundsEntry = void (*)();

// Loads the sound library, counting the reference this module now holds.
void load_sound_library() {
  GaugeFrameState.sound_library = platform::load_library(SOUND_LIBRARY);
  if (GaugeFrameState.sound_library) ++GaugeFrameState.sound_references;
}

// The library among those loaded in the process, else loaded anew.
void find_or_load_sound_library() {
  GaugeFrameState.sound_library = platform::find_library(SOUND_LIBRARY);
  if (!GaugeFrameState.sound_library) load_sound_library();
}

// Terminates the sounds and gives back one reference, but only a reference
// this module took: with several instances, or with another module holding
// the library, a release beyond our own would unload it under the holder.
void terminate_sounds() {
  find_or_load_sound_library();
  if (!GaugeFrameState.sound_library) return;
  auto terminate =
      reinterpret_cast<TerminateSoundsEntry>(platform::library_symbol(GaugeFrameState.sound_library, "TerminateSounds"));
  if (terminate) terminate();
  if (GaugeFrameState.sound_references > 0) {
    platform::release_library(GaugeFrameState.sound_library);
    --GaugeFrameState.sound_references;
    GaugeFrameState.sound_library = platform::find_library(SOUND_LIBRARY);
  }
}

}  // namespace

GAUGESLINKAGE Linkage = {GAUGE_MODULE_ID, module_init, module_deinit, 0, 0, GAUGE_LINK_VERSION,
                         {&frame_gauge_header, nullptr}};

GAUGESIMPORT ImportTable = {{PANELS_IMPORT_ID, nullptr}, {0, nullptr}};

FRAME_STATE GaugeFrameState = {FRAME_STATE_VERSION, 0, 0, nullptr, nullptr, 0};

namespace frame {

void serve(const GaugeHooks& hooks, SINT32 service_id) {
  GaugeFrameState.globals = hooks.globals.data();
  GaugeFrameState.global_count = static_cast<UINT32>(hooks.globals.size());
  switch (service_id) {
    case PANEL_SERVICE_PRE_INSTALL:
      if (hooks.pre_install) hooks.pre_install();
      break;
    case PANEL_SERVICE_PRE_INITIALIZE:
      if (!GaugeFrameState.sound_library) load_sound_library();
      break;
    case PANEL_SERVICE_PRE_UPDATE:
      find_or_load_sound_library();
      for (MODULE_VAR& binding : hooks.globals) panels()->lookup_var(&binding);
      break;
    case PANEL_SERVICE_PRE_DRAW:
      if (GaugeFrameState.first_draw_flag == 0) {
        GaugeFrameState.first_draw_flag = 1;
        if (hooks.first_draw) hooks.first_draw();
      }
      break;
    case PANEL_SERVICE_PRE_KILL:
      terminate_sounds();
      if (hooks.pre_kill) hooks.pre_kill();
      break;
    default:
      break;
  }
}

}  // namespace frame

#if defined(_WIN32)
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
