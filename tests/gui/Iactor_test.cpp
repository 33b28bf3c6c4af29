/*
 * Checks the tree of interface objects: how they open and close, the front-to-back list built from
 * the tree, and how events, focus and enabling travel through it. Probes write each event they
 * receive to a shared list, so a test reads the order of delivery as lines of text; the test
 * frames write nothing there. An event goes to one object and climbs to its parents while handlers
 * answer 0, and -1 means handled. Tests clear the list after their setup, since opening an object
 * already sends it a message. Focus tests also have to show the tree first, because hidden objects
 * refuse the focus.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "IactorTestSupport.h"
#include "gui/events/InputTests.h"
#include "gui/KernelSeam.h"
#include "kernel/settings/Settings.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/system/ScreenMetrics.h"
#include "model/objects/ModelSeams.h"

namespace velto {
namespace {

using test::Probe;
using test::Received;
using test::TestFrame;
using Lines = std::vector<std::string>;

class IactorTest : public test::InputTest {};

// Opens `object` into `parent` with the given size at (y, x).
void OpenSized(Iactor& object, Iactor* parent, std::int32_t y, std::int32_t x, std::int32_t h, std::int32_t w) {
  SetIactorSize(object, h, w);
  OpenIactor(object, parent, y, x);
}

// Follows the links from the list's head, so the result runs from the frontmost object to the
// rearmost.
std::vector<const Iactor*> OpenOrder() {
  std::vector<const Iactor*> order;
  for (const Iactor* o = OpenList; o != nullptr; o = o->openListNext) order.push_back(o);
  return order;
}

// Positions count from the parent's client corner: 20 + 12 = 32 down and 30 + 3 = 33 across.
// ClientY measures from that corner and gives 0, while IactorTopInFrame measures from the frame's
// own edge and gives 12.
TEST_F(IactorTest, AChildOpenedIntoAFrameLiesAtItsClientCorner) {
  TestFrame frame(100, 80, 12, 3);
  OpenIactor(frame, nullptr, 20, 30);
  Probe child("child");
  OpenSized(child, &frame, 0, 0, 10, 10);
  EXPECT_EQ(child.Bounds().top, 32);
  EXPECT_EQ(child.Bounds().left, 33);
  EXPECT_EQ(ClientY(child), 0);
  EXPECT_EQ(IactorTopInFrame(child), 12);
  EXPECT_EQ(child.frame, &frame);
  EXPECT_EQ(Received(), (Lines{"child:INIT"}));
  EXPECT_EQ(child.enableCount, 1);
  EXPECT_EQ(child.shown, 0);  // opening does not show
}

// A position of -1 asks for centring in the 800 x 600 window the fixture sets: (600 - 100) / 2 =
// 250 and (800 - 200) / 2 = 300. A frame at 550 would end at 650, so it is moved up to 500.
TEST_F(IactorTest, ATopLevelFrameIsCentredOrKeptInsideTheWindow) {
  TestFrame centred(100, 200);
  OpenIactor(centred, nullptr, -1, -1);
  EXPECT_EQ(centred.Bounds().top, 250);
  EXPECT_EQ(centred.Bounds().left, 300);
  TestFrame low(100, 200);
  OpenIactor(low, nullptr, 550, 10);
  EXPECT_EQ(low.Bounds().top, 500);
  EXPECT_EQ(low.Bounds().left, 10);
}

// The misuse is reported, yet the object is still linked at the top level, without a frame. The
// count is compared with its earlier value, so reports made before do not matter.
TEST_F(IactorTest, AnObjectWithoutParentMustBeAFrame) {
  const std::int32_t before = KernelSeam::ErrorCount();
  Probe lost("lost");
  OpenIactor(lost, nullptr, 0, 0);
  EXPECT_EQ(KernelSeam::ErrorCount(), before + 1);
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 8738);
  EXPECT_EQ(TopLevelList, &lost);
  EXPECT_EQ(lost.frame, nullptr);
}

TEST_F(IactorTest, TheOpenListRunsFrontToBack) {
  TestFrame back(50, 50);
  TestFrame front(50, 50);
  OpenIactor(back, nullptr, 0, 0);
  Probe a("a"), b("b"), a1("a1");
  OpenIactor(a, &back, 0, 0);
  OpenIactor(a1, &a, 0, 0);
  OpenIactor(b, &back, 0, 0);  // opened later: in front of a
  OpenIactor(front, nullptr, 0, 0);
  // Later siblings come before earlier ones, and children before their parent, so a whole subtree
  // stays together in the list.
  EXPECT_EQ(OpenOrder(), (std::vector<const Iactor*>{&front, &b, &a1, &a, &back}));
  // A tree that stays in front comes first, whatever its place.
  back.alwaysInFront = kByteOn;
  // Setting the field alone changes no order; the list has to be rebuilt. The rebuild also passes
  // the setting down, as a1 shows.
  RebuildOpenList();
  EXPECT_EQ(OpenOrder(), (std::vector<const Iactor*>{&b, &a1, &a, &back, &front}));
  EXPECT_NE(a1.alwaysInFront, 0);
  // Raising an object takes its children along, but moves it only among its siblings: its frame
  // keeps its place.
  KickIactor(a);
  EXPECT_EQ(OpenOrder(), (std::vector<const Iactor*>{&a1, &a, &b, &back, &front}));
}

TEST_F(IactorTest, MoreThan1024OpenObjectsKeepTheOldList) {
  TestFrame frame(10, 10);
  OpenIactor(frame, nullptr, 0, 0);
  std::vector<std::unique_ptr<Iactor>> children;
  // The frame takes one of the places, so one child fewer than the limit fills the list exactly.
  for (int i = 0; i < kMaxOpenObjects - 1; ++i) {
    children.push_back(std::make_unique<Iactor>());
    OpenIactor(*children.back(), &frame, 0, 0);
  }
  EXPECT_EQ(OpenOrder().size(), 1024u);
  const std::int32_t before = KernelSeam::ErrorCount();
  Iactor extra;
  OpenIactor(extra, &frame, 0, 0);
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 9109);
  EXPECT_EQ(KernelSeam::ErrorCount(), before + 1);
  EXPECT_EQ(OpenOrder().size(), 1024u);
  // The refused rebuild leaves the list untouched, so its head is still the last child that fitted
  // and not the extra object.
  EXPECT_EQ(OpenList, children.back().get());
  CloseIactor(extra);
  children.clear();
}

TEST_F(IactorTest, WalksVisitChildrenBeforeTheirParent) {
  TestFrame frame(10, 10);
  Probe a("a"), b("b"), a1("a1"), a2("a2");
  OpenIactor(frame, nullptr, 0, 0);
  OpenIactor(a, &frame, 0, 0);
  OpenIactor(a1, &a, 0, 0);
  OpenIactor(a2, &a, 0, 0);
  OpenIactor(b, &frame, 0, 0);
  std::vector<std::string> names;
  // The next step is not told the last object, so the walk's position is kept between calls. The
  // cast is valid because everything here except the frame is a Probe.
  for (Iactor* m = WalkSubtree(frame, WalkStep::kFirst); m != nullptr; m = WalkSubtree(frame, WalkStep::kNext)) {
    names.push_back(m == &frame ? "frame" : static_cast<Probe*>(m)->name);
  }
  EXPECT_EQ(names, (Lines{"b", "a2", "a1", "a", "frame"}));
  names.clear();
  // Unlike the subtree walk, this one leaves out the object it starts from.
  for (Iactor* m = WalkDescendants(a, WalkStep::kFirst); m != nullptr; m = WalkDescendants(a, WalkStep::kNext)) {
    names.push_back(static_cast<Probe*>(m)->name);
  }
  EXPECT_EQ(names, (Lines{"a2", "a1"}));
  EXPECT_TRUE(IsDescendantOf(a1, &frame));
  EXPECT_FALSE(IsDescendantOf(a1, &b));
  // A null ancestor stands for the root above all top-level objects, so the answer is true.
  EXPECT_TRUE(IsDescendantOf(a1, nullptr));
}

TEST_F(IactorTest, ClosingAParentClosesItsChildrenFirst) {
  TestFrame frame(50, 50);
  Probe window("window"), one("one"), two("two");
  OpenIactor(frame, nullptr, 0, 0);
  OpenIactor(window, &frame, 0, 0);
  OpenIactor(one, &window, 0, 0);
  OpenIactor(two, &window, 0, 0);
  ShowIactor(frame, true, true);
  SetFocus(one, true);
  Received().clear();
  CloseIactor(window);
  // Children close newest first and the parent last. The focus is taken away before the exit
  // message, so an object hears of losing it while it is still open.
  EXPECT_EQ(Received(), (Lines{"two:EXIT", "one:FOCS/off", "one:EXIT", "window:EXIT"}));
  EXPECT_EQ(FocusIactor, nullptr);
  EXPECT_EQ(frame.firstChild, nullptr);
  EXPECT_EQ(window.firstChild, nullptr);
  EXPECT_EQ(one.parent, nullptr);
  EXPECT_EQ(one.open, 0);
  EXPECT_EQ(one.frame, nullptr);
  EXPECT_TRUE(one.shape.IsEmpty());
  EXPECT_EQ(OpenOrder(), (std::vector<const Iactor*>{&frame}));
}

TEST_F(IactorTest, AnOpenObjectThatGoesAwayLeavesTheTree) {
  TestFrame frame(50, 50);
  OpenIactor(frame, nullptr, 0, 0);
  ShowIactor(frame, true, false);
  {
    auto child = std::make_unique<Probe>("child");
    OpenSized(*child, &frame, 0, 0, 10, 10);
    ShowIactor(*child, false, true);
    SetFocus(*child, true);
    HoverIactor = child.get();
    Received().clear();
  }
  // When the base destructor runs, the Probe part is already destroyed and its override can no
  // longer be called. The tree, focus and hover pointers must still be cleared, or they would
  // point to freed memory.
  EXPECT_EQ(Received(), Lines{});  // its handlers were gone already
  EXPECT_EQ(frame.firstChild, nullptr);
  EXPECT_EQ(FocusIactor, nullptr);
  EXPECT_EQ(HoverIactor, nullptr);
  EXPECT_EQ(OpenOrder(), (std::vector<const Iactor*>{&frame}));
}

// A frame holding a window with two children; every object passes.
class DeliveryTest : public IactorTest {
 protected:
  void SetUp() override {
    IactorTest::SetUp();
    SetIactorSize(frame, 100, 100);  // the region pool exists only from SetUp on
    OpenIactor(frame, nullptr, 0, 0);
    OpenSized(window, &frame, 0, 0, 100, 100);
    OpenSized(left, &window, 0, 0, 10, 10);
    OpenSized(right, &window, 0, 50, 10, 10);
    // Opening has just sent an init message to every probe, and those lines would upset the exact
    // comparisons in the tests.
    Received().clear();
  }
  TestFrame frame{100, 100};
  Probe window{"window"};
  Probe left{"left"};
  Probe right{"right"};
};

// With both answers 0 the key reaches the window and stays unhandled; when the window answers -1,
// that becomes the result for the whole climb. Without kPassToParent the climb ends at the child,
// even though it answered 0.
TEST_F(DeliveryTest, AnUnhandledKeyClimbsWhileObjectsPassItOn) {
  InjectKey('A');
  EXPECT_EQ(DispatchToIactor(left), 0);
  EXPECT_EQ(Received(), (Lines{"left:KEYB", "window:KEYB"}));
  Received().clear();
  window.answer = -1;
  EXPECT_EQ(DispatchToIactor(left), -1);
  EXPECT_EQ(Received(), (Lines{"left:KEYB", "window:KEYB"}));
  Received().clear();
  left.flags &= ~kPassToParent;
  EXPECT_EQ(DispatchToIactor(left), 0);
  EXPECT_EQ(Received(), (Lines{"left:KEYB"}));
}

// These kinds concern the object itself, so the probe's answer of 0 must not send them upwards.
// The button message at the end shows that other kinds do climb from the same object.
TEST_F(DeliveryTest, ObjectMessagesNeverPassToTheParent) {
  for (const FourCC kind : {kFocus, kEnable, kInit, kExit, kDraw, kPoll}) {
    Received().clear();
    SendEvent(left, kind, 0);
    EXPECT_EQ(Received().size(), 1u) << test::CodeText(kind);
  }
  Received().clear();
  SendEvent(left, kButton, 5);
  EXPECT_EQ(Received(), (Lines{"left:BUTN", "window:BUTN"}));
}

// The child lies at (30, 40), so the click at (35, 47) is (5, 7) for it. Climbing to the window at
// (0, 0) adds the child's offset again, and the event is left in the window's coordinates after
// the dispatch.
TEST_F(DeliveryTest, AMouseEventIsMadeLocalToTheParentItClimbsTo) {
  MoveIactor(left, '=', 30, '=', 40, 0, 0, 0, 0);
  MakeEvent(CurrentEvent, kMouse, kLeftClick, 35, 47, 0);
  ToLocalMouse(left);
  EXPECT_EQ(MouseY(), 5);
  DispatchToIactor(left);
  EXPECT_EQ(CurrentEvent.mouse.marker, kLocalMarker);
  EXPECT_EQ(MouseY(), 35);  // local to the window at (0, 0)
  EXPECT_EQ(MouseX(), 47);
}

TEST_F(DeliveryTest, ABroadcastReachesTheWindowOnceDirectlyAndOnceThroughEachChild) {
  BroadcastEvent(kProgramBroadcast, kReorganised);
  const auto count = std::count(Received().begin(), Received().end(), "window:VLT!");
  // One direct delivery plus one climb from each of the two children makes three. A handler that
  // reacts to a broadcast must therefore cope with repeats.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(EventStackDepth(), 0);
}

TEST_F(DeliveryTest, TheModelsReorganisationNoticeReachesTheObjects) {
  IactorTreeForModel(TheModelSeams());
  TheModelSeams().gui.broadcast(kProgramBroadcast, kReorganised);
  // The fixture's TearDown does not reset the model's seams, so it is done here.
  ResetModelSeams();
  EXPECT_NE(std::find(Received().begin(), Received().end(), "right:VLT!"), Received().end());
}

TEST_F(DeliveryTest, SendingSavesAndRestoresTheInterruptedEvent) {
  static const Iactor* sender = nullptr;
  static std::int32_t depth = 0;
  Iactor owner, widget;
  OpenIactor(owner, &window, 0, 0);
  OpenIactor(widget, &owner, 0, 0);
  // The variables are static so that the lambda can use them without a capture. The widget has no
  // callback and lets the event climb to its owner, which answers -1 for a button.
  owner.eventCallback = [](Iactor&) {
    sender = CurrentEvent.sender;
    depth = EventStackDepth();
    return CurrentEvent.kind == kButton ? -1 : 0;
  };
  InjectKey('Q');
  EXPECT_EQ(SendEvent(widget, kButton, 9), -1);  // the widget passes it, its owner handles it
  EXPECT_EQ(sender, nullptr);
  // Depth 1 is the interrupted key event, saved while the button event is delivered and put back
  // afterwards.
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(IsKey('Q'), -1);
  EXPECT_EQ(SendEventToParent(widget, kButton, 9), -1);
  // Sending to the parent names the widget as sender, whereas the plain send above left the sender
  // null.
  EXPECT_EQ(sender, &widget);
  EXPECT_EQ(SendEventToParent(frame, kButton, 9), 0);  // no parent
  EXPECT_EQ(IsKey('Q'), -1);
  EXPECT_EQ(EventStackDepth(), 0);
}

// Sending has to save the current event first. With no room left it delivers nothing and answers
// 0, so the key event that was being handled survives.
TEST_F(DeliveryTest, AFullEventStackSendsNothingAndLosesNothing) {
  InputEvent filler;
  for (int i = 0; i < kEventStackDepth; ++i) ASSERT_TRUE(PushEvent(filler));
  InjectKey('Q');
  EXPECT_EQ(SendEvent(left, kButton, 1), 0);
  EXPECT_EQ(Received(), Lines{});
  EXPECT_EQ(IsKey('Q'), -1);
  EXPECT_EQ(EventStackDepth(), kEventStackDepth);
  ResetEventStack();
}

// The key is dropped at the disabled object and does not climb to the window either, while a draw
// message still arrives.
TEST_F(DeliveryTest, ADisabledObjectGetsOnlyItsOwnMessages) {
  EnableIactor(left, false);
  Received().clear();
  InjectKey('A');
  EXPECT_EQ(DispatchToIactor(left), 0);
  SendEvent(left, kDraw, 0);
  EXPECT_EQ(Received(), (Lines{"left:DRAW"}));
  EnableIactor(left, true);
  EXPECT_EQ(Received().back(), "left:ENAB/on");
}

// SetFocus answers -1 when the focus moves and 0 when nothing changes, whether the object has it
// already or may not take it. The focus is lost first, so the object is still enabled when it
// hears of that.
TEST_F(DeliveryTest, DisablingTheFocusTakesItBeforeTheEnableMessage) {
  ShowIactor(frame, true, true);
  EXPECT_EQ(SetFocus(left, true), -1);
  EXPECT_EQ(SetFocus(left, true), 0);  // has it already
  EXPECT_EQ(HasFocus(left), -1);
  Received().clear();
  EnableIactor(left, false);
  EXPECT_EQ(Received(), (Lines{"left:FOCS/off", "left:ENAB/off"}));
  EXPECT_EQ(FocusIactor, nullptr);
  EXPECT_EQ(SetFocus(left, true), 0);  // disabled objects take no focus
}

TEST_F(DeliveryTest, GivingTheFocusTakesItFromThePreviousHolder) {
  ShowIactor(frame, true, true);
  right.flags |= kShowsFocus;
  SetFocus(left, true);
  // Cleared so that the flag checked below comes from gaining the focus. An object marked with
  // kShowsFocus looks different then and has to be redrawn.
  right.flags &= ~kFullRedraw;
  Received().clear();
  SetFocus(right, true);
  EXPECT_EQ(Received(), (Lines{"left:FOCS/off", "right:FOCS/on"}));
  EXPECT_NE(right.flags & kFullRedraw, 0u);
  HideIactor(right, false, false);
  EXPECT_EQ(SetFocus(left, true), -1);
  EXPECT_EQ(SetFocus(right, true), 0);  // hidden objects take no focus
}

TEST_F(DeliveryTest, EnableAllOutsideLeavesTheFramesTreeAlone) {
  TestFrame dialog(20, 20);
  Probe field("field");
  OpenIactor(dialog, nullptr, 0, 0);
  OpenIactor(field, &dialog, 0, 0);
  Received().clear();
  // Each count outside the dialog drops from 1 to 0, while the dialog and its field keep theirs.
  // The second call brings the counts back, with a single message for each object and no scratch
  // mark left on the window.
  EnableAllOutside(dialog, false);
  EXPECT_EQ(window.enableCount, 0);
  EXPECT_EQ(left.enableCount, 0);
  EXPECT_EQ(frame.enableCount, 0);
  EXPECT_EQ(field.enableCount, 1);
  EXPECT_EQ(dialog.enableCount, 1);
  EnableAllOutside(dialog, true);
  EXPECT_EQ(window.enableCount, 1);
  EXPECT_EQ(std::count(Received().begin(), Received().end(), "left:ENAB/on"), 1);
  EXPECT_EQ(window.flags & kScratchMark, 0u);
}

TEST_F(DeliveryTest, HoldClimbsToTheFirstAncestorWithATitle) {
  static Iactor* shownFor = nullptr;
  // A static keeps its value when the test is repeated in the same process, so it is reset on each
  // run.
  shownFor = nullptr;
  TheIactorSeams().widgets.showMouseOver = [](Iactor& object) { shownFor = &object; };
  SetTitle(window, "Window %i", 2);
  // The fixture does not restore this global, so the test saves it and puts it back at the end.
  const std::int32_t saved = MouseOverHelp;
  MakeEvent(CurrentEvent, kMouse, kHold, 5, 5, 0);
  MouseOverHelp = 0;
  EXPECT_EQ(DispatchToIactor(left), 0);
  EXPECT_EQ(shownFor, nullptr);
  MouseOverHelp = 1;
  EXPECT_EQ(DispatchToIactor(left), -1);
  EXPECT_EQ(shownFor, &window);
  EXPECT_STREQ(window.title.data(), "Window 2");
  EXPECT_EQ(Received(), Lines{});  // handlers are not asked
  // With kHandlesHold set, the hold goes to the object's own handler instead of to the search for
  // a title.
  left.flags |= kHandlesHold;
  left.answer = -1;
  EXPECT_EQ(DispatchToIactor(left), -1);
  EXPECT_EQ(Received(), (Lines{"left:MOUS/HOLD"}));
  MouseOverHelp = saved;
}

TEST_F(DeliveryTest, WantedEventsFollowTheFlags) {
  struct Case {
    FourCC kind;
    FourCC subKind;
    std::uint32_t flag;
  };
  for (const Case c : {Case{kKeyUp, 'A', kTakesKeyUp}, Case{kMidi, 0, kTakesMidi},
                       Case{kMouse, kLeftUp, kTakesButtonUp}, Case{kMouse, kRightUp, kTakesButtonUp},
                       Case{kMouse, kMove, kTakesMove}}) {
    InputEvent event;
    MakeEvent(event, c.kind, c.subKind);
    // Overwriting the flags removes the one set by the case before, so each kind is tested both
    // without and with its own flag.
    left.flags = kPassToParent;
    EXPECT_EQ(WantsEvent(left, event), 0);
    left.flags |= c.flag;
    EXPECT_EQ(WantsEvent(left, event), -1);
  }
  // An ordinary click needs no flag: it is wanted even when none is set.
  InputEvent click;
  MakeEvent(click, kMouse, kLeftClick, 0, 0, 0);
  left.flags = 0;
  EXPECT_EQ(WantsEvent(left, click), -1);
}

TEST_F(DeliveryTest, TheDefaultHandlerEditsTheLayoutIdOnEdlo) {
  static std::vector<std::string> offered;
  offered.clear();
  std::int32_t layout = 7;
  InterfaceSettings().Clear();
  ASSERT_EQ(InterfaceSettings().Add("PlainLayout", 'I', &layout, 0, 99), Outcome::Done);
  SettingsDialogSeams editor;
  editor.run = [](const SettingsTable& table, std::span<const int> items) {
    for (const int i : items) offered.emplace_back(table.Item(i).key);
  };
  InstallSettingsDialogSeams(editor);
  Iactor plain;
  OpenIactor(plain, &window, 0, 0);
  EXPECT_EQ(SendEvent(plain, kEditLayout), -1);
  EXPECT_TRUE(offered.empty()) << "an object without a layout id opens no editor";
  // The setting and the object now refer to the same variable, and so the editor is offered that
  // one setting. The message counts as handled in both cases, with or without an editor.
  plain.layoutReference = &layout;
  EXPECT_EQ(SendEvent(plain, kEditLayout), -1);
  EXPECT_EQ(offered, std::vector<std::string>{"PlainLayout"});
  EXPECT_EQ(plain.Query(kQueryCan, static_cast<std::int32_t>(kQueryMaximise), 0, 0, 0), 0);
  ResetSettingsDialogSeams();
  // The table was given the address of a local variable, so the entry is removed before that
  // variable goes away.
  InterfaceSettings().Clear();
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

// Uses the fixture from above, since an unnamed namespace reopened in the same source file is the
// same namespace. Closing the top level also closes the objects inside; a closed child loses its
// frame pointer, but a frame is its own frame and keeps it.
TEST_F(IactorTest, CloseAllTopLevelEmptiesTheTree) {
  TestFrame one(10, 10), two(10, 10);
  Probe inside("inside");
  OpenIactor(one, nullptr, 0, 0);
  OpenIactor(two, nullptr, 0, 0);
  OpenIactor(inside, &two, 0, 0);
  CloseAllTopLevel();
  EXPECT_EQ(TopLevelList, nullptr);
  EXPECT_EQ(OpenList, nullptr);
  EXPECT_EQ(inside.open, 0);
  EXPECT_EQ(one.frame, &one);  // a frame keeps referring to itself
}

}  // namespace
}  // namespace velto
