// cpp-httplib's server with every connection kept within bounds, so that
// clients that send slowly, never read, sit idle or send floods of headers
// cannot take the threads the pages need: the request's head is read here
// under its own limits, and only a whole head goes on to be routed.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace serve {

struct ConnectionLimits {
  // Request threads; a page watching holds about two.
  std::size_t threads = 64;
  // A request's head: its header lines, and its bytes with the request line.
  std::size_t header_lines = 100;
  std::size_t head_bytes = 32 * 1024;
  // From a request's first byte to its last, head and body.
  std::chrono::milliseconds request_time{2000};
  // To write one response.
  std::chrono::milliseconds response_time{5000};
  // How long a kept-alive connection waits for its next request, while
  // threads are plenty; once three quarters of them are taken, a connection
  // waiting for its request is closed.
  std::chrono::milliseconds idle_time{5000};
  std::size_t requests_per_connection = 1000;
  // Connections the system holds for the server to accept: a burst of
  // clients connecting at once must not crowd out a page's connection,
  // whose client would try again only a second later.
  int backlog = 256;
};

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(const ConnectionLimits& limits = {});
  // Once bound: the system holds up to the limits' backlog of connections
  // for it (cpp-httplib's own is 5).
  void widen_backlog();

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool threads_short() const;

  ConnectionLimits limits_;
  // Accepted and not yet closed: served, or waiting for a thread.
  std::atomic<std::size_t> open_connections_{0};
};

}  // namespace serve
