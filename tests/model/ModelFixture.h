#pragma once
// A fresh object memory with the project object types and one current
// project for every test. When a test ends, the data must pass
// CheckAllObjects, survive a MoveAllObjects round trip (every object moves,
// so a missed pointer repair shows) and pass a deep walk of every link.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "model/BasxModule.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Reorganise.h"
#include "model/objects/Sequence.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/Wave.h"
#include "support/ZeroedBytes.h"

namespace velto::test {

class ModelTest : public ::testing::Test {
 public:
  // Texts of the boxes (messages and questions) shown since the test began.
  static std::vector<std::string>& Messages();
  static bool ShowedMessage(const std::string& text);
  // What every question answers: a button index, or -1 for Cancel.
  static BoxAnswer& QuestionAnswer();

  // Small builders, in the current project (other fixtures use them too).
  static Sequence* MakeSequence(const char* name, Ticks length);
  static Event* AddNote(Sequence* sequence, Ticks position, int key);
  static Composition* MakeComposition(char type, const char* name);
  static Part* AddPart(Composition* composition, Sequence* sequence, int track, Ticks start, Ticks end);

 protected:
  explicit ModelTest(std::size_t heapBytes = 4u << 20) : area_(heapBytes) {}
  void SetUp() override;
  void TearDown() override;

  // CheckAllObjects, MoveAllObjects, CheckAllObjects and the deep walk.
  void ExpectSoundAfterMove();
  // Every link of every project points back the way it should.
  static void ExpectConsistent();

  Project* project() const { return CurrentProject(); }

  // Set by tests that leave broken data on purpose.
  bool skipFinalCheck_ = false;

 private:
  ZeroedBytes area_;
  BoxAnswer (*savedShowBox_)(const BoxRequest&) = nullptr;
  std::int32_t savedGuiIsUp_ = 0;
};


// ---- implementation (header-only: the test glob takes only *_test.cpp files)

namespace detail {

// Every box is written down instead of drawn; questions take the test's answer.
inline BoxAnswer RecordBox(const BoxRequest& request) {
  ModelTest::Messages().emplace_back(request.text);
  return request.kind == BoxKind::Question ? ModelTest::QuestionAnswer() : -1;
}

template <class T, class Owner>
inline void ExpectListLinks(T* first, const Owner* owner) {
  const T* before = nullptr;
  for (T* item = first; item != nullptr; item = item->Next()) {
    EXPECT_EQ(item->previous, before);
    if constexpr (requires { item->owner; }) {
      EXPECT_EQ(item->owner, owner);
    }
    before = item;
  }
}

inline void ExpectEvents(const Sequence& sequence) {
  ExpectListLinks<Event, Sequence>(sequence.events, nullptr);
  for (const Event* e = sequence.events; e != nullptr; e = e->Next()) {
    if (e->Next() != nullptr) {
      EXPECT_LE(CompareEvents(e, e->Next()), 0);
    }
    if (e->type == kSysexEvent && e->sysex != nullptr) {
      EXPECT_EQ(e->sysex->owner, e);
    }
  }
  const Part* chainedBefore = nullptr;
  for (const Part* p = sequence.parts; p != nullptr; p = p->nextOfSequence) {
    EXPECT_EQ(p->sequence, &sequence);
    EXPECT_EQ(p->previousOfSequence, chainedBefore);
    chainedBefore = p;
  }
}

inline bool InChain(const Part* part) {
  if (part->sequence == nullptr) return part->nextOfSequence == nullptr;
  for (const Part* p = part->sequence->parts; p != nullptr; p = p->nextOfSequence) {
    if (p == part) return true;
  }
  return false;
}

inline void ExpectComposition(const Composition& composition) {
  ExpectListLinks<Part, Composition>(composition.parts, nullptr);
  for (const Part* p = composition.parts; p != nullptr; p = p->Next()) {
    EXPECT_EQ(p->composition, &composition);
    EXPECT_TRUE(InChain(p));
    if (p->Next() != nullptr) {
      EXPECT_LE(CompareParts(p, p->Next()), 0);
    }
  }
  EXPECT_EQ(composition.initialPart.composition, &composition);
  EXPECT_EQ(composition.initialPart.sequence, &composition.initialEvents);
  EXPECT_EQ(composition.initialEvents.parts, &composition.initialPart);
  EXPECT_EQ(composition.firstPartAfterLeft, FindFirstPartAfterLeft(&composition));
  ExpectEvents(composition.initialEvents);
}

// The embedded keyboard map: 128 parts in key order owned by the embedded
// composition, each in the chain of the sequence it plays.
inline void ExpectKeyMap(const Project& project) {
  const Composition& keyMap = project.keyMap;
  EXPECT_EQ(keyMap.parts, &project.keyMapParts[0]);
  EXPECT_EQ(keyMap.initialPart.composition, &keyMap);
  EXPECT_EQ(keyMap.initialPart.sequence, &keyMap.initialEvents);
  const Part* before = nullptr;
  int key = 0;
  for (const Part* p = keyMap.parts; p != nullptr; p = p->Next(), ++key) {
    EXPECT_EQ(p, &project.keyMapParts[key]);
    EXPECT_EQ(p->previous, before);
    EXPECT_EQ(p->composition, &keyMap);
    EXPECT_TRUE(InChain(p));
    before = p;
  }
  EXPECT_EQ(key, 128);
}

}  // namespace detail
using namespace detail;

inline std::vector<std::string>& ModelTest::Messages() {
  static std::vector<std::string> messages;
  return messages;
}

inline BoxAnswer& ModelTest::QuestionAnswer() {
  static BoxAnswer answer = 0;
  return answer;
}

inline bool ModelTest::ShowedMessage(const std::string& text) {
  for (const std::string& m : Messages()) {
    if (m == text) return true;
  }
  return false;
}

inline void ModelTest::SetUp() {
  ASSERT_TRUE(TheObjectMemory().Init(area_.data(), area_.data() + area_.size(), kBlockAlignment, false));
  ASSERT_TRUE(RegisterObjectTypes());
  // The model's start, as each run of the program makes it: the clipboards
  // empty (what they held lay in the object memory an earlier test had).
  ASSERT_EQ(BasxInit(MakeCode("HOT!")), Outcome::Done);
  ResetModelSeams();
  ResetSoundObjectSeams();
  ResetOutOfMemoryThrottle();
  ResetModelSettings();
  Messages().clear();
  QuestionAnswer() = 0;
  savedShowBox_ = TheMessageBoxSeams().showBox;
  savedGuiIsUp_ = GuiIsUp;
  GuiIsUp = -1;  // boxes go to the program's box, which records them
  ClearScriptedAnswers();
  TheMessageBoxSeams().showBox = RecordBox;
  Project* project = NewProjectObject();
  ASSERT_NE(project, nullptr);
  SetCurrentProjectPointer(project);
}

inline void ModelTest::TearDown() {
  if (!skipFinalCheck_ && !HasFatalFailure()) ExpectSoundAfterMove();
  while (Project* project = ProjectList()) DeleteProject(project);
  SetCurrentProjectPointer(nullptr);
  ResetModelSeams();
  ResetSoundObjectSeams();
  ResetModelSettings();
  TheMessageBoxSeams().showBox = savedShowBox_;
  GuiIsUp = savedGuiIsUp_;
  TheObjectMemory().Reset();
}

inline void ModelTest::ExpectSoundAfterMove() {
  ExpectConsistent();
  EXPECT_TRUE(CheckAllObjects()) << "fault " << LastObjectCheckFault();
  EXPECT_TRUE(MoveAllProjectObjects());
  EXPECT_TRUE(CheckAllObjects()) << "fault " << LastObjectCheckFault();
  ExpectConsistent();
  EXPECT_FALSE(ShowedMessage("Reorganize aborted"));
  EXPECT_FALSE(ShowedMessage("Reorganize failed"));
}

inline void ModelTest::ExpectConsistent() {
  ExpectListLinks<Project, Project>(ProjectList(), nullptr);
  for (Project* project = ProjectList(); project != nullptr; project = project->Next()) {
    ExpectListLinks<Composition, Project>(project->compositions, project);
    ExpectListLinks<Sequence, Project>(project->sequences, project);
    for (const Composition* c = project->compositions; c != nullptr; c = c->Next()) ExpectComposition(*c);
    for (const Sequence* s = project->sequences; s != nullptr; s = s->Next()) ExpectEvents(*s);
    ExpectListLinks<Patch, Project>(project->patches, project);
    ExpectListLinks<Program, Project>(project->programs, project);
    ExpectListLinks<Wave, Project>(project->waves, project);
    ExpectListLinks<AudioPlugIn, Project>(project->plugIns, project);
    ExpectKeyMap(*project);
    for (const Patch* p = project->patches; p != nullptr; p = p->Next()) {
      EXPECT_EQ(project->slots.patches[p->word], p);
    }
    for (const Program* p = project->programs; p != nullptr; p = p->Next()) {
      EXPECT_EQ(project->slots.programs[p->word], p);
    }
    if (project->currentPart != nullptr) {
      EXPECT_NE(project->currentPart->composition, nullptr);
    }
  }
}

inline Sequence* ModelTest::MakeSequence(const char* name, Ticks length) {
  Sequence* sequence = NewSequence(CurrentProject(), name);
  if (sequence != nullptr) sequence->length = length;
  return sequence;
}

inline Event* ModelTest::AddNote(Sequence* sequence, Ticks position, int key) {
  Event* event = NewEventWith(kNoteEvent, 0, position, MidiWord(0x90, static_cast<std::uint8_t>(key), 100),
                              kDefaultNoteLength);
  if (event != nullptr) InsertEvent(sequence, event, nullptr);
  return event;
}

inline Composition* ModelTest::MakeComposition(char type, const char* name) {
  Composition* composition = NewComposition(CurrentProject(), type, name);
  if (composition != nullptr && CurrentComposition() == nullptr) SetCurrentComposition(composition);
  return composition;
}

inline Part* ModelTest::AddPart(Composition* composition, Sequence* sequence, int track, Ticks start, Ticks end) {
  Part* part = NewPart();
  if (part == nullptr) return nullptr;
  part->sequence = sequence;
  part->track = static_cast<std::uint8_t>(track);
  part->start = start;
  part->end = end;
  InsertPart(composition, part, nullptr);
  return part;
}

}  // namespace velto::test
