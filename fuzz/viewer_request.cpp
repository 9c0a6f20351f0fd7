// Any bytes as what a page sends the live panel: a request body through the
// mouse, control, token and layout readers, the mouse's point through the lookup of
// the gauge under it on a small fixed panel, the bytes as the frame number
// of GET /frames, as a request's Host and Origin and as a body's declared
// type, and as a request's head arriving whole and a byte at a time (the
// two must read the same). Each either refuses with one BadRequest, a 4xx status and a reason
// on one line, or gives a request within its bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "requests.h"

namespace {

constexpr int PANEL_WIDTH = 300, PANEL_HEIGHT = 200;

// Two windows' gauges, the second overlapping the first and one scaled down.
const std::vector<std::string> OWN_HOSTS = {"127.0.0.1", "[::1]", "localhost"};

const std::vector<serve::GaugeSpot> SPOTS = {
    {"gauge00", "Main.gauge00", 0, 0, 120, 100, 120, 100},
    {"gauge01", "Main.gauge01", 100, 50, 70, 45, 140, 90},
    {"gauge00_1", "Overhead.gauge00", 200, 0, 100, 200, 33, 77},
};

void check_refusal(const serve::BadRequest& refusal) {
  if (refusal.status != 400 && refusal.status != 403 && refusal.status != 404 && refusal.status != 415) std::abort();
  if (refusal.reason.empty() || refusal.reason.find_first_of("\r\n") != std::string::npos) std::abort();
}

template <typename Read>
void refused_or_read(Read read) {
  try {
    read();
  } catch (const serve::BadRequest& refusal) {
    check_refusal(refusal);
  }
}

// The lookup only asks about pixels of the gauge it names.
bool area_at(std::size_t gauge, int x, int y) {
  const serve::GaugeSpot& spot = SPOTS.at(gauge);
  if (x < 0 || y < 0 || x >= spot.native_width || y >= spot.native_height) std::abort();
  return (x + y) % 3 != 0;
}

void aim(const serve::MouseRequest& request, std::optional<std::size_t> held) {
  const serve::Target target = serve::aimed_at(request, SPOTS, PANEL_WIDTH, PANEL_HEIGHT, held, area_at);
  if (target.gauge > SPOTS.size()) std::abort();
  if (held && !request.gauge && target.gauge != *held) std::abort();
  if (held || target.gauge == SPOTS.size()) return;
  const serve::GaugeSpot& spot = SPOTS[target.gauge];
  if (target.x < 0 || target.y < 0 || target.x >= spot.native_width || target.y >= spot.native_height) std::abort();
}

void scan_head(const std::string& text) {
  constexpr std::size_t LINES = 8, BYTES = 256;
  serve::HeadScanner whole(LINES, BYTES), bytewise(LINES, BYTES);
  const auto at_once = whole.scan(text);
  auto head = serve::HeadScanner::Head::incomplete;
  std::size_t received = 0;
  while (head == serve::HeadScanner::Head::incomplete && received < text.size())
    head = bytewise.scan(std::string_view(text).substr(0, ++received));
  if (head != at_once) std::abort();
  if (head != serve::HeadScanner::Head::whole) return;
  if (whole.length() != bytewise.length() || whole.length() > BYTES ||
      text.compare(whole.length() - 4, 4, "\r\n\r\n") != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  refused_or_read([&] {
    if (serve::read_since(text) < -1) std::abort();
  });
  scan_head(text);
  refused_or_read([&] { serve::check_json_body(text); });
  refused_or_read([&] { serve::check_own_address({text}, text, OWN_HOSTS, 8018); });
  refused_or_read([&] { serve::check_own_address({"127.0.0.1:8018"}, text, OWN_HOSTS, 8018); });
  serve::Json body;
  try {
    body = serve::parse_body(text);
  } catch (const serve::BadRequest& refusal) {
    check_refusal(refusal);
    return 0;
  }
  refused_or_read([&] {
    const serve::MouseRequest request = serve::read_mouse(body);
    if (request.action == serve::MouseRequest::Action::release) return;
    refused_or_read([&] { aim(request, std::nullopt); });
    refused_or_read([&] { aim(request, 1); });
  });
  refused_or_read([&] {
    const serve::ControlRequest request = serve::read_control(body);
    if (!request.action && !request.night) std::abort();
    if (request.action == serve::ControlRequest::Action::seek &&
        !(request.time >= 0 && request.time <= serve::LATEST_SEEK_SECONDS))
      std::abort();
  });
  refused_or_read([&] { serve::read_token(body); });
  refused_or_read([&] {
    using Edit = serve::LayoutRequest::Edit;
    const serve::LayoutRequest request = serve::read_layout(body);
    if ((request.width && *request.width < 1) || (request.height && *request.height < 1)) std::abort();
    if (request.edit == Edit::add &&
        (request.module.empty() || request.module_gauge.empty() || !request.x || !request.y))
      std::abort();
    if (request.edit == Edit::remove && (request.x || request.y || request.width || request.height)) std::abort();
  });
  return 0;
}
