/*
 * Keeps a cockpit panel running on one thread and answers pages from others. The thread in run()
 * calls tick() once each cycle: it moves the cockpit on, draws the gauges that look different, and
 * publishes their pictures and the status under mutex_ with a new frame number. frames_since()
 * waits for such a frame and packs what a page lacks, on the page's own thread. Requests that act
 * on the cockpit go through on_panel_thread(), which queues them for run() to do between ticks; so
 * the cockpit, the held button and the lighting need no lock, but these requests are answered only
 * while run() is going.
 */
#include "live_panel.h"

#include <webp/encode.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <future>
#include <new>

#include "fonts.h"
#include "host_error.h"
#include "panel_document.h"
#include "panel_text.h"
#include "probe_document.h"
#include "webp_encoder.h"

namespace serve {

namespace {

using Clock = std::chrono::steady_clock;

// The period between cycles in the clock's own ticks; a rate of 20 a second, say, would give 50
// ms.
constexpr auto CYCLE = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / model::PANEL_RATE));
// Beyond this lag run() gives up the missed cycles instead of making them up.
constexpr auto FALLEN_BEHIND = std::chrono::milliseconds(500);
// The longest side a WebP picture holds.
constexpr int LARGEST_PICTURE_SIDE = WEBP_MAX_DIMENSION;

// The masks keep each channel to two digits even if its type is signed, so the text is always
// seven characters and the closing null: 255, 128, 0 gives #ff8000.
std::string hex_colour(host::Paint colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r & 0xFF, colour.g & 0xFF, colour.b & 0xFF);
  return text;
}

const char* lighting_name(host::Lighting lighting) { return lighting == host::Lighting::day ? "day" : "night"; }

// Processor time of all the process's threads together, not time passed; a load is the difference
// of two readings over the time between them.
double process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

LivePanel::LivePanel(const panel::PanelFile& file, const std::string& gauges_dir,
                     std::optional<panel::FlightScript> script, double sharpness, std::size_t kept_sent_events)
    : cockpit_(file, gauges_dir, std::move(script), true),
      places_(host::picture_of(cockpit_, 1).places()),
      gauges_dir_(gauges_dir),
      sharpness_(sharpness),
      drawn_sharpness_(sharpness),
      kept_sent_events_(kept_sent_events),
      playing_(true) {
  // Gauges of the same module share one renderer, and with it the bitmaps and fonts it has
  // converted.
  for (const panel::PlacedGauge& gauge : cockpit_.gauges()) {
    auto& renderer = renderers_[gauge.module];
    if (!renderer) renderer = std::make_unique<host::Renderer>(*gauge.module);
  }
  place_gauges();
  file_text_ = file_text(file.path);
  // These lists run parallel to the cockpit's gauges: one index means the same gauge in each, and
  // in spots_.
  edited_.assign(cockpit_.gauges().size(), false);
  for (const panel::Window& window : cockpit_.file().windows) window_shown_[window.section] = window.visible;
  sent_seen_.assign(cockpit_.gauges().size(), 0);
  shown_.assign(cockpit_.gauges().size(), Shown{});
  pictures_.assign(cockpit_.gauges().size(), GaugePictures{});
  // The moment 0 has its cycle before the first frame, as `panel --at 0` shows it.
  cockpit_.cycle();
  // Events sent in that first cycle are noted with its time, before any later cycle moves the
  // clock.
  take_sent_events();
  // Every gauge drawn once before serving: a panel that cannot be drawn is
  // refused at the start, not at its first frame. These are the pictures a
  // page that joins is sent first.
  for (Drawn& drawn : draw_changed()) {
    // Stored here because draw_changed() only returns what it drew; tick() does the same for later
    // frames, under the lock.
    pictures_[drawn.gauge].image = std::move(drawn.image);
    pictures_[drawn.gauge].frame = frame_;
  }
  // Built last, since both read what the steps above set up: the spots, the windows' visibility
  // and the cockpit's time after its first cycle.
  layout_ = build_layout();
  status_ = summary();
}

LivePanel::~LivePanel() {
  renderers_.clear();
  host::release_font_caches();
}

// Describes the windows and gauges as JSON text. The gauges stand in the cockpit's order, so a
// picture's "gauge" number in frames_since() is an index into this list.
std::string LivePanel::build_layout() const {
  Json layout;
  layout["number"] = layout_version_;  // the frames' "layout" as of this layout
  layout["size"] = {places_.width, places_.height};
  layout["rate"] = model::PANEL_RATE;
  layout["repeat_cycles"] = model::REPEAT_CYCLES;
  Json windows = Json::array();
  // A fraction the panel file does not give is sent as null, so the key is there either way.
  const auto fraction = [](const std::optional<panel::ScreenFraction>& xy) {
    return xy ? Json::array({xy->x, xy->y}) : Json(nullptr);
  };
  for (const auto& place : places_.windows) {
    const auto& file_windows = cockpit_.file().windows;
    // The placed window gives the box in the picture, the file's window the position and size on
    // the screen; the section name joins them. The result is used unchecked, so every placed
    // window must have its section in the file.
    const auto window = std::find_if(file_windows.begin(), file_windows.end(), [&place](const panel::Window& each) {
      return each.section == place.window.section;
    });
    // The windows stand side by side in the panel's picture, each from the top edge, hence y 0.
    windows.push_back({{"section", place.window.section},
                       {"box", {place.x, 0, place.window.width, place.window.height}},
                       {"day", hex_colour(host::window_colour(place.window, host::Lighting::day))},
                       {"night", hex_colour(host::window_colour(place.window, host::Lighting::night))},
                       {"bitmap", place.window.bitmap != nullptr},
                       {"visible", window_visible(place.window.section)},
                       {"screen_position", fraction(window->screen_position)},
                       {"screen_size", fraction(window->screen_size)}});
  }
  layout["windows"] = windows;
  Json gauges = Json::array();
  for (std::size_t i = 0; i < cockpit_.gauges().size(); ++i) {
    const panel::PlacedGauge& gauge = cockpit_.gauges()[i];
    const GaugeSpot& spot = spots_[i];
    Json areas = Json::array();
    for (const MOUSERECT* rect : gauge.module->mouse_rects()) {
      // Only child entries are listed as mouse areas; the list's other kinds of entry are passed
      // over.
      if (rect->rect_type != MOUSE_RECT_CHILD) continue;
      const PIXBOX& box = rect->relative_box;
      areas.push_back({{"box", {box.x, box.y, box.width, box.height}},
                       {"cursor", static_cast<int>(rect->cursor)},
                       {"flags", rect->mouse_flags}});
    }
    const char* tooltip = gauge.module->tooltip();
    gauges.push_back({{"name", spot.name},
                      {"window", gauge.window},
                      {"module", gauge.module->name()},
                      {"line", gauge.line.line},
                      {"line_name", gauge.line.name},
                      {"module_line", gauge.line.module + "!" + gauge.line.gauge},
                      // The line's own numbers, in its window's coordinates;
                      // no width: the gauge's own size.
                      {"place",
                       {{"x", gauge.line.x},
                        {"y", gauge.line.y},
                        {"width", gauge.line.width ? Json(*gauge.line.width) : Json(nullptr)},
                        {"height", gauge.line.height ? Json(*gauge.line.height) : Json(nullptr)}}},
                      {"box", {spot.x, spot.y, spot.width, spot.height}},
                      {"native", {spot.native_width, spot.native_height}},
                      {"tooltip", tooltip ? Json(host::panel_text_as_utf8(tooltip)) : Json(nullptr)},
                      {"areas", areas}});
  }
  layout["gauges"] = gauges;
  return layout.dump();
}

// Takes its arguments as text from the request and answers on the caller's thread. Without a
// sharpness the panel's own is used, not the one pages have raised the gauges to.
std::string LivePanel::window_picture(const std::string& index, const std::string& lighting,
                                      std::optional<double> sharpness) const {
  const auto& windows = places_.windows;
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), number);
  // The number must fill the whole text: "2x" parses as 2 but stops before the x, "-1" is refused
  // because the type is unsigned, and "3" is one too many on a panel of three windows.
  if (index.empty() || error != std::errc() || end != index.data() + index.size() || number >= windows.size())
    throw BadRequest{404, "no window " + index + " on the panel"};
  // Checked first because the choice below takes anything but "day" as night.
  if (lighting != "day" && lighting != "night")
    throw BadRequest{400, "lighting: '" + lighting + "' is not day or night"};
  return host::webp_picture(host::window_picture(windows[number].window, sharpness.value_or(sharpness_),
                                                 lighting == "day" ? host::Lighting::day : host::Lighting::night));
}

// Null when all is well, else one line: problems "a" and "b" give "a; b".
Json LivePanel::reload_problem() const {
  if (reload_problems_.empty()) return nullptr;
  std::string line;
  for (const auto& [file, problem] : reload_problems_) line += (line.empty() ? "" : "; ") + problem;
  return line;
}

// The status every frame carries. It reads the panel's state without a lock, so once run() is
// going it is called on the panel thread; pages get the copy tick() leaves in status_.
Json LivePanel::summary() const {
  const auto& script = cockpit_.script();
  return {{"time", cockpit_.time()},
          {"cycles", cockpit_.cycles()},
          {"end", script ? Json(script->end) : Json(nullptr)},
          {"playing", playing_},
          {"layout", layout_version_},
          {"lighting", lighting_name(lighting_)},
          {"panel_light", panel_light_},
          {"reload_problem", reload_problem()}};
}

// The panel thread's loop. The lock is held while tasks_ and stopping_ are looked at and let go
// while a task or a tick runs. Tasks left at the end are still run, since a request's thread is
// waiting for each of them; none can join by then, as on_panel_thread() refuses once stopping_ is
// set.
void LivePanel::run() {
  auto next = Clock::now();
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Waiting requests go before a cycle that is due, so a click takes effect in the very next
    // frame.
    if (!tasks_.empty()) {
      run_task(lock);
      continue;
    }
    const auto now = Clock::now();
    if (now >= next) {
      // tick() locks mutex_ itself, at several places, and would wait for ever if it were still
      // held here.
      lock.unlock();
      std::optional<std::string> failed;
      try {
        tick();
      } catch (const std::exception& e) {
        failed = host::failure_text(e);
      }
      lock.lock();
      if (failed) {
        // A gauge the panel cannot go on with (a module that handed it a
        // record outside itself) ends the panel, and with it the server.
        failure_ = std::move(failed);
        // Also ends the wait of the pages in frames_since(), which would otherwise sit out their
        // time.
        stopping_ = true;
        frame_ready_.notify_all();
        break;
      }
      // Counted from when the cycle was due, not from when it ended, so delays do not add up:
      // after a cycle 10 ms late the next wait is 10 ms shorter.
      next += CYCLE;
      // A late cycle is made up at once; fallen far behind (a machine that
      // stopped the program), the beat is taken up from now.
      if (Clock::now() - next > FALLEN_BEHIND) next = Clock::now() + CYCLE;
      continue;
    }
    // Sleeps until the next cycle is due, or until a new task or stop() wakes it; the loop then
    // looks at everything afresh, so a wake for nothing does no harm.
    wake_panel_.wait_until(lock, next);
  }
  while (!tasks_.empty()) run_task(lock);
}

// Called with the lock held and a task waiting; returns with the lock held again. The task is
// taken off the queue first and run unlocked, as other threads may add to the queue meanwhile and
// tasks such as live() take the lock themselves.
void LivePanel::run_task(std::unique_lock<std::mutex>& lock) {
  auto task = std::move(tasks_.front());
  tasks_.pop_front();
  lock.unlock();
  task();
  lock.lock();
}

std::optional<std::string> LivePanel::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

// The flag is set under the lock so that a thread cannot find it unset, miss the wake and then go
// to sleep.
void LivePanel::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_panel_.notify_all();
  frame_ready_.notify_all();
}

// Runs the task on the panel thread and blocks until its answer is there; what the task throws is
// thrown again here, so a BadRequest reaches the request that caused it. Never call it from the
// panel thread, which would then wait for itself.
Json LivePanel::on_panel_thread(std::function<Json()> task) {
  // Shared because a promise cannot be copied, and held by value it would make the queued lambda
  // uncopyable too.
  auto promise = std::make_shared<std::promise<Json>>();
  auto result = promise->get_future();
  {
    std::lock_guard lock(mutex_);
    // Looked at under the same lock as the push, so a task that gets in is one run() will still
    // do.
    if (stopping_) throw BadRequest{503, "the panel is stopping"};
    tasks_.push_back([promise, task = std::move(task)] {
      try {
        promise->set_value(task());
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
  }
  wake_panel_.notify_all();
  return result.get();
}

// Someone is watching when a page has asked for frames within PAGE_GONE_AFTER; frames_since() sets
// the time.
bool LivePanel::watched() const {
  std::lock_guard lock(mutex_);
  return Clock::now() - last_watch_ < PAGE_GONE_AFTER;
}

// Notes that a page is there and how sharp it wants the gauges. A wish below the panel's own
// sharpness counts as the panel's own. Requests without a page name share one entry, where the
// latest wish stands.
void LivePanel::page_watching(const std::optional<std::string>& page, std::optional<double> sharpness) {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  std::erase_if(pages_, [now](const auto& seen) { return now - seen.second.at >= PAGE_GONE_AFTER; });
  pages_[page.value_or("")] = {now, std::max(sharpness_, sharpness.value_or(sharpness_))};
}

// Draws for the most demanding page still watching: with pages at 1 and 2, every gauge is drawn at
// 2 until the second page is gone. It also lets go of a button whose page has gone; one held
// without a page name is left to tick().
void LivePanel::follow_pages() {
  double wanted = sharpness_;
  bool holder_watching = true;
  {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    for (const auto& [name, seen] : pages_)
      if (now - seen.at < PAGE_GONE_AFTER) wanted = std::max(wanted, seen.sharpness);
    if (held_ && held_->page) {
      const auto holder = pages_.find(*held_->page);
      holder_watching = holder != pages_.end() && now - holder->second.at < PAGE_GONE_AFTER;
    }
  }
  if (!holder_watching) let_go_held();
  if (wanted != drawn_sharpness_) {
    // Every gauge drawn again at the new sharpness.
    drawn_sharpness_ = wanted;
    for (Shown& shown : shown_) shown.drawn = false;
  }
}

// One beat of the panel. Files, pages and a held button come first so that the cycle already sees
// them; drawing is done without the lock, so pages fetching frames do not wait for it, and only
// the finished result is put in place under it.
void LivePanel::tick() {
  look_at_files();
  follow_pages();
  // Counts ticks since the press, paused ones too: if REPEAT_CYCLES were 3, the press would repeat
  // on the third, sixth and ninth tick.
  if (held_ && held_->repeats && ++held_->cycles % model::REPEAT_CYCLES == 0) {
    const Held held = *held_;
    cockpit_.act(cockpit_.gauges()[held.gauge], [&](host::GaugeInstance& instance) { instance.repeat(held.x, held.y); });
  }
  // A pending step lets a single cycle through while paused.
  if (playing_ || step_pending_) {
    cockpit_.cycle();
    step_pending_ = false;
  } else {
    cockpit_.refresh();
  }
  take_sent_events();
  const bool seen = watched();
  // Once no page asks for frames, a button must not stay down with nobody there to let it go.
  if (!seen && held_) {
    cockpit_.act(cockpit_.gauges()[held_->gauge], [](host::GaugeInstance& instance) { instance.release(); });
    held_.reset();
  }
  std::vector<Drawn> drawn;
  // Unwatched, the panel goes on but nothing is drawn; shown_ still tells what each gauge last
  // looked like, so the first watched tick draws whatever has changed since.
  if (seen) drawn = draw_changed();
  const Json status = summary();
  {
    std::lock_guard lock(mutex_);
    // Goes up on every tick, even with no picture changed, so that waiting pages get the new
    // status.
    ++frame_;
    for (Drawn& each : drawn) {
      GaugePictures& pictures = pictures_[each.gauge];
      // Drawn again but with the same pixels: the old picture, its frame number and its encoded
      // copy all still hold.
      if (!each.change) continue;
      pictures.image = std::move(each.image);
      pictures.frame = frame_;
      // The encoded copy was of the former image; frames_since() makes a new one when a page needs
      // it.
      pictures.whole.reset();
      each.change->frame = frame_;
      pictures.changes.push_back(std::move(*each.change));
    }
    // Drops old changes and remembers up to where they are gone. If 100 frames are kept, frame 250
    // drops a change of frame 150 and sets changes_from to 150: a page that has frame 150 can
    // still be brought up by changes, one at 149 needs the whole picture.
    for (GaugePictures& pictures : pictures_)
      while (!pictures.changes.empty() && pictures.changes.front().frame <= frame_ - KEPT_CHANGE_FRAMES) {
        pictures.changes_from = pictures.changes.front().frame;
        pictures.changes.pop_front();
      }
    status_ = status;
  }
  frame_ready_.notify_all();
}

// Draws the gauges whose look may have changed and encodes only the box of pixels that did. It
// updates shown_ but not pictures_, which the caller fills.
std::vector<LivePanel::Drawn> LivePanel::draw_changed() {
  std::vector<Drawn> drawn;
  for (std::size_t i = 0; i < cockpit_.gauges().size(); ++i) {
    const panel::PlacedGauge& gauge = cockpit_.gauges()[i];
    Shown& shown = shown_[i];
    const std::vector<host::ElementState>& elements = gauge.instance->elements();
    // The panel light counts only at night, so turning it by day draws nothing.
    if (shown.drawn && shown.lighting == lighting_ &&
        (lighting_ == host::Lighting::day || shown.panel_light == panel_light_) &&
        host::show_alike(elements, shown.elements))
      continue;
    const GaugeSpot& spot = spots_[i];
    // No larger than a WebP picture may be; the page scales it to the gauge's box.
    const int width = std::clamp(static_cast<int>(std::lround(spot.width * drawn_sharpness_)), 1, LARGEST_PICTURE_SIDE);
    // 100 pixels at sharpness 1.5 give 150; the lower bound keeps a tiny gauge from rounding to 0.
    const int height =
        std::clamp(static_cast<int>(std::lround(spot.height * drawn_sharpness_)), 1, LARGEST_PICTURE_SIDE);
    auto image = std::make_shared<const host::Image>(
        renderers_.at(gauge.module)
            ->render(*gauge.instance,
                     {.width = width, .height = height, .lighting = lighting_, .panel_light = panel_light_}));
    shown = {true, lighting_, panel_light_, elements};
    // The panel thread alone writes the pictures: it reads the one before without the lock.
    const std::shared_ptr<const host::Image>& before = pictures_[i].image;
    // The change stays empty when the pixels come out as before; where there is one, its frame is
    // 0 until tick() knows the number.
    Drawn each{i, image, std::nullopt};
    // A first picture, or one of a new size, is sent whole, since a box of pixels fits only onto a
    // picture of the same size.
    if (!before || before->width() != width || before->height() != height) {
      each.change = Change{
          0, {0, 0, width, height}, width, height, std::make_shared<const std::string>(host::webp_picture(*image))};
    } else if (const host::PixelBox box = host::changed_box(*before, *image); !box.empty()) {
      each.change = Change{0, box, width, height, std::make_shared<const std::string>(host::webp_picture(*image, box))};
    }
    drawn.push_back(std::move(each));
  }
  return drawn;
}

// Copies each gauge's new events to the recent ones, then shortens the gauge's own list.
// sent_seen_ is the index of the first event not yet copied and must follow the cut: with 100
// kept, a list of 130 loses its first 30 and the index becomes 100.
void LivePanel::take_sent_events() {
  for (std::size_t i = 0; i < cockpit_.gauges().size(); ++i) {
    auto& sent = cockpit_.gauges()[i].sent;
    for (; sent_seen_[i] < sent.size(); ++sent_seen_[i]) {
      recent_events_.push_back({cockpit_.time(), spots_[i].name, sent[sent_seen_[i]]});
      if (recent_events_.size() > RECENT_EVENTS) recent_events_.pop_front();
    }
    if (sent.size() > kept_sent_events_) {
      sent.erase(sent.begin(), sent.end() - static_cast<std::ptrdiff_t>(kept_sent_events_));
      sent_seen_[i] = sent.size();
    }
  }
}

// Waits for a frame after `since`, -1 for a page that has none, and returns one block of bytes:
// the length of the header, the header as JSON, then the pictures in the order the header lists
// them. When the wait runs out, it answers with what there is.
std::string LivePanel::frames_since(long since, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  const auto now = Clock::now();
  // Unwatched, the pictures are old: the next frame draws them anew.
  const bool drawn_of_late = now - last_watch_ < PAGE_GONE_AFTER;
  last_watch_ = now;
  // A page from an earlier run of the server asks from further on: it gets everything.
  if (since > frame_) since = -1;
  // With `since` 5 and the panel at frame 90 after a time unwatched, it waits for frame 91, the
  // first drawn again.
  const long after = drawn_of_late ? since : std::max(since, frame_);
  frame_ready_.wait_for(lock, wait, [&] { return frame_ > after || stopping_; });
  // A page slightly behind gets the frames one by one, one far behind jumps to the newest. If
  // FRAMES_SENT_IN_TURN were 4, at frame 20 a page at 17 would get 18, and one at 10 would get 20.
  const long sent = since >= 0 && since < frame_ && frame_ - since <= FRAMES_SENT_IN_TURN ? since + 1 : frame_;
  Json header = status_;
  header["frame"] = sent;
  header["format"] = "webp";
  struct Listed {
    std::size_t gauge;
    host::PixelBox box;
    int width, height;
    std::shared_ptr<const std::string> webp;
    std::shared_ptr<const host::Image> to_encode;  // a whole picture no page has asked for yet
  };
  std::vector<Listed> listed;
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    const GaugePictures& pictures = pictures_[i];
    if (!pictures.image || pictures.frame <= since) continue;
    // Changes do only if none after `since` has been dropped; otherwise the whole picture goes.
    if (since >= pictures.changes_from) {
      for (const Change& change : pictures.changes)
        if (change.frame > since && change.frame <= sent)
          listed.push_back({i, change.box, change.width, change.height, change.webp, {}});
      continue;
    }
    const int width = pictures.image->width(), height = pictures.image->height();
    listed.push_back(
        {i, {0, 0, width, height}, width, height, pictures.whole, pictures.whole ? nullptr : pictures.image});
  }
  // From here on only the listed pictures are used, kept alive by their shared pointers, so the
  // panel can tick during the slow encoding.
  lock.unlock();
  // Whole pictures are made on the page's thread, once for every page that asks.
  bool encoded = false;
  for (Listed& each : listed)
    if (each.to_encode) {
      each.webp = std::make_shared<const std::string>(host::webp_picture(*each.to_encode));
      encoded = true;
    }
  if (encoded) {
    lock.lock();
    // Kept for other pages only if the gauge still has the image that was encoded; a tick may have
    // replaced it meanwhile, or the list of gauges may have become shorter.
    for (const Listed& each : listed)
      if (each.to_encode && each.gauge < pictures_.size() && pictures_[each.gauge].image == each.to_encode)
        pictures_[each.gauge].whole = each.webp;
    lock.unlock();
  }
  Json pictures = Json::array();
  for (const Listed& each : listed)
    pictures.push_back({{"gauge", each.gauge},
                        {"bytes", each.webp->size()},
                        {"at", {each.box.x, each.box.y}},
                        {"size", {each.width, each.height}}});
  header["pictures"] = pictures;
  const std::string head = header.dump();
  std::string out;
  const auto length = static_cast<std::uint32_t>(head.size());
  // The length goes as four bytes, lowest first: 300 is sent as 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(length >> shift & 0xFF);
  out += head;
  for (const Listed& each : listed) out += *each.webp;
  return out;
}

// A section with no entry counts as shown.
bool LivePanel::window_visible(const std::string& section) const {
  const auto shown = window_shown_.find(section);
  return shown == window_shown_.end() || shown->second;
}

// Finds the gauge a request points at, with hidden windows left out. A gauge index of
// spots_.size() in the answer means no gauge.
Target LivePanel::aimed_at(const MouseRequest& request, std::optional<std::size_t> held) const {
  const Target target = serve::aimed_at(request, spots_, places_.width, places_.height, held,
                                        [this](std::size_t gauge, int x, int y) {
                                          return window_visible(cockpit_.gauges()[gauge].window) &&
                                                 cockpit_.gauges()[gauge].instance->area_at(x, y) != nullptr;
                                        });
  // A gauge asked for by name in a hidden window is an error the caller should hear of; a mere
  // point there hits nothing.
  if (target.gauge < spots_.size() && !window_visible(cockpit_.gauges()[target.gauge].window)) {
    if (request.gauge)
      throw BadRequest{
          409, spots_[target.gauge].name + " is in [" + cockpit_.gauges()[target.gauge].window + "], which is hidden"};
    return Target{spots_.size(), 0, 0};
  }
  return target;
}

Json LivePanel::show_window(const Json& body) {
  const WindowRequest request = read_window(body);
  return on_panel_thread([this, request]() -> Json {
    const auto& windows = cockpit_.file().windows;
    const auto window = std::find_if(windows.begin(), windows.end(),
                                     [&request](const panel::Window& each) { return each.section == request.window; });
    if (window == windows.end() || window->gauges.empty())
      throw BadRequest{404, "the panel shows no window [" + request.window + "]"};
    window_shown_[window->section] = request.visible;
    // A button held in the window goes up with it, as the page can no longer show the gauge it is
    // down on.
    if (!request.visible && held_ && cockpit_.gauges()[held_->gauge].window == window->section) {
      cockpit_.act(cockpit_.gauges()[held_->gauge], [](host::GaugeInstance& instance) { instance.release(); });
      held_.reset();
    }
    return Json{{"window", window->section}, {"visible", request.visible}};
  });
}

// Passes a press, move or release to the gauges. One button at most is down on the whole panel,
// kept in held_ from its press until something lets it go.
Json LivePanel::mouse(const Json& body) {
  const MouseRequest request = read_mouse(body);
  using Action = MouseRequest::Action;
  return on_panel_thread([this, request]() -> Json {
    auto release_held = [this] {
      if (!held_) return;
      cockpit_.act(cockpit_.gauges()[held_->gauge], [](host::GaugeInstance& instance) { instance.release(); });
      held_.reset();
    };
    Json answer;
    // One page's button down on a gauge is not another page's to move or
    // let go; a request that names no page (a script's) may.
    const bool held_by_another_page = held_ && held_->page && request.page && *held_->page != *request.page;
    if (request.action == Action::release) {
      if (held_by_another_page) {
        answer["gauge"] = nullptr;
        return answer;
      }
      // The name is read before release_held() empties held_.
      answer["gauge"] = held_ ? Json(spots_[held_->gauge].name) : Json(nullptr);
      release_held();
      return answer;
    }
    if (held_by_another_page)
      throw BadRequest{409, "another page holds the control: its button is down on " + spots_[held_->gauge].name};
    // A press lets go of what was held, but only once it is known to land.
    const bool pressed = request.action == Action::press;
    // A press looks for its gauge afresh; a move is aimed with the held gauge in mind.
    const Target target = aimed_at(request, pressed || !held_ ? std::nullopt : std::optional(held_->gauge));
    if (pressed) release_held();
    if (!pressed && held_ && target.gauge != held_->gauge)
      throw BadRequest{409, spots_[target.gauge].name + " is not the gauge held"};
    // The last frame published before this action, so its effect shows in a later one.
    answer["frame"] = frame_;
    // A press beside every gauge, or a move with no button down, is not an error: the answer's
    // gauge is null.
    if (target.gauge >= spots_.size() || (!pressed && !held_)) {
      answer["gauge"] = nullptr;
      return answer;
    }
    panel::PlacedGauge& gauge = cockpit_.gauges()[target.gauge];
    answer["gauge"] = spots_[target.gauge].name;
    answer["at"] = {target.x, target.y};
    if (pressed) {
      const MOUSERECT* area = gauge.instance->area_at(target.x, target.y);
      // An area repeats only if it takes left presses and also has the repeat flag; tick() then
      // does the repeating.
      const bool repeats = area && (area->mouse_flags & MOUSE_LEFTSINGLE) && (area->mouse_flags & MOUSE_REPEAT);
      held_ = Held{target.gauge, target.x, target.y, repeats, 0, request.page};
      cockpit_.act(gauge, [&](host::GaugeInstance& instance) { instance.press(target.x, target.y); });
      answer["cursor"] = area ? Json(static_cast<int>(area->cursor)) : Json(nullptr);
    } else {
      // Kept up to date because tick() repeats at the held position, not at that of the press.
      held_->x = target.x;
      held_->y = target.y;
      cockpit_.act(gauge, [&](host::GaugeInstance& instance) { instance.move(target.x, target.y); });
    }
    return answer;
  });
}

// The action, the lighting and the panel light are separate wishes that one request may combine.
// Seeking leaves playing_ alone, so a paused panel stays paused at its new time.
Json LivePanel::control(const Json& body) {
  const ControlRequest request = read_control(body);
  using Action = ControlRequest::Action;
  return on_panel_thread([this, request] {
    if (request.action == Action::play) playing_ = true;
    if (request.action == Action::pause) playing_ = false;
    if (request.action == Action::step) {
      playing_ = false;
      // Only noted here and done by the next tick, so the summary returned still has the time
      // before the step; a second step asked for before that tick adds nothing.
      step_pending_ = true;
    }
    if (request.action == Action::seek || request.action == Action::restart) {
      // A button held goes with the moment it was pressed in.
      if (held_) {
        cockpit_.act(cockpit_.gauges()[held_->gauge], [](host::GaugeInstance& instance) { instance.release(); });
        held_.reset();
      }
      // A restart goes on to seek to time 0, whatever time the request carries.
      if (request.action == Action::restart) cockpit_.restart();
      cockpit_.seek(request.action == Action::seek ? request.time : 0);
      step_pending_ = false;
      take_sent_events();
    }
    // A change here makes draw_changed() draw every gauge again on the next watched tick.
    if (request.night) lighting_ = *request.night ? host::Lighting::night : host::Lighting::day;
    if (request.panel_light) panel_light_ = *request.panel_light;
    return summary();
  });
}

// With a value the token is held at it by hand; without one it is let go.
Json LivePanel::set_token(const Json& body) {
  const TokenRequest request = read_token(body);
  return on_panel_thread([this, request]() -> Json {
    if (request.value)
      cockpit_.hold_token(request.token, *request.value);
    else
      cockpit_.release_token(request.token);
    return {{"token", request.token},
            {"value", request.value ? Json(*request.value) : Json(nullptr)},
            {"held", request.value.has_value()}};
  });
}

// Gathers the panel's inner state on the panel thread, so that all readings are of one moment
// between ticks.
Json LivePanel::live() {
  return on_panel_thread([this] {
    Json doc = summary();
    {
      std::lock_guard lock(mutex_);
      doc["frame"] = frame_;
    }
    doc["cpu_seconds"] = process_cpu_seconds();
    doc["tokens"] = host::tokens_json(cockpit_.aircraft());
    // Held by the page until let go, or by the script's keyframes while they last.
    for (auto& entry : doc["tokens"]) {
      const ID token = entry["token"].get<ID>();
      // The hand is asked first: a token held by both the page and the script reads "page".
      entry["held"] = cockpit_.held_by_hand(token)      ? Json("page")
                      : cockpit_.aircraft().held(token) ? Json("script")
                                                        : Json(nullptr);
    }
    doc["named_variables"] = host::named_variables_json(cockpit_.panel());
    Json events = Json::array();
    // Newest first, as events are added at the back.
    for (auto it = recent_events_.rbegin(); it != recent_events_.rend(); ++it) {
      const model::EventInfo* info = model::find_event(it->event.event);
      const Json sent = host::key_event_json(it->event.event, it->event.value);
      events.push_back({{"time", it->time},
                        {"gauge", it->gauge},
                        {"event", sent["event"]},
                        {"name", info ? Json(info->name) : Json(nullptr)},
                        {"value", sent["value"]},
                        {"word", sent["word"]}});
    }
    doc["key_events"] = events;
    doc["held"] = held_ ? Json(spots_[held_->gauge].name) : Json(nullptr);
    return doc;
  });
}

// The text travels as a JSON string because on_panel_thread() hands back only Json.
std::string LivePanel::state() {
  return on_panel_thread([this] { return Json(host::panel_text(host::panel_document(cockpit_, places_))); })
      .get<std::string>();
}

}  // namespace serve
