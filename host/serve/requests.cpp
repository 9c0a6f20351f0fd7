/*
 * Checks what arrives in HTTP requests and turns it into typed values, mostly refusing bad input
 * by throwing BadRequest with a status and a message. parse_body makes JSON of a body, and a
 * reader for each kind of request checks its fields and fills a struct. A mouse request goes on to
 * aimed_at, which uses the gauges' spots and the gauge held, if one is, to find the gauge and
 * pixel meant. Separate checks cover the head's size, the Host and Origin headers and the body's
 * type. Only HeadScanner keeps state between calls; the rest depend on their arguments alone.
 */
#include "requests.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "aircraft_model.h"
#include "host_error.h"

namespace serve {

namespace {

// Whole numbers are taken as well as fractions. A field that is there but null is answered as not
// a number, not as missing.
double number_field(const Json& request, const char* name) {
  const auto it = request.find(name);
  if (it == request.end()) throw BadRequest{400, std::string("'") + name + "' is missing"};
  if (!it->is_number()) throw BadRequest{400, std::string("'") + name + "' is not a number"};
  return it->get<double>();
}

std::string string_field(const Json& request, const char* name) {
  const auto it = request.find(name);
  if (it == request.end()) throw BadRequest{400, std::string("'") + name + "' is missing"};
  if (!it->is_string()) throw BadRequest{400, std::string("'") + name + "' is not a string"};
  return it->get<std::string>();
}

// Each reader of a body calls this first. Without it, a list or a bare number would be answered
// with the misleading message that a field is missing.
void check_object(const Json& body) {
  if (!body.is_object()) throw BadRequest{400, "the body is not a JSON object"};
}

// %g keeps six significant digits: 100000 stays 100000, while 1234567 becomes 1.23457e+06. This is
// for messages only.
std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string point_text(double x, double y) { return "(" + number_text(x) + ", " + number_text(y) + ")"; }

// For IPv4 the whole block whose first byte is 127 counts, not one address alone. An IPv4 address
// mapped into IPv6 has that first byte at index 12.
bool is_loopback(const sockaddr* address) {
  if (address->sa_family == AF_INET)
    return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
  if (address->sa_family != AF_INET6) return false;
  const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
  return IN6_IS_ADDR_LOOPBACK(&ip) || (IN6_IS_ADDR_V4MAPPED(&ip) && ip.s6_addr[12] == 127);
}

// Changes only A to Z, so the result does not depend on the locale.
std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Whether `authority` (HOST or HOST:PORT, without a port port 80) names one
// of `own_hosts` at `port`.
bool names_own_address(std::string_view authority, const std::vector<std::string>& own_hosts, int port) {
  std::string_view host = authority, port_text;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return false;
    // An IPv6 host holds colons itself, so it is cut at the bracket and not at the first colon.
    // The brackets stay on, and the entries in own_hosts must have them too, as url_host writes
    // them.
    host = authority.substr(0, close + 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port_text = rest.substr(1);
    }
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port_text = authority.substr(colon + 1);
  }
  int named_port = 80;
  if (!port_text.empty()) {
    // The whole text must be a number: from_chars stops at the x of "80x", and the comparison with
    // the end refuses it.
    const auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), named_port);
    if (error != std::errc() || end != port_text.data() + port_text.size()) return false;
  } else if (authority.ends_with(':')) {
    // "localhost:" has a colon but no port; it is refused here and does not fall back to 80.
    return false;
  }
  if (named_port != port) return false;
  const std::string wanted = lower_case(host);
  for (const std::string& own : own_hosts)
    if (lower_case(own) == wanted) return true;
  return false;
}

}  // namespace

std::string shown(std::string_view text) { return host::one_line(text); }

// Any JSON value passes, object or not; the readers call check_object themselves.
Json parse_body(std::string_view body) {
  try {
    return Json::parse(body);
  } catch (const Json::exception&) {
    // Syntax, and numbers too large for a double.
    throw BadRequest{400, "the body is not JSON"};
  }
}

MouseRequest read_mouse(const Json& body) {
  check_object(body);
  const std::string action = string_field(body, "action");
  MouseRequest request;
  if (const auto page = body.find("page"); page != body.end()) {
    if (!page->is_string()) throw BadRequest{400, "'page' is not a page's name"};
    request.page = read_page(page->get<std::string>());
  }
  // A release passes through this chain without an assignment, so MouseRequest has to start out as
  // a release.
  if (action == "press")
    request.action = MouseRequest::Action::press;
  else if (action == "move")
    request.action = MouseRequest::Action::move;
  else if (action != "release")
    throw BadRequest{400, "'" + shown(action) + "' is not a mouse action: press, move or release"};
  // A release needs no point, so x, y and gauge are not even looked at.
  if (request.action == MouseRequest::Action::release) return request;
  request.x = number_field(body, "x");
  request.y = number_field(body, "y");
  // The field decides what x and y mean: with a gauge named they are that gauge's own pixels,
  // without one they are the panel's. aimed_at checks the range for either case.
  const auto gauge = body.find("gauge");
  if (gauge != body.end()) {
    if (!gauge->is_string()) throw BadRequest{400, "'gauge' is not a gauge's line name"};
    request.gauge = gauge->get<std::string>();
  }
  return request;
}

ControlRequest read_control(const Json& body) {
  check_object(body);
  ControlRequest request;
  if (body.contains("action")) {
    const std::string action = string_field(body, "action");
    if (action == "play")
      request.action = ControlRequest::Action::play;
    else if (action == "pause")
      request.action = ControlRequest::Action::pause;
    else if (action == "step")
      request.action = ControlRequest::Action::step;
    else if (action == "seek")
      request.action = ControlRequest::Action::seek;
    else if (action == "restart")
      request.action = ControlRequest::Action::restart;
    else
      throw BadRequest{400, "'" + shown(action) + "' is not play, pause, step, seek or restart"};
  }
  // The time is read for a seek only; with other actions a 'time' field is ignored.
  if (request.action == ControlRequest::Action::seek) {
    request.time = number_field(body, "time");
    // Written as a negated range so that a NaN, for which every comparison is false, would be
    // refused too.
    if (!(request.time >= 0 && request.time <= LATEST_SEEK_SECONDS))
      throw BadRequest{400, "'time' " + number_text(request.time) + " is not a moment from 0 to " +
                                number_text(LATEST_SEEK_SECONDS) + " seconds"};
  }
  if (body.contains("lighting")) {
    const std::string lighting = string_field(body, "lighting");
    if (lighting != "day" && lighting != "night") throw BadRequest{400, "'" + shown(lighting) + "' is not day or night"};
    request.night = lighting == "night";
  }
  if (body.contains("panel_light")) {
    const double level = number_field(body, "panel_light");
    if (!(level >= 0 && level <= 1)) throw BadRequest{400, "'panel_light' is not a level from 0 to 1"};
    request.panel_light = level;
  }
  // This asks whether a field was given, not what it says: lighting 'day' stores false and still
  // counts. Action, lighting and panel light may also come together in one request.
  if (!request.action && !request.night && !request.panel_light)
    throw BadRequest{400, "neither 'action' nor 'lighting' nor 'panel_light' is given"};
  return request;
}

TokenRequest read_token(const Json& body) {
  check_object(body);
  const auto field = body.find("token");
  if (field == body.end()) throw BadRequest{400, "'token' is missing"};
  const model::TokenInfo* token = nullptr;
  if (field->is_string()) {
    token = model::find_token(field->get<std::string>());
  } else if (field->is_number_unsigned()) {
    const auto number = field->get<std::uint64_t>();
    // A larger number must not reach the cast, which would cut it to 32 bits: 4294967297 would
    // turn into token 1. It leaves token null and gets the 404 below.
    if (number <= 0xFFFFFFFFu) token = model::find_token(static_cast<ID>(number));
  } else {
    throw BadRequest{400, "'token' is neither a token's number nor its name"};
  }
  if (!token) throw BadRequest{404, "the panel reads no token " + field->dump()};
  // A null value is passed on as no value, while a missing one is refused by number_field.
  if (const auto value = body.find("value"); value != body.end() && value->is_null())
    return {token->token, std::nullopt};
  return {token->token, number_field(body, "value")};
}

// Checks only the form of the name; whether the panel has such a window is not known here.
WindowRequest read_window(const Json& body) {
  check_object(body);
  const std::string window = string_field(body, "window");
  if (window.empty() || window.size() > 64 || !std::all_of(window.begin(), window.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == ' ';
      }))
    throw BadRequest{400, "'window': '" + shown(window) + "' is not a window's name"};
  const auto visible = body.find("visible");
  if (visible == body.end() || !visible->is_boolean()) throw BadRequest{400, "'visible' is not true or false"};
  return {window, visible->get<bool>()};
}

// A colon can only come from an IPv6 address here, and a URL needs brackets around it to tell its
// colons from the one before the port.
std::string url_host(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

// A name may resolve to several addresses, and a single one beyond this machine makes the answer
// false. A name that does not resolve gives false as well.
bool only_loopback(const std::string& host) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
  bool loopback = found != nullptr;
  for (const addrinfo* each = found; each; each = each->ai_next) loopback = loopback && is_loopback(each->ai_addr);
  freeaddrinfo(found);
  return loopback;
}

// Called again as more bytes arrive, with all those received so far from the start. scanned_ and
// lines_ keep their values between calls, so earlier bytes are not gone through again.
HeadScanner::Head HeadScanner::scan(std::string_view received) {
  // Stops one short of the end, so a "\r" that came last is looked at again when its "\n" may have
  // followed.
  for (const std::size_t end = std::min(received.size(), head_bytes_); scanned_ + 1 < end; ++scanned_) {
    if (received[scanned_] != '\r' || received[scanned_ + 1] != '\n') continue;
    // The request line, then one line per header, then the empty line.
    if (scanned_ >= 2 && received.substr(scanned_ - 2, 2) == "\r\n") return Head::whole;
    // The extra one is the request line: with header_lines_ at 2, three lines pass and the fourth
    // is too many.
    if (++lines_ > header_lines_ + 1) return Head::too_large;
  }
  // The bytes allowed have all been searched by now, so reaching the limit without an empty line
  // means the head cannot fit.
  return received.size() >= head_bytes_ ? Head::too_large : Head::incomplete;
}

// A browser puts the name from the page's URL in Host, so a foreign name that merely resolves to
// this machine is refused. Origin may be absent, as clients other than browsers seldom send it;
// when present, it must name this server too.
void check_own_address(const std::vector<std::string>& host_headers, const std::optional<std::string>& origin,
                       const std::vector<std::string>& own_hosts, int port) {
  if (host_headers.size() != 1) throw BadRequest{403, "the request does not name its Host once"};
  const std::string& host = host_headers.front();
  if (!names_own_address(host, own_hosts, port))
    throw BadRequest{403, "Host '" + shown(host) + "' is not this server's address"};
  if (!origin) return;
  constexpr std::string_view SCHEME = "http://";
  // The scheme is tested first, so substr is reached only when the text is long enough. An https
  // page or the origin "null" fails here.
  if (!origin->starts_with(SCHEME) ||
      !names_own_address(std::string_view(*origin).substr(SCHEME.size()), own_hosts, port))
    throw BadRequest{403, "a page from '" + shown(*origin) + "' may not use this panel"};
}

// Parameters are cut off: "application/json; charset=utf-8" is compared as "application/json".
// Insisting on this type matters because a browser lets a page from another origin send it only
// after asking the server.
void check_json_body(std::string_view content_type) {
  const std::string_view media_type = content_type.substr(0, content_type.find(';'));
  const auto end = media_type.find_last_not_of(" \t");
  if (end == std::string_view::npos) throw BadRequest{415, "the body's type is not given: it must be application/json"};
  if (lower_case(media_type.substr(0, end + 1)) != "application/json")
    throw BadRequest{415, "the body is declared '" + shown(content_type) + "', not application/json"};
}

LayoutRequest read_layout(const Json& body) {
  check_object(body);
  LayoutRequest request;
  request.gauge = string_field(body, "gauge");
  using Edit = LayoutRequest::Edit;
  // The fields present decide the kind of edit: 'remove' first, then 'module' or 'window' for an
  // addition, and otherwise a change to an existing line.
  if (body.contains("remove")) {
    if (body["remove"] != true) throw BadRequest{400, "'remove' is true or left out"};
    request.edit = Edit::remove;
  } else if (body.contains("module") || body.contains("window")) {
    request.edit = Edit::add;
  }
  // Unknown fields are refused so that a misspelt one is not silently without effect. This also
  // catches 'remove' sent along with a position or a module.
  const auto is_field = [&request](const std::string& key) {
    if (key == "gauge") return true;
    if (request.edit == Edit::remove) return key == "remove";
    if (key == "x" || key == "y" || key == "width" || key == "height") return true;
    return request.edit == Edit::add && (key == "window" || key == "module");
  };
  for (const auto& [key, value] : body.items())
    if (!is_field(key))
      throw BadRequest{400, "'" + shown(key) + "' is not a field of a layout request" +
                                (request.edit == Edit::remove ? " that removes a gauge" : "")};
  if (request.edit == Edit::add) {
    request.window = string_field(body, "window");
    const std::string module = string_field(body, "module");
    const auto bang = module.find('!');
    // Needs exactly one '!' with text on both sides: "a!b" gives module a and gauge b, while "!b",
    // "a!" and "a!b!c" are refused.
    if (bang == std::string::npos || bang == 0 || bang + 1 == module.size() ||
        module.find('!', bang + 1) != std::string::npos)
      throw BadRequest{400, "'module': '" + shown(module) + "' is not module!gauge"};
    request.module = module.substr(0, bang);
    request.module_gauge = module.substr(bang + 1);
    for (const char* needed : {"x", "y"})
      if (!body.contains(needed))
        throw BadRequest{400, std::string("'") + needed + "' is missing: a gauge line added needs its place"};
  }
  // As a panel file's gauge line takes them: whole numbers, sizes above 0.
  auto whole = [&body](const char* name, int lowest) -> std::optional<int> {
    if (!body.contains(name)) return std::nullopt;
    const double value = number_field(body, name);
    // The range is tested before the cast, as converting a double that does not fit an int is
    // undefined.
    if (!(value >= lowest && value <= 100000) || value != std::floor(value))
      throw BadRequest{400, std::string("'") + name + "': " + number_text(value) + " is not a whole number from " +
                                std::to_string(lowest) + " to 100000"};
    return static_cast<int>(value);
  };
  request.x = whole("x", -100000);
  request.y = whole("y", -100000);
  // A width of null asks for the gauge's own size, which is not the same as leaving the width out.
  // Any height beside it, even null, contradicts that and is refused.
  if (const auto width = body.find("width"); width != body.end() && width->is_null()) {
    if (body.contains("height")) throw BadRequest{400, "'height' is given with a width of null, the gauge's own size"};
    request.own_size = true;
    return request;
  }
  request.width = whole("width", 1);
  request.height = whole("height", 1);
  return request;
}

// The text must be a number to its last character; an empty one fails in from_chars. -1 is the
// lowest value taken.
long read_since(const std::string& text) {
  long since = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), since);
  if (error != std::errc() || end != text.data() + text.size() || since < -1)
    throw BadRequest{400, "since: '" + shown(text) + "' is not a frame number"};
  return since;
}

double read_sharpness(const std::string& text) {
  double sharpness = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), sharpness);
  // from_chars also reads "nan" and "inf". The negated range refuses both, as a NaN is neither
  // above 1 nor below the limit.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !(sharpness >= 1 && sharpness <= LARGEST_SHARPNESS))
    throw BadRequest{400, "sharpness: '" + shown(text) + "' is not a factor from 1 to 4"};
  return sharpness;
}

std::string read_page(const std::string& text) {
  const bool named = !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_';
  });
  if (!named) throw BadRequest{400, "page: '" + shown(text) + "' is not a page's name (letters, digits, - and _)"};
  return text;
}

// Scales a panel point to the gauge's native pixels: with the spot at x 100, 50 wide and 200
// native, x 110 gives 10 * 200 / 50 = 40. Rounding down matters left of the spot, where 99.9 gives
// -0.4 and must become -1, not pixel 0.
Target gauge_pixel(const std::vector<GaugeSpot>& spots, std::size_t gauge, double x, double y) {
  const GaugeSpot& spot = spots[gauge];
  return {gauge, static_cast<int>(std::floor((x - spot.x) * spot.native_width / spot.width)),
          static_cast<int>(std::floor((y - spot.y) * spot.native_height / spot.height))};
}

// Goes from the last gauge to the first, so where boxes overlap the later one is asked first. A
// gauge with no area at the point lets it through to those before it. The right and bottom edges
// are outside, so boxes side by side never share a point.
std::optional<Target> target_at(const std::vector<GaugeSpot>& spots, double x, double y, const AreaAt& area_at) {
  for (std::size_t i = spots.size(); i-- > 0;) {
    const GaugeSpot& spot = spots[i];
    if (x < spot.x || y < spot.y || x >= spot.x + spot.width || y >= spot.y + spot.height) continue;
    const Target target = gauge_pixel(spots, i, x, y);
    if (area_at(i, target.x, target.y)) return target;
  }
  return std::nullopt;
}

Target aimed_at(const MouseRequest& request, const std::vector<GaugeSpot>& spots, int width, int height,
                std::optional<std::size_t> held, const AreaAt& area_at) {
  const double x = request.x, y = request.y;
  // A gauge named in the request is taken even while another one is held.
  if (request.gauge) {
    const std::string& name = *request.gauge;
    for (std::size_t i = 0; i < spots.size(); ++i) {
      const GaugeSpot& spot = spots[i];
      if (spot.name != name && spot.full_name != name) continue;
      if (!(x >= 0 && y >= 0 && x < spot.native_width && y < spot.native_height))
        throw BadRequest{400, point_text(x, y) + " is outside " + shown(name) + "'s " + std::to_string(spot.native_width) + "x" +
                                  std::to_string(spot.native_height) + " pixels"};
      return Target{i, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
    }
    throw BadRequest{404, "the panel has no gauge line '" + shown(name) + "'"};
  }
  if (!(x >= 0 && y >= 0 && x < width && y < height))
    throw BadRequest{400, point_text(x, y) + " is outside the panel's " + std::to_string(width) + "x" +
                              std::to_string(height) + " pixels"};
  // While a gauge is held it gets every point on the panel, also those outside its box, so the
  // pixel may be negative or beyond its native size.
  if (held) return gauge_pixel(spots, *held, x, y);
  const auto target = target_at(spots, x, y, area_at);
  // An index of spots.size() means that no gauge was hit; callers must test for it before using it
  // as an index.
  return target ? *target : Target{spots.size(), 0, 0};
}

}  // namespace serve
