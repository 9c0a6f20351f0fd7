/*
 * Examines a loaded gauge's declarations and collects findings, without changing the module's
 * tables. A Checker takes the first element's bitmap as the gauge's area, and the placement tests
 * compare boxes with it. Its run goes from the name through the elements and global bindings to
 * the mouse list, all by reading; the last step installs an instance and works its mouse areas to
 * see which key events reach the panel's log. Findings gather in one list in the order of these
 * steps, and a question whose context function is empty is passed over.
 */
#include "module_check.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "element_slots.h"
#include "instance.h"

namespace host {

namespace {

// Both bounds are allowed: a needle's table of 2 or of 16 entries passes, one of 1 or 17 is an
// error.
constexpr SINT32 FEWEST_TABLE_ENTRIES = 2;
constexpr SINT32 MOST_TABLE_ENTRIES = 16;

// A rectangle from its top left corner, with the right and bottom edges not part of it. The wide
// type keeps sums such as x + width from overflowing when the fields come from 32-bit values.
struct Box {
  long long x, y, width, height;

  bool empty() const { return width <= 0 || height <= 0; }
  // Shared edges count as inside, so a box equal to this one is contained.
  bool contains(const Box& other) const {
    return other.x >= x && other.y >= y && other.x + other.width <= x + width && other.y + other.height <= y + height;
  }
  // Touching edges do not count: a box starting at x = 100 does not meet one 100 wide at x = 0. A
  // box of no width that lies strictly inside still meets, so callers that must rule out empty
  // boxes test empty() as well.
  bool meets(const Box& other) const {
    return other.x < x + width && x < other.x + other.width && other.y < y + height && y < other.y + other.height;
  }
};

std::string text_of(const Box& box) {
  // Appended piece by piece: GCC 12 warns falsely of overlapping copies in
  // a literal added to a temporary string.
  std::string text("(");
  text.append(std::to_string(box.x)).append(", ").append(std::to_string(box.y)).append(", ");
  text.append(std::to_string(box.width)).append(" × ").append(std::to_string(box.height)).append(")");
  return text;
}

std::string number_text(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

const char* entry_kind(MouseRectType type) {
  switch (type) {
    case MOUSE_RECT_EOL: return "end-of-list";
    case MOUSE_RECT_PARENT: return "parent";
    case MOUSE_RECT_CHILD: return "area";
    case MOUSE_RECT_END_PARENT: return "end-of-parent";
    case MOUSE_RECT_TOOLTIP_TEXT: return "tooltip";
  }
  // Reached when the module's data holds a value that none of the cases names.
  return "unknown";
}

class Checker {
 public:
  // Needs at least one element, since front() is taken unchecked. Both references are kept, so the
  // module and the context must outlive the checker.
  Checker(GaugeModule& module, const CheckContext& context) : module_(module), context_(context) {
    const BitmapSize size = module_.bitmap_size(module_.elements().front()->resource_id);
    gauge_ = {0, 0, size.width, size.height};
  }

  // Good for one call, because the findings are moved out at the end. The key events come last, as
  // that step alone runs an instance; the others read what the module declares.
  std::vector<CheckFinding> run(const std::string& file_name) {
    if (module_.name() != file_name)
      error("", "gauge name \"" + module_.name() + "\" is not the module file's name \"" + file_name +
                    "\": the simulator finds the gauge under the file's name");
    for (std::size_t i = 0; i < module_.elements().size(); ++i) check_element(i, module_.elements()[i]);
    check_globals();
    check_mouse_list();
    check_key_events();
    return std::move(findings_);
  }

 private:
  void error(const std::string& where, std::string problem) {
    findings_.push_back({CheckFinding::error, where, std::move(problem)});
  }
  void warning(const std::string& where, std::string problem) {
    findings_.push_back({CheckFinding::warning, where, std::move(problem)});
  }

  // The box an element's bitmap covers when drawn at the element's position; it is 0 by 0 when the
  // module lacks the bitmap.
  Box bitmap_box(const ELEMENT_HEADER* element, ID id) const {
    const BitmapSize size = module_.bitmap_size(id);
    return {element->position.x, element->position.y, size.width, size.height};
  }

  // Whether every pixel of the bitmap is pure black, which a transparent
  // element never draws.
  bool all_transparent(ID id) const {
    // A missing bitmap counts as transparent, since it puts nothing on the panel, and so does one
    // without pixels.
    const Bitmap* bitmap = module_.bitmap(id);
    if (!bitmap) return true;
    return std::all_of(bitmap->pixels.begin(), bitmap->pixels.end(), [](std::uint32_t p) { return p == 0; });
  }

  void check_element(std::size_t index, const ELEMENT_HEADER* element) {
    const std::string where = "element " + std::to_string(index + 1);
    // Tokens are checked for every kind of element, before the checks that depend on the kind.
    for (const ElementSlot& slot : ElementSlots(element)) check_token(where, slot.binding->id);
    // The element type decides which structure the header belongs to, so each cast holds only
    // under its own case.
    switch (element->element_type) {
      case ELEMENT_TYPE_NEEDLE: check_needle(where, *reinterpret_cast<const ELEMENT_NEEDLE*>(element)); break;
      case ELEMENT_TYPE_STRING: check_string(where, *reinterpret_cast<const ELEMENT_STRING*>(element)); break;
      case ELEMENT_TYPE_ICON: check_icon(where, *reinterpret_cast<const ELEMENT_ICON*>(element)); break;
      case ELEMENT_TYPE_SPRITE: check_sprite(where, *reinterpret_cast<const ELEMENT_SPRITE*>(element)); break;
      case ELEMENT_TYPE_STATIC_IMAGE:
      case ELEMENT_TYPE_SLIDER: break;
    }
    // Only these two kinds are tested here by their own bitmap's box. Strings are judged by their
    // text box and sprites by their frame, each in its own check.
    if (element->element_type == ELEMENT_TYPE_STATIC_IMAGE || element->element_type == ELEMENT_TYPE_ICON) {
      const Box box = bitmap_box(element, element->resource_id);
      if (!gauge_.meets(box))
        warning(where, "can never be seen: its bitmap at " + text_of(box) + " lies wholly outside the gauge's " +
                           text_of(gauge_));
    }
    // Strings are left out because they draw text, not bitmaps. For the rest, all images the
    // element can show are gathered, and one with a pixel that is not black is enough to avoid the
    // warning. An icon's absent images are skipped here, as check_icon reports them; a sprite adds
    // the bitmap after its own.
    if (element->element_type != ELEMENT_TYPE_STRING && (element->image_flags & IMAGE_USE_TRANSPARENCY)) {
      std::vector<ID> images{element->resource_id};
      if (element->element_type == ELEMENT_TYPE_ICON)
        for (int image = 1; image < icon_images(*reinterpret_cast<const ELEMENT_ICON*>(element)); ++image)
          if (module_.has_bitmap(element->resource_id + static_cast<ID>(image)))
            images.push_back(element->resource_id + static_cast<ID>(image));
      if (element->element_type == ELEMENT_TYPE_SPRITE) images.push_back(element->resource_id + 1);
      if (std::all_of(images.begin(), images.end(), [&](ID id) { return all_transparent(id); }))
        warning(where, "can never be seen: its bitmaps are pure black, which is transparent");
    }
  }

  void check_needle(const std::string& where, const ELEMENT_NEEDLE& needle) {
    // Without a table the declared count means nothing and is taken as 0, which falls below the
    // lower bound. The entries are therefore read only when the pointer is set and the count is
    // from 2 to 16.
    const SINT32 count = needle.nonlinearity ? needle.nonlinearity_count : 0;
    if (count < FEWEST_TABLE_ENTRIES || count > MOST_TABLE_ENTRIES) {
      error(where, "calibration table of " + std::to_string(count) + (count == 1 ? " entry" : " entries") + ", not " +
                       std::to_string(FEWEST_TABLE_ENTRIES) + " to " + std::to_string(MOST_TABLE_ENTRIES));
    } else {
      // Entries may be stored in any order and run either way; only a value
      // given twice leaves the needle without one place to point.
      std::set<double> values;
      for (SINT32 i = 0; i < count; ++i) {
        const double value = needle.nonlinearity[i].value;
        // This test has to come before the insertion: a NaN compares false with everything, which
        // would break the ordering the set depends on.
        if (std::isnan(value))
          error(where, "calibration entry " + std::to_string(i + 1) + " has no value (not a number)");
        else if (!values.insert(value).second)
          error(where, "calibration table gives the value " + number_text(value) + " twice");
      }
    }
    check_centre(where, "pivot", needle.header.offset, needle.header.resource_id);
  }

  // A pivot or texture centre may lie outside its bitmap (a needle drawn from
  // off its root), but not farther off than the bitmap is large.
  void check_centre(const std::string& where, const std::string& what, PIXPOINT centre, ID id) {
    const BitmapSize size = module_.bitmap_size(id);
    // The bounds themselves are accepted: on a side of 100, centres from -100 to 200 pass, while
    // -101 and 201 are reported. For a bitmap of size 0 only a centre at 0 passes.
    const auto far_off = [](long long at, long long side) { return at < -side || at > 2 * side; };
    if (far_off(centre.x, size.width) || far_off(centre.y, size.height))
      warning(where, what + " (" + std::to_string(centre.x) + ", " + std::to_string(centre.y) +
                         ") lies farther outside its " + std::to_string(size.width) + " × " +
                         std::to_string(size.height) + " bitmap than the bitmap's own size");
  }

  void check_string(const std::string& where, const ELEMENT_STRING& text) {
    const Box box{text.header.position.x, text.header.position.y, text.box_size.x, text.box_size.y};
    // The empty test is needed beside meets(), which a box of no width inside the gauge would
    // satisfy. A box that shows partly gets the milder warning below, so each text box has at most
    // one of the two.
    if (box.empty() || !gauge_.meets(box))
      warning(where,
              "can never be seen: its text box " + text_of(box) + " shows nothing of the gauge's " + text_of(gauge_));
    else if (!gauge_.contains(box))
      warning(where, "text box " + text_of(box) + " leaves the gauge's " + text_of(gauge_));
    // The font name may be null, and making a std::string from null is undefined, so it is tested
    // before the call.
    if (context_.font_substitute && text.font_name) {
      const std::string substitute = context_.font_substitute(text.font_name);
      if (!substitute.empty())
        warning(where, std::string("font \"") + text.font_name + "\" is not on this machine; \"" + substitute +
                           "\" is drawn in its place");
    }
  }

  void check_icon(const std::string& where, const ELEMENT_ICON& icon) {
    // Image n is the bitmap resource n after the element's own, so an icon with resource 100 and
    // three images is checked for 101 and 102. Image 0 is the element's own resource and is not
    // looked for here.
    for (int image = 1; image < icon_images(icon); ++image) {
      const ID id = icon.header.resource_id + static_cast<ID>(image);
      if (!module_.has_bitmap(id))
        warning(where, "image " + std::to_string(image) + " (bitmap resource " + std::to_string(id) +
                           ") can be chosen but the module lacks it: the icon would vanish");
    }
  }

  // A sprite uses two bitmaps: the texture under its own identifier, in which the centre is
  // measured, and the frame under the next one, which sits at the element's position and decides
  // whether anything shows.
  void check_sprite(const std::string& where, const ELEMENT_SPRITE& sprite) {
    check_centre(where, "texture centre", sprite.header.offset, sprite.header.resource_id);
    const Box frame = bitmap_box(&sprite.header, sprite.header.resource_id + 1);
    if (!gauge_.meets(frame))
      warning(where, "can never be seen: its frame at " + text_of(frame) + " lies wholly outside the gauge's " +
                         text_of(gauge_));
  }

  void check_token(const std::string& where, ID token) {
    // Token 0 is passed over without asking, and an empty knows_token turns the whole check off.
    if (token != 0 && context_.knows_token && !context_.knows_token(token))
      warning(where, "reads token " + std::to_string(token) + ", which the aircraft model does not know");
  }

  void check_globals() {
    // A HostError thrown here is not caught, so it ends the whole check and no findings are
    // returned.
    const auto globals = module_.global_bindings();
    for (std::size_t i = 0; i < globals.size(); ++i)
      check_token("global binding " + std::to_string(i + 1), globals[i].id);
  }

  void check_mouse_list() {
    // parent, tooltip (at most one), areas, end of parent; the end of list
    // follows, which the host's load requires.
    enum Stage { before_parent, after_parent, in_areas, after_end } stage = before_parent;
    // Indexed by the stage, so the texts must stay in the order of the enumerators.
    const char* const expected[] = {"the parent", "the tooltip, an area or the end of parent",
                                    "an area or the end of parent", "the end of list"};
    const auto& rects = module_.mouse_rects();
    std::vector<Box> earlier;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const MOUSERECT& rect = *rects[i];
      const std::string where = "mouse area " + std::to_string(i + 1);
      const MouseRectType type = rect.rect_type;
      bool in_order = false;
      if (stage == before_parent && type == MOUSE_RECT_PARENT) {
        stage = after_parent;
        in_order = true;
      } else if ((stage == after_parent || stage == in_areas) &&
                 (type == MOUSE_RECT_CHILD || type == MOUSE_RECT_END_PARENT ||
                  (stage == after_parent && type == MOUSE_RECT_TOOLTIP_TEXT))) {
        // A tooltip moves on to in_areas just as an area does, which is why a second tooltip, or
        // one after an area, is out of order.
        stage = type == MOUSE_RECT_END_PARENT ? after_end : in_areas;
        in_order = true;
      }
      // An entry out of order leaves the stage as it was, so one stray entry does not make the
      // following ones wrong. In the list parent, area, tooltip, end of parent, only the tooltip
      // is reported, and the end is still accepted.
      if (!in_order)
        error(where, std::string("a ") + entry_kind(type) + " entry where the list's order wants " + expected[stage] +
                         " (parent, tooltip, areas, end of parent, end of list)");
      // Areas are checked even when they stand out of order, so their own faults are reported in
      // the same run.
      if (type == MOUSE_RECT_CHILD) check_area(where, rect, earlier);
    }
  }

  // Expects the boxes of the areas before this one in list order, and adds its own at the end
  // whatever was found.
  void check_area(const std::string& where, const MOUSERECT& rect, std::vector<Box>& earlier) {
    const Box box{rect.relative_box.x, rect.relative_box.y, rect.relative_box.width, rect.relative_box.height};
    if (rect.mouse_flags == 0) error(where, "takes no mouse event: its mouse flags are 0");
    if (box.empty()) {
      error(where, "box " + text_of(box) + " has no size");
    } else if (!gauge_.meets(box)) {
      error(where, "box " + text_of(box) + " lies wholly outside the gauge's " + text_of(gauge_));
    } else {
      if (!gauge_.contains(box))
        warning(where, "box " + text_of(box) + " lies partly outside the gauge's " + text_of(gauge_));
      // The pointer goes to the first area in list order that holds it.
      for (std::size_t j = 0; j < earlier.size(); ++j)
        if (!earlier[j].empty() && earlier[j].contains(box)) {
          warning(where, "box " + text_of(box) + " lies wholly under an earlier area " + text_of(earlier[j]) +
                             ", which takes the pointer first");
          break;
        }
    }
    earlier.push_back(box);
  }

  // One instance is installed and run a cycle, and each area is used once at
  // its centre, as the pilot would; what it sends is what the area sends.
  void check_key_events() {
    // Without this question there is nothing to learn from running the gauge, so no instance is
    // made. report_events relies on this return, as it calls knows_event without testing it.
    if (!context_.knows_event) return;
    Panel& panel = module_.panel();
    GaugeInstance instance(module_);
    instance.cycle();
    // Counting from 0 takes in everything logged on the panel so far, including what was sent
    // while the instance was being installed.
    report_events("", "its update pass sends", 0, panel);
    const auto& rects = module_.mouse_rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const MOUSERECT& rect = *rects[i];
      if (rect.rect_type != MOUSE_RECT_CHILD || rect.mouse_flags == 0) continue;
      const Box box{rect.relative_box.x, rect.relative_box.y, rect.relative_box.width, rect.relative_box.height};
      if (box.empty() || !gauge_.meets(box)) continue;
      // The log's length before the press marks where this area's events begin, so that earlier
      // ones are not laid to it.
      const std::size_t before = panel.key_events().size();
      const int x = static_cast<int>(box.x + box.width / 2), y = static_cast<int>(box.y + box.height / 2);
      // Another area may take the pointer at this centre; pressing there would credit that area's
      // events to this one, so the area is skipped.
      if (instance.area_at(x, y) != &rect) continue;
      instance.press(x, y);
      // A drag area also gets a move while pressed, from the middle up to a quarter of its height.
      // For a box at (10, 20) of 40 × 30 the press is at (30, 35) and the move goes to (30, 27).
      if (rect.mouse_flags & MOUSE_LEFTDRAG) instance.move(x, static_cast<int>(box.y + box.height / 4));
      instance.release();
      report_events("mouse area " + std::to_string(i + 1), "sends", before, panel);
    }
    instance.kill();
  }

  void report_events(const std::string& where, const std::string& how, std::size_t from, const Panel& panel) {
    // Names each unknown event once per call, however often it was sent. The set is new for every
    // call, so two areas sending the same unknown event each get a warning.
    std::set<ID> reported;
    const auto& events = panel.key_events();
    for (std::size_t k = from; k < events.size(); ++k)
      if (!context_.knows_event(events[k].event) && reported.insert(events[k].event).second)
        warning(where,
                how + " key event " + std::to_string(events[k].event) + ", which the aircraft model does not know");
  }

  GaugeModule& module_;
  const CheckContext& context_;
  Box gauge_{};
  std::vector<CheckFinding> findings_;
};

}  // namespace

std::vector<CheckFinding> check_module(GaugeModule& module, const std::string& file_name, const CheckContext& context) {
  return Checker(module, context).run(file_name);
}

}  // namespace host
