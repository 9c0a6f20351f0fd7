/*
 * Serves a live panel over HTTP until a signal, a panel failure or the end of the server stops it.
 * Options and files are read first, then the routes are set up, the port is bound and the threads
 * start. Request handlers run on the server's pool and hand their work to the one LivePanel, whose
 * BadRequest becomes a one-line answer. The panel runs on its own thread and another waits for the
 * stop signals, while the calling thread listens. Whichever side ends first has to stop the other,
 * or the joins at the end would wait forever.
 */
#include "serve_command.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <thread>

#include "arguments.h"
#include "host_error.h"
#include "live_panel.h"
#include "requests.h"
#include "panel_document.h"
#include "panel_file.h"

extern const unsigned char LIVE_PANEL_PAGE[];
extern const std::size_t LIVE_PANEL_PAGE_SIZE;

namespace host {

namespace {

// Only the text of an error message; the defaults in force are the host and port in ServeOptions,
// so change them together.
constexpr const char* DEFAULT_LISTEN = "127.0.0.1:8018";
constexpr double LARGEST_SHARPNESS = 4;
// A mouse, control or token request is a few dozen bytes.
constexpr std::size_t LARGEST_BODY = 4096;
// A page waits this long for the next frame before it asks again.
constexpr std::chrono::milliseconds LONGEST_WAIT{1000};
// Request threads: pages waiting for frames hold one each.
constexpr std::size_t REQUEST_THREADS = 8;

struct ServeOptions {
  std::string gauges_dir;
  std::optional<std::string> script;
  std::string host = "127.0.0.1";
  int port = 8018;
  double sharpness = 1;
};

// Splits at the last colon, so the address itself may contain colons. An empty address is refused;
// port 0 makes serve_command take a free port.
std::pair<std::string, int> parse_listen(const std::string& text) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0)
    throw HostError("--listen: '" + text + "' is not ADDRESS:PORT, as " + DEFAULT_LISTEN);
  return {text.substr(0, colon), parse_int(text.substr(colon + 1), "--listen port", 0, 65535)};
}

ServeOptions parse_serve_options(const std::vector<std::string>& args) {
  ServeOptions options;
  options.gauges_dir = default_gauges_dir();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--gauges") {
      // operand_after gets the index of the option itself; the increment then puts i on the
      // operand, which the loop steps past. An option given twice keeps its last value.
      options.gauges_dir = operand_after(args, i++);
    } else if (arg == "--script") {
      options.script = operand_after(args, i++);
    } else if (arg == "--sharpness") {
      const std::string& text = operand_after(args, i++);
      options.sharpness = parse_number(text, arg);
      if (!(options.sharpness >= 1 && options.sharpness <= LARGEST_SHARPNESS))
        throw HostError("--sharpness: '" + text + "' is not a factor from 1 to 4");
    } else if (arg == "--listen") {
      std::tie(options.host, options.port) = parse_listen(operand_after(args, i++));
    } else {
      throw HostError("unknown option '" + arg + "'");
    }
  }
  return options;
}

void answer_json(httplib::Response& response, const serve::Json& body) {
  response.set_header("Cache-Control", "no-store");
  response.set_content(body.dump(), "application/json");
}

// The body is never empty because of the newline, so the server's error handler leaves this reason
// in place.
void answer_refusal(httplib::Response& response, const serve::BadRequest& refusal) {
  response.status = refusal.status;
  response.set_content(refusal.reason + "\n", "text/plain; charset=utf-8");
}

// A POST whose JSON body the panel acts on.
httplib::Server::Handler posted(serve::LivePanel& live, serve::Json (serve::LivePanel::*act)(const serve::Json&)) {
  // Holds `live` by reference, so the panel must outlive the server. Parsing happens inside the
  // try, so a body that is not JSON is answered like a refusal by the panel; other exceptions go
  // on to the exception handler.
  return [&live, act](const httplib::Request& request, httplib::Response& response) {
    try {
      answer_json(response, (live.*act)(serve::parse_body(request.body)));
    } catch (const serve::BadRequest& refusal) {
      answer_refusal(response, refusal);
    }
  };
}

// Reasons for statuses that come without a text of their own. The 4096 repeats LARGEST_BODY and
// must change with it.
const char* reason_for(int status) {
  switch (status) {
    case 400: return "the request is malformed";
    case 404: return "no such page";
    case 405: return "that method is not served here";
    case 413: return "the request's body is larger than 4096 bytes";
    case 414: return "the request's address is too long";
    default: return "the request is refused";
  }
}

}  // namespace

int serve_command(const std::string& panel_path, const std::vector<std::string>& args) {
  const ServeOptions options = parse_serve_options(args);
  const panel::PanelFile file = panel::read_panel_file(panel_path);
  std::optional<panel::FlightScript> script;
  if (options.script) script = panel::read_flight_script(*options.script);

  // Ctrl-C and SIGTERM are taken by one thread of our own, which stops the
  // server; every other thread leaves them alone.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Threads inherit this mask, so it is set before the panel, the server or a thread of ours
  // exists. A thread with these signals unblocked could take one and end the process, and sigwait
  // needs them blocked.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  // Declared before the server, so it is destroyed after the handlers that refer to it.
  serve::LivePanel live(file, options.gauges_dir, std::move(script), options.sharpness);
  httplib::Server server;
  // The server takes ownership of the pool and deletes it.
  server.new_task_queue = [] { return new httplib::ThreadPool(REQUEST_THREADS); };
  server.set_payload_max_length(LARGEST_BODY);

  server.Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(reinterpret_cast<const char*>(LIVE_PANEL_PAGE), LIVE_PANEL_PAGE_SIZE, "text/html; charset=utf-8");
  });
  server.Get("/panel", [&live](const httplib::Request&, httplib::Response& response) {
    response.set_content(live.layout(), "application/json");
  });
  server.Get("/frames", [&live](const httplib::Request& request, httplib::Response& response) {
    // A page that has no frame yet leaves `since` out; -1 comes before frame 0.
    long since = -1;
    try {
      if (request.has_param("since")) since = serve::read_since(request.get_param_value("since"));
    } catch (const serve::BadRequest& refusal) {
      return answer_refusal(response, refusal);
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(live.frames_since(since, LONGEST_WAIT), "application/octet-stream");
  });
  server.Get("/live", [&live](const httplib::Request&, httplib::Response& response) {
    try {
      answer_json(response, live.live());
    } catch (const serve::BadRequest& refusal) {
      answer_refusal(response, refusal);
    }
  });
  server.Get("/state", [&live](const httplib::Request&, httplib::Response& response) {
    try {
      response.set_header("Cache-Control", "no-store");
      response.set_content(live.state(), "application/json");
    } catch (const serve::BadRequest& refusal) {
      answer_refusal(response, refusal);
    }
  });
  server.Post("/mouse", posted(live, &serve::LivePanel::mouse));
  server.Post("/control", posted(live, &serve::LivePanel::control));
  server.Post("/token", posted(live, &serve::LivePanel::set_token));
  server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    // Refusals and the exception handler have already written their reason; only answers without a
    // body get one here.
    if (!response.body.empty()) return;
    std::string reason = reason_for(response.status);
    if (response.status == 404) reason += ": " + request.path;
    response.set_content(reason + "\n", "text/plain; charset=utf-8");
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
    response.status = 500;
    std::string what = "unknown failure";
    try {
      // An exception_ptr gives no access to its message, so it is thrown again to be caught by
      // type.
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    response.set_content("the panel failed: " + what + "\n", "text/plain; charset=utf-8");
  });

  int port = options.port;
  // Binding comes before the threads start: a throw here leaves none to join, and the address
  // printed below is already ours, with the real port when 0 was asked for.
  if (port == 0) {
    port = server.bind_to_any_port(options.host);
    if (port < 0) throw HostError("cannot listen on " + options.host + ": no port is free");
  } else if (!server.bind_to_port(options.host, port)) {
    throw HostError("cannot listen on " + options.host + ":" + std::to_string(port) +
                    " (the address is not this machine's, or the port is taken)");
  }

  // Set once listening has ended. Without it, a panel thread that failed just then could wait
  // forever for a server that will not run again, and its join would hang.
  std::atomic<bool> listening_over{false};
  std::thread panel_thread([&] {
    live.run();
    // No failure means that stop() ended the run, and whoever called it sees to the server.
    if (!live.failure()) return;
    // The panel ended by itself: the server goes too, once it listens (a
    // server stopped before it listens would listen on regardless).
    while (!listening_over && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
  });
  std::thread signal_thread([&] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    live.stop();
    server.stop();
  });
  std::cout << "live panel: http://" << options.host << ":" << port << "/  (Ctrl-C stops it)" << std::endl;
  // Blocks until the server is stopped or fails.
  const bool listened = server.listen_after_bind();
  listening_over = true;
  // Needed when the server ended by itself, as the panel thread would otherwise run on. After a
  // signal this is a second call, so stop() must bear repeating.
  live.stop();
  // The signal thread waits for a signal that never comes when the server
  // ended by itself: send it one.
  pthread_kill(signal_thread.native_handle(), SIGTERM);
  signal_thread.join();
  panel_thread.join();
  // Read after the joins, when the panel thread can no longer change it, and reported first
  // because a panel failure is also what stops the server.
  if (const auto failure = live.failure()) throw HostError("the panel stopped: " + *failure);
  if (!listened) throw HostError("the server stopped listening on " + options.host + ":" + std::to_string(port));
  return 0;
}

}  // namespace host
