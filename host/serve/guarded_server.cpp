#include "guarded_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "requests.h"

namespace serve {

namespace {

using Clock = std::chrono::steady_clock;

// How often a connection waiting for its request looks whether threads ran short.
constexpr std::chrono::milliseconds IDLE_CHECK{50};
// After a refusal, what the client still sends is read and dropped this long,
// so that the refusal reaches it rather than a reset.
constexpr std::chrono::milliseconds DRAIN_TIME{500};
constexpr std::size_t DRAIN_BYTES = 1 << 20;
constexpr std::size_t READ_CHUNK = 4096;

// Waits until the socket is ready for `events` or `deadline` passes.
bool ready(int sock, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watched{sock, events, 0};
    const int result = poll(&watched, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (result > 0) return true;
    if (result < 0 && errno != EINTR) return false;
  }
}

void address_of(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST] = "", service[NI_MAXSERV] = "";
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return;
  ip = host;
  port = std::atoi(service);
}

// A request's head as it came in.
enum class Head { whole, closed, too_slow, too_large };

// One client's connection as the server's requests read and write it: what
// the client sent ahead of the request being read is kept here, and every
// read and write keeps to the request's and the response's time.
class Connection final : public httplib::Stream {
 public:
  Connection(int sock, const ConnectionLimits& limits) : sock_(sock), limits_(limits) {}

  // Waits for the first byte of the next request: false when the client
  // closed, stayed silent past the idle time, or gave way (threads ran
  // short, or the server stops).
  template <typename GiveWay>
  bool await_request(GiveWay give_way) {
    if (unread() > 0) return true;
    const auto give_up = Clock::now() + limits_.idle_time;
    while (Clock::now() < give_up) {
      if (ready(sock_, POLLIN, std::min(give_up, Clock::now() + IDLE_CHECK))) return fill() > 0;
      if (give_way()) return false;
    }
    return false;
  }

  // Reads until the head of the request is whole; the request's time starts.
  Head read_head() {
    buffer_.erase(0, read_at_);
    read_at_ = 0;
    request_deadline_ = Clock::now() + limits_.request_time;
    response_deadline_.reset();
    status_text_.clear();
    HeadScanner scanner(limits_.header_lines, limits_.head_bytes);
    for (;;) {
      const HeadScanner::Head head = scanner.scan(buffer_);
      if (head == HeadScanner::Head::whole) return Head::whole;
      if (head == HeadScanner::Head::too_large) return Head::too_large;
      if (!ready(sock_, POLLIN, request_deadline_)) return Head::too_slow;
      if (fill() <= 0) return Head::closed;
    }
  }

  // The status of the response written since the head was read, 0 before it.
  int response_status() const {
    if (status_text_.size() < 12) return 0;
    return std::atoi(status_text_.c_str() + 9);
  }

  // A refusal the router never saw, and the connection's end.
  void refuse(int status, const char* reason, std::string_view why) {
    const std::string body = std::string(why) + "\n";
    const std::string response =
        "HTTP/1.1 " + std::to_string(status) + " " + reason +
        "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    write(response.data(), response.size());
  }

  // Closes the connection; what the client is still sending is drained a
  // while first, so that the last answer is not lost to a reset.
  void close_after(bool drain) {
    if (drain) {
      shutdown(sock_, SHUT_WR);
      const auto give_up = Clock::now() + DRAIN_TIME;
      char dropped[READ_CHUNK];
      std::size_t total = 0;
      while (total < DRAIN_BYTES && ready(sock_, POLLIN, give_up)) {
        const ssize_t got = recv(sock_, dropped, sizeof dropped, 0);
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
      }
    }
    shutdown(sock_, SHUT_RDWR);
    ::close(sock_);
  }

  bool is_readable() const override { return unread() > 0 || ready(sock_, POLLIN, request_deadline_); }
  bool is_writable() const override { return ready(sock_, POLLOUT, response_deadline()); }

  ssize_t read(char* ptr, size_t size) override {
    if (unread() == 0) {
      if (!ready(sock_, POLLIN, request_deadline_)) return -1;
      const ssize_t got = fill();
      if (got <= 0) return got;
    }
    const std::size_t taken = std::min(size, unread());
    std::memcpy(ptr, buffer_.data() + read_at_, taken);
    read_at_ += taken;
    return static_cast<ssize_t>(taken);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!response_deadline_) response_deadline_ = Clock::now() + limits_.response_time;
    if (status_text_.size() < 12) status_text_.append(ptr, std::min(size, 12 - status_text_.size()));
    std::size_t sent = 0;
    while (sent < size) {
      if (!ready(sock_, POLLOUT, *response_deadline_)) return -1;
      const ssize_t wrote = send(sock_, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return -1;
      sent += static_cast<std::size_t>(wrote);
    }
    return static_cast<ssize_t>(sent);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) address_of(address, length, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) address_of(address, length, ip, port);
  }
  socket_t socket() const override { return sock_; }

 private:
  std::size_t unread() const { return buffer_.size() - read_at_; }
  Clock::time_point response_deadline() const {
    return response_deadline_ ? *response_deadline_ : Clock::now() + limits_.response_time;
  }

  // One read from the socket onto the end of the buffer.
  ssize_t fill() {
    char chunk[READ_CHUNK];
    ssize_t got;
    do {
      got = recv(sock_, chunk, sizeof chunk, 0);
    } while (got < 0 && errno == EINTR);
    if (got > 0) buffer_.append(chunk, static_cast<std::size_t>(got));
    return got;
  }

  int sock_;
  const ConnectionLimits& limits_;
  std::string buffer_;
  std::size_t read_at_ = 0;
  Clock::time_point request_deadline_ = Clock::now();
  std::optional<Clock::time_point> response_deadline_;
  std::string status_text_;  // the response's first bytes, "HTTP/1.1 200"
};

// The request threads, counting the connections they hold or that wait for one.
class CountingPool final : public httplib::TaskQueue {
 public:
  CountingPool(std::size_t threads, std::atomic<std::size_t>& open) : pool_(threads), open_(open) {}
  void enqueue(std::function<void()> serve_connection) override {
    ++open_;
    pool_.enqueue([this, serve_connection = std::move(serve_connection)] {
      serve_connection();
      --open_;
    });
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  httplib::ThreadPool pool_;
  std::atomic<std::size_t>& open_;
};

}  // namespace

GuardedServer::GuardedServer(const ConnectionLimits& limits) : limits_(limits) {
  new_task_queue = [this] { return new CountingPool(limits_.threads, open_connections_); };
  // What the responses' Keep-Alive header tells the clients.
  set_keep_alive_max_count(limits_.requests_per_connection);
  set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.idle_time).count());
}

void GuardedServer::widen_backlog() { ::listen(svr_sock_, limits_.backlog); }

bool GuardedServer::threads_short() const { return open_connections_ * 4 > limits_.threads * 3; }

bool GuardedServer::process_and_close_socket(socket_t sock) {
  // Back-to-back requests on one connection are not held back waiting for
  // an acknowledgement.
  const int on = 1;
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

  Connection connection(sock, limits_);
  bool served = true, drain = false;
  for (std::size_t count = 0; count < limits_.requests_per_connection && svr_sock_ != INVALID_SOCKET; ++count) {
    if (!connection.await_request([this] { return threads_short() || svr_sock_ == INVALID_SOCKET; })) break;
    const Head head = connection.read_head();
    if (head == Head::closed) break;
    if (head == Head::too_slow) {
      connection.refuse(
          408, "Request Timeout",
          "the request's head did not arrive within " + std::to_string(limits_.request_time.count()) + " ms");
      drain = true;
      break;
    }
    if (head == Head::too_large) {
      connection.refuse(431, "Request Header Fields Too Large",
                        "the request's head is over " + std::to_string(limits_.header_lines) + " header lines or " +
                            std::to_string(limits_.head_bytes) + " bytes");
      drain = true;
      break;
    }
    bool client_closes = false;
    const bool last = count + 1 == limits_.requests_per_connection;
    served = process_request(connection, last, client_closes, nullptr);
    // After a refused request the connection goes: what follows it on the
    // wire cannot be trusted to start a request.
    if (connection.response_status() >= 400) drain = true;
    if (!served || client_closes || drain) break;
  }
  connection.close_after(drain);
  return served;
}

}  // namespace serve
