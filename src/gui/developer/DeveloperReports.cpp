/*
 * Builds two text reports on the skin's graphics and shows them. One marks the layouts and
 * textures that the two settings tables refer to, then lists the loaded ones left unmarked; the
 * other looks through the masks of the loaded layouts. The text builders write into a buffer of
 * the caller, while the Report functions supply that buffer and pass the result to ShowReport,
 * where an empty text means nothing was found.
 */
#include "gui/developer/DeveloperReports.h"

#include <array>
#include <cstring>

#include "gui/FrameServiceSeams.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/settings/Settings.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

// Appends one formatted line; a line that does not fit is left out.
class ReportText {
 public:
  // A capacity of 0 leaves the buffer untouched, here and in Line.
  ReportText(char* text, std::int32_t capacity) : text_(text), capacity_(capacity) {
    if (capacity_ > 0) text_[0] = '\0';
  }
  template <class... Args>
  void Line(const char* format, const Args&... args) {
    char line[kFormatCapacity];
    Format(format, line, args...);
    const std::size_t length = std::strlen(line) + 1;  // with the line end
    // Equality is refused too, as the closing zero needs a byte: with capacity 10 an empty report
    // takes a line of 8 characters but not one of 9. A later, shorter line may still fit.
    if (static_cast<std::int64_t>(used_ + length) >= capacity_) return;
    std::memcpy(text_ + used_, line, length - 1);
    used_ += length;
    text_[used_ - 1] = '\n';
    text_[used_] = '\0';
  }

 private:
  char* text_;
  std::int64_t capacity_;
  std::size_t used_ = 0;
};

// Recognised by its shape: type 'I', a range that spans exactly the layout ids, and a key
// containing LAYOUT. A setting with another range does not count as a reference.
bool IsLayoutSetting(const SettingItem& item) {
  return item.type == 'I' && item.minimum == 0 && item.maximum == kLayoutCount - 1 &&
         FindText(item.key, "LAYOUT", 0) >= 0;
}

// Marks what the layout and colour settings of both tables refer to.
struct Referenced {
  std::array<bool, kLayoutCount> layouts{};
  std::array<bool, kSkinTextureCount> textures{};
};

Referenced ReferencedGraphics() {
  Referenced referenced;
  for (const SettingsTable* table : {&ProgramSettings(), &InterfaceSettings()}) {
    for (int i = 0; i < table->Count(); ++i) {
      const SettingItem& item = table->Item(i);
      if (item.variable == nullptr) continue;
      const auto value = *static_cast<const std::int32_t*>(item.variable);
      // A value outside the layout table is skipped, since it would index past the array.
      if (IsLayoutSetting(item) && value >= 0 && value < kLayoutCount) {
        referenced.layouts[static_cast<std::size_t>(value)] = true;
      } else if (item.type == 'C' && IsTextureColour(static_cast<ColourWord>(value))) {
        const std::int32_t n = TextureIndexOf(static_cast<ColourWord>(value));
        if (n < kSkinTextureCount) referenced.textures[static_cast<std::size_t>(n)] = true;
      }
    }
  }
  return referenced;
}

bool IsLoaded(std::int32_t layoutId) { return static_cast<bool>(LayoutTableEntry(layoutId).bitmap); }

bool HasFullBlackMask(const Layout& layout) {
  // A layout with no mask or with several does not count, whatever its parts hold.
  if (layout.maskCount != 1) return false;
  for (const FourCC kind : layout.partMasks) {
    if (kind != kMaskBlack) return false;
  }
  return true;
}

// Shows a found list in the text window, or the all-clear briefly.
void ShowReport(const char* title, const char* text, const char* allClear) {
  if (text[0] == '\0') return ShowBriefMessage(allClear);
  TheFrameServiceSeams().showTextWindow(title, text);
}

constexpr std::int32_t kReportCapacity = 8192;

}  // namespace

void UnusedGraphicsText(char* text, std::int32_t capacity) {
  ReportText report(text, capacity);
  const Referenced referenced = ReferencedGraphics();
  // Only loaded entries are reported, so an empty table slot is not called unused.
  for (std::int32_t id = 0; id < kLayoutCount; ++id) {
    if (IsLoaded(id) && !referenced.layouts[static_cast<std::size_t>(id)]) report.Line("Layout %i unused !", id);
  }
  for (std::int32_t n = 0; n < kSkinTextureCount; ++n) {
    if (TextureTableEntry(n) != nullptr && !referenced.textures[static_cast<std::size_t>(n)]) {
      report.Line("Texture %i unused !", n);
    }
  }
}

void FullBlackMaskLayoutsText(char* text, std::int32_t capacity) {
  ReportText report(text, capacity);
  for (std::int32_t id = 0; id < kLayoutCount; ++id) {
    if (IsLoaded(id) && HasFullBlackMask(LayoutTableEntry(id))) report.Line("Layout %i has full black mask", id);
  }
}

void ReportUnusedGraphics() {
  std::array<char, kReportCapacity> text{};
  UnusedGraphicsText(text.data(), kReportCapacity);
  ShowReport("Unused grafics", text.data(), "No unused grafics :-)");
}

void ReportFullBlackMaskLayouts() {
  std::array<char, kReportCapacity> text{};
  FullBlackMaskLayoutsText(text.data(), kReportCapacity);
  ShowReport("Full black mask layouts", text.data(), "No such layouts found");
}

}  // namespace velto
