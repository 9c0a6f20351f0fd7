#include "server.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include "guarded_server.h"
#include "host_error.h"
#include "live_panel.h"
#include "requests.h"

extern const unsigned char LIVE_PANEL_PAGE[];
extern const std::size_t LIVE_PANEL_PAGE_SIZE;
extern const unsigned char LIVE_PANEL_EDITOR[];
extern const std::size_t LIVE_PANEL_EDITOR_SIZE;

namespace serve {

namespace {

// A mouse, control or token request is a few dozen bytes.
constexpr std::size_t LARGEST_BODY = 4096;
// A page waits this long for the next frame before it asks again.
constexpr std::chrono::milliseconds LONGEST_WAIT{1000};

// Declared with its charset, a JSON answer goes out as it is: cpp-httplib
// compresses a bare "application/json" with brotli at its highest quality,
// which cost a page's four /live answers a second a quarter of the
// server's time while the page watched, to save a few kilobytes.
void answer_json(httplib::Response& response, const Json& body) {
  response.set_header("Cache-Control", "no-store");
  response.set_content(body.dump(), "application/json; charset=utf-8");
}

void answer_refusal(httplib::Response& response, const BadRequest& refusal) {
  response.status = refusal.status;
  response.set_content(refusal.reason + "\n", "text/plain; charset=utf-8");
}

// A POST whose JSON body the panel acts on.
httplib::Server::Handler posted(LivePanel& live, Json (LivePanel::*act)(const Json&)) {
  return [&live, act](const httplib::Request& request, httplib::Response& response) {
    try {
      answer_json(response, (live.*act)(parse_body(request.body)));
    } catch (const BadRequest& refusal) {
      answer_refusal(response, refusal);
    }
  };
}

// Each page's one method.
const std::map<std::string, std::string> ROUTES = {
    {"/", "GET"},        {"/editor.js", "GET"}, {"/panel", "GET"},    {"/frames", "GET"}, {"/live", "GET"},
    {"/state", "GET"},   {"/mouse", "POST"},    {"/control", "POST"}, {"/token", "POST"}, {"/window", "POST"},
    {"/layout", "POST"}, {"/save", "POST"},     {"/modules", "GET"}};

// A window's own picture, by day or by night: GET alone, like the pages.
constexpr const char* WINDOW_PICTURE = R"(/window/(\d+)/(day|night))";

// The one method the page at `path` answers; none where there is no page.
std::optional<std::string> method_of(const std::string& path) {
  if (const auto route = ROUTES.find(path); route != ROUTES.end()) return route->second;
  static const std::regex window_picture(WINDOW_PICTURE);
  if (std::regex_match(path, window_picture)) return "GET";
  return std::nullopt;
}

// The names a request's Host may give the server by: the address it listens
// on, the address the request came in on, and on loopback "localhost". A
// page served under any other name (a name some site's DNS points here)
// is not one of ours.
std::vector<std::string> own_hosts(const std::string& listen_address, const std::string& local_address) {
  std::vector<std::string> hosts;
  if (listen_address != "0.0.0.0" && listen_address != "::") hosts.push_back(url_host(listen_address));
  hosts.push_back(url_host(local_address));
  constexpr std::string_view MAPPED = "::ffff:";
  if (local_address.starts_with(MAPPED) && local_address.find('.') != std::string::npos)
    hosts.push_back(local_address.substr(MAPPED.size()));
  if (only_loopback(local_address)) hosts.push_back("localhost");
  return hosts;
}

const char* reason_for(int status) {
  switch (status) {
    case 400: return "the request is malformed";
    case 404: return "no such page";
    case 403: return "the request is not from this server's pages";
    case 405: return "that method is not served here";
    case 408: return "the request did not arrive in time";
    case 413: return "the request's body is larger than 4096 bytes";
    case 414: return "the request's address is too long";
    default: return "the request is refused";
  }
}

}  // namespace

void serve_panel(const panel::PanelFile& file, const std::string& gauges_dir, std::optional<panel::FlightScript> script,
                 const std::string& address, int port, double sharpness) {
  // Ctrl-C and SIGTERM are taken by one thread of our own, which stops the
  // server; every other thread leaves them alone.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  LivePanel live(file, gauges_dir, std::move(script), sharpness);
  live.watch_files();
  panel::print_warnings(std::cerr, file.path, live.placement_warnings());
  GuardedServer server;
  server.set_payload_max_length(LARGEST_BODY);
  // The port is ours alone: cpp-httplib would let a second server share it
  // (SO_REUSEPORT), and the two would take turns answering. SO_REUSEADDR
  // still lets a restarted server listen while the last one's connections
  // wind down.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  server.Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(reinterpret_cast<const char*>(LIVE_PANEL_PAGE), LIVE_PANEL_PAGE_SIZE, "text/html; charset=utf-8");
  });
  // The page's Edit mode, a script of its own the page loads.
  server.Get("/editor.js", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(reinterpret_cast<const char*>(LIVE_PANEL_EDITOR), LIVE_PANEL_EDITOR_SIZE,
                         "text/javascript; charset=utf-8");
  });
  server.Get("/panel", [&live](const httplib::Request&, httplib::Response& response) {
    response.set_content(live.layout(), "application/json");
  });
  server.Get("/frames", [&live](const httplib::Request& request, httplib::Response& response) {
    long since = -1;
    std::optional<std::string> page;
    std::optional<double> wanted_sharpness;
    try {
      if (request.has_param("since")) since = read_since(request.get_param_value("since"));
      if (request.has_param("page")) page = read_page(request.get_param_value("page"));
      if (request.has_param("sharpness")) wanted_sharpness = read_sharpness(request.get_param_value("sharpness"));
    } catch (const BadRequest& refusal) {
      return answer_refusal(response, refusal);
    }
    live.page_watching(page, wanted_sharpness);
    response.set_header("Cache-Control", "no-store");
    response.set_content(live.frames_since(since, LONGEST_WAIT), "application/octet-stream");
  });
  server.Get(WINDOW_PICTURE, [&live](const httplib::Request& request, httplib::Response& response) {
    try {
      std::optional<double> wanted_sharpness;
      if (request.has_param("sharpness")) wanted_sharpness = read_sharpness(request.get_param_value("sharpness"));
      response.set_content(live.window_picture(request.matches[1], request.matches[2], wanted_sharpness), "image/webp");
    } catch (const BadRequest& refusal) {
      answer_refusal(response, refusal);
    }
  });
  server.Get("/live", [&live](const httplib::Request&, httplib::Response& response) {
    try {
      answer_json(response, live.live());
    } catch (const BadRequest& refusal) {
      answer_refusal(response, refusal);
    }
  });
  server.Get("/modules", [&live](const httplib::Request&, httplib::Response& response) {
    try {
      answer_json(response, live.modules());
    } catch (const BadRequest& refusal) {
      answer_refusal(response, refusal);
    }
  });
  server.Get("/state", [&live](const httplib::Request&, httplib::Response& response) {
    try {
      response.set_header("Cache-Control", "no-store");
      response.set_content(live.state(), "application/json");
    } catch (const BadRequest& refusal) {
      answer_refusal(response, refusal);
    }
  });
  server.Post("/mouse", posted(live, &LivePanel::mouse));
  server.Post("/control", posted(live, &LivePanel::control));
  server.Post("/token", posted(live, &LivePanel::set_token));
  server.Post("/window", posted(live, &LivePanel::show_window));
  server.Post("/layout", posted(live, &LivePanel::edit_layout));
  server.Post("/save", [&live](const httplib::Request&, httplib::Response& response) {
    try {
      answer_json(response, live.save());
    } catch (const BadRequest& refusal) {
      answer_refusal(response, refusal);
    }
  });
  server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
    try {
      std::vector<std::string> hosts;
      for (std::size_t i = 0, n = request.get_header_value_count("Host"); i < n; ++i)
        hosts.push_back(request.get_header_value("Host", i));
      std::optional<std::string> origin;
      if (request.has_header("Origin")) origin = request.get_header_value("Origin");
      check_own_address(hosts, origin, own_hosts(address, request.local_addr), request.local_port);
      const auto method = method_of(request.path);
      if (method && request.method != *method && !(request.method == "HEAD" && *method == "GET")) {
        response.status = 405;
        response.set_header("Allow", *method);
        return httplib::Server::HandlerResponse::Handled;
      }
      if (request.method == "POST") check_json_body(request.get_header_value("Content-Type"));
    } catch (const BadRequest& refusal) {
      answer_refusal(response, refusal);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    // The connection goes after a refusal (the server closes it).
    response.set_header("Connection", "close");
    if (!response.body.empty()) return;
    std::string reason = reason_for(response.status);
    if (response.status == 404) reason += ": " + shown(request.path);
    response.set_content(reason + "\n", "text/plain; charset=utf-8");
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
    response.status = 500;
    std::string what = "unknown failure";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = host::failure_text(e);
    } catch (...) {
    }
    response.set_content("the panel failed: " + what + "\n", "text/plain; charset=utf-8");
  });

  if (port == 0) {
    port = server.bind_to_any_port(address);
    if (port < 0) throw host::HostError("cannot listen on " + url_host(address) + ": no port is free");
  } else {
    errno = 0;
    if (!server.bind_to_port(address, port)) {
      const char* why = errno == EADDRINUSE      ? "the port is in use"
                        : errno == EADDRNOTAVAIL ? "the address is not this machine's"
                                                 : "the port is in use, or the address is not this machine's";
      throw host::HostError("cannot listen on " + url_host(address) + ":" + std::to_string(port) + ": " + why);
    }
  }

  server.widen_backlog();

  std::atomic<bool> listening_over{false};
  // Stops the server once it listens: a server stopped before it listens
  // would listen on regardless.
  const auto stop_server = [&] {
    while (!listening_over && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
  };
  std::thread panel_thread([&] {
    live.run();
    // The panel ended by itself: the server goes too.
    if (live.failure()) stop_server();
  });
  std::thread signal_thread([&] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    live.stop();
    stop_server();
  });
  if (!only_loopback(address))
    std::cerr << "warning: the live panel listens on " << url_host(address) << ":" << port
              << ", open to other machines, and asks no one who they are: anyone who reaches it can fly the panel"
              << std::endl;
  std::cout << "live panel: http://" << url_host(address) << ":" << port << "/  (Ctrl-C stops it)" << std::endl;
  const bool listened = server.listen_after_bind();
  listening_over = true;
  live.stop();
  // The signal thread waits for a signal that never comes when the server
  // ended by itself: send it one.
  pthread_kill(signal_thread.native_handle(), SIGTERM);
  signal_thread.join();
  panel_thread.join();
  if (const auto failure = live.failure()) throw host::HostError("the panel stopped: " + *failure);
  if (!listened)
    throw host::HostError("the server stopped listening on " + url_host(address) + ":" + std::to_string(port));
}

}  // namespace serve
