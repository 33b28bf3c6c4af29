// Compaction under load: typed objects that point at each other, random
// NEW / SHR / DEL, a reorganisation (or a move of everything) every round,
// and every pointer checked against a model after each round.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "kernel/memory/ObjectMemory.h"
#include "kernel/ObjectMemoryTestHeap.h"

namespace velto {
namespace {

constexpr FourCC kNodeType = MakeCode("NODE");  // pooled, fixed size
constexpr FourCC kBlobType = MakeCode("BLOB");  // any size

struct Blob;

// A member of one doubly linked list, paired with a buddy, owning a blob.
struct Node {
  FourCC tag;
  std::uint32_t id;
  Node* next;
  Node* previous;
  Node* buddy;
  Blob* blob;
};
// The heap may move a node, with only RelocateNode to repair the pointers to it, so copying its
// bytes must be enough.
static_assert(std::is_trivially_copyable_v<Node>);

struct Blob {
  Node* owner;
  std::uint32_t id;
  std::uint32_t length;  // this many bytes follow

  // The payload starts directly behind the header, so it moves with the blob and needs no pointer
  // of its own.
  std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(this + 1); }
  static std::int64_t SizeFor(std::uint32_t length) { return static_cast<std::int64_t>(sizeof(Blob)) + length; }
};

// Depends on both id and index, modulo 256, so bytes shifted or taken from the next blob show up:
// id 10, index 5 gives 315 - 256 = 59. It does not depend on the length, so a shrunk blob's
// remaining bytes still match.
std::uint8_t PatternByte(std::uint32_t id, std::uint32_t index) { return static_cast<std::uint8_t>(id * 31 + index); }

// What the callbacks repair besides the objects themselves.
struct World {
  Node* head = nullptr;
  std::map<std::uint32_t, Node*> index;  // a program-wide table of object pointers
};
// The relocation callbacks are plain functions that receive no test context, so they reach the
// fixture's World through this pointer. SetUp sets it and TearDown clears it.
World* world = nullptr;

// Repairs what points at the moved node; the node's own fields are read and left alone. A
// neighbour that moved earlier has already corrected its field here through its own call. This
// works only if each object's callback runs before the next object moves.
void RelocateNode(ObjectMemory&, const void*, void* newData) {
  auto* const node = static_cast<Node*>(newData);
  (node->previous != nullptr ? node->previous->next : world->head) = node;
  if (node->next != nullptr) node->next->previous = node;
  if (node->buddy != nullptr) node->buddy->buddy = node;
  if (node->blob != nullptr) node->blob->owner = node;
  world->index[node->id] = node;
}

// Needs a valid owner, which is why AddNode sets the owner as soon as it has the blob.
void RelocateBlob(ObjectMemory&, const void*, void* newData) {
  auto* const blob = static_cast<Blob*>(newData);
  blob->owner->blob = blob;
}

// Registered as the type's check, so CheckHeap fails when a node's tag no longer matches.
bool CheckNode(const void* data) { return static_cast<const Node*>(data)->tag == kNodeType; }

struct Expected {
  // 0 can mean none because ids start at 1.
  std::uint32_t buddy = 0;  // 0 = none
  std::uint32_t blobLength = 0;
  bool hasBlob = false;
};

// Each operation changes the heap objects and model_ together, and VerifyEverything compares the
// two. The model stores ids instead of addresses, so it stays valid when objects move. The bool
// parameter selects whether some rounds use MoveAllObjects.
class CompactionStress : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    world = &world_;
    ASSERT_TRUE(heap_.Initialized());
    ASSERT_TRUE(heap_->RegisterType(kNodeType, sizeof(Node), true, &RelocateNode, &CheckNode));
    ASSERT_TRUE(heap_->RegisterType(kBlobType, 0, false, &RelocateBlob));
  }
  void TearDown() override { world = nullptr; }

  Node* NodeOf(std::uint32_t id) { return world_.index.at(id); }

  void AddNode() {
    auto* const node = static_cast<Node*>(heap_->NewObject(kNodeType, sizeof(Node)));
    // Leaving before an id is taken keeps the model in step with the heap when memory runs out.
    if (node == nullptr) return;
    const std::uint32_t id = nextId_++;
    *node = Node{kNodeType, id, world_.head, nullptr, nullptr, nullptr};
    if (world_.head != nullptr) world_.head->previous = node;
    world_.head = node;
    world_.index[id] = node;
    // This reference stays valid during the later access to model_[other], since std::map does not
    // move its elements.
    Expected& expected = model_[id];
    if (Chance(2)) {
      const auto length = static_cast<std::uint32_t>(random_() % 300);
      auto* const blob = static_cast<Blob*>(heap_->NewObject(kBlobType, Blob::SizeFor(length)));
      // If the blob cannot be allocated, the node stays without one and the model keeps hasBlob
      // false.
      if (blob != nullptr) {
        blob->owner = node;
        blob->id = id;
        blob->length = length;
        for (std::uint32_t i = 0; i < length; ++i) blob->Bytes()[i] = PatternByte(id, i);
        node->blob = blob;
        // Resets the buddy to 0, so it has to come before the pairing below.
        expected = Expected{0, length, true};
      }
    }
    // The new id is not in unpaired_ yet, so a node cannot be paired with itself.
    if (!unpaired_.empty() && Chance(2)) {
      const std::uint32_t other = unpaired_.back();
      unpaired_.pop_back();
      node->buddy = NodeOf(other);
      node->buddy->buddy = node;
      expected.buddy = other;
      model_[other].buddy = id;
    } else {
      unpaired_.push_back(id);
    }
  }

  void RemoveNode(std::uint32_t id) {
    Node* const node = NodeOf(id);
    (node->previous != nullptr ? node->previous->next : world_.head) = node->next;
    if (node->next != nullptr) node->next->previous = node->previous;
    // The surviving buddy loses its partner in both heap and model and becomes available for
    // pairing again.
    if (node->buddy != nullptr) {
      node->buddy->buddy = nullptr;
      model_[node->buddy->id].buddy = 0;
      unpaired_.push_back(node->buddy->id);
    }
    std::erase(unpaired_, id);
    // The blob goes first because its address is read from the node. A node without a blob passes
    // null, which FreeObject must accept with true.
    ASSERT_TRUE(heap_->FreeObject(node->blob));
    ASSERT_TRUE(heap_->FreeObject(node));
    world_.index.erase(id);
    model_.erase(id);
  }

  void ShrinkBlob(std::uint32_t id) {
    Node* const node = NodeOf(id);
    // An empty blob is skipped because the modulo below would divide by zero. Otherwise the new
    // length is strictly smaller: from 300 it becomes 0 to 299.
    if (node->blob == nullptr || node->blob->length == 0) return;
    const auto length = static_cast<std::uint32_t>(random_() % node->blob->length);
    if (heap_->ShrinkObject(node->blob, Blob::SizeFor(length))) {
      node->blob->length = length;
      model_[id].blobLength = length;
    }
  }

  // Needs a non-empty model, since the modulo divides by its size; the test adds a node when the
  // model is empty.
  std::uint32_t AnyId() {
    auto it = model_.begin();
    std::advance(it, static_cast<long>(random_() % model_.size()));
    return it->first;
  }
  bool Chance(unsigned n) { return random_() % n == 0; }

  void VerifyEverything() {
    ASSERT_TRUE(heap_->CheckHeap());
    ASSERT_EQ(heap_->LiveCount(kNodeType), model_.size());
    std::size_t count = 0;
    Node* previous = nullptr;
    for (Node* node = world_.head; node != nullptr; previous = node, node = node->next) {
      // Bounds the walk, so a cycle in damaged links fails the test instead of looping forever.
      // With the equal count at the end, it also proves that no node is missing from the list.
      ASSERT_LE(++count, model_.size());
      ASSERT_TRUE(heap_->IsObjectOfType(node, kNodeType));
      ASSERT_EQ(node->previous, previous);
      ASSERT_EQ(world_.index.at(node->id), node);
      const Expected& expected = model_.at(node->id);
      if (expected.buddy == 0) {
        ASSERT_EQ(node->buddy, nullptr);
      } else {
        ASSERT_EQ(node->buddy, world_.index.at(expected.buddy));
        ASSERT_EQ(node->buddy->buddy, node);
      }
      ASSERT_EQ(node->blob != nullptr, expected.hasBlob);
      if (node->blob != nullptr) {
        ASSERT_TRUE(heap_->IsObjectOfType(node->blob, kBlobType));
        ASSERT_EQ(node->blob->owner, node);
        ASSERT_EQ(node->blob->length, expected.blobLength);
        for (std::uint32_t i = 0; i < node->blob->length; ++i) {
          ASSERT_EQ(node->blob->Bytes()[i], PatternByte(node->id, i));
        }
      }
    }
    ASSERT_EQ(count, model_.size());
  }

  test::TestHeap heap_{4'000'000};
  World world_;
  std::map<std::uint32_t, Expected> model_;
  std::vector<std::uint32_t> unpaired_;
  std::uint32_t nextId_ = 1;
  // The fixed seed makes every run repeat the same random numbers.
  std::mt19937 random_{12345};
};

TEST_P(CompactionStress, EveryPointerSurvivesEveryRound) {
  const bool moveAll = GetParam();
  for (int round = 0; round < 60; ++round) {
    for (int step = 0; step < 200; ++step) {
      // Half of the steps add, three in ten remove and two in ten shrink, so the heap grows by
      // roughly 40 nodes a round while holes keep appearing.
      const unsigned choice = random_() % 10;
      if (model_.empty() || choice < 5) {
        AddNode();
      } else if (choice < 8) {
        RemoveNode(AnyId());
      } else {
        ShrinkBlob(AnyId());
      }
    }
    // Verifying before the move separates damage done by the operations from damage done by the
    // compaction.
    ASSERT_NO_FATAL_FAILURE(VerifyEverything());
    const HeapStatistics before = heap_->Statistics();
    if (moveAll && round % 3 == 0) {
      ASSERT_TRUE(heap_->MoveAllObjects());
    } else {
      ASSERT_TRUE(heap_->Reorganize());
      // A reorganisation must leave no free blocks; this is not asked of MoveAllObjects.
      ASSERT_EQ(heap_->Statistics().free, 0u);
    }
    ASSERT_EQ(heap_->Statistics().live, before.live);
    ASSERT_NO_FATAL_FAILURE(VerifyEverything());
  }
}

INSTANTIATE_TEST_SUITE_P(ReorganizeOrMoveAll, CompactionStress, ::testing::Bool());

}  // namespace
}  // namespace velto
