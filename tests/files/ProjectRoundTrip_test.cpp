// Saving and loading projects: every kind of object and field comes back, and
// saving the loaded project again gives the same bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/AudioFilesTestSupport.h"
#include "files/projects/Notepad.h"
#include "files/FilesFixture.h"
#include "files/ProjectSamples.h"

namespace velto::test {
namespace {

class ProjectRoundTrip : public FilesTest, public ::testing::WithParamInterface<unsigned> {};

// A real mono 16-bit WAVE file of 100 frames, the linked wave's file.
std::vector<std::uint8_t> LinkedWaveFile() {
  std::vector<std::uint8_t> samples(200);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 7);
  return WaveFile({Chunk("fmt ", WaveFmt(1, 1, 22050, 16), false), Chunk("data", samples, false)});
}

// Saves the current project, reads it back, compares the two and makes the
// loaded one current in place of the first; the written bytes come back.
std::vector<std::uint8_t> SaveReadAndReplace(FilesTest& test, const std::string& path,
                                             const std::filesystem::path& hostPath) {
  Project* loaded = nullptr;
  EXPECT_EQ(SaveProject(path.c_str()), Outcome::Done);
  loaded = ReadProject(path.c_str());
  EXPECT_NE(loaded, nullptr);
  if (loaded == nullptr) return {};
  EXPECT_TRUE(FilesTest::Shown().empty()) << FilesTest::Shown().front();
  ProjectComparison(*CurrentProject(), *loaded).Run();
  // Deleting the first project may move the loaded one: it is the current one then.
  DeleteProject(CurrentProject());
  EXPECT_EQ(CurrentProject(), ProjectList());
  std::memcpy(NotepadArea(), TheLoadSave().notepad, kNotepadSize);
  (void)test;
  return FilesTest::Bytes(hostPath);
}

TEST_P(ProjectRoundTrip, EveryObjectComesBackAndSavesToTheSameBytes) {
  const std::string linkedPath = PathOf("linked.wav");
  WriteBytesTo(HostPathOf("linked.wav"), LinkedWaveFile());

  ProjectBuilder builder(project(), GetParam());
  builder.linkedWavePath_ = linkedPath;
  builder.BuildAll(6, 60);
  ExpectSoundAfterMove();

  SaveReadAndReplace(*this, PathOf("first.Vlt"), HostPathOf("first.Vlt"));
  ExpectSoundAfterMove();
  // The first load numbers patch and program slots in list order; from then
  // on every save is the same file.
  const std::vector<std::uint8_t> second = SaveReadAndReplace(*this, PathOf("second.Vlt"), HostPathOf("second.Vlt"));
  const std::vector<std::uint8_t> third = SaveReadAndReplace(*this, PathOf("third.Vlt"), HostPathOf("third.Vlt"));
  ASSERT_EQ(second.size(), third.size());
  const auto [at, _] = std::mismatch(second.begin(), second.end(), third.begin());
  EXPECT_EQ(at, second.end()) << "bytes differ from offset " << (at - second.begin());
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProjectRoundTrip, ::testing::Values(1u, 7u, 1234u, 99991u));

TEST_F(FilesTest, AnEmptyProjectWritesNoCompositionsAndACurrentOfZero) {
  ASSERT_EQ(SaveProject(PathOf("empty.Vlt").c_str()), Outcome::Done);
  const std::vector<std::uint8_t> bytes = Bytes(HostPathOf("empty.Vlt"));
  const std::uint8_t header[] = {'V', 'L', 'T', '!', 'S', 'O', 'N', 'G', 0, 90, 'I', 'N', 'F', 'O'};
  ASSERT_GT(bytes.size(), sizeof header);
  EXPECT_EQ(0, std::memcmp(bytes.data(), header, sizeof header));
  const std::uint8_t arng[] = {'A', 'R', 'N', 'G', 0, 0, 0, 0, 0, 0, 'S', 'Q', 'N', 'C', 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(arng), std::end(arng)), bytes.end());
  const std::uint8_t end[] = {'E', 'O', 'F', '!'};
  EXPECT_EQ(0, std::memcmp(bytes.data() + bytes.size() - 4, end, 4));
  Project* loaded = ReadProject(PathOf("empty.Vlt").c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->compositions, nullptr);
  EXPECT_EQ(loaded->grid, BuiltInGrid(kNewProjectGrid));
}

}  // namespace
}  // namespace velto::test
