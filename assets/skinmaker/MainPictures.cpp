// The pictures of the main frames and the control panel, the mixing-desk
// templates with their field files, the splash and the skin's preview.
#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <string>
#include <vector>

#include "IconDraw.h"
#include "Output.h"
#include "Painter.h"
#include "Palette.h"
#include "gui/skin/BmpFile.h"

namespace skinmaker {
namespace {

using namespace colour;

// Gives a path inside the skin's folder and adds no extension; the caller appends it to the name.
std::string SkinFile(const std::string& name) { return std::string("Skins/") + kSkinFolderName + "/" + name; }

std::string FontFile(const std::string& folder, bool bold) {
  return folder + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

// Frame buttons: 64 x 24, unlit and lit, with a mask of cut corners.
void MakeFrameButton(const TextFace& face, const std::string& name, const std::string& label) {
  // The size of one band. The bitmap holds three of them, 72 rows in all: the mask from row 0, the
  // unlit button from row 24 and the lit one from row 48.
  constexpr std::int32_t kH = 24, kW = 64;
  auto canvas = NewCanvas(3 * kH, kW, kBlack);
  // Marks the four corners of the mask band in white on the black canvas. The rest of the band
  // stays black, as the picture frames are stored below it.
  for (const std::int32_t x : {0, kW - 1}) {
    canvas->SetPixel(0, x, kWhite);
    canvas->SetPixel(kH - 1, x, kWhite);
  }
  for (std::int32_t frame = 0; frame < 2; ++frame) {
    const bool lit = frame == 1;
    Painter p(kH, kW);
    p.Rect(0, 0, kH, kW, kOutline);
    // Inset by one pixel on each side, which leaves the rectangle drawn before it visible as the
    // outline.
    p.Rect(1, 1, kH - 2, kW - 2, lit ? kAccent : kRaised);
    if (!lit) p.Rect(1, 1, 1, kW - 2, kHighlight);
    p.TextCentred(face, 0, 0, kH, kW, label, lit ? kWhite : kText);
    // Frame 0 goes to row 24 and frame 1 to row 48; without the + 1 the unlit frame would
    // overwrite the mask.
    p.Store(*canvas, (frame + 1) * kH, 0, -1, kPanel);
  }
  SaveSkinBitmap(*canvas, name);
}

// The first string of a pair is the bitmap's name and the second the text painted on the button.
// The texts have to fit the fixed width of 64 pixels, since MakeFrameButton does not adapt the
// size.
void MakeFrameButtons(const TextFace& face) {
  const std::array<std::pair<const char*, const char*>, 15> buttons{{
      {"ArrangeMenuButton", "Arrange"},   {"SequenceMenuButton", "Sequence"},
      {"EditMenuButton", "Edit"},         {"PlayRoomButton", "Play Room"},
      {"ArrangeEditorButton", "Composer"}, {"KeyEditorButton", "Keys"},
      {"GrafixEditorButton", "Grafix"},   {"ListEditorButton", "List"},
      {"AddASoundButton", "Add Sound"},   {"ProgramEditorButton", "Program"},
      {"PatchEditorButton", "Patch"},     {"WaveLaboButton", "Wave Labo"},
      {"SynthRackButton", "Synths"},      {"MixingDeskButton", "Mixer"},
      {"SoundWindowFollowButton", "Follow"},
  }};
  for (const auto& [name, label] : buttons) MakeFrameButton(face, name, label);
}

// Two bands of the same meter: dark segments from row 0 and lit ones from row 10. Both are painted
// in one pass with equal columns, so any part of the lit band can replace the same part of the
// dark one.
void MakeLittleVu() {
  constexpr std::int32_t kH = 10, kW = 48;
  auto canvas = NewCanvas(2 * kH, kW, kOutline);
  // A step of 3 with segments 2 wide leaves a one-pixel gap, in which the outline colour of the
  // canvas shows.
  for (std::int32_t x = 1; x < kW - 1; x += 3) {
    const float level = float(x) / kW;
    // The colour follows from the segment's first column divided by 48. Columns 1 to 31 are green
    // (31 / 48 = 0.646), 34 to 40 take the warning colour, and 43 and 46 the record colour (43 /
    // 48 = 0.896).
    const ColourWord on = level > 0.85f ? kRecord : level > 0.65f ? kWarning : kPlay;
    canvas->FillRect(1, x, kH - 2, 2, MakeColour(40, 45, 52));
    canvas->FillRect(kH + 1, x, kH - 2, 2, on);
  }
  SaveSkinBitmap(*canvas, "LittleVu");
}

// Row 0 MIDI in, row 1 MIDI out; column 0 idle, then one lamp per status.
void MakeMidiIndicators() {
  // Each cell is 12 by 12, so the bitmap is 24 rows high and 24 * 12 = 288 columns wide. A cell is
  // found by multiplying row and column by this side.
  constexpr std::int32_t kSide = 12;
  auto canvas = NewCanvas(2 * kSide, 24 * kSide, kField);
  for (std::int32_t row = 0; row < 2; ++row) {
    for (std::int32_t column = 0; column < 24; ++column) {
      Painter p(kSide, kSide);
      p.Rect(0, 0, kSide, kSide, kField);
      // Columns 1 to 7 differ by row, green for in and accent for out. Columns 8 to 23 take the
      // warning colour in both rows.
      const ColourWord lamp = column == 0 ? MakeColour(50, 56, 66)
                              : column < 8 ? (row == 0 ? kPlay : kAccent)
                                           : kWarning;
      p.Disc({kSide / 2.0f, kSide / 2.0f}, 3.5f, lamp);
      p.Store(*canvas, row * kSide, column * kSide, -1, kField);
    }
  }
  SaveSkinBitmap(*canvas, "Vlt_Midi_Indicators");
}

// Five versions of a vertical line stand side by side in one bitmap, 1, 3, 5, 7 and 9 pixels wide.
void MakePosLine() {
  auto canvas = NewCanvas(32, 25, kBlack);
  // Each pair is a starting column and a width, packed without gaps: 0 + 1 = 1, 1 + 3 = 4, 4 + 5 =
  // 9, 9 + 7 = 16, and 16 + 9 = 25, the width of the canvas. Changing one width moves all later
  // starts.
  const std::array<std::pair<std::int32_t, std::int32_t>, 5> lines{{{0, 1}, {1, 3}, {4, 5}, {9, 7}, {16, 9}}};
  for (const auto& [x, width] : lines) {
    for (std::int32_t i = 0; i < width; ++i) {
      // The test for width keeps the one-pixel line bright; its only column is both first and last
      // and would otherwise be drawn as a dark edge.
      const bool edge = width > 1 && (i == 0 || i == width - 1);
      canvas->FillRect(0, x + i, 32, 1, edge ? MakeColour(150, 105, 30) : kWarning);
    }
  }
  SaveSkinBitmap(*canvas, "Vlt_PosLine");
}

// Draws three frames that differ only in the lamp and has MaskedBands join them with their mask.
void MakeFxBypass(const TextFace& face) {
  constexpr std::int32_t kH = 16, kW = 40;
  std::vector<Painter> frames;
  // The order of the lamps is the order of the frames in the bitmap: bright green, dark green,
  // grey.
  const std::array<ColourWord, 3> lamps{kPlay, MakeColour(36, 96, 66), MakeColour(70, 76, 88)};
  for (const ColourWord lamp : lamps) {
    frames.emplace_back(kH, kW);
    // This reference holds for one pass only, since the next emplace_back may move the vector's
    // contents. For the same reason the addresses for MaskedBands are taken after the loop, when
    // the vector no longer grows.
    Painter& p = frames.back();
    p.RoundRect(0, 0, kH, kW, 2, kOutline);
    p.RoundRect(1, 1, kH - 2, kW - 2, 1.5f, kRaised);
    p.Disc({8, 8}, 3.5f, lamp);
    // The floor puts the text on a whole pixel row when the space left over is odd.
    p.Text(face, std::floor((kH - face.LineHeight()) / 2.0f), 15, "FX", kText);
  }
  SaveSkinBitmap(*MaskedBands({&frames[0], &frames[1], &frames[2]}, kPanel), "Vlt_FxBypass");
}

// The same shape and size as the bypass button, but with a single frame and no lamp.
void MakeReverbEdit(const TextFace& face) {
  constexpr std::int32_t kH = 16, kW = 40;
  Painter p(kH, kW);
  p.RoundRect(0, 0, kH, kW, 2, kOutline);
  p.RoundRect(1, 1, kH - 2, kW - 2, 1.5f, kRaised);
  p.TextCentred(face, 0, 0, kH, kW, "Edit", kText);
  SaveSkinBitmap(*MaskedBands({&p}, kPanel), "Vlt_ReverbEdit");
}

// ---- templates ----

struct Field {
  // The position is kept as x, y, w, h, the order of the field file, while the Painter takes y, x,
  // h, w. Every drawing call has to swap the pairs, and a slip compiles without complaint because
  // all are numbers.
  std::string code;
  std::int32_t x, y, w, h;
};

// Writes one line per field in the order given, all with the same two colours. The control panel's
// first field starts as field'sysm':rect=4,4,56,17; and goes on with its colours.
void WriteFieldFile(const std::string& name, const std::vector<Field>& fields, ColourWord fore, ColourWord back) {
  std::ostringstream text;
  for (const Field& f : fields) {
    text << "field'" << f.code << "':rect=" << f.x << "," << f.y << "," << f.w << "," << f.h
         << ";forecolor=" << ColourText(fore) << ";backcolor=" << ColourText(back) << ";\n";
  }
  WriteProgramText(SkinFile(name + ".Set"), text.str());
}

// Chooses the branch in DrawPanelField. Text and Lamp are drawn alike, as are Button and Switch,
// so those names tell the table's reader more than they tell the painter.
enum class Look { Text, Button, Switch, Transport, Level, Lamp };

struct PanelField {
  Field field;
  Look look;
  // Painted for Button and Switch only. Transport fields get a symbol chosen by their code, and
  // the rows of the other looks leave this empty.
  std::string label;
};

// The field's code picks the symbol, so a transport field with a code other than play, rec, rwd or
// fwd is left without one.
void DrawTransport(Painter& p, const Field& f, const std::string& code, bool lit) {
  const float cy = f.y + f.h / 2.0f, cx = f.x + f.w / 2.0f;
  const ColourWord ink = !lit ? kText : code == "rec" ? kRecord : code == "play" ? kPlay : kAccent;
  if (code == "play") p.Polygon({{cy - 6, cx - 4}, {cy + 6, cx - 4}, {cy, cx + 6}}, ink);
  // Record keeps a dark red when unlit instead of the text colour that the other symbols use.
  if (code == "rec") p.Disc({cy, cx}, 5.5f, lit ? kRecord : MakeColour(150, 60, 64));
  if (code == "rwd" || code == "fwd") {
    // The sign mirrors the double arrow about the centre. For fwd the triangles run from cx - 7 to
    // cx and from cx - 1 to cx + 6; for rwd from cx + 7 to cx and from cx + 1 to cx - 6.
    const float d = code == "fwd" ? 1.0f : -1.0f;
    for (const float o : {-4.0f, 2.0f}) {
      const float x0 = cx + d * o - d * 3, x1 = cx + d * o + d * 4;
      p.Polygon({{cy - 5, x0}, {cy + 5, x0}, {cy, x1}}, ink);
    }
  }
}

// Draws one field at its place in the frame. Text and Lamp ignore lit and look the same in both
// frames; the others change their colours but keep their outline's place.
void DrawPanelField(Painter& p, const TextFace& face, const PanelField& pf, bool lit) {
  const Field& f = pf.field;
  switch (pf.look) {
    case Look::Text:
    case Look::Lamp:
      p.Rect(f.y, f.x, f.h, f.w, kOutline);
      p.Rect(f.y + 1, f.x + 1, f.h - 2, f.w - 2, kField);
      break;
    case Look::Level:
      p.Rect(f.y, f.x, f.h, f.w, kOutline);
      for (std::int32_t x = f.x + 1; x < f.x + f.w - 1; x += 3) {
        // The limits are shares of the field's width. At a width of 22 they are 13.2 and 17.6, so
        // the segments at offsets 1 to 13 are green, the one at 16 has the warning colour and the
        // one at 19 the record colour.
        const ColourWord on = x - f.x > f.w * 0.8f ? kRecord : x - f.x > f.w * 0.6f ? kWarning : kPlay;
        p.Rect(f.y + 1, x, f.h - 2, 2, lit ? on : MakeColour(40, 45, 52));
      }
      break;
    case Look::Button:
    case Look::Switch:
    case Look::Transport:
      p.RoundRect(f.y, f.x, f.h, f.w, 2, lit ? kAccent : kOutline);
      // Drawn one pixel smaller all round over the first shape, so that one remains as a border,
      // in the accent colour when lit.
      p.RoundRect(f.y + 1, f.x + 1, f.h - 2, f.w - 2, 1.5f, lit ? kPressed : kRaised);
      if (pf.look == Look::Transport) {
        DrawTransport(p, f, f.code, lit);
      } else {
        p.TextCentred(face, f.y, f.x, f.h, f.w, pf.label, lit ? kLitText : kText);
      }
      break;
  }
}

// Paints the whole panel twice, unlit above lit, and writes one field file for both. The
// rectangles in that file are relative to a frame, so the lit picture of a field lies 44 rows
// below the unlit one.
void MakeControlPanel(const TextFace& face) {
  constexpr std::int32_t kH = 44, kW = 740;
  // Menus, project and input player, the transport, the switches, tempo and
  // grid with the MIDI lamps, then the song and composition positions and
  // the time code. Plain rows: an optimising GCC 12 takes a braced list of
  // aggregates holding strings for uninitialised reads.
  struct Row {
    const char* code;
    std::int32_t x, y, w, h;
    Look look;
    const char* label;
  };
  // The single source for picture and field file: moving a field here moves both. Columns are
  // code, x, y, width, height, look and label; the rectangles must stay inside 740 by 44.
  static constexpr Row kRows[] = {
      {"sysm", 4, 4, 56, 17, Look::Button, "System"},
      {"tols", 4, 24, 56, 17, Look::Button, "Tools"},
      {"help", 64, 4, 48, 17, Look::Button, "Help"},
      {"cpu", 64, 25, 22, 15, Look::Level, ""},
      {"ram", 90, 25, 22, 15, Look::Level, ""},
      {"proj", 116, 4, 124, 17, Look::Text, ""},
      {"mipl", 116, 24, 124, 17, Look::Text, ""},
      {"rwd", 246, 4, 30, 37, Look::Transport, ""},
      {"play", 279, 4, 30, 37, Look::Transport, ""},
      {"fwd", 312, 4, 30, 37, Look::Transport, ""},
      {"rec", 345, 4, 30, 37, Look::Transport, ""},
      {"mtrn", 381, 4, 42, 17, Look::Switch, "Click"},
      {"cycl", 381, 24, 42, 17, Look::Switch, "Cycle"},
      {"aqnt", 427, 4, 42, 17, Look::Switch, "Quant"},
      {"grid", 427, 24, 42, 17, Look::Text, ""},
      {"tmpo", 473, 4, 62, 17, Look::Text, ""},
      {"min", 477, 27, 12, 12, Look::Lamp, ""},
      {"mout", 493, 27, 12, 12, Look::Lamp, ""},
      {"apos", 539, 4, 100, 17, Look::Text, ""},
      {"rpos", 539, 24, 100, 17, Look::Text, ""},
      {"time", 643, 14, 93, 17, Look::Text, ""},
  };
  std::vector<PanelField> fields;
  for (const Row& r : kRows) fields.push_back({{r.code, r.x, r.y, r.w, r.h}, r.look, r.label});
  auto canvas = NewCanvas(2 * kH, kW, kPanel);
  for (std::int32_t frame = 0; frame < 2; ++frame) {
    // A fresh Painter for each frame, so nothing of the unlit frame shows through the lit one.
    Painter p(kH, kW);
    p.Rect(0, 0, kH, kW, kTitle);
    p.Frame(0, 0, kH, kW, kOutline);
    p.Rect(1, 1, 1, kW - 2, kHighlight);
    for (const PanelField& f : fields) DrawPanelField(p, face, f, frame == 1);
    p.Store(*canvas, frame * kH, 0, -1, kPanel);
  }
  SaveSkinBitmap(*canvas, "ControlPanelTemplate");
  std::vector<Field> plain;
  // Keeps only code and rectangle; look and label matter for the drawing and have no place in the
  // file.
  for (const PanelField& f : fields) plain.push_back(f.field);
  WriteFieldFile("ControlPanelTemplate", plain, kText, kField);
}

std::string Numbered(const std::string& stem, std::int32_t i) { return stem + std::to_string(i); }

// The selected strip of the mixing desk: slots, sends, jumps, sources,
// meters, the pad, and a tray of the images the desk copies from.
void MakeHotStrip(const TextFace& face) {
  // Picture and field file share the fields list, but the meters, buttons and markers below are
  // drawn with their own numbers. Moving one of those fields means changing both places.
  constexpr std::int32_t kH = 192, kW = 120;
  std::vector<Field> fields{{"name", 2, 2, 116, 12}};
  for (std::int32_t i = 0; i < 8; ++i) {
    // Rows are 10 high with a gap of 1, so the eighth starts at 16 + 7 * 11 = 93 and ends before
    // row 103, clear of frm1 at 105.
    const std::int32_t y = 16 + i * 11;
    fields.push_back({Numbered("sl_", i), 2, y, 56, 10});
    fields.push_back({Numbered("lbl", i), 60, y, 22, 10});
    fields.push_back({Numbered("svl", i), 84, y, 14, 10});
    fields.push_back({Numbered("jmp", i), 100, y, 18, 10});
  }
  const std::vector<Field> rest{
      {"frm1", 2, 105, 116, 10}, {"frm2", 2, 116, 116, 10}, {"lclp", 4, 128, 6, 4},  {"rclp", 12, 128, 6, 4},
      {"l_vu", 4, 134, 6, 42},   {"r_vu", 12, 134, 6, 42},  {"2Dvp", 22, 128, 56, 48}, {"olbl", 82, 128, 36, 10},
      {"o_sl", 82, 139, 36, 10}, {"ojmp", 82, 150, 18, 10}, {"mutr", 82, 163, 17, 12}, {"solr", 101, 163, 17, 12},
      {"mutb", 4, 179, 17, 12},  {"MUTB", 23, 179, 17, 12}, {"solb", 42, 179, 17, 12}, {"SOLB", 61, 179, 17, 12},
      {"Lknb", 82, 179, 5, 5},   {"Rknb", 89, 179, 5, 5},   {"Mknb", 96, 179, 5, 5},   {"lkbm", 82, 186, 5, 5},
      {"rkbm", 89, 186, 5, 5},   {"mkbm", 96, 186, 5, 5},
  };
  fields.insert(fields.end(), rest.begin(), rest.end());

  Painter p(kH, kW);
  p.Rect(0, 0, kH, kW, kPressed);
  p.Frame(0, 0, kH, kW, kOutline);
  for (const Field& f : fields) {
    const bool image = f.code == "sl_0" || f.code == "jmp0" || f.code == "jmp1";
    // A search from position 0 that must return 0 tests for a prefix, so "sl_" covers sl_0 to sl_7
    // without also matching o_sl, which is named on its own.
    if (f.code.rfind("sl_", 0) == 0 || f.code.rfind("svl", 0) == 0 || f.code == "name" || f.code.rfind("frm", 0) == 0 ||
        f.code == "o_sl" || f.code == "2Dvp") {
      p.Rect(f.y, f.x, f.h, f.w, image ? kAccentDim : kField);
    }
    // All jump fields but jmp7 get a button with a slanting stroke, and jmp1 has the accent colour
    // in place of the raised one. The place of jmp7 keeps the plain strip background.
    if (f.code.rfind("jmp", 0) == 0 && f.code != "jmp7") {
      p.RoundRect(f.y, f.x, f.h, f.w, 1.5f, f.code == "jmp1" ? kAccent : kRaised);
      p.Line({f.y + 6.5f, f.x + 6.0f}, {f.y + 2.5f, f.x + 11.0f}, 1, kText);
    }
  }
  // The cross passes through the middle of the 2Dvp field: row 128 + 48 / 2 = 152 and column 22 +
  // 56 / 2 = 50.
  p.Line({128 + 24, 22}, {128 + 24, 78}, 1, kOutline);
  p.Line({128, 50}, {176, 50}, 1, kOutline);
  // The left meter and clip lamp are painted dark and the right ones lit, so the strip holds a
  // picture of both states. The four rectangles repeat those of l_vu, r_vu, lclp and rclp.
  p.Rect(134, 4, 42, 6, MakeColour(40, 45, 52));
  p.Rect(134, 12, 42, 6, kPlay);
  p.Rect(128, 4, 4, 6, MakeColour(70, 30, 34));
  p.Rect(128, 12, 4, 6, kRecord);
  // Small-letter codes are painted raised, capital ones in their lit colour. The columns repeat
  // those in the field list above.
  for (const auto& [code, x, on] : std::vector<std::tuple<std::string, float, ColourWord>>{
           {"mutr", 82, kRaised}, {"solr", 101, kRaised}, {"mutb", 4, kRaised}, {"MUTB", 23, kWarning},
           {"solb", 42, kRaised}, {"SOLB", 61, kPlay}}) {
    const float y = code == "mutr" || code == "solr" ? 163 : 179;
    p.RoundRect(y, x, 12, 17, 1.5f, on);
    const bool mute = code[0] == 'm' || code[0] == 'M';
    // Buttons in a lit colour carry black text, raised ones the normal text colour.
    p.TextCentred(face, y, x, 12, 17, mute ? "M" : "S", on == kRaised ? kText : kBlack);
  }
  // The columns are those of the three knob fields, each 5 pixels square, which puts the centre of
  // a disc at 2.5 from its edges. The fields of the masks lie 7 rows further down, at 186.
  for (const float x : {82.0f, 89.0f, 96.0f}) {
    p.Disc({181.5f, x + 2.5f}, 2.5f, x == 96 ? kWarning : kText);
    p.Rect(186, x, 5, 5, kBlack);
    p.Disc({188.5f, x + 2.5f}, 2.5f, kBlack);
  }
  auto canvas = NewCanvas(kH, kW, kPanel);
  p.Store(*canvas, 0, 0, -1, kPanel);
  // The marker masks: white around the round marker, black on it.
  for (const float x : {82, 89, 96}) {
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t dx = 0; dx < 5; ++dx) {
        const float ry = y - 2.0f, rx = dx - 2.0f;
        // Set directly on the canvas after Store, so each mask pixel is exactly black or white
        // whatever the Painter drew there. Measured from the centre, (2, 1) gives 4 + 1 = 5 and is
        // black, while the corner (2, 2) gives 8; only the four corners turn white.
        canvas->SetPixel(186 + y, static_cast<std::int32_t>(x) + dx, ry * ry + rx * rx <= 5.0f ? kBlack : kWhite);
      }
    }
  }
  SaveSkinBitmap(*canvas, "AmixDeskHotChanTemplate");
  WriteFieldFile("AmixDeskHotChanTemplate", fields, kText, kField);
}

// The narrow counterpart of the selected strip, of the same height of 192. Here too the picture
// repeats the numbers of the field list, so both have to be changed together.
void MakeSmallStrip(const TextFace& face) {
  constexpr std::int32_t kH = 192, kW = 40;
  std::vector<Field> fields{{"name", 2, 2, 36, 12}};
  // Eight bars of 6 rows, 8 apart: the last starts at 18 + 7 * 8 = 74 and ends before row 80,
  // above xclp at 86. The drawing loop below uses the same formula.
  for (std::int32_t i = 0; i < 8; ++i) fields.push_back({Numbered("xsl", i), 4, 18 + i * 8, 32, 6});
  // The codes mutr and mutb share one rectangle, as do solr and solb, since the raised picture
  // serves both. MUTB and SOLB point to the lit pictures 16 rows below.
  const std::vector<Field> rest{{"xclp", 17, 86, 6, 4},    {"x_vu", 17, 92, 6, 58},  {"fil1", 2, 152, 36, 2},
                                {"fil2", 2, 188, 36, 2},    {"mutr", 2, 156, 17, 14}, {"solr", 21, 156, 17, 14},
                                {"mutb", 2, 156, 17, 14},   {"solb", 21, 156, 17, 14}, {"MUTB", 2, 172, 17, 14},
                                {"SOLB", 21, 172, 17, 14}};
  fields.insert(fields.end(), rest.begin(), rest.end());
  Painter p(kH, kW);
  p.Rect(0, 0, kH, kW, kPanel);
  p.Frame(0, 0, kH, kW, kOutline);
  p.Rect(2, 2, 12, 36, kField);
  for (std::int32_t i = 0; i < 8; ++i) p.Rect(18 + i * 8, 4, 6, 32, i == 0 ? kAccentDim : kField);
  p.Rect(92, 17, 58, 6, MakeColour(40, 45, 52));
  p.Rect(86, 17, 4, 6, MakeColour(70, 30, 34));
  p.Rect(152, 2, 2, 36, kOutline);
  p.Rect(188, 2, 2, 36, kOutline);
  // The tuples give x before y, while RoundRect and TextCentred take y first.
  for (const auto& [x, y, on, text] : std::vector<std::tuple<float, float, ColourWord, const char*>>{
           {2, 156, kRaised, "M"}, {21, 156, kRaised, "S"}, {2, 172, kWarning, "M"}, {21, 172, kPlay, "S"}}) {
    p.RoundRect(y, x, 14, 17, 1.5f, on);
    p.TextCentred(face, y, x, 14, 17, text, on == kRaised ? kText : kBlack);
  }
  auto canvas = NewCanvas(kH, kW, kPanel);
  p.Store(*canvas, 0, 0, -1, kPanel);
  SaveSkinBitmap(*canvas, "AmixDeskSmallChanTemplate");
  WriteFieldFile("AmixDeskSmallChanTemplate", fields, kText, kField);
}

// Places both lines by shares of the height, and their boxes overlap on purpose. With top 40 and
// height 150 the name is centred in rows 40 to 130, and the small line in a box of 30 rows from
// 122.5.
void Wordmark(Painter& p, const TextFace& big, const TextFace& small, float top, float height, float width) {
  p.TextCentred(big, top, 0, height * 0.6f, width, "Velto", kText);
  p.TextCentred(small, top + height * 0.55f, 0, height * 0.2f, width, "sequencer  sampler  mixer", kDimText);
}

}  // namespace

// Loads each face once and lends it to the makers by reference. The folder must hold both the
// regular and the bold font file.
void MakeMainPictures(const std::string& fontFolder) {
  const TextFace face(FontFile(fontFolder, false), 11);
  const TextFace bold(FontFile(fontFolder, true), 10);
  MakeFrameButtons(face);
  MakeLittleVu();
  MakeMidiIndicators();
  MakePosLine();
  MakeFxBypass(bold);
  MakeReverbEdit(face);
}

// The control panel uses the regular face at 11, the narrow desk strips the bold one at 9.
void MakeTemplates(const std::string& fontFolder) {
  const TextFace face(FontFile(fontFolder, false), 11);
  const TextFace small(FontFile(fontFolder, true), 9);
  MakeControlPanel(face);
  MakeHotStrip(small);
  MakeSmallStrip(small);
}

// Writes three files, the picture, its background and the settings, and throws as soon as a bitmap
// cannot be saved. A failure therefore leaves the later files unwritten.
void MakeSplash(const std::string& fontFolder) {
  const TextFace big(FontFile(fontFolder, true), 48);
  const TextFace small(FontFile(fontFolder, false), 14);
  // The splash: mask band above the picture band (type 3).
  constexpr std::int32_t kH = 240, kW = 400;
  Painter splash(kH, kW);
  splash.RoundRect(0, 0, kH, kW, 8, kOutline);
  splash.RoundRect(1, 1, kH - 2, kW - 2, 7, kPanel);
  splash.Rect(kH - 6, 24, 2, kW - 48, kAccent);
  Wordmark(splash, big, small, 40, 150, kW);
  auto fore = NewCanvas(2 * kH, kW, kBlack);
  // The picture goes to row 240 and its mask to row 0, filling the canvas of 480 rows.
  splash.Store(*fore, kH, 0, 0, kPanel);
  if (velto::Failed(velto::SaveBitmapFile(*fore, 0, 0, -1, -1, "@AF\\Skins\\SplashFore.Bmp"))) {
    throw std::runtime_error("cannot write the splash");
  }
  // A plain tile in the screen colour, with no mask.
  auto back = NewCanvas(64, 64, kScreen);
  if (velto::Failed(velto::SaveBitmapFile(*back, 0, 0, -1, -1, "@AF\\Skins\\SplashBack.Bmp"))) {
    throw std::runtime_error("cannot write the splash background");
  }
  // The version text sits between wordmark and accent line: it takes rows 196 to 211, and the line
  // begins at row 234. Its width of 352 from column 24 leaves the same margin of 24 on the right,
  // as for the line. These numbers have to follow if the picture changes size.
  WriteProgramText("Skins/Splash.Set",
                   "SplashType=3\nVersionY=196\nVersionX=24\nVersionH=16\nVersionW=352\nTextColor=139,147,160\n");
}

void MakeProgramIcon() {
  // The desktop's picture of the program: a note on the accent colour, the
  // mask band above the picture band.
  constexpr float kSide = 48;
  Painter icon(48, 48);
  icon.RoundRect(1, 1, kSide - 2, kSide - 2, 10, kAccent);
  icon.Disc({34, 17}, 6.5f, kWhite);
  icon.Disc({30, 33}, 6.5f, kWhite);
  // Each stem stands 6 right of its note head's centre, at 17 + 6 = 23 and 33 + 6 = 39, so it
  // meets the rim of a disc of radius 6.5.
  icon.Line({34, 23}, {10, 23}, 3, kWhite);
  icon.Line({30, 39}, {7, 39}, 3, kWhite);
  // The slanted beam spans columns 21.5 to 40.5, the outer sides of the two stems of width 3, and
  // covers their upper ends.
  icon.Polygon({{8.5f, 21.5f}, {4.5f, 40.5f}, {11, 40.5f}, {15, 21.5f}}, kWhite);
  if (velto::Failed(velto::SaveBitmapFile(*MaskedBands({&icon}, kBlack), 0, 0, -1, -1, "@AF\\Velto.Bmp"))) {
    throw std::runtime_error("cannot write the program icon");
  }
  // The PNG is made from the painter itself, not from the masked bands used for the bitmap.
  SaveProgramPng(icon, "Velto.png");
}

// A small drawn imitation of a window, with title bar, two buttons and a part area, using the
// palette as it stands at the call. A skin with other colours thus gets a preview of its own.
void MakePreview(const std::string& fontFolder) {
  const TextFace small(FontFile(fontFolder, false), 14);
  // The preview the skin chooser shows: 320 wide, 240 high.
  Painter preview(240, 320);
  preview.Rect(0, 0, 240, 320, kScreen);
  preview.RoundRect(16, 16, 200, 288, 3, kOutline);
  preview.Rect(17, 17, 18, 286, kTitle);
  preview.Rect(35, 17, 180, 286, kPanel);
  preview.Rect(60, 32, 20, 80, kRaised);
  preview.Rect(60, 120, 20, 80, kAccent);
  preview.Rect(96, 32, 100, 256, colour::kArea);
  // Five bars step down to the right and stay inside the area: the last covers rows 176 to 187 and
  // columns 168 to 227, within rows 96 to 195 and columns 32 to 287.
  for (std::int32_t i = 0; i < 5; ++i) preview.Rect(104 + i * 18, 48 + i * 30, 12, 60, kAccent, 0.9f);
  // The name in the title bar, what the program is on the line below: one
  // size of letters has no room for the splash's overlapping wordmark.
  preview.TextCentred(small, 17, 0, 18, 320, "Velto", kText);
  // The text box ends at row 57, just above the buttons that start at row 60.
  preview.TextCentred(small, 37, 0, 20, 320, "sequencer  sampler  mixer", kDimText);
  auto canvas = NewCanvas(240, 320, kScreen);
  preview.Store(*canvas, 0, 0, -1, kScreen);
  SaveSkinBitmap(*canvas, "Preview");
}

}  // namespace skinmaker
