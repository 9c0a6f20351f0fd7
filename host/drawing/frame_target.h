// Laying into a frame's own pixels: a bitmap's runs, a placed copy's rows
// and a turned bitmap's samples, composed as cairo composes them, with the
// rest of each row the frame restores from the base layer.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "bitmap_runs.h"
#include "kept_frame.h"
#include "placed_copies.h"
#include "turned_rows.h"

namespace host::rendering {

// Room a renderer keeps from one frame to the next for laying turned bitmaps.
struct LayingRoom {
  std::vector<std::uint32_t> samples;  // one row of them, laid straight into a frame
  std::vector<RowStretch> row_stretches;
};

// A frame being drawn, its pixels written straight into.
class FrameTarget {
 public:
  // `frame` and `base`, the base layer's pixels, are rows `stride` bytes
  // apart; `base_shown` holds each row's columns of the base layer from its
  // first pixel that is not transparent to after its last. `unrestored`:
  // the columns of each row still to be restored from the base layer before
  // anything but the first needle, sprite, icon or slider is drawn; null
  // for an image that holds the base layer already.
  FrameTarget(unsigned char* frame, int width, int height, int stride, const unsigned char* base,
              const std::pair<int, int>* base_shown, Spans* unrestored, FrameRecord& record, LayingRoom& room)
      : data_(frame),
        width_(width),
        height_(height),
        stride_(stride),
        base_(base),
        base_shown_(base_shown),
        unrestored_(unrestored),
        restore_pending_(unrestored != nullptr),
        record_(record),
        room_(room) {}

  int width() const { return width_; }
  int height() const { return height_; }
  FrameRecord& record() { return record_; }

  // Restores what is left to restore of the frame.
  void finish_restore();
  // Cairo is to draw into the frame within a box in user space: the frame is
  // restored first, and the box recorded as touched.
  void drawn_by_cairo(cairo_t* cr, double x, double y, double width, double height) {
    finish_restore();
    record_.touch_box(cr, x, y, width, height);
  }

  // A colour bitmap's runs laid over the frame's pixels from device pixel (x,
  // y). The opaque runs of a bitmap that stays are left out of the columns
  // drawn over the base layer: they stay in the kept frame, and are laid
  // again only where something drew over them.
  void lay_runs(const Runs& bitmap, int x, int y, bool stays = false);
  // A colour copy without its runs laid over the frame's pixels row by row.
  void lay_copy(const Placed& copy);
  // A turned bitmap's samples laid over the frame's pixels, through the
  // window's coverage when given.
  void lay_turned(TurnedRows& rows, const Placed* window = nullptr);

 private:
  // Copies the base layer's pixels of row y from x1 to x2 into the frame.
  void restore(int y, int x1, int x2);
  // The runs of a bitmap that does not stay and has soft runs, those side by
  // side laid as one.
  void lay_joined_runs(const Runs& bitmap, int x, int y);
  // The same for the first bitmap drawn while the frame is still to be
  // restored: each row's runs are laid over the base layer's pixels where
  // the row is to be restored, and only the rest of that is restored.
  void lay_runs_restoring(const Runs& bitmap, int x, int y);

  unsigned char* data_;
  int width_, height_, stride_;
  const unsigned char* base_;
  const std::pair<int, int>* base_shown_;
  Spans* unrestored_;
  bool restore_pending_;
  FrameRecord& record_;
  LayingRoom& room_;
};

}  // namespace host::rendering
