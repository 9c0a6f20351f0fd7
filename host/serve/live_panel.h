// A panel at work in real time for the pages that watch it: its cycles at
// the panel rate on a thread of their own, the pictures of the gauges that
// changed, and the mouse, script and token requests of the pages, each
// carried out on the panel's thread between two cycles.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cockpit.h"
#include "panel_document.h"
#include "panel_picture.h"
#include "render.h"
#include "requests.h"
#include "webp_encoder.h"

namespace serve {

// The key events a page lists: the newest this many.
inline constexpr std::size_t RECENT_EVENTS = 64;
// The key events each gauge's document lists in the panel's state: its
// newest this many, so that a panel left running for hours keeps answering
// /state in a few kilobytes.
inline constexpr std::size_t KEPT_SENT_EVENTS = 256;
// A page that has not asked for pictures this long is gone: no pictures
// are drawn for it and a button it held is let go.
inline constexpr std::chrono::milliseconds PAGE_GONE_AFTER{2000};
// How often the watched module and panel files are looked at.
inline constexpr std::chrono::milliseconds WATCH_PERIOD{300};
// The changes of each gauge's picture kept for pages a little behind: those
// of the newest this many frames.
inline constexpr long KEPT_CHANGE_FRAMES = 9;
// A page at most this many frames behind (held up for a moment) is sent
// them one an answer, and asks for the next at once: it shows every frame
// and is back at the newest within a cycle or two. Further behind, it is
// sent what changed in all of them in one answer.
inline constexpr long FRAMES_SENT_IN_TURN = 2;

class LivePanel {
 public:
  // `sharpness`: the least picture pixels per panel pixel the pictures are
  // drawn at; a page zoomed in, or on a screen of finer pixels, asks for more.
  LivePanel(const panel::PanelFile& file, const std::string& gauges_dir, std::optional<panel::FlightScript> script,
            double sharpness = 1, std::size_t kept_sent_events = KEPT_SENT_EVENTS);
  ~LivePanel();
  LivePanel(const LivePanel&) = delete;
  LivePanel& operator=(const LivePanel&) = delete;

  // The panel's thread: cycles at the panel rate until stop().
  void run();
  void stop();
  // Why the panel's thread ended by itself, if it did.
  std::optional<std::string> failure() const;

  // The gauges that lie wholly outside their windows.
  std::vector<panel::Warning> placement_warnings() const { return host::placement_warnings(cockpit_, places_); }

  // Watches the panel file and the module files of its gauges from the
  // panel's thread: a module rebuilt in the folder is taken in at the same
  // lines and a changed panel file laid out again, the aircraft going on;
  // one that cannot be taken in leaves the panel running as it was and its
  // reason in the frames' and /live's "reload_problem". From the panel's
  // next cycle on.
  void watch_files() { watch_asked_ = true; }

  // The windows, each gauge's box, tooltip and areas, and the number of this
  // layout (the frames' "layout").
  std::string layout() const {
    std::lock_guard lock(mutex_);
    return layout_;
  }

  // What changed of every gauge's picture after frame `since`, once a frame
  // after it is there (or `wait` has passed), up to the newest frame or, for
  // a page FRAMES_SENT_IN_TURN frames behind at most, the next one alone: a
  // little-endian 32-bit length, a JSON header of that length (its `frame`:
  // the frame the pictures bring the page to), then the pictures one after
  // the other, each the box of a gauge's picture that changed in one frame,
  // in the order of their frames. A gauge whose changes since then are no
  // longer all kept (a page that joins, or fell behind) is sent its whole
  // picture.
  std::string frames_since(long since, std::chrono::milliseconds wait);
  // A page asking for frames: its name for itself (none: a page that gives
  // none) and the sharpness it wants. The pictures are drawn at the finest
  // any page watching wants; a page that holds a gauge's button and has not
  // asked for 2 s lets go of it.
  void page_watching(const std::optional<std::string>& page, std::optional<double> sharpness);

  // The requests of the pages; each throws BadRequest and changes nothing
  // when it is wrong.
  Json mouse(const Json& request);
  Json control(const Json& request);
  Json set_token(const Json& request);
  // {"window": "Window01", "visible": true}: the window shown or hidden;
  // a hidden window's gauges run on, but the mouse does not reach them.
  Json show_window(const Json& request);
  // POST /layout: a gauge moved or resized, added or removed; the frames'
  // layout number is raised, for the pages to read the layout again.
  Json edit_layout(const Json& request);
  // POST /save: the panel file rewritten, only the lines of the gauges
  // edited, added or removed changed, through a temporary beside it.
  Json save();
  // GET /modules: the names of the modules in the gauges folder, for a
  // page to add a gauge of one.
  Json modules() const;
  Json live();
  std::string state();
  // The picture (WebP) of the window's paint and bitmap, at the pages'
  // sharpness, under "day" or "night" lighting.
  // `sharpness`: by default the least the pictures are drawn at.
  std::string window_picture(const std::string& index, const std::string& lighting,
                             std::optional<double> sharpness = std::nullopt) const;

 private:
  // A box of a gauge's picture that changed in a frame, laid over the
  // picture as the gauge's change before it left it, and the size of the
  // whole picture, which a change of size covers whole.
  struct Change {
    long frame;
    host::PixelBox box;
    int width, height;
    std::shared_ptr<const std::string> webp;
  };
  // What the pages are sent of one gauge's pictures.
  struct GaugePictures {
    std::shared_ptr<const host::Image> image;  // the newest drawn
    long frame = -1;                           // the frame it was drawn in
    // The newest changes, oldest first: a page that has every frame from
    // `changes_from` on has the picture the oldest is laid over; a page
    // further behind is sent the whole picture.
    std::deque<Change> changes;
    long changes_from = 0;
    std::shared_ptr<const std::string> whole;  // `image` as WebP, once a page asked for it
  };
  // A gauge drawn anew in a frame.
  struct Drawn {
    std::size_t gauge;
    std::shared_ptr<const host::Image> image;
    std::optional<Change> change;  // none: drawn as it was
  };
  struct Held {
    std::size_t gauge;
    int x, y;  // gauge pixels
    bool repeats;
    int cycles = 0;
    std::optional<std::string> page;  // the page that pressed, when it said
  };
  struct PageSeen {
    std::chrono::steady_clock::time_point at;
    double sharpness;
  };
  struct SentEvent {
    double time;
    std::string gauge;
    host::KeyEvent event;
  };

  // Runs `task` on the panel's thread and hands back what it returns or throws.
  Json on_panel_thread(std::function<Json()> task);
  // Runs the oldest task waiting, the lock let go meanwhile.
  void run_task(std::unique_lock<std::mutex>& lock);
  void tick();
  void take_sent_events();
  std::vector<Drawn> draw_changed();
  bool watched() const;
  bool window_visible(const std::string& section) const;
  Target aimed_at(const MouseRequest& request, std::optional<std::size_t> held) const;
  std::string build_layout() const;
  // The gauges' boxes in the picture, as their lines place them now.
  void place_gauges();
  // The index of the gauge a request names; BadRequest 404 when none.
  std::size_t gauge_named(const std::string& name) const;
  Json add_gauge(const LayoutRequest& request);
  // The file's line, removed since it was read or saved, that a gauge added
  // to the window under that name, of that module, puts back.
  std::optional<panel::GaugeLine> removed_line(const std::string& section, const panel::GaugeLine& added) const;
  Json remove_gauge(std::size_t index);
  // After a change of the gauges' lines: their `places` and the boxes made
  // anew, the layout number raised, and what the pages read (the layout,
  // the frames' header, and the pictures by gauge as `regauge` shifts them)
  // changed at once.
  void publish_layout(host::PanelPlaces places, const std::function<void(std::vector<GaugePictures>&)>& regauge = {});
  // The places of the gauges as their lines now lay them out; BadRequest 422
  // when they cannot be (a gauge larger than its window).
  host::PanelPlaces laid_out_places() const;
  void let_go_held();
  // A look at the watched files, every WATCH_PERIOD.
  void look_at_files();
  void take_in_module(const std::string& module);
  void take_in_panel_file();
  // Why the file was not taken in, until it is; the pages see it at once.
  void set_reload_problem(const std::string& file, const std::string& problem);
  // Every file's reason in one line, or null.
  Json reload_problem() const;

  // A watched file as last seen; a change is acted on once the file has
  // stood still for one look, so that a build still writing it is let be.
  struct FileSeen {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool changed = false;
  };
  static std::optional<FileSeen> seen_now(const std::filesystem::path& path);
  // The file's bytes as they stand, or "" when it cannot be read.
  static std::string file_text(const std::string& path);
  // Whether the file changed since `seen` and has now stood still.
  static bool ready_again(const std::filesystem::path& path, FileSeen& seen);
  // The sharpness the pages watching want, and the button held by a page
  // gone let go.
  void follow_pages();
  Json summary() const;

  panel::Cockpit cockpit_;
  // The windows' and gauges' places in the panel's picture.
  host::PanelPlaces places_;
  std::vector<GaugeSpot> spots_;
  std::string gauges_dir_;
  double sharpness_;
  double drawn_sharpness_;  // the finest the pages watching want; panel thread only
  std::size_t kept_sent_events_;
  std::map<const host::GaugeModule*, std::unique_ptr<host::Renderer>> renderers_;
  std::string layout_;

  // Panel thread only.
  bool playing_;
  bool step_pending_ = false;
  host::Lighting lighting_ = host::Lighting::day;
  double panel_light_ = host::FULL_PANEL_LIGHT;  // the instrument lights' dimmer, at night
  std::optional<Held> held_;
  std::map<std::string, bool> window_shown_;  // by section
  std::string file_text_;                     // the panel file as read or last saved
  std::vector<bool> edited_;                  // each gauge's line, changed since
  std::set<int> removed_lines_;               // the file's gauge lines removed since
  bool watching_ = false;                     // the files as the watch began have been seen
  std::chrono::steady_clock::time_point next_look_{};
  FileSeen panel_file_seen_;
  std::map<std::string, FileSeen> modules_seen_;        // by module name, lower case
  std::map<std::string, std::string> reload_problems_;  // by file name
  long layout_version_ = 0;                   // raised at each change of the layout, for the pages to read /panel again
  std::vector<std::size_t> sent_seen_;
  std::deque<SentEvent> recent_events_;
  // What each gauge's latest picture shows, and in which light.
  struct Shown {
    bool drawn = false;
    host::Lighting lighting = host::Lighting::day;
    double panel_light = host::FULL_PANEL_LIGHT;
    std::vector<host::ElementState> elements;
  };
  std::vector<Shown> shown_;

  // Shared with the request threads.
  mutable std::mutex mutex_;
  std::condition_variable wake_panel_;
  std::condition_variable frame_ready_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::atomic<bool> watch_asked_{false};
  std::optional<std::string> failure_;
  long frame_ = 0;
  std::vector<GaugePictures> pictures_;
  Json status_;  // the summary as of the latest frame
  std::chrono::steady_clock::time_point last_watch_{};
  std::map<std::string, PageSeen> pages_;  // by the name each gave itself; "" for those that gave none
};

}  // namespace serve
