#pragma once
// The Play Room without a screen, for the tests that need the engine's
// bench: block fonts and the built-in layouts to size its buttons, the
// window opened as the Structure Frame would host it (nothing is drawn),
// and the input the GUI's loop would hand it.
#include "arrange/playroom/JamTake.h"
#include "arrange/playroom/PlayRoom.h"
#include "model/objects/Composition.h"
#include "model/objects/Project.h"
#include "realtime/core/RecordingNotices.h"
#include "realtime/recording/Recording.h"
#include "gui/events/EventQueue.h"
#include "gui/FontTestSupport.h"
#include "gui/skin/Layout.h"
#include "gui/events/MidiRing.h"
#include "gui/regions/Region.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto::test {

struct PlayRoomBench {
  static void SetUp() {
    InitRegionPool(8192);  // the window's shapes
    SetFont(kSmallFont, ReadFontBytes(FontFileBytes(UniformFont(32, 256, 5, 3))));
    SetFont(kLargeFont, ReadFontBytes(FontFileBytes(UniformFont(32, 256, 9, 5))));
    ResetShellSettings();
    ResetArrangeSettings();
    ResetEditingSettings();
    EXPECT_EQ(LoadLayouts(), Outcome::Done);  // the built-in ones: the skin has none here
    for (const int id : {kPlayRoomLayout, kPlayRoomButtonsLayout, kLoopArrangeRecordLayout}) {
      ArrangeLayouts[static_cast<std::size_t>(id)] = k3DLayoutId;
    }
    ClearEventQueue();
    TakeJamsIntoANewSong();
  }
  // A jam session's take goes into a new song "Jam" without its dialog
  // (there is no screen for it here).
  static void TakeJamsIntoANewSong() {
    RecordingNotices notices = TheRecordingNotices();
    notices.stopped = [](std::int32_t mode, bool asking) {
      if (mode != kRecordJam || !asking || RecordedEvents() == nullptr) return;
      TakeJamRecordingInto(NewComposition(CurrentProject(), kSongComposition, "Jam"));
    };
    InstallRecordingNotices(notices);
  }
  static void TearDown() {
    ResetRecordingNotices();
    CloseIactor(ThePlayRoom());
    ClearEventQueue();
    CurrentEvent = InputEvent{};
    ResetShellSettings();
    ResetArrangeSettings();
    ResetEditingSettings();
    FreeLayouts();
    for (FontSize size : {kSmallFont, kLargeFont}) SetFont(size, nullptr);
  }
  static PlayRoom& Open(std::int32_t height = 400, std::int32_t width = 600) {
    PlayRoom& room = ThePlayRoom();
    CloseIactor(room);
    LayoutPlayRoom(height, width);
    OpenIactor(room, nullptr, 0, 0);
    MakeEvent(CurrentEvent, kInit);
    DispatchToIactor(room);
    return room;
  }
  // What the GUI's loop does with input: the MIDI ring becomes events, and
  // every event goes to the window, which has the focus.
  static void DeliverInput(PlayRoom& room) {
    PumpMidiRing();
    while (const InputEvent* event = NextQueuedEvent()) {
      CurrentEvent = *event;
      DispatchToIactor(room);
    }
  }
  static void Press(PlayRoom& room, FourCC code) {
    MakeEvent(CurrentEvent, kButton, code);
    DispatchToIactor(room);
  }
};

}  // namespace velto::test
