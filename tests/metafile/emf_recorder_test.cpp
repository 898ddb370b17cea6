// SPDX-License-Identifier: MIT
#include "metafile/emf_recorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "gfx/font_metrics.h"
#include "tests/support/emf_records.h"
#include "text/error.h"

namespace kelvane {
namespace {

using test::DxOf;
using test::EmfRecord;
using test::EmfRecords;
using test::OfType;
using test::TextOf;
namespace emr = test::emr;

// Tests an EMF recorder by drawing on it, releasing the metafile and checking the bytes of its
// records at the offsets the format lays down. Most tests go through Record, which sets up a
// recorder, runs a drawing lambda and returns the finished picture; EmfRecords then splits that
// into records, and OfType, Only and TypesBetween pick out the ones to check. Expected rectangles
// come in two kinds: record bounds include their last pixel, while clip and fill rectangles leave
// it out. The last test hands a picture to an external converter when one is installed.
const ReferenceDevice Page600 = ReferenceDevice::FromPixels(600, 600, {4900, 6400});

// Sets the font's resolution before its size, so 10 points come out in device pixels: at 600 dpi
// that is 10 * 600 / 72 = 83.3, the -83 which the font test expects. Release ends the recording,
// so draw must do all its drawing before it returns.
Metafile Record(const std::function<void(EmfRecorder&)>& draw,
                const ReferenceDevice& device = Page600) {
  EmfRecorder recorder(device);
  recorder.font.SetPixelsPerInch(device.dpiY);
  recorder.font.SetSize(10);
  draw(recorder);
  return recorder.Release();
}

// The one record of the type; fails the test when there is not exactly one.
EmfRecord Only(const std::vector<EmfRecord>& records, std::uint32_t type) {
  // The count check does not stop the test, since a function that returns a value cannot use
  // ASSERT. The throw covers the empty case, where front() would have nothing to return; with
  // several matches the test is marked failed but goes on with the first.
  const auto found = OfType(records, type);
  EXPECT_EQ(found.size(), 1u) << "records of type " << type;
  if (found.empty()) throw std::runtime_error("missing record");
  return found.front();
}

// The types of the records from the first of type `from` on, up to and with
// the first of type `to`.
std::vector<std::uint32_t> TypesBetween(const std::vector<EmfRecord>& records, std::uint32_t from,
                                        std::uint32_t to) {
  // With no `from` record the result is empty. With no `to` record after it, the list runs on to
  // the end of the file, so a caller can tell from the last entry whether `to` was reached.
  std::vector<std::uint32_t> types;
  bool in = false;
  for (const auto& r : records) {
    in = in || r.type == from;
    if (!in) continue;
    types.push_back(r.type);
    if (r.type == to) break;
  }
  return types;
}

// One device for the header test; name is put in the trace so that a failed check tells which
// device it was.
struct DeviceCase {
  const char* name;
  int dpiX, dpiY;
  Size pixels;
};

// The 600 by 300 dpi entry has different resolutions on the two axes, so a header that mixes up
// dpiX and dpiY shows there. The others have square pixels, where such a mix-up would go unseen.
const DeviceCase DeviceCases[] = {
    {"600 dpi letter printable area", 600, 600, {4900, 6400}},
    {"300 dpi A4 sheet", 300, 300, {2480, 3508}},
    {"300 dpi A4 printable area", 300, 300, {2380, 3408}},
    {"600 by 300 dpi", 600, 300, {4800, 3200}},
    {"96 dpi screen page", 96, 96, {794, 1123}},
};

TEST(EmfRecorder, HeaderDescribesTheReferenceDevice) {
  for (const auto& c : DeviceCases) {
    SCOPED_TRACE(c.name);
    const ReferenceDevice device = ReferenceDevice::FromPixels(c.dpiX, c.dpiY, c.pixels);
    const Metafile picture = Record(
        [](EmfRecorder& r) {
          r.pen.Width = 3;
          r.Line({10, 10}, {200, 300});
          r.Rectangle({20, 20, 80, 90});
          r.TextOut({50, 50}, "Gallons");
        },
        device);
    EXPECT_EQ(picture.OwnSize(), c.pixels);

    const auto records = EmfRecords(picture);
    const EmfRecord& h = records.front();
    ASSERT_EQ(h.type, emr::Header);
    EXPECT_EQ(h.Size(), 108u);
    // Bounds are in pixels and inclusive: a page 4900 pixels wide ends at 4899.
    EXPECT_EQ(h.RectAt(8), (Rect{0, 0, c.pixels.cx - 1, c.pixels.cy - 1}));
    // The frame is in hundredths of a millimetre and is expected to be the whole-millimetre size
    // times 100, not a value derived again from the pixels.
    EXPECT_EQ(h.RectAt(24), (Rect{0, 0, device.millimeters.cx * 100, device.millimeters.cy * 100}));
    // The signature reads " EMF" as bytes in the file, lowest byte first.
    EXPECT_EQ(h.U32(40), 0x464D4520u);
    EXPECT_EQ(h.U32(44), 0x10000u);
    // Size and record count cover the whole file, header and end record included, so they can be
    // known only when recording ends.
    EXPECT_EQ(h.U32(48), picture.Bytes().size());
    EXPECT_EQ(h.U32(52), records.size());
    EXPECT_EQ(h.U32(60), 0u);  // no description
    EXPECT_EQ(h.U32(64), 0u);
    EXPECT_EQ(h.U32(68), 0u);  // no palette
    EXPECT_EQ(h.I32(72), c.pixels.cx);
    EXPECT_EQ(h.I32(76), c.pixels.cy);
    EXPECT_EQ(h.I32(80), device.millimeters.cx);
    EXPECT_EQ(h.I32(84), device.millimeters.cy);
    EXPECT_EQ(h.U32(88), 0u);  // pixel format and OpenGL
    EXPECT_EQ(h.U32(92), 0u);
    EXPECT_EQ(h.U32(96), 0u);
    EXPECT_EQ(h.I32(100), device.micrometers.cx);
    EXPECT_EQ(h.I32(104), device.micrometers.cy);

    // A pen, a brush and a font: the table holds them and index 0.
    std::uint32_t highest = 0;
    // Looks for the highest slot that any creation record uses. Slots may be used again, so
    // counting the creation records would not give the table's size.
    for (const auto& r : records) {
      if (r.type == emr::CreatePen || r.type == emr::ExtCreatePen ||
          r.type == emr::CreateBrushIndirect || r.type == emr::ExtCreateFontIndirectW) {
        highest = std::max(highest, r.U32(8));
      }
    }
    // The handle count includes index 0, which the format keeps for the metafile itself. With a
    // pen, a brush and a font alive together the highest slot is at least 3, so the count is at
    // least 4.
    EXPECT_EQ(h.U16(56), highest + 1);
    EXPECT_GE(highest, 3u);

    // The end record repeats its own size in its last field, so that a reader can find its start
    // from the end of the file. The palette offset is 16 even though there are no entries.
    const EmfRecord& eof = records.back();
    EXPECT_EQ(eof.Size(), 20u);
    EXPECT_EQ(eof.U32(8), 0u);
    EXPECT_EQ(eof.U32(12), 16u);
    EXPECT_EQ(eof.U32(16), 20u);
  }
}

TEST(EmfRecorder, ObjectsStayBalancedAndSlotsAreReused) {
  const Metafile picture = Record([](EmfRecorder& r) {
    // The periods 4, 7, 3 and 2 differ so that pen, brush and font change in many combinations.
    // The colours depend on i, so no two rounds ask for the same solid pen.
    for (int i = 0; i < 40; ++i) {
      r.pen.Width = i % 4;
      r.pen.color = Color{static_cast<std::uint8_t>(i), 0, 0};
      r.pen.Style = i % 7 == 0 ? PenStyle::Clear : PenStyle::Solid;
      r.brush.Style = i % 3 == 0 ? BrushStyle::Clear : BrushStyle::Solid;
      r.brush.color = Color{0, static_cast<std::uint8_t>(i), 0};
      r.font.Style = i % 2 == 0 ? unsigned{FontBold} : 0u;
      r.Rectangle({i, i, i + 50, i + 50});
      r.FillRect({i, 100, i + 5, 110});
      r.TextOut({i, 200}, "Depth");
      r.TextRect({0, 300, 100, 400}, {i, 300}, "Nominal");
    }
  });
  const auto records = EmfRecords(picture);
  // An empty list means the helper found no problem when it followed the object records against
  // the handle count in the header.
  EXPECT_EQ(test::ObjectTableProblems(records, picture.Emf().handles),
            std::vector<std::string>{});
  // The pen is clear for i = 0, 7, 14, 21, 28 and 35, which leaves 34 rounds with a solid one. At
  // least 30 creations show that the small table below comes from reusing slots and not from
  // drawing with few pens.
  EXPECT_GE(OfType(records, emr::CreatePen).size() + OfType(records, emr::ExtCreatePen).size(),
            30u);
  // Index 0 takes one handle, so at most four slots are ever in use at once, however many objects
  // are made.
  EXPECT_LE(picture.Emf().handles, 5);

  // Nothing is created again while it is still selected.
  const auto same = EmfRecords(Record([](EmfRecorder& r) {
    for (int i = 0; i < 10; ++i) {
      r.Rectangle({i, i, 100, 100});
      r.TextOut({i, 0}, "x");
    }
  }));
  EXPECT_EQ(OfType(same, emr::CreatePen).size(), 1u);
  EXPECT_EQ(OfType(same, emr::CreateBrushIndirect).size(), 1u);
  EXPECT_EQ(OfType(same, emr::ExtCreateFontIndirectW).size(), 1u);
  // Three selections bring in the pen, brush and font. Three more put stock objects back, so that
  // the created ones are no longer selected when they are deleted.
  EXPECT_EQ(OfType(same, emr::SelectObject).size(), 3u + 3u);  // and the stock ones at the end
}

TEST(EmfRecorder, PensBecomeGdiPens) {
  struct PenCase {
    const char* name;
    Pen pen;
    std::uint32_t type;  // 0: a stock pen is selected instead
    std::uint32_t style;
    std::uint32_t width;
  };
  // Widths 0 and 1 are expected as plain CreatePen records and wider ones as geometric pens,
  // marked by 0x10000 in the style. GDI draws a CreatePen pen solid once it is wider than one
  // unit, so "wide dot" would lose its dots without the extended record.
  const PenCase cases[] = {
      {"thin solid", {Red, 1, PenStyle::Solid}, emr::CreatePen, 0, 1},
      {"hairline dash", {Blue, 0, PenStyle::Dash}, emr::CreatePen, 1, 0},
      {"thin dash dot dot", {Black, 1, PenStyle::DashDotDot}, emr::CreatePen, 4, 1},
      {"wide solid", {Red, 2, PenStyle::Solid}, emr::ExtCreatePen, 0x10000, 2},
      {"wide dot", {Blue, 5, PenStyle::Dot}, emr::ExtCreatePen, 0x10002, 5},
      {"clear", {Red, 5, PenStyle::Clear}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto records = EmfRecords(Record([&](EmfRecorder& r) {
      r.pen = c.pen;
      r.Line({0, 0}, {100, 100});
    }));
    const auto line = Only(records, emr::Polyline16);
    // A wide line spreads half its width to each side of its points, rounded down: width 5 gives
    // 2, so the bounds run from -2 to 102. Thin and clear pens add nothing.
    const int reach = c.type == emr::ExtCreatePen ? static_cast<int>(c.width) / 2 : 0;
    EXPECT_EQ(line.RectAt(8), (Rect{-reach, -reach, 100 + reach, 100 + reach}));
    const auto selects = OfType(records, emr::SelectObject);
    ASSERT_FALSE(selects.empty());
    if (c.type == 0) {
      EXPECT_TRUE(OfType(records, emr::CreatePen).empty());
      EXPECT_TRUE(OfType(records, emr::ExtCreatePen).empty());
      // A clear pen needs no slot: the stock null pen is selected, and the colour and width set on
      // the pen do not reach the file.
      EXPECT_EQ(selects.front().U32(8), test::StockNullPen);
      continue;
    }
    const auto created = Only(records, c.type);
    // Compares the selected slot with the one the creation record names, so the test does not
    // depend on which number the recorder picks.
    EXPECT_EQ(selects.front().U32(8), created.U32(8));
    if (c.type == emr::CreatePen) {
      EXPECT_EQ(created.Size(), 28u);
      EXPECT_EQ(created.U32(12), c.style);
      EXPECT_EQ(created.U32(16), c.width);
      EXPECT_EQ(created.U32(24), ToColorRef(c.pen.color));
    } else {
      EXPECT_EQ(created.Size(), 52u);
      EXPECT_EQ(created.U32(28), c.style);
      EXPECT_EQ(created.U32(32), c.width);
      EXPECT_EQ(created.U32(36), 0u);  // solid brush style
      EXPECT_EQ(created.U32(40), ToColorRef(c.pen.color));
      EXPECT_EQ(created.U32(48), 0u);  // no style entries
    }
  }
}

TEST(EmfRecorder, BrushesAndFillRect) {
  const auto records = EmfRecords(Record([](EmfRecorder& r) {
    r.pen = {Blue, 1, PenStyle::Solid};
    r.brush = {Red, BrushStyle::Solid};
    r.Rectangle({10, 20, 110, 70});
    r.brush.Style = BrushStyle::Clear;
    r.Ellipse({0, 0, 40, 30});
    r.brush.color = Color{1, 2, 3};  // FillRect uses the colour whatever the style
    r.FillRect({5, 6, 15, 16});
    r.Rectangle({200, 200, 300, 300});
  }));
  const auto boxes = OfType(records, emr::Rectangle);
  // Three boxes from two Rectangle calls: FillRect is recorded as a Rectangle too, and comes
  // second.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].RectAt(8), (Rect{10, 20, 110, 70}));
  EXPECT_EQ(boxes[1].RectAt(8), (Rect{5, 6, 16, 17}));  // GDI leaves out the last row and column
  EXPECT_EQ(Only(records, emr::Ellipse).RectAt(8), (Rect{0, 0, 40, 30}));

  const auto brushes = OfType(records, emr::CreateBrushIndirect);
  // The clear style makes no brush of its own, and neither does the colour set while it is clear.
  // Only the red brush and the one for FillRect are created.
  ASSERT_EQ(brushes.size(), 2u);
  EXPECT_EQ(brushes[0].U32(12), 0u);  // solid
  EXPECT_EQ(brushes[0].U32(16), ToColorRef(Red));
  EXPECT_EQ(brushes[1].U32(16), ToColorRef(Color{1, 2, 3}));

  // Follow the selections: what is selected at each drawing record.
  std::map<std::uint32_t, std::uint32_t> kindOf;  // slot -> record type that made it
  std::uint32_t pen = 0, brush = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> atDrawing;  // (pen, brush)
  for (const auto& r : records) {
    if (r.type == emr::CreatePen || r.type == emr::CreateBrushIndirect) kindOf[r.U32(8)] = r.type;
    if (r.type == emr::SelectObject) {
      const std::uint32_t h = r.U32(8);
      // The top bit marks a stock object, whose low byte is its index: 0 to 5 are brushes and 6 to
      // 8 are pens. Without that bit the handle is a slot, and the record that filled it tells the
      // kind.
      const bool isPen = (h & 0x80000000) ? (h & 0xFF) >= 6 : kindOf[h] == emr::CreatePen;
      (isPen ? pen : brush) = h;
    }
    if (r.type == emr::Rectangle || r.type == emr::Ellipse) atDrawing.emplace_back(pen, brush);
  }
  ASSERT_EQ(atDrawing.size(), 4u);
  // The top bit is clear, so this is a created pen and not a stock one.
  EXPECT_NE(atDrawing[0].first & 0x80000000, 0x80000000u);  // the blue pen
  EXPECT_EQ(atDrawing[1].second, test::StockNullBrush);    // ellipse with the clear brush
  EXPECT_EQ(atDrawing[2].first, test::StockNullPen);       // the fill has no outline
  EXPECT_EQ(atDrawing[2].second, brushes[1].U32(8));
  EXPECT_NE(atDrawing[3].first, test::StockNullPen);  // the canvas pen is back
  // FillRect must leave the canvas brush as it was: still clear here, although a solid brush was
  // selected for the fill just before.
  EXPECT_EQ(atDrawing[3].second, test::StockNullBrush);
}

TEST(EmfRecorder, FontRecordIsAFullLogFont) {
  const auto records = EmfRecords(Record([](EmfRecorder& r) {
    r.font.Name = "Times New Roman";
    r.font.Style = FontBold | FontItalic | FontUnderline | FontStrikeOut;
    r.font.Charset = 0;
    r.TextOut({0, 0}, "A");
    r.font.Name = "\xC3\x89tiquette";  // not ASCII
    r.font.Style = 0;
    r.font.SetHeight(120);
    r.TextOut({0, 0}, "B");
  }));
  const auto fonts = OfType(records, emr::ExtCreateFontIndirectW);
  ASSERT_EQ(fonts.size(), 2u);
  const EmfRecord& f = fonts[0];
  EXPECT_EQ(f.Size(), 332u);
  // The negative sign tells GDI that this is the height of the characters without internal
  // leading. The positive 120 from SetHeight further down is a cell height and passes through
  // unchanged.
  EXPECT_EQ(f.I32(12), -83);  // height
  EXPECT_EQ(f.I32(16), 0);    // width
  EXPECT_EQ(f.I32(28), 700);  // weight
  EXPECT_EQ(f.U8(32), 1);     // italic
  EXPECT_EQ(f.U8(33), 1);     // underline
  EXPECT_EQ(f.U8(34), 1);     // strike-out
  EXPECT_EQ(f.U8(35), 0);     // character set
  EXPECT_EQ(f.Utf16(40, 16), std::u16string(u"Times New Roman\0", 16));
  // The name has 15 letters of two bytes each, so from byte 70 on its terminator, the rest of the
  // name field and the extended fields must be zero up to the record's end at 332.
  for (std::size_t at = 40 + 2 * 15; at < f.Size(); ++at) {
    ASSERT_EQ(f.U8(at), 0) << "byte " << at;
  }
  EXPECT_EQ(fonts[1].I32(12), 120);
  EXPECT_EQ(fonts[1].I32(28), 400);
  EXPECT_EQ(fonts[1].U8(32), 0);
  // Nine letters and a terminator: the two UTF-8 bytes of the first letter become one UTF-16 unit.
  EXPECT_EQ(fonts[1].Utf16(40, 10), std::u16string(u"\u00C9tiquette\0", 10));
}

TEST(EmfRecorder, TextRecordsCarryAdvancesAndTheirRectangles) {
  // Same resolution and size as Record gives its recorder. Expected widths and heights are
  // measured from it because they depend on the font the machine has.
  Font arial;
  arial.SetPixelsPerInch(600);
  arial.SetSize(10);
  const std::vector<int> own = CharAdvances(arial, "Total");
  const int height = MetricsOf(arial).height;
  int width = 0;
  for (const int a : own) width += a;

  struct TextCase {
    const char* name;
    std::function<void(EmfRecorder&)> draw;
    // Option bits of the text record: 2 fills the rectangle, 4 clips to it, 6 does both. With 0
    // the rectangle is not used, and the test does not look at it.
    std::uint32_t options;
    Rect rcl;
    // 1 leaves the background alone, 2 paints it in the background colour.
    std::uint32_t bkMode;
    std::vector<int> dx;
    // Inclusive pixels the record may touch. When the text is only clipped, this is the part of
    // the text cell inside the clip: a clip from 110 to 150 gives 110 to 149. When the clip is
    // also filled, it is the whole clip, even where there is no text.
    Rect bounds;
  };
  TextRun explicitRun;
  explicitRun.origin = {100, 200};
  explicitRun.text = "Total";
  // They add up to 150, so text starting at x = 100 ends at pixel 249, whatever the font's own
  // widths are.
  explicitRun.advances = {10, 20, 30, 40, 50};
  TextRun bothRun = explicitRun;
  bothRun.clipped = true;
  bothRun.clipRect = {90, 190, 400, 300};
  bothRun.opaque = true;
  // Lies outside the clip rectangle on purpose. A text record has room for one rectangle, so it
  // can carry only the clip, and the fill has to go into a record of its own.
  bothRun.opaqueRect = {0, 0, 50, 50};
  bothRun.opaqueColor = Red;
  const TextCase cases[] = {
      {"text out on a solid brush fills its cell",
       [](EmfRecorder& r) { r.TextOut({100, 200}, "Total"); }, 2,
       Rect{100, 200, 100 + width, 200 + height}, 2, own,
       Rect{100, 200, 100 + width - 1, 200 + height - 1}},
      {"text out on a clear brush",
       [](EmfRecorder& r) {
         r.brush.Style = BrushStyle::Clear;
         r.TextOut({100, 200}, "Total");
       },
       0, Rect{}, 1, own, Rect{100, 200, 100 + width - 1, 200 + height - 1}},
      {"text rect on a clear brush clips only",
       [](EmfRecorder& r) {
         r.brush.Style = BrushStyle::Clear;
         r.TextRect({110, 190, 150, 400}, {100, 200}, "Total");
       },
       4, Rect{110, 190, 150, 400}, 1, own, Rect{110, 200, 149, 200 + height - 1}},
      {"text rect on a solid brush clips and fills the clip",
       [](EmfRecorder& r) { r.TextRect({110, 190, 150, 400}, {100, 200}, "Total"); }, 6,
       Rect{110, 190, 150, 400}, 2, own, Rect{110, 190, 149, 399}},
      {"the run's own advances",
       [&](EmfRecorder& r) { r.DrawText(explicitRun); }, 0, Rect{}, 1, {10, 20, 30, 40, 50},
       Rect{100, 200, 249, 200 + height - 1}},
      {"different opaque and clip rectangles",
       [&](EmfRecorder& r) { r.DrawText(bothRun); }, 4, Rect{90, 190, 400, 300}, 1,
       {10, 20, 30, 40, 50}, Rect{100, 200, 249, std::min(299, 200 + height - 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto records = EmfRecords(Record(c.draw));
    const auto text = Only(records, emr::ExtTextOutW);
    EXPECT_EQ(text.RectAt(8), c.bounds);
    EXPECT_EQ(text.U32(24), 1u);  // GM_COMPATIBLE
    EXPECT_EQ(text.U32(28), 0u);  // scales
    EXPECT_EQ(text.U32(32), 0u);
    EXPECT_EQ(text.I32(36), 100);  // reference point
    EXPECT_EQ(text.I32(40), 200);
    EXPECT_EQ(TextOf(text), u"Total");
    EXPECT_EQ(text.U32(52), c.options);
    if (c.options != 0) {
      EXPECT_EQ(text.RectAt(56), c.rcl);
    }
    EXPECT_EQ(DxOf(text), c.dx);
    // The string and the advances must both start on a four-byte boundary. "Total" takes 10 bytes,
    // so what follows it needs padding.
    EXPECT_EQ(text.U32(48) % 4, 0u);
    EXPECT_EQ(text.U32(72) % 4, 0u);
    EXPECT_EQ(Only(records, emr::SetTextAlign).U32(8), 0u);
    const auto modes = OfType(records, emr::SetBkMode);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back().U32(8), c.bkMode);
    if (c.bkMode == 2) {
      // The fill takes the colour of the canvas brush, which is white unless a case changes it.
      EXPECT_EQ(Only(records, emr::SetBkColor).U32(8), ToColorRef(White));
    }
  }

  // Where the opaque rectangle is not the clip, it is filled before the text.
  const auto records = EmfRecords(Record([&](EmfRecorder& r) { r.DrawText(bothRun); }));
  // The list starts at the brush for the fill. If the text came before that brush, the list would
  // run on to the end record and its last entry would not be a text.
  EXPECT_EQ(TypesBetween(records, emr::CreateBrushIndirect, emr::ExtTextOutW).back(),
            emr::ExtTextOutW);
  // One more than the 50 asked for on the right and at the bottom, as with FillRect: without an
  // outline GDI leaves out the last row and column.
  EXPECT_EQ(Only(records, emr::Rectangle).RectAt(8), (Rect{0, 0, 51, 51}));
  EXPECT_EQ(Only(records, emr::CreateBrushIndirect).U32(16), ToColorRef(Red));
}

TEST(EmfRecorder, TextColourAlignAndUtf16) {
  const auto records = EmfRecords(Record([](EmfRecorder& r) {
    r.brush.Style = BrushStyle::Clear;
    r.TextOut({0, 0}, "a");
    r.TextOut({0, 100}, "b");
    r.font.color = Red;
    r.TextOut({0, 200}, "\xF0\x9F\x98\x80\xC3\xA9");  // U+1F600 U+00E9
    r.TextOut({0, 300}, "\xE2\x82");                  // a cut-off sequence
  }));
  const auto colours = OfType(records, emr::SetTextColor);
  // Four texts but two colour records: a setting is written again only when it has changed. The
  // same holds for the alignment and background mode below.
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].U32(8), ToColorRef(Black));
  EXPECT_EQ(colours[1].U32(8), ToColorRef(Red));
  EXPECT_EQ(OfType(records, emr::SetTextAlign).size(), 1u);
  EXPECT_EQ(OfType(records, emr::SetBkMode).size(), 1u);

  const auto texts = OfType(records, emr::ExtTextOutW);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(TextOf(texts[2]), u"\U0001F600\u00E9");
  const std::vector<int> dx = DxOf(texts[2]);
  // U+1F600 takes two UTF-16 units and U+00E9 one, and the record needs an advance for each unit,
  // not for each character.
  ASSERT_EQ(dx.size(), 3u);
  EXPECT_GT(dx[0], 0);
  EXPECT_EQ(dx[1], 0);  // the second unit of the pair moves no further
  EXPECT_GT(dx[2], 0);
  // Each of the two bytes of the unfinished sequence becomes a replacement character of its own,
  // with its own advance.
  EXPECT_EQ(TextOf(texts[3]), u"\uFFFD\uFFFD");
  EXPECT_EQ(DxOf(texts[3]).size(), 2u);
}

TEST(EmfRecorder, LinesAndPolygons) {
  const std::vector<std::vector<Point>> small = {{{0, 0}, {100, 0}, {50, 80}},
                                                 {{10, 10}, {20, 10}, {15, 30}},
                                                 {{7, 7}}};  // too short to draw
  const std::vector<std::vector<Point>> large = {{{0, 0}, {40000, 0}, {0, 5}}};
  const auto records = EmfRecords(Record([&](EmfRecorder& r) {
    r.pen.Width = 4;
    const Point line[] = {{5, 6}, {-7, 300}, {40, 2}};
    r.Polyline(line);
    // 70000 does not fit in 16 bits, so this line needs the record with 32-bit points. The
    // coordinates of the line before fit, and it gets the shorter form.
    const Point far[] = {{0, 0}, {70000, -5}};
    r.Polyline(far);
    r.PolyPolygon(small, FillMode::Alternate);
    r.PolyPolygon(small, FillMode::Winding);
    r.PolyPolygon(large, FillMode::Winding);
    r.PolyPolygon(large, FillMode::Alternate);
  }));
  const auto line16 = Only(records, emr::Polyline16);
  // The points span -7 to 40 and 2 to 300, and the pen of width 4 adds 2 on every side.
  EXPECT_EQ(line16.RectAt(8), (Rect{-9, 0, 42, 302}));
  EXPECT_EQ(line16.U32(24), 3u);
  EXPECT_EQ(line16.I16(28 + 4), -7);
  EXPECT_EQ(line16.I16(28 + 6), 300);
  const auto line32 = Only(records, emr::Polyline);
  EXPECT_EQ(line32.U32(24), 2u);
  EXPECT_EQ(line32.I32(28 + 8), 70000);
  EXPECT_EQ(line32.I32(28 + 12), -5);

  const auto polys16 = OfType(records, emr::PolyPolygon16);
  ASSERT_EQ(polys16.size(), 2u);
  const EmfRecord& p = polys16[0];
  EXPECT_EQ(p.RectAt(8), (Rect{-2, -2, 102, 82}));
  // The single point is dropped from both counts: two polygons with 3 + 3 points. A count left in
  // for it would shift all the points after the count table.
  EXPECT_EQ(p.U32(24), 2u);  // polygons
  EXPECT_EQ(p.U32(28), 6u);  // points
  EXPECT_EQ(p.U32(32), 3u);
  EXPECT_EQ(p.U32(36), 3u);
  // Two counts of four bytes put the points at 40. The first polygon takes points 0 to 2, so the
  // second one's second point is number 4, at four bytes each.
  EXPECT_EQ(p.I16(40 + 4 * 4), 20);  // the second polygon's second point
  EXPECT_EQ(p.Size(), 40u + 6 * 4);
  const auto polys32 = OfType(records, emr::PolyPolygon);
  ASSERT_EQ(polys32.size(), 2u);
  EXPECT_EQ(polys32[0].I32(36 + 8), 40000);  // after one count, the second point

  // The fill mode is set where it changes: Winding, then back to Alternate.
  const auto modes = OfType(records, emr::SetPolyFillMode);
  // Alternate is the mode a metafile starts with, so the first call writes nothing. The second
  // sets Winding, the third keeps it and the fourth goes back, which makes two records for four
  // calls.
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].U32(8), 2u);
  EXPECT_EQ(modes[1].U32(8), 1u);
  // The offsets show that the mode was written between the two small figures, so it applies to the
  // second and not to the first.
  EXPECT_LT(modes[0].offset, polys16[1].offset);
  EXPECT_GT(modes[0].offset, polys16[0].offset);
}

TEST(EmfRecorder, ClipRegions) {
  const Rect rects[] = {{10, 20, 110, 70}, {5, 5, 5, 50}, {100, 60, 300, 400}};
  const Rect emptyOnly[] = {{5, 5, 5, 5}};
  const auto records = EmfRecords(Record([&](EmfRecorder& r) {
    r.SetClip(rects);
    r.SetClip({});
    r.SetClip(emptyOnly);
  }));
  const auto clips = OfType(records, emr::ExtSelectClipRgn);
  // Two records for the first clip, one for the reset and two for the clip with no area.
  ASSERT_EQ(clips.size(), 5u);
  // The region is copied in, then intersected with itself, so that readers
  // that take RGN_COPY for a plain reset clip the same.
  for (const std::size_t i : {0u, 1u}) {
    SCOPED_TRACE(i);
    const EmfRecord& c = clips[i];
    EXPECT_EQ(c.U32(8), 32u + 2 * 16);  // header and the two rectangles that have area
    EXPECT_EQ(c.U32(12), i == 0 ? 5u : 1u);  // RGN_COPY, RGN_AND
    EXPECT_EQ(c.U32(16), 32u);
    EXPECT_EQ(c.U32(20), 1u);  // RDH_RECTANGLES
    EXPECT_EQ(c.U32(24), 2u);
    EXPECT_EQ(c.U32(28), 32u);
    // The bounds enclose only the rectangles with area. Had the empty one at x = 5 counted, the
    // left edge would be 5 and not 10.
    EXPECT_EQ(c.RectAt(32), (Rect{10, 20, 300, 400}));
    EXPECT_EQ(c.RectAt(48), rects[0]);
    EXPECT_EQ(c.RectAt(64), rects[2]);
    EXPECT_EQ(c.Size(), 16u + 32 + 32);
  }

  // A copy with no region data removes the clip, so an empty list means "draw everywhere". That is
  // the opposite of a list of empty rectangles, checked next.
  EXPECT_EQ(clips[2].Size(), 16u);
  EXPECT_EQ(clips[2].U32(8), 0u);
  EXPECT_EQ(clips[2].U32(12), 5u);

  // Only empty rectangles: a region with none, which clips everything away.
  EXPECT_EQ(clips[3].U32(8), 32u);
  EXPECT_EQ(clips[3].U32(24), 0u);
  EXPECT_EQ(clips[4].U32(12), 1u);
}

TEST(EmfRecorder, ImagesAreBottomUpDibs) {
  Image image(3, 2, White);
  image.SetPixel(0, 0, Red);             // top left
  image.SetPixel(2, 1, Color{1, 2, 3});  // bottom right
  const auto records = EmfRecords(Record([&](EmfRecorder& r) {
    r.DrawImage({100, 200, 400, 400}, image);
    // An image with no pixels must leave no record, or Only would find two.
    r.DrawImage({0, 0, 10, 10}, Image());
  }));
  const auto dib = Only(records, emr::StretchDiBits);
  EXPECT_EQ(dib.RectAt(8), (Rect{100, 200, 399, 399}));
  EXPECT_EQ(dib.I32(24), 100);  // destination
  EXPECT_EQ(dib.I32(28), 200);
  EXPECT_EQ(dib.I32(40), 3);  // source size
  EXPECT_EQ(dib.I32(44), 2);
  EXPECT_EQ(dib.U32(64), 0u);           // DIB_RGB_COLORS
  EXPECT_EQ(dib.U32(68), 0x00CC0020u);  // SRCCOPY
  // Destination size, not the right and bottom edges: 400 - 100 and 400 - 200.
  EXPECT_EQ(dib.I32(72), 300);
  EXPECT_EQ(dib.I32(76), 200);
  const std::uint32_t info = dib.U32(48);
  EXPECT_EQ(dib.U32(52), 40u);
  EXPECT_EQ(dib.U32(info), 40u);
  EXPECT_EQ(dib.I32(info + 4), 3);
  EXPECT_EQ(dib.I32(info + 8), 2);  // bottom-up
  EXPECT_EQ(dib.U16(info + 12), 1);
  EXPECT_EQ(dib.U16(info + 14), 24);
  EXPECT_EQ(dib.U32(info + 16), 0u);  // BI_RGB
  const std::uint32_t bits = dib.U32(56);
  EXPECT_EQ(dib.U32(60), 2u * 12);  // rows of 9 bytes padded to 12
  // First row in the file is the bottom one: its last pixel is (1, 2, 3) as B, G, R.
  EXPECT_EQ(dib.U8(bits + 6), 3);
  EXPECT_EQ(dib.U8(bits + 7), 2);
  EXPECT_EQ(dib.U8(bits + 8), 1);
  // The top row follows: its first pixel is red.
  EXPECT_EQ(dib.U8(bits + 12), 0);
  EXPECT_EQ(dib.U8(bits + 14), 255);
}

TEST(EmfRecorder, NothingIsDrawnAfterRelease) {
  EmfRecorder recorder(Page600);
  recorder.Line({0, 0}, {10, 10});
  const Metafile picture = recorder.Release();
  // The line drawn before Release is in the picture, so the errors below concern only what comes
  // after it.
  EXPECT_EQ(OfType(EmfRecords(picture), emr::Polyline16).size(), 1u);
  const Rect r{0, 0, 5, 5};
  EXPECT_THROW(recorder.Line({0, 0}, {10, 10}), Error);
  EXPECT_THROW(recorder.Rectangle(r), Error);
  EXPECT_THROW(recorder.FillRect(r), Error);
  EXPECT_THROW(recorder.TextOut({0, 0}, "x"), Error);
  EXPECT_THROW(recorder.DrawImage(r, Image(1, 1)), Error);
  EXPECT_THROW(recorder.SetClip({}), Error);
  // A recorder yields its picture once; a second Release throws as the drawing calls do.
  EXPECT_THROW(recorder.Release(), Error);
}

// A program that others use to read metafiles draws our texts where they are.
TEST(EmfRecorder, Emf2SvgReadsTheTexts) {
  // The shell's command -v fails when the program is not on the path, and the test is then skipped
  // rather than failed.
  if (std::system("command -v emf2svg-conv >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "emf2svg-conv is not installed";
  }
  const Metafile picture = Record([](EmfRecorder& r) {
    r.Rectangle({100, 100, 4800, 6300});
    r.pen.Width = 6;
    r.Line({100, 400}, {4800, 400});
    r.font.Style = FontBold;
    r.TextOut({200, 200}, "Gallons");
    r.font.Style = 0;
    r.brush.Style = BrushStyle::Clear;
    r.TextRect({200, 500, 1200, 600}, {220, 500}, "Depth 42");
  });
  // The process id keeps test runs at the same time from writing to each other's files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("emf_recorder_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto emf = folder / "page.emf";
  const auto svg = folder / "page.svg";
  {
    // The inner block closes the stream, which writes out what is still buffered before the
    // converter opens the file.
    std::ofstream out(emf, std::ios::binary);
    out.write(reinterpret_cast<const char*>(picture.Bytes().data()),
              static_cast<std::streamsize>(picture.Bytes().size()));
  }
  const std::string command =
      "emf2svg-conv -i '" + emf.string() + "' -o '" + svg.string() + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(svg);
  // The whole output is read into memory first, so the folder can be removed before the checks and
  // is gone even when they fail.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(folder);
  EXPECT_NE(text.find("Gallons"), std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(text.find("Depth 42"), std::string::npos);
}

}  // namespace
}  // namespace kelvane
