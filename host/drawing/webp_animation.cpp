#include "webp_animation.h"

#include <sched.h>
#include <webp/encode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host_error.h"
#include "premultiplied.h"

namespace host {

namespace {

// The file: a RIFF header, a VP8X chunk saying it is animated, an ANIM chunk
// (background, loops), then an ANMF chunk a frame, each holding its
// rectangle's place, size, duration and how it is laid, and its lossless
// (VP8L) bitstream.
constexpr std::size_t RIFF_HEADER = 12, CHUNK_HEADER = 8, VP8X_PAYLOAD = 10, ANIM_PAYLOAD = 6, ANMF_PAYLOAD = 16;
constexpr std::size_t FILE_HEADER = RIFF_HEADER + CHUNK_HEADER + VP8X_PAYLOAD + CHUNK_HEADER + ANIM_PAYLOAD;
constexpr std::uint8_t ALPHA_FLAG = 0x10, ANIMATION_FLAG = 0x02;
// An ANMF frame laid over the canvas as it is (not blended with it), and
// left there when the next comes.
constexpr std::uint8_t NOT_BLENDED = 0x02;
// The RIFF size counts the file's bytes after its first eight in 32 bits.
constexpr std::uint64_t LARGEST_FILE = 0xFFFFFFFEull + 8;
// The pixels the frames being encoded at once may cover between them: each
// encoding thread keeps its rectangle's pixels, and the encoder several
// times as much again while it works, so a panel at a large scale is
// encoded on fewer threads.
constexpr std::size_t FRAMES_IN_FLIGHT_PIXELS = 64u << 20;
constexpr int MOST_THREADS = 8;
// Lossless at the least effort that still finds the long runs of unchanged
// (transparent) pixels a frame is mostly made of: the least of all made
// the demo flight's frames sixteen times larger, and more effort makes
// them a tenth smaller in two to three times the time.
constexpr int ENCODING_METHOD = 1;
constexpr float ENCODING_QUALITY = 0;

void put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}
void put24(std::uint8_t* at, std::uint32_t value) {
  put16(at, value);
  at[2] = static_cast<std::uint8_t>(value >> 16);
}
void put32(std::uint8_t* at, std::uint32_t value) {
  put24(at, value);
  at[3] = static_cast<std::uint8_t>(value >> 24);
}

std::array<std::uint8_t, FILE_HEADER> file_header(int width, int height, std::uint64_t file_size, bool alpha) {
  std::array<std::uint8_t, FILE_HEADER> bytes{};
  std::uint8_t* at = bytes.data();
  std::memcpy(at, "RIFF", 4);
  put32(at + 4, static_cast<std::uint32_t>(file_size - 8));
  std::memcpy(at + 8, "WEBP", 4);
  at += RIFF_HEADER;
  std::memcpy(at, "VP8X", 4);
  put32(at + 4, VP8X_PAYLOAD);
  at[8] = static_cast<std::uint8_t>(ANIMATION_FLAG | (alpha ? ALPHA_FLAG : 0));
  put24(at + 12, static_cast<std::uint32_t>(width - 1));
  put24(at + 15, static_cast<std::uint32_t>(height - 1));
  at += CHUNK_HEADER + VP8X_PAYLOAD;
  std::memcpy(at, "ANIM", 4);
  put32(at + 4, ANIM_PAYLOAD);
  put32(at + 8, 0xFFFFFFFF);  // white behind the first frame, for players that show it
  put16(at + 12, 0);          // looping for ever
  return bytes;
}

// A stretch of one row of a frame, from x to before end, its pixels from
// `first` on in the frame's own.
struct RowStretch {
  int y, x, end;
  std::size_t first;
};

// A frame on its way through the encoders: where it lies, and the pixels
// that changed in it, row by row, the unchanged among them transparent (0).
struct Frame {
  enum class Stage { free, queued, encoded };
  Stage stage = Stage::free;
  long index = 0;
  PixelRect rect;
  int duration = 0;
  // Blended, each transparent pixel shows the frame before; not blended,
  // the stretches cover the rectangle and are laid as they are.
  bool blended = false;
  std::vector<RowStretch> stretches;
  std::vector<std::uint32_t> pixels;  // colour whole
  std::vector<std::uint8_t> chunk;    // its ANMF chunk, once encoded
  std::string error;
};

int vp8l_writer(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(picture->custom_ptr);
  bytes->insert(bytes->end(), data, data + size);
  return 1;
}

// What each encoding thread keeps from one frame to the next: the
// rectangle's pixels as the encoder reads them, and the encoder's output.
struct EncoderRoom {
  std::vector<std::uint32_t> argb;
  std::vector<std::uint8_t> file;
};

// Encodes the frame into its ANMF chunk, or says why not in its error.
void encode(Frame& frame, const WebPConfig& config, EncoderRoom& room) {
  const PixelRect& rect = frame.rect;
  room.argb.assign(static_cast<std::size_t>(rect.width) * rect.height, 0);
  for (const RowStretch& stretch : frame.stretches) {
    std::uint32_t* out =
        room.argb.data() + static_cast<std::size_t>(stretch.y - rect.y) * rect.width + (stretch.x - rect.x);
    const std::uint32_t* in = frame.pixels.data() + stretch.first;
    const int count = stretch.end - stretch.x;
    // A pixel changed twice in one frame (where the boxes it was named in
    // overlap) is given once changed and once as unchanged.
    if (frame.blended) {
      for (int i = 0; i < count; ++i)
        if (in[i]) out[i] = in[i];
    } else {
      std::copy(in, in + count, out);
    }
  }
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) {
    frame.error = "the WebP library is of another version";
    return;
  }
  picture.use_argb = 1;
  picture.width = rect.width;
  picture.height = rect.height;
  picture.argb = room.argb.data();
  picture.argb_stride = rect.width;
  room.file.clear();
  picture.writer = vp8l_writer;
  picture.custom_ptr = &room.file;
  const bool encoded = WebPEncode(&config, &picture);
  const int error = static_cast<int>(picture.error_code);
  WebPPictureFree(&picture);
  const std::vector<std::uint8_t>& file = room.file;
  // A lossless picture without metadata comes as a RIFF header and one VP8L chunk.
  if (!encoded || file.size() < RIFF_HEADER + CHUNK_HEADER || std::memcmp(file.data() + RIFF_HEADER, "VP8L", 4) != 0) {
    frame.error = "WebP: cannot encode frame " + std::to_string(frame.index) + " (error " + std::to_string(error) + ")";
    return;
  }
  const std::size_t bitstream = file.size() - RIFF_HEADER;
  frame.chunk.resize(CHUNK_HEADER + ANMF_PAYLOAD + bitstream);
  std::uint8_t* at = frame.chunk.data();
  std::memcpy(at, "ANMF", 4);
  put32(at + 4, static_cast<std::uint32_t>(ANMF_PAYLOAD + bitstream));
  put24(at + 8, static_cast<std::uint32_t>(rect.x / 2));
  put24(at + 11, static_cast<std::uint32_t>(rect.y / 2));
  put24(at + 14, static_cast<std::uint32_t>(rect.width - 1));
  put24(at + 17, static_cast<std::uint32_t>(rect.height - 1));
  put24(at + 20, static_cast<std::uint32_t>(frame.duration));
  at[23] = frame.blended ? 0 : NOT_BLENDED;
  std::memcpy(at + CHUNK_HEADER + ANMF_PAYLOAD, file.data() + RIFF_HEADER, bitstream);
}

}  // namespace

int encoding_threads() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int allowed = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return std::clamp(allowed - 1, 1, MOST_THREADS);
}

struct WebpAnimationWriter::State {
  int width, height, frames_per_second;
  AnimationSink& sink;
  WebPConfig config;
  // The last frame's pixels, colour whole, as a player shows them.
  std::vector<std::uint32_t> canvas;
  bool alpha = false;
  std::uint64_t file_size = FILE_HEADER;
  long added = 0, written = 0;
  bool finished = false;

  std::vector<Frame> ring;  // frame k in ring[k % size]
  std::mutex mutex;
  std::condition_variable frame_queued, frame_encoded;
  std::deque<Frame*> queue;
  bool stopping = false;
  std::vector<std::thread> encoders;

  State(int canvas_width, int canvas_height, int rate, AnimationSink& out)
      : width(canvas_width), height(canvas_height), frames_per_second(rate), sink(out) {}
  ~State() { stop(); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Each frame starts at its own moment rounded to the millisecond, so that
  // the animation keeps the panel's rate however it divides a second.
  long timestamp(long frame) const { return std::lround(static_cast<double>(frame) * 1000.0 / frames_per_second); }

  void encode_frames() {
    EncoderRoom room;
    for (;;) {
      Frame* frame = nullptr;
      {
        std::unique_lock lock(mutex);
        frame_queued.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
        frame = queue.front();
        queue.pop_front();
      }
      encode(*frame, config, room);
      {
        const std::lock_guard lock(mutex);
        frame->stage = Frame::Stage::encoded;
      }
      frame_encoded.notify_all();
    }
  }

  void stop() {
    {
      const std::lock_guard lock(mutex);
      stopping = true;
    }
    frame_queued.notify_all();
    for (std::thread& encoder : encoders) encoder.join();
    encoders.clear();
  }

  // Writes the next frame once it is encoded, waiting for it when `wait`;
  // false when it is not encoded yet.
  bool write_next(bool wait) {
    Frame& frame = ring[static_cast<std::size_t>(written) % ring.size()];
    {
      std::unique_lock lock(mutex);
      if (frame.stage != Frame::Stage::encoded) {
        if (!wait) return false;
        frame_encoded.wait(lock, [&frame] { return frame.stage == Frame::Stage::encoded; });
      }
    }
    if (!frame.error.empty()) throw HostError(frame.error);
    file_size += frame.chunk.size();
    if (file_size > LARGEST_FILE)
      throw HostError("the animation would be larger than 4 GiB, the most a WebP file holds");
    sink.append(frame.chunk);
    frame.stage = Frame::Stage::free;
    // A frame laid whole (the first) holds far more than those that follow.
    if (frame.pixels.capacity() > canvas.size() / 4) std::vector<std::uint32_t>().swap(frame.pixels);
    ++written;
    return true;
  }

  // Sets the frame to what changed in the picture within `changed` since
  // the last frame, and brings the canvas up to it.
  void take_changes(Frame& frame, const unsigned char* data, int stride, std::span<const PixelRect> changed) {
    frame.stretches.clear();
    frame.pixels.clear();
    int left = width, top = height, right = 0, bottom = 0;
    for (const PixelRect& rect : changed) {
      const int x0 = std::max(rect.x, 0), x1 = std::min(rect.x + rect.width, width);
      const int y0 = std::max(rect.y, 0), y1 = std::min(rect.y + rect.height, height);
      for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint32_t* was = &canvas[static_cast<std::size_t>(y) * width];
        int first = x0;
        while (first < x1 && unpremultiplied(row[first]) == was[first]) ++first;
        if (first == x1) continue;
        int last = x1 - 1;
        while (unpremultiplied(row[last]) == was[last]) --last;
        frame.stretches.push_back({y, first, last + 1, 0});
        left = std::min(left, first), right = std::max(right, last + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
    }
    if (frame.stretches.empty()) {
      // Nothing moved: one transparent pixel keeps the frame's place in time.
      frame.rect = {0, 0, 1, 1};
      frame.blended = true;
      alpha = true;
      return;
    }
    // A frame's place is given in even pixels.
    left &= ~1, top &= ~1;
    frame.rect = {left, top, right - left, bottom - top};
    bool opaque = true;
    std::size_t taken = 0;
    for (RowStretch& stretch : frame.stretches) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(stretch.y) * stride);
      std::uint32_t* was = &canvas[static_cast<std::size_t>(stretch.y) * width];
      stretch.first = frame.pixels.size();
      for (int x = stretch.x; x < stretch.end; ++x) {
        const std::uint32_t pixel = unpremultiplied(row[x]);
        if (pixel == was[x]) {
          frame.pixels.push_back(0);
          continue;
        }
        frame.pixels.push_back(was[x] = pixel);
        opaque = opaque && pixel >> 24 == 0xFF;
        ++taken;
      }
    }
    frame.blended = opaque;
    if (!opaque) {
      // A pixel that is not opaque would be blended with the one before it:
      // the rectangle is laid as it is, whole.
      take_rows(frame);
      alpha = true;
    } else if (taken < static_cast<std::size_t>(frame.rect.width) * frame.rect.height) {
      alpha = true;
    }
  }

  // Sets the frame's stretches to the canvas's rows across its rectangle.
  void take_rows(Frame& frame) {
    frame.stretches.clear();
    frame.pixels.clear();
    const PixelRect& rect = frame.rect;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      frame.stretches.push_back({y, rect.x, rect.x + rect.width, frame.pixels.size()});
      const std::uint32_t* row = &canvas[static_cast<std::size_t>(y) * width + rect.x];
      frame.pixels.insert(frame.pixels.end(), row, row + rect.width);
    }
  }

  void take_whole(Frame& frame, const unsigned char* data, int stride) {
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      std::uint32_t* out = &canvas[static_cast<std::size_t>(y) * width];
      for (int x = 0; x < width; ++x) {
        out[x] = unpremultiplied(row[x]);
        alpha = alpha || out[x] >> 24 != 0xFF;
      }
    }
    frame.rect = {0, 0, width, height};
    frame.blended = false;
    take_rows(frame);
  }
};

WebpAnimationWriter::WebpAnimationWriter(int width, int height, int frames_per_second, AnimationSink& sink, int threads)
    : state_(std::make_unique<State>(width, height, frames_per_second, sink)) {
  State& s = *state_;
  if (!WebPConfigInit(&s.config)) throw HostError("the WebP library is of another version");
  s.config.lossless = 1;
  s.config.method = ENCODING_METHOD;
  s.config.quality = ENCODING_QUALITY;
  s.canvas.assign(static_cast<std::size_t>(width) * height, 0);
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  const int affordable = static_cast<int>(std::max<std::size_t>(1, FRAMES_IN_FLIGHT_PIXELS / pixels));
  const int encoders = std::clamp(std::min(threads, affordable), 1, MOST_THREADS);
  // Enough frames that the encoders never wait for the drawing to hand one over.
  s.ring.resize(static_cast<std::size_t>(encoders) + 2);
  const auto header = file_header(width, height, FILE_HEADER, false);
  s.sink.append(header);
  for (int i = 0; i < encoders; ++i) s.encoders.emplace_back([&s] { s.encode_frames(); });
}

WebpAnimationWriter::~WebpAnimationWriter() = default;

void WebpAnimationWriter::add(const Image& picture, std::span<const PixelRect> changed) {
  State& s = *state_;
  if (s.finished) throw HostError("a WebP animation takes no frame once finished");
  if (picture.width() != s.width || picture.height() != s.height) throw HostError("a WebP frame of another size");
  // The frame's place in the ring is free once the frame before it there is written.
  while (s.written + static_cast<long>(s.ring.size()) <= s.added) s.write_next(true);
  Frame& frame = s.ring[static_cast<std::size_t>(s.added) % s.ring.size()];
  cairo_surface_t* surface = picture.surface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  frame.index = s.added;
  frame.duration = static_cast<int>(s.timestamp(s.added + 1) - s.timestamp(s.added));
  frame.error.clear();
  if (s.added == 0)
    s.take_whole(frame, data, stride);
  else
    s.take_changes(frame, data, stride, changed);
  {
    const std::lock_guard lock(s.mutex);
    frame.stage = Frame::Stage::queued;
    s.queue.push_back(&frame);
  }
  s.frame_queued.notify_one();
  ++s.added;
  while (s.written < s.added && s.write_next(false)) {
  }
}

void WebpAnimationWriter::finish() {
  State& s = *state_;
  if (s.finished) return;
  while (s.written < s.added) s.write_next(true);
  s.finished = true;
  s.stop();
  const auto header = file_header(s.width, s.height, s.file_size, s.alpha);
  s.sink.rewrite(0, header);
}

}  // namespace host
