/*
 * Keeps the sample editor's window in step with the current patch: it lays out and opens the
 * children, switches patches, zooms and moves the play line. LayOutWaveLabo has to run before
 * OpenWaveLaboChildren, which takes its positions from the sizes set there. ZoomWaveToRange hands
 * a new zoom to WaveLaboViewChanged, which stores the offset in the wave and brings the scroll bar
 * and the picture up to date. The view's span and the play line's column are shared state, and a
 * column means something only for the span it was drawn with.
 */
#include "wavelabo/window/WaveLaboWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/skin/Icon.h"
#include "gui/skin/SkinResources.h"
#include "kernel/base/OsClock.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "realtime/door/Meters.h"
#include "realtime/door/Preview.h"
#include "shell/frames/MainFrames.h"

namespace velto {
namespace {

constexpr std::int32_t kScrollCode = 0;
constexpr std::int32_t kMenuCode = static_cast<std::int32_t>(MakeCode("WLMN"));

// The six titles of the menu column, each one command.
constexpr MenuItem kPlay[] = {{"Play", 0, static_cast<std::int32_t>(MakeCode("play")), 0}, {}};
constexpr MenuItem kRecord[] = {{"Record", 0, static_cast<std::int32_t>(MakeCode("rcrd")), 0}, {}};
constexpr MenuItem kSelect[] = {{"Select Patch", 0, static_cast<std::int32_t>(MakeCode("slct")), 0}, {}};
constexpr MenuItem kFile[] = {{"File", 0, static_cast<std::int32_t>(MakeCode("file")), 0}, {}};
constexpr MenuItem kEdit[] = {{"Edit", 0, static_cast<std::int32_t>(MakeCode("edit")), 0}, {}};
constexpr MenuItem kDsp[] = {{"DSP Funx", 0, static_cast<std::int32_t>(MakeCode("dsp")), 0}, {}};

// The menu is opened here already, because its width is read from its bounds afterwards and the
// view gets what is left. OpenWaveLaboChildren reads the same width again to place the view and
// the bar.
std::int32_t MenuWidth(WaveLaboWindow& w, std::int32_t height) {
  CloseIactor(w.menu);
  ResetMenu(w.menu);
  w.menu.orientation = kMenuColumn;
  OpenMenu(w.menu, height, -1,
           {{"Play", kPlay}, {"Record", kRecord}, {"Select Patch", kSelect}, {"File", kFile}, {"Edit", kEdit},
            {"DSP Funx", kDsp}},
           kMenuCode);
  return w.menu.Bounds().width;
}

}  // namespace

void OpenWaveLaboChildren(WaveLaboWindow& w) {
  const Rect b = w.Bounds();
  if (b.height <= 0 || b.width <= 0) return;
  const std::int32_t menuWidth = w.menu.Bounds().width;
  OpenIactor(w.menu, &w, 0, 0);
  OpenIactor(w.view, &w, 0, menuWidth);
  const std::int32_t viewWidth = b.width - menuWidth;
  CloseIactor(w.scrollBar);
  OpenScrollBar(w.scrollBar, std::max(viewWidth - kWaveLaboScrollHeight, 16), kHorizontalZoom, 0, 100, kScrollCode);
  OpenIactor(w.scrollBar, &w, b.height - kWaveLaboScrollHeight, menuWidth);
  SetupPushIconButton(w.zoomButton, SkinIconPicture(kIconWorld), static_cast<std::int32_t>(kWaveLaboZoomCode));
  FitButton(w.zoomButton, kWaveLaboScrollHeight, kWaveLaboScrollHeight);
  OpenIactor(w.zoomButton, &w, b.height - kWaveLaboScrollHeight, b.width - kWaveLaboScrollHeight);
  // Needed although the zoom was set earlier: the update skips a bar that is not open, and this
  // one was just opened with the range 0 to 100.
  UpdateWaveLaboScrollBar(w);
}

namespace {

Wave* WaveOf(const Patch* patch) { return patch != nullptr ? patch->wave : nullptr; }

}  // namespace

WaveLaboWindow::WaveLaboWindow() {
  SetTitleText(*this, "This is the Vozi Zade");
  SetHelpKeyText(*this, "The Vozi Zade");
}

std::int32_t WaveLaboWindow::Query(FourCC code, std::int32_t argument, std::int32_t, std::int32_t, std::int32_t) {
  return code == kQueryCan && static_cast<FourCC>(argument) == kQueryMaximise ? -1 : 0;
}

WaveLaboWindow& TheWaveLabo() {
  static WaveLaboWindow window;
  return window;
}

void ForgetWaveLaboDialogValues() { TheWaveLabo().remembered = WaveLaboDialogValues{}; }

void LayOutWaveLabo(WaveLaboWindow& w, Patch* patch, std::int32_t height, std::int32_t width) {
  w.patch = patch;
  w.flags |= kTakesPoll | kFocusOnClick;
  if (height <= 0 || width <= 0) {
    SetIactorSize(w, 0, 0);
    LayOutWaveView(w.view, WaveOf(patch), 0, 0);
    return;
  }
  SetIactorSize(w, height, width);
  const std::int32_t menuWidth = MenuWidth(w, height);
  LayOutWaveView(w.view, WaveOf(patch), height - kWaveLaboScrollHeight, width - menuWidth);
  w.view.pitchRatio = patch != nullptr ? static_cast<float>(patch->pitchRatio) / static_cast<float>(kUnitPitch) : 1.0f;
}

void OpenWaveLabo(bool restore) {
  Patch* patch = EditedPatch();
  if (patch == nullptr && CurrentProject() != nullptr) {
    Patch* first = PatchList();
    if (first == nullptr) first = AddPatch();
    SetEditedPatch(first);
    patch = EditedPatch();
  }
  if (patch == nullptr) {
    CommonMessage(kNoCurrentPatch);
    return;
  }
  WaveLaboWindow& w = TheWaveLabo();
  MainFrame& frame = SoundFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetSoundFrameButtons();
  const Rect room = GetFrameClientRect(frame, false);
  LayOutWaveLabo(w, patch, room.height, room.width);
  // The largest end stands for the whole wave, as ZoomSpanToRange cuts it to the frame count.
  ZoomWaveToRange(w, 0, std::numeric_limits<std::int32_t>::max());
  ShowInFrame(frame, kWaveLaboCode, WaveLaboTitle(w), w, true);
  OpenWaveLaboChildren(w);
  ShowIactor(w, true, true);
  SetFrameButton(frame, kWaveLaboButtonCode);
}

std::int32_t SyncWaveLaboPatch(WaveLaboWindow& w) {
  Patch* current = EditedPatch();
  // The wave is compared as well as the patch, so a patch that got another wave is shown anew.
  if (current == w.patch && WaveOf(current) == w.view.wave) return kHandled;
  if (current == nullptr) {
    w.patch = nullptr;
    ClearSoundFrame();
    return 0;
  }
  SetWaveLaboPatch(w, current);
  return kHandled;
}

// Expects a patch, as its pitch is read below; SyncWaveLaboPatch and KeepWaveLaboView deal with
// null before they call.
void SetWaveLaboPatch(WaveLaboWindow& w, Patch* patch) {
  if (!w.IsOpen()) return;
  // Erased first, while the span and the wave still match the column the line was drawn in.
  UpdateWaveLaboPlayLine(w, 0);
  w.patch = patch;
  const Rect b = w.Bounds();
  LayOutWaveView(w.view, WaveOf(patch), b.height - kWaveLaboScrollHeight, b.width - w.menu.Bounds().width);
  w.view.pitchRatio = static_cast<float>(patch->pitchRatio) / static_cast<float>(kUnitPitch);
  ZoomWaveToRange(w, 0, std::numeric_limits<std::int32_t>::max());
  // ZoomWaveToRange returns early for a patch without a wave, so the bar and the view are
  // refreshed here as well.
  UpdateWaveLaboScrollBar(w);
  RedrawWaveView(w.view);
  if (SoundFrameHost().editor == &w) {
    MainFrame& frame = SoundFrame();
    StrCopy(WaveLaboTitle(w), frame.frameTitle.data(), kFrameTitleCapacity - 1);
    DrawFrameTitleText(frame, nullptr);
  }
}

void KeepWaveLaboView(WaveLaboWindow& w, Patch* patch) {
  if (patch == nullptr) return;
  // Copied, since SetWaveLaboPatch zooms the view to the whole wave. With offset 1000, 500 columns
  // and zoom 4 the old view ends at 3000, and asking for 1000 to 3000 in the same width gives zoom
  // 4 and offset 1000 again.
  const WaveViewSpan before = w.view.span;
  SetWaveLaboPatch(w, patch);
  const std::int64_t end = before.offset + static_cast<std::int64_t>(before.width) * before.zoom;
  if (before.offset > 0 || end < before.frames) ZoomWaveToRange(w, before.offset, end);
}

void ZoomWaveToRange(WaveLaboWindow& w, std::int64_t start, std::int64_t end) {
  WaveView& view = w.view;
  if (view.wave == nullptr || view.span.width <= 0) return;
  ReadWaveSpan(view);
  ZoomSpanToRange(view.span, start, end);
  WaveLaboViewChanged(w);
}

void UpdateWaveLaboScrollBar(WaveLaboWindow& w) {
  if (!w.scrollBar.IsOpen()) return;
  const WaveViewSpan& span = w.view.span;
  if (w.view.wave == nullptr) {
    SetScrollBar(w.scrollBar, 0, 0, 100, 100);
  } else {
    // The bar's range ends one past the frame count: 1000 frames seen from offset 900 with 300 on
    // screen give 900 to 1001 of 1001.
    const std::int64_t end = std::min<std::int64_t>(span.offset + SpanFrames(span), span.frames + 1);
    SetScrollBar(w.scrollBar, 0, span.offset, static_cast<std::int32_t>(end), span.frames + 1);
    // Steps are 8 and 64 columns' worth of frames, so at zoom 4 they are 32 and 256.
    w.scrollBar.step = 8 * span.zoom;
    w.scrollBar.largeStep = 64 * span.zoom;
  }
  if (w.scrollBar.IsShown()) InvalidateIactor(w.scrollBar, true);
}

void WaveLaboViewChanged(WaveLaboWindow& w) {
  WriteWaveSpan(w.view);
  UpdateWaveLaboScrollBar(w);
  // Forgotten rather than erased, because the whole view is redrawn next and the old column
  // belongs to the previous span.
  UpdateWaveLaboPlayLine(w, -1);
  RedrawWaveView(w.view);
}

const char* WaveLaboTitle(const WaveLaboWindow& w) {
  // One buffer serves all calls, so the text returned holds only until the next call.
  static char title[kFormatCapacity];
  if (w.patch == nullptr) {
    Format("Vozi Zade", title);
  } else {
    Format("%s : %s", title, "Vozi Zade", PatchDisplayName(w.patch));
  }
  return title;
}

std::int32_t HeardFrame(const PreviewReading& voice, double latencyFrames, std::int32_t playStart) {
  const double latency = std::isfinite(latencyFrames) ? latencyFrames : 0.0;
  // Bounded before the conversion, because casting a double outside the integer's range is
  // undefined.
  const double heard = std::clamp(voice.frame - latency - 0.5, -1e15, 1e15);
  std::int64_t pos = static_cast<std::int64_t>(heard);
  if (voice.looping) {
    // Folded back into the loop; a loop of no length has nothing to fold by.
    const std::int64_t length = static_cast<std::int64_t>(voice.loopEnd) - voice.loopStart;
    // Adds whole loop lengths, rounded up: in a loop from 1000 to 1500, position 800 is 200 short,
    // so one length of 500 brings it to 1300.
    if (pos < voice.loopStart && length > 0) pos += (voice.loopStart - pos + length - 1) / length * length;
    if (pos < voice.loopStart && length <= 0) pos = voice.loopStart;
  } else {
    // Until the latency has passed, the sound's start has not been heard yet, and the line waits
    // there.
    pos = std::max<std::int64_t>(pos, playStart);
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, 0, std::numeric_limits<std::int32_t>::max()));
}

void UpdateWaveLaboPlayLine(WaveLaboWindow& w, int mode) {
  PlayLineState& line = w.playLine;
  WaveView& view = w.view;
  if (mode == -1) {
    line.column = -1;
    return;
  }
  const bool drawn = view.IsShown() && view.waveArea.width > 0;
  if (mode == 0) {
    if (line.column >= 0 && drawn) DrawPlayLine(view, line.column, -1);
    line.column = -1;
    return;
  }
  if (w.patch == nullptr || view.wave == nullptr) return;
  const Wave& wave = *view.wave;
  const double ratio = static_cast<double>(w.patch->pitchRatio) / kUnitPitch;
  const double latencyMs = OutputLatencyMs();
  std::int64_t pos = 0;
  const PreviewVoiceState voice = ReadPreviewVoice(w.previewVoice);
  if (voice.frame >= 0) {
    // Milliseconds become wave frames at the patch's pitch: 10 ms at 44100 Hz and ratio 1 are 441
    // frames.
    const double latencyFrames = wave.sampleRate * latencyMs / 1000.0 * ratio;
    const FrameRange selection = WaveSelection(&wave);
    const std::int32_t playStart = w.previewMode != 0 && !selection.Empty()
                                       ? selection.start
                                       : LocatorPosition(&wave, w.patch->start, kLocatorStart);
    pos = HeardFrame({voice.frame, voice.loopStart, voice.loopEnd, voice.looping}, latencyFrames, playStart);
    line.seenFrame = static_cast<std::int32_t>(pos);
    line.seenAt = TickCount();
    line.running = true;
  } else if (line.running) {
    // The voice has stopped but the output still plays what it holds, so the line runs on from the
    // last position by the clock: 20 ms after frame 10000 at 44100 Hz and ratio 1 it is at 10882.
    // It ends once the latency is used up or the loop end is passed.
    const double elapsed = TickCount() - line.seenAt;
    pos = static_cast<std::int64_t>(line.seenFrame + wave.sampleRate * elapsed * ratio / 1000.0 + 0.5);
    if (elapsed > latencyMs || pos > LocatorPosition(&wave, w.patch->loopEnd, kLocatorEnd)) {
      pos = 0;
      line.running = false;
    }
  }
  // Position 0 means there is nothing to show, and the line is erased.
  if (pos == 0) return UpdateWaveLaboPlayLine(w, 0);
  const std::int32_t column = ColumnOfFrame(view.span, pos);
  // Both of ColumnOfFrame's outside answers, -1 and 32767, become -1, so a line that leaves the
  // view is erased and not redrawn.
  const std::int32_t x = column < 0 || column >= view.waveArea.width ? -1 : column;
  if (x == line.column || !drawn) return;
  DrawPlayLine(view, line.column, x);
  line.column = x;
}

}  // namespace velto
