// Reading what the live panel's pages send: each bad request is refused with
// its status and one line why, and a good one of each kind reads as sent.
#include <gtest/gtest.h>

#include <functional>

#include "requests.h"

namespace {

using serve::BadRequest;

// One request that must be refused. The reading is kept as a function and not run while the table
// is built, so that its exception is thrown inside the loop's try block and counted against its
// own case.
struct BadCase {
  const char* what;
  std::function<void()> read;
  // 400 is for a request that cannot be read as one of its kind, 404 for a well-formed one that
  // names a token the panel does not read.
  int status;
  const char* reason;
};

// The lambda copies the pointer, not the text, so body must outlive it; the string literals passed
// here last as long as the program. Parsing happens inside the lambda too, so a body that is not
// JSON is refused in the same place as one with a wrong field.
auto mouse(const char* body) {
  return [=] { serve::read_mouse(serve::parse_body(body)); };
}
auto control(const char* body) {
  return [=] { serve::read_control(serve::parse_body(body)); };
}
auto token(const char* body) {
  return [=] { serve::read_token(serve::parse_body(body)); };
}
// Takes bare text instead of a JSON body, so nothing is parsed before read_since sees it.
auto since(const char* text) {
  return [=] { serve::read_since(text); };
}

TEST(ViewerRequest, RefusesEachBadRequestWithItsStatusAndReason) {
  // Some values sit just past an edge. 1e400 is beyond the largest double, about 1.8e308, and is
  // refused as not being JSON. Token 4294967403 is 2^32 + 107, so cutting it to 32 bits would turn
  // it into 107, a token the panel does read. The newline in "a\nb" is a real one once the JSON is
  // parsed, and the reason must show it as \x0a to stay on one line. A valid action does not save
  // a request whose lighting is wrong: "play" with "dusk" is refused.
  const BadCase cases[] = {
      {"not JSON", mouse("{not json"), 400, "the body is not JSON"},
      {"a number past a double", mouse(R"({"action": "press", "x": 1e400, "y": 0})"), 400, "the body is not JSON"},
      {"an array", mouse("[1, 2]"), 400, "the body is not a JSON object"},
      {"no action", mouse(R"({"x": 1, "y": 1})"), 400, "'action' is missing"},
      {"an unknown action", mouse(R"({"action": "wiggle"})"), 400,
       "'wiggle' is not a mouse action: press, move or release"},
      {"a control character in the action", mouse(R"({"action": "a\nb"})"), 400,
       "'a\\x0ab' is not a mouse action: press, move or release"},
      {"a press without y", mouse(R"({"action": "press", "x": 1})"), 400, "'y' is missing"},
      {"x as text", mouse(R"({"action": "move", "x": "10", "y": 10})"), 400, "'x' is not a number"},
      {"a gauge by number", mouse(R"({"action": "press", "gauge": 3, "x": 1, "y": 1})"), 400,
       "'gauge' is not a gauge's line name"},
      {"an empty control", control("{}"), 400, "neither 'action' nor 'lighting' nor 'panel_light' is given"},
      {"an unknown control", control(R"({"action": "rewind"})"), 400,
       "'rewind' is not play, pause, step, seek or restart"},
      {"a seek without a time", control(R"({"action": "seek"})"), 400, "'time' is missing"},
      {"a seek to a time as text", control(R"({"action": "seek", "time": "10"})"), 400, "'time' is not a number"},
      {"a seek before the start", control(R"({"action": "seek", "time": -0.5})"), 400,
       "'time' -0.5 is not a moment from 0 to 3600 seconds"},
      {"a seek past the longest flight", control(R"({"action": "seek", "time": 3600.5})"), 400,
       "'time' 3600.5 is not a moment from 0 to 3600 seconds"},
      {"lighting as a number", control(R"({"lighting": 1})"), 400, "'lighting' is not a string"},
      {"an unknown lighting", control(R"({"action": "play", "lighting": "dusk"})"), 400, "'dusk' is not day or night"},
      {"panel lights as text", control(R"({"panel_light": "dim"})"), 400, "'panel_light' is not a number"},
      {"panel lights past full", control(R"({"panel_light": 1.01})"), 400, "'panel_light' is not a level from 0 to 1"},
      {"panel lights below off", control(R"({"lighting": "night", "panel_light": -0.5})"), 400,
       "'panel_light' is not a level from 0 to 1"},
      {"no token", token(R"({"value": 1})"), 400, "'token' is missing"},
      {"a negative token", token(R"({"token": -107, "value": 1})"), 400,
       "'token' is neither a token's number nor its name"},
      {"an unknown token", token(R"({"token": "no_such_token", "value": 1})"), 404,
       "the panel reads no token \"no_such_token\""},
      {"a token past 32 bits", token(R"({"token": 4294967403, "value": 1})"), 404,
       "the panel reads no token 4294967403"},
      {"no value", token(R"({"token": 107})"), 400, "'value' is missing"},
      {"since as text", since("abc"), 400, "since: 'abc' is not a frame number"},
      {"since before the first frame", since("-2"), 400, "since: '-2' is not a frame number"},
      {"since with more after it", since("12 "), 400, "since: '12 ' is not a frame number"},
      {"since past a long", since("99999999999999999999"), 400, "since: '99999999999999999999' is not a frame number"},
  };
  for (const BadCase& bad : cases) {
    SCOPED_TRACE(bad.what);
    try {
      bad.read();
      // Reached only when the bad request was read without an exception. ADD_FAILURE does not
      // leave the test, so the remaining cases still run.
      ADD_FAILURE() << "read";
    } catch (const BadRequest& refusal) {
      EXPECT_EQ(refusal.status, bad.status);
      // The whole reason is compared, not a part of it, so a change of wording in the readers has
      // to be made in the table as well.
      EXPECT_EQ(refusal.reason, bad.reason);
    }
  }
}

TEST(ViewerRequest, ReadsAGoodRequestOfEachKind) {
  const serve::MouseRequest press =
      serve::read_mouse(serve::parse_body(R"({"action": "press", "gauge": "Main.gauge01", "x": 12.5, "y": 3})"));
  EXPECT_EQ(press.action, serve::MouseRequest::Action::press);
  // 12.5 has an exact binary form, so plain equality holds, and it shows that the fraction of a
  // point is kept on reading.
  EXPECT_EQ(press.x, 12.5);
  EXPECT_EQ(press.y, 3);
  EXPECT_EQ(press.gauge, "Main.gauge01");
  // A release needs no point.
  EXPECT_EQ(serve::read_mouse(serve::parse_body(R"({"action": "release", "x": "any"})")).action,
            serve::MouseRequest::Action::release);

  // One control request may carry an action and a lighting together, and both are read.
  const serve::ControlRequest control = serve::read_control(serve::parse_body(R"({"action": "step", "lighting": "night"})"));
  EXPECT_EQ(control.action, serve::ControlRequest::Action::step);
  EXPECT_EQ(control.night, true);
  // Lighting alone is enough for a request; the action then stays empty instead of falling back to
  // some default.
  EXPECT_FALSE(serve::read_control(serve::parse_body(R"({"lighting": "day"})")).action);
  const serve::ControlRequest seek = serve::read_control(serve::parse_body(R"({"action": "seek", "time": 12.5})"));
  EXPECT_EQ(seek.action, serve::ControlRequest::Action::seek);
  EXPECT_EQ(seek.time, 12.5);
  EXPECT_EQ(serve::read_control(serve::parse_body(R"({"action": "restart"})")).action,
            serve::ControlRequest::Action::restart);
  EXPECT_EQ(serve::read_control(serve::parse_body(R"({"panel_light": 0.25})")).panel_light, 0.25);

  // The name and the number 107 must lead to the same token, so a page may use either.
  const serve::TokenRequest by_name = serve::read_token(serve::parse_body(R"({"token": "selected_heading", "value": 270})"));
  const serve::TokenRequest by_number = serve::read_token(serve::parse_body(R"({"token": 107, "value": -1.5})"));
  EXPECT_EQ(by_name.token, 107u);
  EXPECT_EQ(by_name.value, 270);
  EXPECT_EQ(by_number.token, 107u);
  EXPECT_EQ(by_number.value, -1.5);
  // A null value is accepted and reads as no value at all. That differs from leaving 'value' out,
  // which is refused in the table above.
  const serve::TokenRequest let_go = serve::read_token(serve::parse_body(R"({"token": 107, "value": null})"));
  EXPECT_EQ(let_go.token, 107u);
  EXPECT_FALSE(let_go.value);

  // -1 is the lowest number taken; -2 is refused above as not being a frame number.
  EXPECT_EQ(serve::read_since("-1"), -1);
  EXPECT_EQ(serve::read_since("4711"), 4711);
}

TEST(ViewerRequest, TakesRequestsOnlyFromTheServersOwnAddress) {
  // The server's own names, written as they stand in a Host header: without a port, and with an
  // IPv6 address in brackets so that its colons are not taken for the one before the port.
  const std::vector<std::string> own = {"127.0.0.1", "[::1]", "localhost"};
  struct Case {
    // A list, because a request can carry no Host header or several. Exactly one is required, and
    // even two equal ones are refused.
    std::vector<std::string> hosts;
    // Unset means that no Origin was sent, which is accepted. The text "null" is something else:
    // browsers send it for a page whose origin they do not disclose, and it is refused.
    std::optional<std::string> origin;
    const char* refusal;  // none: accepted
  };
  // Names compare without regard to case, so LocalHost passes. The port must be present, follow
  // its colon directly and be a number with nothing after it. An Origin must agree in scheme, name
  // and port: https on the right port fails, and so does http on 8019. Line breaks in a Host come
  // back escaped as \x0d\x0a in the reason.
  const Case cases[] = {
      {{"127.0.0.1:8018"}, std::nullopt, nullptr},
      {{"LocalHost:8018"}, "http://localhost:8018", nullptr},
      {{"[::1]:8018"}, "http://[::1]:8018", nullptr},
      {{"127.0.0.1:8018"}, "http://127.0.0.1:8018", nullptr},
      {{"evil.example:8018"}, std::nullopt, "Host 'evil.example:8018' is not this server's address"},
      {{"127.0.0.1"}, std::nullopt, "Host '127.0.0.1' is not this server's address"},  // port 80
      {{"127.0.0.1:"}, std::nullopt, "Host '127.0.0.1:' is not this server's address"},
      {{"127.0.0.1:8018x"}, std::nullopt, "Host '127.0.0.1:8018x' is not this server's address"},
      {{"[::1]8018"}, std::nullopt, "Host '[::1]8018' is not this server's address"},
      {{"[::1:8018"}, std::nullopt, "Host '[::1:8018' is not this server's address"},
      {{"127.0.0.1:8018\r\nX: y"}, std::nullopt, "Host '127.0.0.1:8018\\x0d\\x0aX: y' is not this server's address"},
      {{}, std::nullopt, "the request does not name its Host once"},
      {{"127.0.0.1:8018", "127.0.0.1:8018"}, std::nullopt, "the request does not name its Host once"},
      {{"127.0.0.1:8018"}, "http://evil.example", "a page from 'http://evil.example' may not use this panel"},
      {{"127.0.0.1:8018"}, "null", "a page from 'null' may not use this panel"},
      {{"127.0.0.1:8018"}, "https://127.0.0.1:8018", "a page from 'https://127.0.0.1:8018' may not use this panel"},
      {{"127.0.0.1:8018"}, "http://127.0.0.1:8019", "a page from 'http://127.0.0.1:8019' may not use this panel"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.hosts.empty() ? "no Host" : each.hosts.front());
    try {
      serve::check_own_address(each.hosts, each.origin, own, 8018);
      // Getting here means the address was accepted, so a case that expects a refusal fails on its
      // non-null text.
      EXPECT_EQ(each.refusal, nullptr) << "accepted";
    } catch (const BadRequest& refusal) {
      EXPECT_EQ(refusal.status, 403);
      // The placeholder stands in for a null refusal, which cannot be compared as text, and makes
      // the failure show that this case should have been accepted.
      EXPECT_EQ(refusal.reason, each.refusal ? each.refusal : "(accepted)");
    }
  }
  EXPECT_NO_THROW(serve::check_own_address({"127.0.0.1"}, std::nullopt, own, 80));
}

TEST(ViewerRequest, TellsLoopbackFromAddressesOtherMachinesReach) {
  for (const char* loopback : {"127.0.0.1", "127.1.2.3", "::1", "::ffff:127.0.0.1", "localhost"})
    EXPECT_TRUE(serve::only_loopback(loopback)) << loopback;
  for (const char* open : {"0.0.0.0", "::", "192.0.2.1", "2001:db8::1", "::ffff:192.0.2.1"})
    EXPECT_FALSE(serve::only_loopback(open)) << open;
  // An IPv6 address gets brackets in a URL, since its colons would otherwise run into the port's;
  // an IPv4 address stays as it is.
  EXPECT_EQ(serve::url_host("::1"), "[::1]");
  EXPECT_EQ(serve::url_host("127.0.0.1"), "127.0.0.1");
}

TEST(ViewerRequest, TakesOnlyJsonBodies) {
  // The type is compared without regard to case, and parameters after a semicolon or a trailing
  // space do not matter.
  for (const char* json :
       {"application/json", "Application/JSON", "application/json; charset=utf-8", "application/json "})
    EXPECT_NO_THROW(serve::check_json_body(json)) << json;
  // The plain text and the two form types are those a browser lets a page post to another origin
  // without asking that server first, which is why the declared type matters and not only the
  // body. "application/jsonp" catches a comparison that looks at the beginning alone.
  const std::pair<const char*, const char*> refused[] = {
      {"", "the body's type is not given: it must be application/json"},
      {"text/plain", "the body is declared 'text/plain', not application/json"},
      {"application/x-www-form-urlencoded",
       "the body is declared 'application/x-www-form-urlencoded', not application/json"},
      {"multipart/form-data; boundary=x",
       "the body is declared 'multipart/form-data; boundary=x', not application/json"},
      {"application/jsonp", "the body is declared 'application/jsonp', not application/json"},
  };
  for (const auto& [type, reason] : refused) {
    try {
      serve::check_json_body(type);
      ADD_FAILURE() << type << " accepted";
    } catch (const BadRequest& refusal) {
      EXPECT_EQ(refusal.status, 415);
      EXPECT_EQ(refusal.reason, reason);
    }
  }
}

TEST(ViewerRequest, ReadsAHeadWithinItsLinesAndBytes) {
  using Head = serve::HeadScanner::Head;
  // The request line is 16 bytes long and does not count as one of the header lines.
  const std::string start = "GET / HTTP/1.1\r\n";
  // Builds a whole head with count header lines of 6 bytes each. Five of them give 16 + 30 + 2 =
  // 48 bytes, well under the 100 allowed, so that case can only fail on its number of lines.
  const auto lines = [&](int count) {
    std::string head = start;
    for (int i = 0; i < count; ++i) head += "X: 1\r\n";
    return head + "\r\n";
  };
  struct Case {
    const char* what;
    std::string bytes;
    Head head;
  };
  const Case cases[] = {
      {"no header", start + "\r\n", Head::whole},
      {"as many header lines as allowed", lines(4), Head::whole},
      {"one header line too many", lines(5), Head::too_large},
      {"a body after the head", lines(1) + "{\"a\": 1}", Head::whole},
      {"lines ended by LF alone", "GET / HTTP/1.1\nX: 1\n\n", Head::incomplete},
      {"the head's end past its bytes", start + "X: " + std::string(100, 'x') + "\r\n\r\n", Head::too_large},
      {"a head still coming", start + "X: 1\r", Head::incomplete},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // At most 4 header lines and 100 bytes. Each case gets a new scanner, so nothing found in one
    // head carries over to the next.
    serve::HeadScanner scanner(4, 100);
    EXPECT_EQ(scanner.scan(each.bytes), each.head);
    if (each.head == Head::whole) {
      // length() counts up to and including the blank line, so the four bytes before it are the
      // head's end even when a body follows.
      EXPECT_EQ(each.bytes.substr(scanner.length() - 4, 4), "\r\n\r\n");
    }
  }
  // Arriving a byte at a time, the head ends where it ends whole.
  const std::string request = lines(2) + "body";
  serve::HeadScanner scanner(4, 100);
  std::size_t received = 0;
  // Each call passes everything received so far, from the first byte on, not just the new byte.
  // The loop's work is all in its condition, and it stops at the first answer other than
  // incomplete.
  while (scanner.scan(std::string_view(request).substr(0, ++received)) == Head::incomplete) {
  }
  // The last 4 bytes are "body": the request has 34 bytes and its head 16 + 12 + 2 = 30.
  EXPECT_EQ(scanner.length(), request.size() - 4);
}

// Two gauges, the second over the first and drawn at half its own size.
const std::vector<serve::GaugeSpot> SPOTS = {
    {"gauge00", "Main.gauge00", 0, 0, 100, 100, 100, 100},
    {"gauge01", "Main.gauge01", 50, 50, 40, 20, 80, 40},
};
constexpr int WIDTH = 200, HEIGHT = 100;

serve::MouseRequest press_at(double x, double y, std::optional<std::string> gauge = std::nullopt) {
  return {serve::MouseRequest::Action::press, x, y, std::move(gauge), std::nullopt};
}

TEST(ViewerRequest, AimsAtTheUppermostGaugeWithAnAreaUnderThePoint) {
  // gauge01 has an area on its left half only.
  const serve::AreaAt area_at = [](std::size_t gauge, int x, int) { return gauge == 0 || x < 40; };
  auto aim = [&](const serve::MouseRequest& request, std::optional<std::size_t> held = std::nullopt) {
    const serve::Target target = serve::aimed_at(request, SPOTS, WIDTH, HEIGHT, held, area_at);
    return std::tuple(target.gauge, target.x, target.y);
  };
  // (60.5 - 50) * 80 / 40 = 21 and (55 - 50) * 40 / 20 = 10.
  EXPECT_EQ(aim(press_at(60.5, 55)), std::tuple(1u, 21, 10));  // gauge01's pixels are half a panel pixel
  EXPECT_EQ(aim(press_at(80, 55)), std::tuple(0u, 80, 55));    // gauge01 has no area there
  // The index one past the last gauge, SPOTS.size(), stands for no gauge, so a caller must check
  // it before using it as an index.
  EXPECT_EQ(aim(press_at(150, 50)), std::tuple(2u, 0, 0));     // no gauge at all
  // In gauge01 this is x = 39.9 * 2 = 79.8, still inside it but without an area, so gauge00 gets
  // the point, with its fractions cut off.
  EXPECT_EQ(aim(press_at(89.9, 69.9)), std::tuple(0u, 89, 69));
  // With a gauge named, the point is already in that gauge's own pixels and is neither shifted nor
  // scaled.
  EXPECT_EQ(aim(press_at(5, 5, "Main.gauge01")), std::tuple(1u, 5, 5));
  // Held, the pointer stays the held gauge's, even off it.
  EXPECT_EQ(aim(press_at(10, 50), 1), std::tuple(1u, -80, 0));

  // The far edge is outside: x must be below 200. NaN compares false with everything, so the range
  // check has to refuse it explicitly or by its form. For a named gauge the limits are that
  // gauge's own size, which is why (80, 0) fails although the panel is wider.
  const std::pair<serve::MouseRequest, BadRequest> refused[] = {
      {press_at(200, 10), {400, "(200, 10) is outside the panel's 200x100 pixels"}},
      {press_at(NAN, 10), {400, "(nan, 10) is outside the panel's 200x100 pixels"}},
      {press_at(80, 0, "gauge01"), {400, "(80, 0) is outside gauge01's 80x40 pixels"}},
      {press_at(1, 1, "gauge99"), {404, "the panel has no gauge line 'gauge99'"}},
  };
  for (const auto& [request, expected] : refused) {
    SCOPED_TRACE(expected.reason);
    try {
      aim(request);
      ADD_FAILURE() << "aimed";
    } catch (const BadRequest& refusal) {
      EXPECT_EQ(refusal.status, expected.status);
      EXPECT_EQ(refusal.reason, expected.reason);
    }
  }
}

}  // namespace
