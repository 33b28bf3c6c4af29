// An evening with the three sequence editors, on a virtual X server of the
// test's own: the program starts on the demo song, the user double-clicks
// the first part and, in the Key Editor, draws a note with the pencil,
// drags its start, selects everything from the Edit menu, copies, pastes
// and undoes, types the note's velocity into the info line, cuts a beat
// out of the part with the delete-time tool and undoes it, zooms to a
// rectangle with the glass and back with the zoom button, looks at the
// Step Replacer and the edit session's Info, plays the song with the
// editor open. In the List Editor, whose tools stand clear of its rows, he
// types two velocities row after row, inserts a copy of a note and deletes
// it again; in the Grafix Editor he opens the lane's mask from its header. Enter leaves, the song is saved,
// and the program started again on it holds what he made. Each step leaves
// a picture of the screen in the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/events/EventColumns.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/tools/MouseToolBox.h"
#include "editors/grafix/GrafixEditor.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"
#include "editors/list/ListEditor.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Transport.h"
#include "shell/UserFuncMenus.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
// Last: the X headers they bring define names the program uses.
#include "PartEditorUser.h"
#include "HandOnX11.h"

namespace velto::sequence_editors_walk_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr Ticks kBar = test::kEditorBar;
constexpr Ticks kBeat = test::kEditorBeat;

// One gesture of the walk: what the hand does, and when the program has
// done with it (then a picture is taken and the next gesture follows).
struct Gesture {
  std::string name;
  std::function<void()> act;
  std::function<bool()> done;
};

// A user who makes the gestures one after the other at a user's pace.
class Walker final : public test::PacedUser<int> {
 public:
  Walker(const test::XView& hand, std::vector<Gesture> gestures)
      : PacedUser(0, static_cast<int>(gestures.size()), static_cast<int>(gestures.size()) + 1), hand_(hand),
        gestures_(std::move(gestures)) {}

 private:
  void Act(std::uint32_t now) override {
    Gesture& gesture = gestures_[static_cast<std::size_t>(step)];
    if (!acted_) {
      gesture.act();
      acted_ = true;
      return;
    }
    if (!Settled(gesture.done())) return;
    test::SavePictureOfScreen(hand_, "SequenceWalk-" + std::to_string(step) + "-" + gesture.name);
    acted_ = false;
    Advance(step + 1, now);
  }
  const test::XView& hand_;
  std::vector<Gesture> gestures_;
  bool acted_ = false;
};

// A note of the first part's sequence as the test looks at it.
struct SeenNote {
  Ticks position = -1;
  Ticks length = -1;
  std::int32_t velocity = -1;
  bool operator==(const SeenNote&) const = default;
};

// Each event of the first part's sequence, in order.
template <class Visit>
void ForEachPartEvent(Visit visit) {
  const Part* part = test::FirstPart();
  for (const Event* e = part != nullptr && part->sequence != nullptr ? part->sequence->events : nullptr; e != nullptr;
       e = e->Next()) {
    visit(*e);
  }
}

std::vector<SeenNote> NotesOnKey(std::int32_t key) {
  std::vector<SeenNote> notes;
  ForEachPartEvent([&](const Event& e) {
    if (e.type == kNoteEvent && NoteKey(e) == key) {
      notes.push_back({e.position, static_cast<Ticks>(e.length), MidiWordByte(e.data, 2)});
    }
  });
  return notes;
}

std::int32_t EventCount() {
  std::int32_t n = 0;
  ForEachPartEvent([&](const Event&) { ++n; });
  return n;
}

std::int32_t SelectedCount() {
  std::int32_t n = 0;
  ForEachPartEvent([&](const Event& e) { n += e.IsSelected() ? 1 : 0; });
  return n;
}

// The velocity of the n-th shown row of the List Editor, -1 without one.
std::int32_t RowVelocity(std::int32_t row) {
  const Event* e = NthShownEvent(row);
  return e != nullptr ? MidiWordByte(e->data, 2) : -1;
}

// What the user saw along the way.
struct Seen {
  std::string keyTitle;
  std::vector<SeenNote> drawn;       // after the pencil's drag
  std::vector<SeenNote> startMoved;  // after the start's drag
  std::int32_t events = 0;           // the part's events before the copy
  std::int32_t selectedAll = 0;
  std::int32_t afterPaste = 0;
  std::int32_t afterUndo = 0;
  std::vector<SeenNote> typedVelocity;
  std::int32_t afterTimeCut = 0;
  std::string titleAfterTimeCut;
  std::int32_t afterTimeUndo = 0;
  std::int32_t zoomedBeats = 0;
  std::int32_t zoomedOutBeats = 0;
  bool stepReplacerAsks = false;
  std::string sessionInfo;
  bool played = false;
  std::int32_t toolBoxLeft = -1;  // the List Editor's Mouse Tool Box, as first placed
  std::int32_t rowBarRight = 0;
  std::vector<std::int32_t> typedRows;  // rows 2 and 3 after typing
  std::int32_t inserted = 0;
  std::int32_t deleted = 0;
  std::string laneMask;
  bool closed = false;
  bool saved = false;
};

std::string FrontTitle() {
  const Frame* front = AsFrame(TopLevelList);
  return front != nullptr ? front->frameTitle.data() : "";
}

// The gestures of the walk; `key` is the key the user draws on, chosen once
// the Key Editor shows (a few keys below its top lane).
std::vector<Gesture> Evening(const test::XView& hand, Seen& seen, std::int32_t& key) {
  auto way = std::make_shared<test::WayToPartEditor>(TheKeyEditor(), 0, true);
  auto clock = std::make_shared<std::uint32_t>(0);
  const auto always = [] { return true; };
  std::vector<Gesture> g;
  // A key; the gesture is done once `handled` says the program took it (a
  // key that only types into a field needs no sign).
  const auto press = [&](const char* name, unsigned long keysym, std::function<bool()> handled = [] { return true; }) {
    g.push_back({name, [&hand, keysym] { hand.Key(keysym); }, std::move(handled)});
  };
  const auto focusOn = [](const Iactor& window) { return [&window] { return FocusIactor == &window; }; };
  const auto tool = [&](const char* name, int index) {
    g.push_back({name, [&hand, index] { test::ClickMouseTool(hand, index); }, always});
  };
  // A menu of the Structure Frame: opened, then its row of `code` chosen.
  const auto menu = [&](const char* name, FourCC button, int group, FourCC code, std::function<void()> then = [] {}) {
    g.push_back({std::string(name) + "-menu", [&hand, button] { test::ClickFrameMenu(hand, button); },
                 [] { return test::OpenPopUpList() != nullptr; }});
    g.push_back({name, [&hand, group, code] {
                   if (const Chooser* list = test::OpenPopUpList()) {
                     test::ClickListRow(hand, *list, test::MenuRowOf(group, code));
                   }
                 },
                 [then] {
                   if (test::OpenPopUpList() != nullptr) return false;
                   then();
                   return true;
                 }});
  };
  const auto edit = [&](const char* name, FourCC code, std::function<void()> then = [] {}) {
    menu(name, MakeCode("EDMN"), kEditGroup, code, std::move(then));
  };
  // A button's pop-up list, then its row `row`.
  const auto popUp = [&](const char* name, std::function<const Iactor*()> button, int row,
                         std::function<bool()> shown) {
    g.push_back({std::string(name) + "-list", [&hand, button] { test::ClickCentre(hand, *button()); },
                 [] { return test::OpenPopUpList() != nullptr; }});
    g.push_back({name, [&hand, row] {
                   if (const Chooser* list = test::OpenPopUpList()) test::ClickListRow(hand, *list, row);
                 },
                 [shown] { return test::OpenPopUpList() == nullptr && shown(); }});
  };
  const auto keyPoint = [&key](Ticks at, std::int32_t keys = 0) {
    const Rect w = TheKeyEditor().Bounds();
    return test::ScreenPoint{w.top + LaneToY(LaneOfKey(key + keys)) + TheEditSession().laneHeight / 2,
                             w.left + PartTimeToX(at) + 2};
  };
  // Pressed at `from`, moved to `to` a few looks later, let go a few looks
  // after that.
  const auto drag = [&](const char* name, std::function<test::ScreenPoint()> from,
                        std::function<test::ScreenPoint()> to, std::function<void()> then = [] {}) {
    auto looks = std::make_shared<int>(0);
    g.push_back({name, [looks] { *looks = 0; }, [&hand, looks, from, to, then] {
                   const int look = (*looks)++;
                   if (look == 0) {
                     const test::ScreenPoint p = from();
                     hand.MoveTo(p.y, p.x);
                     hand.Button(true);
                   } else if (look == 4) {
                     const test::ScreenPoint p = to();
                     hand.MoveTo(p.y, p.x);
                   } else if (look == 10) {
                     hand.Button(false);
                   }
                   // Done once the program has seen the button let go.
                   if (look < 14 || CursorState.buttons != 0) return false;
                   then();
                   return true;
                 }});
  };
  const auto infoLineClick = [&](const char* name, std::size_t column) {
    g.push_back({name, [&hand, column] {
                   const Rect w = TheKeyEditor().Bounds();
                   const Rect& line = TheEditSession().infoLine;
                   hand.Click(w.top + line.top + line.height - 4, w.left + TheInfoColumns()[column] + 6);
                 },
                 [] { return FocusIactor != &TheKeyEditor(); }});
  };
  const auto listCell = [](std::int32_t row, std::size_t column) {
    const Rect w = TheListEditor().Bounds();
    return test::ScreenPoint{w.top + ListRowY(row) + ListRowHeight() / 2, w.left + TheInfoColumns()[column] + 3};
  };

  // ---- the Key Editor
  g.push_back({"KeyEditor", [] {}, [&hand, &seen, way, clock] {
                 *clock += 50;
                 if (way->Go(hand, *clock) != test::Walk::Arrived) return false;
                 seen.keyTitle = StructureFrame().frameTitle.data();
                 return true;
               }});
  // Home shows the whole part, however an earlier visit left the view.
  press("Home", XK_Home, [&key] {
    key = KeyOfLane(TheKeyEditor().firstLane) - 3;
    return TheEditSession().windowStart == 0;
  });
  tool("Pencil", 1);
  drag("Draw", [=] { return keyPoint(kBar); }, [=] { return keyPoint(kBar + kBeat); },
       [&seen, &key] { seen.drawn = NotesOnKey(key); });
  drag("DragStart", [=] { return keyPoint(kBar + 10); }, [=] { return keyPoint(kBar + kBeat / 2); },
       [&seen, &key] { seen.startMoved = NotesOnKey(key); });
  tool("Cross", 0);
  edit("SelectAll", kSelectAllCode, [&seen] {
    seen.events = EventCount();
    seen.selectedAll = SelectedCount();
  });
  edit("Copy", kCopyCode);
  edit("SelectNone", kSelectNoneCode);
  edit("Paste", kPasteCode, [&seen] { seen.afterPaste = EventCount(); });
  edit("Undo", kUndoLastEditCode, [&seen] { seen.afterUndo = EventCount(); });
  edit("SelectNoneAgain", kSelectNoneCode);
  g.push_back({"SelectNote", [&hand, keyPoint] {
                 const test::ScreenPoint p = keyPoint(kBar + kBeat / 2 + 10);
                 hand.Click(p.y, p.x);
               },
               [] { return SelectedCount() == 1; }});
  infoLineClick("Velocity", 4);
  press("Type6", XK_6);
  press("Type4", XK_4);
  press("Keep", XK_Return, [&seen, &key] {
    seen.typedVelocity = NotesOnKey(key);
    return FocusIactor == &TheKeyEditor();
  });
  edit("SelectNoneForTime", kSelectNoneCode);
  tool("DeleteTime", 5);
  drag("CutABeat", [=] { return keyPoint(3 * kBar); }, [=] { return keyPoint(3 * kBar + kBeat); }, [&seen] {
    seen.afterTimeCut = EventCount();
    seen.titleAfterTimeCut = StructureFrame().frameTitle.data();
  });
  edit("UndoTheCut", kUndoLastEditCode, [&seen] { seen.afterTimeUndo = EventCount(); });
  tool("Glass", 4);
  drag("ZoomIn", [=] { return keyPoint(kBar, 2); }, [=] { return keyPoint(3 * kBar, -2); },
       [&seen] { seen.zoomedBeats = TheEditSession().windowBeats; });
  g.push_back({"ZoomButton", [&hand] { test::ClickCentre(hand, TheEditSession().zoomButton); },
               [&seen] {
                 seen.zoomedOutBeats = TheEditSession().windowBeats;
                 return seen.zoomedOutBeats != seen.zoomedBeats;
               }});
  tool("CrossAgain", 0);
  popUp("StepReplacer", [] { return &TheEditSession().cornerButtons[0]; }, 0, [&seen] {
    seen.stepReplacerAsks = dynamic_cast<const FramedUpdate*>(AsFrame(TopLevelList)) != nullptr;
    return seen.stepReplacerAsks;
  });
  press("LeaveReplacer", XK_Escape, focusOn(TheKeyEditor()));
  popUp("SessionInfo", [] { return &TheEditSession().footerButtons[1]; }, 2, [&seen] {
    seen.sessionInfo = FrontTitle();
    return seen.sessionInfo == "Edit Session Info";
  });
  press("LeaveInfo", XK_Escape, focusOn(TheKeyEditor()));
  g.push_back({"Play", [&hand] { test::ClickPanelElement(hand, kPanelPlay); },
               [] { return IsPlaying() && EngineSongPosition() > kBar; }});
  g.push_back({"Stop", [&hand, &seen] {
                 seen.played = IsPlaying();
                 test::ClickPanelElement(hand, kPanelPlay);
               },
               [] { return !IsPlaying(); }});
  // ---- the List Editor
  g.push_back({"ListEditor", [&hand] { test::ClickFrameButton(hand, kListEditorButtonCode); }, [&seen] {
                 if (!test::StructureFrameShows(TheListEditor(), true)) return false;
                 seen.toolBoxLeft = TheMouseToolBox().Bounds().left;
                 seen.rowBarRight = TheListEditor().rowBar.Bounds().Right();
                 return true;
               }});
  tool("ListCross", 0);  // the tool that edits the clicked cell
  g.push_back({"Row2Velocity", [&hand, listCell] {
                 const test::ScreenPoint p = listCell(2, 4);
                 hand.Click(p.y, p.x);
               },
               [] { return FocusIactor != &TheListEditor(); }});
  press("Type9", XK_9);
  press("Type0", XK_0);
  press("NextRow", XK_Down);
  press("Type8", XK_8);
  press("TypeZero", XK_0);
  press("KeepRows", XK_Return, [&seen] {
    seen.typedRows = {RowVelocity(2), RowVelocity(3)};
    return FocusIactor == &TheListEditor();
  });
  g.push_back({"Insert", [&hand] { hand.Key(XK_Insert); }, [] { return FrontTitle() == "Insert Event Type"; }});
  // The type last chosen stays for the next insertion: the user picks Note.
  press("TypeList", XK_Down, [] { return test::OpenPopUpList() != nullptr; });
  g.push_back({"ChooseNote", [&hand] {
                 const Chooser* list = test::OpenPopUpList();
                 test::ClickListRow(hand, *list, kNoteEvent - list->firstRow);
               },
               [] { return test::OpenPopUpList() == nullptr; }});
  // A choice from the list may leave the type dialog open: Return keeps it.
  g.push_back({"InsertANote", [&hand] {
                 if (FrontTitle() == "Insert Event Type") hand.Key(XK_Return);
               },
               [&seen] {
                 seen.inserted = EventCount();
                 return FrontTitle() != "Insert Event Type" && FocusIactor == &TheListEditor();
               }});
  press("Delete", XK_Delete, [&seen] {
    seen.deleted = EventCount();
    return seen.deleted != seen.inserted;
  });
  // ---- the Grafix Editor
  g.push_back({"GrafixEditor", [&hand] { test::ClickFrameButton(hand, kGrafixEditorButtonCode); },
               [] { return test::StructureFrameShows(TheGrafixEditor(), false); }});
  g.push_back({"LaneHeader", [&hand] {
                 const Rect w = TheGrafixEditor().Bounds();
                 const EditSession& s = TheEditSession();
                 hand.RightClick(w.top + s.lanes.top + 10, w.left + s.laneHeaders.left + 10);
               },
               [] { return test::OpenPopUpList() != nullptr; }});
  g.push_back({"EditLaneMask", [&hand] {
                 const Chooser* list = test::OpenPopUpList();
                 test::ClickListRow(hand, *list, 0);
               },
               [&seen] {
                 seen.laneMask = FrontTitle();
                 return seen.laneMask == "Edit Lane Mask";
               }});
  press("LeaveMask", XK_Escape, focusOn(TheGrafixEditor()));
  g.push_back({"Leave", [&hand] { hand.Key(XK_Return); }, [&seen] {
                 if (StructureFrameHost().editor == &TheGrafixEditor()) return false;
                 seen.closed = true;
                 seen.saved = test::SaveProjectOver(test::DemoSongCopy());
                 return true;
               }});
  return g;
}

#endif

class SequenceEditorsWalkOnX11 : public test::HandOnX11 {};

TEST_F(SequenceEditorsWalkOnX11, DrawCopyTypeCutZoomPlayListAndMaskThenSaveAndFindItAllAfterARestart) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  const fs::path song = test::DemoSongCopy();
  Seen seen;
  std::int32_t key = -1;
  Walker user(hand, Evening(hand, seen, key));
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, song, test::CopyDemoSong), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at gesture " << user.stuckAt << ": " << user.screenWhenGivingUp;

  EXPECT_EQ(seen.keyTitle.rfind("Key Editor : ", 0), 0u) << seen.keyTitle;
  ASSERT_GE(key, 0);
  EXPECT_EQ(seen.drawn, (std::vector<SeenNote>{{kBar, kBeat - 1, 127}})) << "a beat drawn, a tick short of it";
  EXPECT_EQ(seen.startMoved, (std::vector<SeenNote>{{kBar + kBeat / 2, kBeat / 2 - 1, 127}}))
      << "its start dragged, its end kept";
  EXPECT_GT(seen.events, 1);
  EXPECT_EQ(seen.selectedAll, seen.events) << "Select All";
  EXPECT_EQ(seen.afterPaste, 2 * seen.events) << "Paste puts the copy in";
  EXPECT_EQ(seen.afterUndo, seen.events) << "Undo takes it out";
  EXPECT_EQ(seen.typedVelocity, (std::vector<SeenNote>{{kBar + kBeat / 2, kBeat / 2 - 1, 64}}))
      << "the velocity typed into the info line";
  EXPECT_LT(seen.afterTimeCut, seen.events) << "the beat cut out took its note";
  EXPECT_EQ(seen.titleAfterTimeCut, seen.keyTitle) << "the frame's title comes back after the drag";
  EXPECT_EQ(seen.afterTimeUndo, seen.events);
  EXPECT_LT(seen.zoomedBeats, 16) << "the glass zooms to its rectangle";
  EXPECT_GT(seen.zoomedOutBeats, seen.zoomedBeats) << "the zoom button shows the whole again";
  EXPECT_TRUE(seen.stepReplacerAsks) << "the Step Replacer asks what to replace";
  EXPECT_EQ(seen.sessionInfo, "Edit Session Info");
  EXPECT_TRUE(seen.played) << "the song plays with the editor open";
  EXPECT_GE(seen.toolBoxLeft, seen.rowBarRight) << "the List Editor's tools stand right of its rows, not on them";
  EXPECT_EQ(seen.typedRows, (std::vector<std::int32_t>{90, 80})) << "a velocity typed row after row";
  EXPECT_EQ(seen.inserted, seen.events + 1) << "Insert copies the focus row's note";
  EXPECT_EQ(seen.deleted, seen.events) << "Delete takes the focus row's event";
  EXPECT_EQ(seen.laneMask, "Edit Lane Mask");
  EXPECT_TRUE(seen.closed) << "Enter leaves the editor";
  EXPECT_TRUE(seen.saved) << "Save Project writes the song";

  std::vector<SeenNote> found;
  std::int32_t events = 0;
  test::LookAfterRestart again([&] {
    found = NotesOnKey(key);
    events = EventCount();
  });
  EXPECT_EQ(test::RunAgain(again, song), 0);
  EXPECT_FALSE(again.gaveUp);
  EXPECT_TRUE(again.looked);
  EXPECT_EQ(found, seen.typedVelocity) << "the saved song holds the drawn note as it was left";
  EXPECT_EQ(events, seen.events);
#endif
}

}  // namespace
}  // namespace velto::sequence_editors_walk_x11
