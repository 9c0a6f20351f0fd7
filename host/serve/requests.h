// What the pages of a live panel ask for, read from the bytes they send:
// each reader gives the request it asks for or throws BadRequest, the HTTP
// status and one line why. Nothing here touches a panel, so that any bytes
// can be tried against these readers alone.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_panel.h"

namespace serve {

using Json = nlohmann::ordered_json;

// A request the panel will not carry out: the HTTP status and one line why.
struct BadRequest {
  int status;
  std::string reason;
};

// A text a page sent, as a refusal shows it: on one line, each control
// character written as \xNN.
std::string shown(std::string_view text);

// A request's body as JSON.
Json parse_body(std::string_view body);

struct MouseRequest {
  enum class Action { press, move, release } action = Action::release;
  // A press or move: in panel pixels, or with `gauge` in that gauge's own.
  double x = 0, y = 0;
  std::optional<std::string> gauge;
  // The page that sends it, by the name it gives itself; none from a script.
  std::optional<std::string> page;
};
MouseRequest read_mouse(const Json& body);

// The furthest moment a page may move the flight's clock to, as `panel --at`.
inline constexpr double LATEST_SEEK_SECONDS = 3600;

struct ControlRequest {
  // Seek moves the flight's clock to `time`, restart back to 0.
  enum class Action { play, pause, step, seek, restart };
  std::optional<Action> action;
  double time = 0;  // seconds, for a seek
  std::optional<bool> night;
  std::optional<double> panel_light;  // the instrument lights' dimmer, 0 to 1
};
ControlRequest read_control(const Json& body);

// A token held at a value, or let go (a value of null) for the aircraft to move on.
struct TokenRequest {
  ID token;
  std::optional<double> value;
};
TokenRequest read_token(const Json& body);

// POST /window: {"window": "Window01", "visible": true}.
struct WindowRequest {
  std::string window;
  bool visible;
};
WindowRequest read_window(const Json& body);
// A request's head as its bytes come in: the request line and its header
// lines up to the empty line, within a number of header lines and of bytes.
class HeadScanner {
 public:
  enum class Head { whole, incomplete, too_large };
  HeadScanner(std::size_t header_lines, std::size_t head_bytes)
      : header_lines_(header_lines), head_bytes_(head_bytes) {}
  // `received`: every byte of the request so far, from its first, each time
  // with the bytes since the last call added at its end. When the head is
  // whole, length() is its length with the empty line.
  Head scan(std::string_view received);
  std::size_t length() const { return scanned_ + 2; }

 private:
  std::size_t header_lines_, head_bytes_;
  std::size_t scanned_ = 0, lines_ = 0;
};

// An address as a URL or a Host header writes it: an IPv6 address in brackets.
std::string url_host(const std::string& address);

// Whether every address `host` (a name or an address) stands for is this
// machine's loopback, where no other machine reaches.
bool only_loopback(const std::string& host);

// Refuses (403) a request that does not come from the server's own pages:
// its Host (exactly one) must be one of `own_hosts` with `port`, and its
// Origin, when it has one, that address over http. A host is a name or an
// address, an IPv6 address in brackets; names are compared without case.
void check_own_address(const std::vector<std::string>& host_headers, const std::optional<std::string>& origin,
                       const std::vector<std::string>& own_hosts, int port);

// Refuses (415) a body declared as anything but JSON.
void check_json_body(std::string_view content_type);

// POST /layout: a gauge's new place and size in its window's coordinates;
// the fields left out keep their values, a width alone keeps the gauge's
// proportions, a width of null gives it its own size again. With "window" and "module" ("module!gauge"), a new gauge
// line at x, y (its size by default the gauge's own); with "remove": true, the gauge line taken off the panel.
struct LayoutRequest {
  enum class Edit { move, add, remove } edit = Edit::move;
  std::string gauge;
  std::string window, module, module_gauge;  // a line added
  std::optional<int> x, y, width, height;
  bool own_size = false;  // "width": null, the line's size dropped: the gauge's own
};
LayoutRequest read_layout(const Json& body);

// The `since` of GET /frames: -1 or a frame number.
long read_since(const std::string& text);

// The finest pictures a page may ask for: picture pixels per panel pixel.
inline constexpr double LARGEST_SHARPNESS = 4;

// The `sharpness` of GET /frames and of a window's picture: from 1 to 4.
double read_sharpness(const std::string& text);

// A page's name for itself (`page` of GET /frames and of a mouse request):
// 1 to 64 letters, digits, '-' or '_'.
std::string read_page(const std::string& text);

// A gauge as the pages see it: its names, where its picture lands in whole
// panel pixels, and its own size in gauge pixels.
struct GaugeSpot {
  std::string name;       // its name in the documents
  std::string full_name;  // qualified by its window
  int x, y, width, height;
  int native_width, native_height;
};

struct Target {
  std::size_t gauge;  // the number of gauges: none
  int x, y;           // gauge pixels
};

// Whether gauge `gauge` has a mouse area at its pixel (x, y).
using AreaAt = std::function<bool(std::size_t gauge, int x, int y)>;

// The gauge pixel under the panel point (x, y) of `spot`.
Target gauge_pixel(const std::vector<GaugeSpot>& spots, std::size_t gauge, double x, double y);

// The uppermost gauge with a mouse area under the panel point (x, y).
std::optional<Target> target_at(const std::vector<GaugeSpot>& spots, double x, double y, const AreaAt& area_at);

// Where a press or move lands on a panel of `width` x `height` pixels. Once
// a gauge is held, the pointer stays that gauge's wherever it goes.
Target aimed_at(const MouseRequest& request, const std::vector<GaugeSpot>& spots, int width, int height,
                std::optional<std::size_t> held, const AreaAt& area_at);

}  // namespace serve
