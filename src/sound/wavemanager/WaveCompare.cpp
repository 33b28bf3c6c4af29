// "Compare Waves": finds waves that hold the same sound, whatever silence
// follows it and within a small level difference.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/text/TextDocument.h"
#include "controls/text/TextEditor.h"
#include "controls/widgets/ProgressBar.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/base/Watchdog.h"
#include "kernel/text/Format.h"
#include "model/objects/CurrentObjects.h"
#include "model/sound/SoundValues.h"
#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "sound/wavemanager/WaveManager.h"

namespace velto {
namespace {

constexpr std::int32_t kSilenceDb = -48;
constexpr double kLowestFactor = 0.5;
constexpr double kHighestFactor = 2.0;

// The length of the sound without the silence around it. Trimmed to the
// loud frames themselves, not snapped to zero crossings: after a last loud
// frame that is positive, trailing silence holds no rising crossing, so a
// snapped end would keep the silence of one copy and not of the other.
std::int32_t TrimmedLength(const Wave& wave) {
  std::int32_t start = 0, end = WaveFrameCount(&wave);
  TrimToThreshold(&wave, start, end, kSilenceDb, false);
  return end - start;
}

std::int32_t Tolerance() { return static_cast<std::int32_t>(DbToGain(kSilenceDb) * 32767 + 0.5); }

// The level factor from the first frames alone, held to 0.5 .. 2.0.
double LevelFactor(const Wave& a, const Wave& b) {
  const std::int32_t a0 = MonoSampleAt(&a, 0);
  if (a0 == 0) return 1.0;
  const double factor = static_cast<double>(MonoSampleAt(&b, 0)) / a0;
  return factor < kLowestFactor ? kLowestFactor : factor > kHighestFactor ? kHighestFactor : factor;
}

// Equal once both are known to last `length` frames when trimmed; the
// frames are counted from each wave's first.
bool EqualFrames(const Wave& a, const Wave& b, std::int32_t length) {
  const double factor = LevelFactor(a, b);
  const std::int32_t tolerance = Tolerance();
  for (std::int32_t j = 0; j < length; ++j) {
    const auto d = static_cast<std::int32_t>(MonoSampleAt(&a, j) * factor - MonoSampleAt(&b, j));
    if (std::abs(d) >= tolerance) return false;
  }
  return true;
}

bool SameFormat(const Wave& a, const Wave& b) {
  return a.channels == b.channels && a.bitsPerSample == b.bitsPerSample;
}

std::string ReportLine(const Wave& wave) {
  char text[kFormatCapacity];
  char name[sizeof wave.name + 1] = {};
  std::memcpy(name, wave.name, sizeof wave.name);
  const std::string source = wave.sourcePath[0] != 0 ? ShownSource(wave) : std::string();
  Format("%15s (%6l Hz) : %s", text, name, wave.sampleRate, source.c_str());
  return std::string(text) + "\n";
}

struct Candidate {
  Wave* wave;
  std::int32_t trimmed;
  bool reported;
};

std::vector<Candidate> Candidates() {
  bool anySelected = false;
  for (const Wave* w = WaveList(); w != nullptr; w = w->Next()) anySelected = anySelected || w->IsSelected();
  std::vector<Candidate> candidates;
  for (Wave* w = WaveList(); w != nullptr; w = w->Next()) {
    if (!anySelected || w->IsSelected()) candidates.push_back({w, TrimmedLength(*w), false});
  }
  return candidates;
}

// The report as a text file where the user says (a file there is replaced
// only after asking); Failed when cancelled or not written (the file's own
// message said why).
Outcome SaveReport(const std::string& report) {
  TextDocument document;
  std::size_t from = 0;
  while (from < report.size()) {
    const std::size_t end = report.find('\n', from);
    AddTextLineText(document, report.substr(from, end - from).c_str());
    from = end == std::string::npos ? report.size() : end + 1;
  }
  const Outcome saved = SaveTextFile(document, nullptr, '?');
  FreeText(document);
  return saved;
}

}  // namespace

std::int32_t EqualWaves(const Wave& a, const Wave& b) {
  if (!SameFormat(a, b)) return 0;
  const std::int32_t length = TrimmedLength(a);
  if (length != TrimmedLength(b)) return 0;
  return EqualFrames(a, b, length) ? -1 : 0;
}

std::string EqualWavesReport(bool showProgress) {
  std::vector<Candidate> candidates = Candidates();
  const auto n = static_cast<std::int32_t>(candidates.size());
  std::string report;
  if (showProgress) BeginProgress("Comparing ...", 0, n, false);
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const WatchdogBracket paused;
    if (showProgress && !UpdateProgress(i, nullptr)) break;
    Candidate& a = candidates[static_cast<std::size_t>(i)];
    if (a.reported) continue;
    bool found = false;
    for (std::int32_t k = i + 1; k < n; ++k) {
      Candidate& b = candidates[static_cast<std::size_t>(k)];
      if (b.reported || b.trimmed != a.trimmed || !SameFormat(*a.wave, *b.wave) ||
          !EqualFrames(*a.wave, *b.wave, a.trimmed)) {
        continue;
      }
      if (!found) report += "EQUAL WAVES : \n" + ReportLine(*a.wave);
      found = true;
      report += ReportLine(*b.wave);
      b.reported = true;
    }
    if (found) report += std::string(40, '=') + "\n";
    a.reported = true;
  }
  if (showProgress) EndProgress();
  return report;
}

void CompareWaves() {
  const std::string report = EqualWavesReport(true);
  if (report.empty()) {
    ShowMessage("No equal waves found");
    return;
  }
  ShowTextInWindow("Results", report);
  Question_yn("Save results ?");
  if (AnswerKey() != kYesKey) return;
  if (Failed(SaveReport(report))) LogLine("Compare Waves : the results were not saved");
}

}  // namespace velto
